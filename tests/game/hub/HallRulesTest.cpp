// The visitors' walking plan and status writes, and the hub's ride-tap rules.
#include <gtest/gtest.h>

#include <map>

#include "game/hub/HallModel.h"
#include "game/hub/P031Rides.h"
#include "tests/game/GameTestFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using Positions = std::map<std::string, engine::Vec2>;

RoadRoute::PositionFn lookup(const Positions& positions) {
  return [&positions](const std::string& name, engine::Vec2* out) {
    auto it = positions.find(name);
    if (it == positions.end()) return false;
    *out = it->second;
    return true;
  };
}

class HallRulesTest : public game_test::GameTest {
 protected:
  PlayInfo visitor(int model, int gameId, int status) {
    PlayInfo v;
    v.modelNo = model;
    v.gameId = gameId;
    v.status = status;
    v.side = gm->gameInfoMap[gameId].side;
    return v;
  }
};

TEST_F(HallRulesTest, PositionNamesRidesAndSpeeds) {
  EXPECT_EQ(HallModel::posName(HallModel::front_toBack), "front_toBack");
  EXPECT_EQ(HallModel::posName(35), "back_end");
  EXPECT_EQ(HallModel::posName(36), "");
  EXPECT_EQ(HallModel::posFromName("back_start"), 20);
  // A road point of the table that is no named position.
  EXPECT_EQ(HallModel::posFromName("front_toBack_1"), -1);
  std::map<int, int> rides{{1, 1}, {2, 21}, {3, 4}, {4, 23}, {5, 6}, {6, 25}, {7, 33}, {8, 27},
                           {9, 29}, {10, 31}, {11, 8}, {12, 10}, {13, 33}, {14, 12}, {15, 14}, {0, 33}};
  for (auto [id, pos] : rides) EXPECT_EQ(HallModel::convertGameNoToPos(id), pos) << id;
  EXPECT_FLOAT_EQ(HallModel::speedFactor(0), 1.6f);
  EXPECT_FLOAT_EQ(HallModel::speedFactor(6), 0.7f);
  EXPECT_EQ(HallModel::modelName(3), "primitive");
  EXPECT_EQ(HallModel::modelSoundName(0), "Boy");
}

TEST_F(HallRulesTest, WalkPlanTimesMovesAndWaitsAtTheStreetCrossing) {
  Positions pos{{"front_point02", {300, 0}}, {"front_toBack", {0, 0}}, {"back_start", {900, 400}},
                {"back_game09_1", {1140, 400}}};
  auto steps = HallModel::planWalk({"front_point02", "front_toBack", "back_start", "back_game09_1"}, 4, lookup(pos));
  ASSERT_EQ(steps.size(), 3u);
  // 300 units at 1.0 x 150 per second, facing the way it goes.
  EXPECT_EQ(steps[0].kind, HallModel::WalkStep::kMove);
  EXPECT_FLOAT_EQ(steps[0].duration, 2.0f);
  EXPECT_EQ(steps[0].facing, 1);
  // The crossing takes no walking, only the two waits around the street change.
  EXPECT_EQ(steps[1].kind, HallModel::WalkStep::kToBackStreet);
  EXPECT_FLOAT_EQ(steps[1].duration, 1.4f);
  EXPECT_EQ(steps[2].facing, -1);
  EXPECT_FLOAT_EQ(steps[2].duration, 240.0f / (1.0f * 150.0f));
  // The way back, for the fastest visitor.
  auto back = HallModel::planWalk({"back_start", "front_toBack", "front_point02"}, 0, lookup(pos));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].kind, HallModel::WalkStep::kToFrontStreet);
  EXPECT_FLOAT_EQ(back[0].duration, 1.4f);
  EXPECT_FLOAT_EQ(back[1].duration, 300.0f / (1.6f * 150.0f));
  // Nothing to walk, or a point the layout lacks.
  EXPECT_TRUE(HallModel::planWalk({"front_point02"}, 0, lookup(pos)).empty());
  testing_support::LogCapture logs;
  EXPECT_TRUE(HallModel::planWalk({"front_point02", "front_game05_1"}, 0, lookup(pos)).empty());
  EXPECT_TRUE(logs.contains("no layout node"));
}

