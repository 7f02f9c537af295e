// Route search on the compiled road table and on small hand-made tables.
#include <gtest/gtest.h>

#include <map>

#include "game/hub/RoadRoute.h"
#include "tests/game/GameTestFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using Path = RoadRoute::Path;
using Positions = std::map<std::string, engine::Vec2>;

RoadRoute::PositionFn lookup(const Positions& positions) {
  return [&positions](const std::string& name, engine::Vec2* out) {
    auto it = positions.find(name);
    if (it == positions.end()) return false;
    *out = it->second;
    return true;
  };
}

RoadRoute::NeighboursFn table(const std::map<std::string, std::string>& rows) {
  return [&rows](const std::string& name, std::string* out) {
    auto it = rows.find(name);
    if (it == rows.end()) return false;
    *out = it->second;
    return true;
  };
}

// Every point of the compiled table on a coarse grid; the tests move single points.
Positions parkPositions() {
  Positions p;
  const char* names[] = {"front_start",    "front_game01",   "front_game01_2", "front_game01_3", "front_game03",
                         "front_game03_1", "front_game05",   "front_game05_1", "front_game11",   "front_game11_1",
                         "front_game12",   "front_game12_1", "front_game14",   "front_game14_1", "front_game15",
                         "front_game15_1", "front_point01",  "front_point02",  "front_toBack",   "front_toBack_1",
                         "front_end",      "back_start",     "back_game02",    "back_game02_1",  "back_game04",
                         "back_game04_1",  "back_game06",    "back_game06_1",  "back_game08",    "back_game08_1",
                         "back_game09",    "back_game09_1",  "back_game10",    "back_game10_1",  "back_game13",
                         "back_game13_1",  "back_end"};
  float x = 0;
  for (const char* name : names) p[name] = {x += 40.0f, 100.0f};
  return p;
}

class RoadRouteTest : public game_test::GameTest {};

