// The popcorn stand as one road: the hub opens the pot filling through the loading screen; the
// pot filling, the machine, the swiping and the picking follow each other directly, each
// building the next with a fade; the result dialog gives the stars of the popped kernels and
// its OK goes back to the hub.
#include <gtest/gtest.h>

#include <string>

#include "game/GameManager.h"
#include "tests/minigames/stalls/popcorn/PickingFixture.h"
#include "tests/minigames/stalls/popcorn/PotFillingPlay.h"
#include "tests/minigames/stalls/popcorn/SwipingPlay.h"

namespace popcorn_test {
namespace {

class PopcornRoadTest : public PickingTest, public testing::WithParamInterface<popcorn_play::SwipeAim> {};

TEST_P(PopcornRoadTest, FromTheHubThroughTheFourScenesToTheResultAndBack) {
  GameManager* gm = GameManager::getInstance();
  const int heartsBefore = gm->getHeartNum();
  P010* filling = enter<P010>(kGameNumberP010);
  ASSERT_NE(filling, nullptr);
  stepSeconds(2);  // the pot and the corn come in
  shot("road_01_pot_filling.png");
  setDrawing(false);

  P0102* machine = popcorn_play::playPotFilling(filling, stepper());
  ASSERT_NE(machine, nullptr);
  EXPECT_FALSE(Loading::s_isLoading) << "the stand's scenes swap without the loading screen";
  shot("road_02_machine.png");
  setDrawing(false);

  P0104* swiping = popcorn_play::playMachine(machine, stepper());
  ASSERT_NE(swiping, nullptr);
  shot("road_03_swiping.png");
  setDrawing(false);

  popcorn_play::SwipingPlayer player(swiping, stepper(), GetParam());
  ASSERT_TRUE(player.play());
  P0103* picking = popcorn_play::runningPicking();
  ASSERT_NE(picking, nullptr);
  const int popped = picking->getPopped();
  const int fiveChainWaves = picking->getFiveChainWaves();
  if (GetParam() == popcorn_play::SwipeAim::kMoreThanThirty)
    EXPECT_GT(popped, 30);
  else
    EXPECT_LE(popped, 30);
  shot("road_04_picking.png");
  setDrawing(false);

  ASSERT_TRUE(playPickingToResult(picking, stepper())) << "in cup " << picking->getInCup();
  shot("road_05_result.png");
  P034* result = resultOver(picking);
  ASSERT_NE(result, nullptr);
  const int stars = popped > 30 ? 2 : 1;
  EXPECT_EQ(result->getStars(), stars);
  ASSERT_TRUE(backToHub(picking));
  EXPECT_EQ(gm->getHeartNum(), heartsBefore + stars) << "one heart per star";
  EXPECT_EQ(gm->getAchievement("p010_1"), popped);
  EXPECT_EQ(gm->getAchievement("p010_2"), fiveChainWaves);
  EXPECT_TRUE(store()->getBoolForKey("finishGame" + std::to_string(P034::getHallGameId(kGameNumberP010)), false));
}

INSTANTIATE_TEST_SUITE_P(Aims, PopcornRoadTest,
                         testing::Values(popcorn_play::SwipeAim::kMoreThanThirty, popcorn_play::SwipeAim::kAtMostThirty));

}  // namespace
}  // namespace popcorn_test
