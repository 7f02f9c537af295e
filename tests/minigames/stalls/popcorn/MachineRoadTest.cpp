// The popcorn machine played on the sample park: the door shuts before the switch takes a
// touch, one press heats (one degree a frame from 0.5 s on, shaking past 15), a second press is
// refused, and past 200 degrees the zoom and the hand-over to the swiping scene come once.
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "minigames/stalls/popcorn/P0102.h"
#include "minigames/stalls/popcorn/P0104.h"
#include "minigames/stalls/popcorn/bowlConfig.h"
#include "minigames/stalls/popcorn/machineConfig.h"
#include "tests/minigames/stalls/popcorn/PotFillingFixture.h"

namespace {

using popcorn_play::worldOf;

const char* const kSwitchSound = "sound/P010_sfx_07.mp3";

class MachineRoadTest : public popcorn_test::PotFillingTest {};

TEST_F(MachineRoadTest, TheSwitchWaitsForTheDoorThenHeatsOneDegreeAFrameAndZoomsOnce) {
  P0102* scene = show<P0102>(16);
  ASSERT_NE(scene, nullptr);
  engine::RefPtr<P0102> keep(scene);
  ZKButton* power = scene->getPowerSwitch();
  EXPECT_EQ(static_cast<ZKSprite*>(power), scene->getPowerLamp()) << "one node, a sprite and a button";
  ASSERT_NE(scene->getBowlConfig(), nullptr);
  ASSERT_NE(scene->getMachineConfig(), nullptr);

  // Pot in, cover in: the pot goes under the cover on its way.
  stepFrames(60);
  tap(worldOf(power));
  stepFrames(2);
  EXPECT_EQ(timesPlayed(kSwitchSound), 0) << "no callbacks before the door has shut";
  EXPECT_TRUE(popcorn_play::stepUntil(stepper(), [&] { return scene->getBowlConfig()->placed; }, 120));
  EXPECT_EQ(scene->getPot()->getParent(), scene->getCover()->getParent());
  EXPECT_EQ(scene->getPot()->getLocalZOrder(), scene->getCover()->getLocalZOrder() - 1);
  EXPECT_TRUE(popcorn_play::stepUntil(stepper(), [&] { return power->getNumberOfRunningActions() > 0; }, 300))
      << "the lamp blinks once the door has shut";
  EXPECT_LT(worldOf(scene->getPot()).distance(worldOf(scene->sceneJson->getSubNode("bowlMoveInpos"))), 1);
  EXPECT_LT(worldOf(scene->getCover()).distance(worldOf(scene->sceneJson->getSubNode("potCoverPos"))), 1);
  shot("05_machine_shut.png");

  tap(worldOf(power));
  EXPECT_EQ(timesPlayed(kSwitchSound), 1);
  EXPECT_FALSE(power->isEnabled());
  EXPECT_EQ(power->getNumberOfRunningActions(), 0u) << "the lamp stays on";
  EXPECT_FALSE(scene->isSwitchedOn());
  tap(worldOf(power));
  EXPECT_EQ(timesPlayed(kSwitchSound), 1) << "a second press is refused";

  // 0.5 s later the needle turns, exactly one degree a frame.
  EXPECT_TRUE(popcorn_play::stepUntil(stepper(), [&] { return scene->isSwitchedOn(); }, 40));
  const float start = scene->getNeedleTurn();
  EXPECT_LE(start, 1);
  for (int i = 1; i <= 20; ++i) {
    stepFrames(1);
    EXPECT_FLOAT_EQ(scene->getNeedleTurn(), start + static_cast<float>(i)) << i;
    if (scene->getNeedleTurn() <= P0102::kShakeTurn + 1) {
      EXPECT_FALSE(scene->getMachineConfig()->shaking);
    }
  }
  EXPECT_TRUE(scene->getMachineConfig()->shaking);
  EXPECT_GT(scene->getMachine()->getNumberOfRunningActions(), 0u);

  // Past 200 the update asks for the zoom on every frame; it runs once.
  EXPECT_TRUE(popcorn_play::stepUntil(stepper(), [&] { return scene->isFinishing(); }, 240));
  const engine::Vec2 potBefore = worldOf(scene->getPot());
  const float stopped = scene->getNeedleTurn();
  EXPECT_GT(stopped, P0102::kZoomTurn);
  EXPECT_LE(stopped, P0102::kZoomTurn + 1);
  stepFrames(30);
  EXPECT_FLOAT_EQ(scene->getNeedleTurn(), stopped) << "the needle stays just past 200";
  EXPECT_EQ(scene->getZoomCount(), 1);
  stepFrames(60);
  EXPECT_GT(scene->sceneJson->getScale(), 1.5f);
  EXPECT_LT(worldOf(scene->getPot()).distance(potBefore), 2) << "the zoom closes in on the pot, which holds its place";
  shot("06_zoom.png");
  P0104* swiping = nullptr;
  EXPECT_TRUE(popcorn_play::stepUntil(stepper(), [&] { return (swiping = popcorn_play::runningScene<P0104>()) != nullptr; }, 240));
  ASSERT_NE(swiping, nullptr);
  EXPECT_EQ(swiping->sceneData, nullptr);
  EXPECT_EQ(scene->getNextGameCount(), 1);
  EXPECT_EQ(scene->getZoomCount(), 1);
  shot("07_swiping.png");
}

}  // namespace
