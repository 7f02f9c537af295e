// The popcorn stand's rules that need no scene: the wave plan's path text and the stars.
#include <gtest/gtest.h>

#include "minigames/stalls/popcorn/P0103.h"
#include "minigames/stalls/popcorn/P0104.h"

namespace {

TEST(PopcornRules, ThirtyPoppedGiveOneStarThirtyOneTwo) {
  struct Case {
    int popped, stars;
  } cases[] = {{0, 1}, {30, 1}, {31, 2}, {200, 2}};
  for (const Case& c : cases) EXPECT_EQ(P0103::starsFor(c.popped), c.stars) << c.popped;
}

TEST(PopcornRules, PathTextGivesPointsSpeedsAnglesIntervalAndDelay) {
  P0104::Path path;
  float delay = 7;
  P0104::stringConvertArray("1,3:16,17:5,-5:0.1,0.2:0.5,1.5", path, delay);
  EXPECT_EQ(path.points, (std::vector<float>{1, 3}));
  EXPECT_EQ(path.speeds, (std::vector<float>{16, 17}));
  EXPECT_EQ(path.angles, (std::vector<float>{5, -5}));
  EXPECT_FLOAT_EQ(path.interval, 0.2f) << "the last number counts";
  EXPECT_FLOAT_EQ(delay, 1.5f);
  P0104::stringConvertArray("2:16:0:0.3", path, delay);
  EXPECT_FLOAT_EQ(delay, 1.5f) << "a path without part 4 keeps the previous delay";
  P0104::stringConvertArray("", path, delay);
  EXPECT_TRUE(path.points.empty());
  P0104::stringConvertArray("1,2,3:16:0", path, delay);
  EXPECT_EQ(path.points.size(), 1u) << "points without speeds or angles are dropped, not read past";
}

}  // namespace
