// The swiping scene's rules that need no scene: the wave plan's path text.
#include <gtest/gtest.h>

#include "engine/base/Value.h"
#include "minigames/stalls/popcorn/P0104.h"
#include "tests/support/LogCapture.h"

namespace {

// Checks how P0104::stringConvertArray turns one path text into launch lists and timings, without
// building a scene. The five outputs live on between reads, so a test can see what a later read
// clears and what it leaves alone.
struct Parsed {
  std::vector<float> points, speeds, angles;
  float interval = -1;
  // No path text here gives 7, so a delay of 7 means that no read has set it.
  float delay = 7;
  void read(const engine::ValueMap& map, const std::string& key) {
    P0104::stringConvertArray(map, key, points, speeds, angles, interval, delay);
  }
};

TEST(PopcornRules, PathTextGivesPointsSpeedsAnglesIntervalAndDelay) {
  // Colons part the fields and commas the numbers within one; counted from 0, part 3 is the
  // interval and part 4 the delay.
  engine::ValueMap map{{"path1", engine::Value("1,3:16,17:5,-5:0.1,0.2:0.5,1.5")},
                       {"path2", engine::Value("2:16:0:0.3")},
                       {"path3", engine::Value("")},
                       {"path4", engine::Value("4:16:0:0.3:2:9")}};
  // Shared by all four reads, so their order matters: path2 inherits 1.5 from path1, and path3 has
  // path2's entries to clear.
  Parsed p;
  p.read(map, "path1");
  EXPECT_EQ(p.points, (std::vector<float>{1, 3}));
  EXPECT_EQ(p.speeds, (std::vector<float>{16, 17}));
  EXPECT_EQ(p.angles, (std::vector<float>{5, -5}));
  EXPECT_FLOAT_EQ(p.interval, 0.2f) << "the last number counts";
  EXPECT_FLOAT_EQ(p.delay, 1.5f);
  p.read(map, "path2");
  EXPECT_EQ(p.points, (std::vector<float>{2}));
  EXPECT_FLOAT_EQ(p.interval, 0.3f);
  EXPECT_FLOAT_EQ(p.delay, 1.5f) << "a path without part 4 keeps the previous delay";
  p.read(map, "path3");
  EXPECT_TRUE(p.points.empty() && p.speeds.empty() && p.angles.empty());
  EXPECT_FLOAT_EQ(p.interval, 0) << "reading a path sets the interval to 0 first";
  p.read(map, "path4");
  EXPECT_FLOAT_EQ(p.delay, 9) << "of part 4 and later the last number counts";
}

TEST(PopcornRules, PointsWithoutSpeedOrAngleAndMissingPathsAreDroppedWithALogLine) {
  testing_support::LogCapture logs;
  // Three points but one speed and two angles: only point 1 has both.
  engine::ValueMap map{{"path1", engine::Value("1,2,3:16:0,0")}};
  Parsed p;
  p.read(map, "path1");
  EXPECT_EQ(p.points, (std::vector<float>{1})) << "a launch would read past the speeds";
  EXPECT_TRUE(logs.contains("fewer speeds or angles"));
  p.read(map, "path2");
  EXPECT_TRUE(p.points.empty());
  EXPECT_FLOAT_EQ(p.delay, 7);
  EXPECT_TRUE(logs.contains("lacks path2"));
}

}  // namespace