TEST_F(HallRulesTest, StatusWritesFindTheVisitorByModelWhenRidesRepeat) {
  gm->playInfoList = {visitor(2, 5, kPlayInfoStatusNew), visitor(4, 3, kPlayInfoStatusNew),
                      visitor(6, 5, kPlayInfoStatusWaiting)};
  // The waiting visitor at game 5 leaves; the new one at the same game is untouched.
  PlayInfo& written = HallModel::setListedStatus(6, kPlayInfoStatusGone);
  EXPECT_EQ(written.modelNo, 6);
  EXPECT_EQ(gm->playInfoList[0].status, kPlayInfoStatusNew);
  EXPECT_EQ(gm->playInfoList[2].status, kPlayInfoStatusGone);
  HallModel::setListedPrevGame(6, -1);
  EXPECT_EQ(gm->playInfoList[2].prevGameId, -1);
  // A model that is not planned writes into the throw-away record only.
  HallModel::setListedStatus(1, kPlayInfoStatusWaiting);
  for (const PlayInfo& v : gm->playInfoList) EXPECT_NE(v.modelNo, 1);
}

TEST_F(HallRulesTest, RideTapsCountOnlyOnTheStreetInViewInsideTheSlotAndNotDuringTheirClick) {
  gm->gameInfoMap[4].side = 1;
  gm->gameInfoMap[2].side = 2;
  struct Case {
    int ride;
    bool frontShown, playingClick, inside, expected;
  } cases[] = {
      {4, true, false, true, true},   {4, false, false, true, false},  // ride 4 stands in front
      {2, false, false, true, true},  {2, true, false, true, false},   // ride 2 at the back
      {4, true, false, false, false},                                  // outside "clickbox"
      {4, true, true, true, false},                                    // during "aniClick"
      {16, true, false, true, false}, {16, false, false, true, false}, // no hub game
  };
  for (const Case& c : cases)
    EXPECT_EQ(P031Rides::acceptsTap(c.ride, c.frontShown, c.playingClick, c.inside), c.expected)
        << c.ride << " front " << c.frontShown << " click " << c.playingClick << " inside " << c.inside;
}

TEST_F(HallRulesTest, TheLastWaitingVisitorAtARideIsServed) {
  gm->playInfoList = {visitor(1, 2, kPlayInfoStatusWaiting), visitor(3, 2, kPlayInfoStatusToTicket),
                      visitor(5, 2, kPlayInfoStatusWaiting), visitor(0, 2, kPlayInfoStatusTicketDone)};
  EXPECT_EQ(P031Rides::serveRide(2), 3);
  EXPECT_EQ(gm->currentPlayInfo.modelNo, 5);
  EXPECT_EQ(gm->currentPlayInfo.gameId, 2);
  // Nobody waits at ride 15: the ride still opens, for no visitor.
  EXPECT_EQ(P031Rides::serveRide(15), 23);
  EXPECT_EQ(gm->currentPlayInfo.modelNo, -1);
  EXPECT_EQ(P031Rides::serveRide(16), -1);
  std::map<int, int> numbers{{1, 1}, {2, 3}, {3, 5}, {4, 6}, {5, 8}, {6, 11}, {7, 12}, {8, 13},
                             {9, 14}, {10, 15}, {11, 19}, {12, 20}, {13, 21}, {14, 22}, {15, 23}, {0, -1}};
  for (auto [id, number] : numbers) EXPECT_EQ(P031Rides::gameNumberOf(id), number) << id;
}

TEST_F(HallRulesTest, NewVisitorsWaitTwoSecondsOnlyInACrowdedPark) {
  EXPECT_FLOAT_EQ(P031Rides::ticketDelay(3), 0.0f);
  EXPECT_FLOAT_EQ(P031Rides::ticketDelay(4), 2.0f);
  EXPECT_FLOAT_EQ(P031Rides::ticketDelay(6), 2.0f);
  // The first plan of a run has five visitors.
  gm->refreshGameInfoNew(kGameRefreshFirstEntry);
  EXPECT_FLOAT_EQ(P031Rides::ticketDelay(gm->playInfoList.size()), 2.0f);
}

}  // namespace
