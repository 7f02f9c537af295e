// The popcorn picking played from the swiping scene's hand-over to the result dialog and back
// to the hub: the machine cools, the hand brings the cup, pieces are carried into it with
// real touches until fifteen are counted; 30 popped kernels give one star, 31 two.
#include <gtest/gtest.h>

#include "tests/minigames/stalls/popcorn/PickingFixture.h"

namespace popcorn_test {
namespace {

class PickingRoadTest : public PickingTest, public testing::WithParamInterface<int> {};

TEST_P(PickingRoadTest, FifteenPiecesInTheCupEndTheStandWithStarsByPoppedKernels) {
  const int poppedKernels = GetParam();
  PopcornHandOver record{poppedKernels, 2};
  P0103* scene = open(&record);
  ASSERT_NE(scene, nullptr);
  shot("picking_01_cooling.png");
  setDrawing(false);
  ASSERT_TRUE(stepUntil([&] { return scene->isTouchReady(); }, 600)) << "the hand brings the cup";
  shot("picking_02_cup_in.png");
  setDrawing(false);
  ASSERT_TRUE(playPickingToResult(scene, stepper())) << "in cup " << scene->getInCup();
  shot("picking_03_result.png");
  P034* result = resultOver(scene);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getStars(), poppedKernels > 30 ? 2 : 1);
  EXPECT_GE(scene->getInCup(), P0103::kPiecesToFinish);
  ASSERT_TRUE(backToHub(scene));
  GameManager* gm = GameManager::getInstance();
  EXPECT_EQ(gm->getAchievement("p010_1"), poppedKernels);
  EXPECT_EQ(gm->getAchievement("p010_2"), 2);
  EXPECT_TRUE(store()->getBoolForKey("finishGame" + std::to_string(P034::getHallGameId(kGameNumberP010)), false));
}

INSTANTIATE_TEST_SUITE_P(Popped, PickingRoadTest, testing::Values(30, 31));

}  // namespace
}  // namespace popcorn_test
