// The wild-water ride through the sample park, entered as the hub enters it: a boat is chosen,
// the crank winches it to the top, the speed-up button launches it, and the splash bar's level
// at the finish gives the stars; OK goes back to the hub.
#include <cstdio>
#include <set>

#include <gtest/gtest.h>

#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "tests/minigames/adventures/wild_water/WildWaterFixture.h"

namespace wild_water_test {
namespace {

bool sameGroup(int a, int b) {
  const std::set<int> first = {0, 3, 5};
  return first.count(a) == first.count(b);
}

TEST_F(WildWaterTest, RideToThreeStarsAndBackToTheHub) {
  P015* scene = open(3);
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->getModelNoList().size(), 2u);
  EXPECT_EQ(scene->getModelNoList()[0], 3) << "the visitor served rides first";
  EXPECT_FALSE(sameGroup(3, scene->getModelNoList()[1])) << "the partner is of the other group";
  EXPECT_FALSE(scene->getBoat()->isVisible()) << "the boat waits hidden while the board is shown";
  stepFrames(90);
  shot("road_01_board.png");
  ASSERT_TRUE(chooseBoat(scene, 4));
  ASSERT_EQ(scene->getRiders().size(), 2u);
  EXPECT_NE(scene->getPet(), nullptr);
  ASSERT_TRUE(panelIn(scene));
  shot("road_02_crank.png");
  ASSERT_TRUE(crankToTop(scene));
  ASSERT_TRUE(panelIn(scene));
  shot("road_03_top.png");
  P034* result = launchAndRide(scene, 3);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(scene->getTopReports(), 1);
  EXPECT_EQ(scene->getSplashes(), 1);
  EXPECT_FALSE(scene->isCameraFollowing()) << "the cheer line stops the camera";
  EXPECT_GT(scene->getMaxSpeed(), 54.1f);
  EXPECT_EQ(result->getStars(), 3);
  engine::Node* ok = result->getLayout()->getSubNode("ok");
  ASSERT_TRUE(stepUntil([&] { return ok->isVisible(); }, 900));
  shot("road_04_result.png");
  tap(worldOf(ok));
  EXPECT_TRUE(stepWithPreloaderUntil([&] { return !created.empty() && created.back().number == 25; }));
  EXPECT_EQ(GameManager::getInstance()->getAchievement("p015_1"), 1);
  EXPECT_TRUE(store()->getBoolForKey("finishGame15", false)) << "hub game 15";
  EXPECT_TRUE(noMissingFile());
}

// Fewer presses, a slower plunge, a lower bar; the stars always read the bar as it stands at
// the finish line.
TEST_F(WildWaterTest, FewerPressesGiveFewerStars) {
  const struct {
    int presses, stars;
  } cases[] = {{1, 1}, {2, 2}};
  for (const auto& c : cases) {
    P015* scene = open(0);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(chooseBoat(scene, 1));
    ASSERT_TRUE(crankToTop(scene));
    P034* result = launchAndRide(scene, c.presses);
    ASSERT_NE(result, nullptr) << c.presses << " presses";
    std::printf("presses %d: max %.2f m/s, bar %.1f\n", c.presses, scene->getMaxSpeed(), scene->getBar()->getPercentage());
    EXPECT_EQ(result->getStars(), c.stars) << c.presses << " presses, max " << scene->getMaxSpeed();
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace wild_water_test