TEST_F(RoadRouteTest, CompiledTableRoutesTakeTheFewestPoints) {
  Positions pos = parkPositions();
  struct Case {
    const char* from;
    const char* to;
    Path expected;
  } cases[] = {
      {"front_start", "front_game01",
       {"front_start", "front_game01_3", "front_game01_2", "front_game01"}},
      // Through the point01 junction rather than round point02.
      {"front_start", "front_game05",
       {"front_start", "front_game01_3", "front_game01_2", "front_game01", "front_game03_1", "front_point01",
        "front_game05_1", "front_game05"}},
      // Across the streets.
      {"front_game05", "back_game09",
       {"front_game05", "front_game05_1", "front_point02", "front_toBack", "back_start", "back_game09_1",
        "back_game09"}},
      // Back to the front through the return link of the crossing.
      {"back_game09", "front_game11",
       {"back_game09", "back_game09_1", "back_game08_1", "back_start", "front_toBack", "front_toBack_1",
        "front_point02", "front_game11_1", "front_game11"}},
      {"back_game13", "back_end", {"back_game13", "back_game13_1", "back_end"}},
      {"front_game14", "front_end", {"front_game14", "front_game14_1", "front_end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    EXPECT_EQ(RoadRoute::find(c.from, c.to, RoadRoute::roadTable(), lookup(pos)), c.expected);
  }
}

TEST_F(RoadRouteTest, EqualRoutesKeepTableOrderAndCostBreaksTies) {
  Positions pos = parkPositions();
  pos["front_game05_1"] = {0, 0};
  pos["front_game11_1"] = {200, 0};
  pos["front_point01"] = {100, 50};
  pos["front_point02"] = {100, -50};
  const Path viaPoint01{"front_game05_1", "front_point01", "front_game11_1"};
  const Path viaPoint02{"front_game05_1", "front_point02", "front_game11_1"};
  // Same count, same cost: point01 comes first in the row of front_game05_1.
  EXPECT_EQ(RoadRoute::find("front_game05_1", "front_game11_1", RoadRoute::roadTable(), lookup(pos)), viaPoint01);
  // Each squared term is cut to an integer before summing: point01's extra 0.2 per leg
  // vanishes, so the tie stays although point02 is a little nearer in plain numbers.
  pos["front_point01"] = {100, 50.002f};
  EXPECT_EQ(RoadRoute::find("front_game05_1", "front_game11_1", RoadRoute::roadTable(), lookup(pos)), viaPoint01);
  // A point02 one unit nearer is strictly cheaper.
  pos["front_point01"] = {100, 50};
  pos["front_point02"] = {100, -49};
  EXPECT_EQ(RoadRoute::find("front_game05_1", "front_game11_1", RoadRoute::roadTable(), lookup(pos)), viaPoint02);
}

TEST_F(RoadRouteTest, StreetCrossingCostsNothing) {
  Positions pos = parkPositions();
  pos["front_toBack"] = {0, 0};
  pos["back_start"] = {3000, 4000};
  pos["front_point02"] = {0, 10};
  pos["back_game09_1"] = {3000, 4010};
  Path path{"front_point02", "front_toBack", "back_start", "back_game09_1"};
  EXPECT_EQ(RoadRoute::pathCost(path, lookup(pos)), 200);
  EXPECT_TRUE(RoadRoute::isStreetCrossing("back_start", "front_toBack"));
  EXPECT_FALSE(RoadRoute::isStreetCrossing("front_toBack", "front_toBack_1"));
}

TEST_F(RoadRouteTest, EnumerationOrderIsDepthFirstInRowOrder) {
  std::map<std::string, std::string> rows{{"a", "b,t,c"}, {"b", "c,t"}, {"c", "b,t"}, {"t", ""}};
  std::vector<Path> expected{{"a", "b", "c", "t"}, {"a", "b", "t"}, {"a", "t"}, {"a", "c", "b", "t"}, {"a", "c", "t"}};
  EXPECT_EQ(RoadRoute::findPaths("a", "t", table(rows)), expected);
}

TEST_F(RoadRouteTest, StreetEndsAreNeverPassedThrough) {
  std::map<std::string, std::string> rows{{"a", "front_end,b"}, {"front_end", "t"}, {"b", "t"}};
  std::vector<Path> expected{{"a", "b", "t"}};
  EXPECT_EQ(RoadRoute::findPaths("a", "t", table(rows)), expected);
}

TEST_F(RoadRouteTest, NoRouteMissingRowOrMissingNodeGivesEmpty) {
  Positions pos = parkPositions();
  // back_end has no way out; the table has no row for an unknown point.
  EXPECT_TRUE(RoadRoute::find("back_end", "front_start", RoadRoute::roadTable(), lookup(pos)).empty());
  EXPECT_TRUE(RoadRoute::find("nowhere", "front_start", RoadRoute::roadTable(), lookup(pos)).empty());
  // The only shortest route crosses a point the layout lacks.
  pos.erase("front_game01_2");
  testing_support::LogCapture logs;
  EXPECT_TRUE(RoadRoute::find("front_start", "front_game01", RoadRoute::roadTable(), lookup(pos)).empty());
}

TEST_F(RoadRouteTest, DenseTableSearchIsBounded) {
  // Fourteen points all linked to each other and an unreachable target: billions of
  // simple paths. The search gives up with a log line.
  std::map<std::string, std::string> rows;
  for (int i = 0; i < 14; ++i) {
    std::string row;
    for (int j = 0; j < 14; ++j)
      if (j != i) row += (row.empty() ? "" : ",") + std::string("n") + std::to_string(j);
    rows["n" + std::to_string(i)] = row;
  }
  testing_support::LogCapture logs;
  EXPECT_TRUE(RoadRoute::findPaths("n0", "t", table(rows), 5000).empty());
  EXPECT_TRUE(logs.contains("stopped after 5000 steps"));
  // Reachable target: at most the path cap is kept.
  rows["n13"] += ",t";
  EXPECT_EQ(RoadRoute::findPaths("n0", "t", table(rows), RoadRoute::kMaxSteps, 10).size(), 10u);
}

}  // namespace
