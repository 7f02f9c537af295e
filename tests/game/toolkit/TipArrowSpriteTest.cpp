// Hint arrows: creation, plays that start from the resting state, delays, repeats and stops.
#include <gtest/gtest.h>

#include "framework/nodes/ZKSprite.h"
#include "game/toolkit/TipArrowSprite.h"
#include "tests/game/toolkit/ToolkitFixture.h"

using engine::Vec2;

namespace {

// Plays hint arrows on the virtual clock and compares them with their saved position, rotation and
// scale. The helper places an arrow at (100, 100) with scale 1.5 in the scene, and each play
// moves, turns or scales it from there. Tests step time to just before and just after a change is
// due, so the durations and delays in the calls decide the numbers of seconds. A finished, stopped
// or replaced play must leave the arrow back at its resting state.
class TipArrowSpriteTest : public toolkit_test::ToolkitTest {
 protected:
  TipArrowSprite* arrow(float rotation = 0) {
    TipArrowSprite* a = TipArrowSprite::create("arrow.png", Vec2(100, 100), rotation, 1.5f);
    if (a) scene()->addChild(a);
    return a;
  }
};

TEST_F(TipArrowSpriteTest, CreatedHiddenAndTransparentAtItsRestingState) {
  EXPECT_EQ(TipArrowSprite::create("missing.png", Vec2(), 0, 1), nullptr);
  EXPECT_EQ(TipArrowSprite::create(nullptr), nullptr);
  TipArrowSprite* a = arrow(30);
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(a->getOpacity(), 0);
  EXPECT_EQ(a->getSavedPosition(), Vec2(100, 100));
  EXPECT_FLOAT_EQ(a->getSavedRotation(), 30);
  EXPECT_FLOAT_EQ(a->getSavedScale(), 1.5f);
  EXPECT_FALSE(a->getFirstTimeNotWait());
  a->updatePosition(Vec2(5, 6));
  a->updateRotation(-10);
  a->updateScale(2);
  EXPECT_EQ(a->getSavedPosition(), Vec2(5, 6));
  EXPECT_FLOAT_EQ(a->getSavedRotation(), -10);
  EXPECT_FLOAT_EQ(a->getSavedScale(), 2);
}

TEST_F(TipArrowSpriteTest, MadeFromASpriteTakesItsImageAndPlaceAndRemovesIt) {
  auto* source = ZKSprite::create("arrow.png");
  source->setPosition(40, 50);
  source->setRotation(90);
  source->setScale(0.5f);
  scene()->addChild(source);
  TipArrowSprite* a = TipArrowSprite::create(source);
  ASSERT_NE(a, nullptr);
  // An empty scene shows two things: the source was removed, and the new arrow was not added in
  // its place. Adding it is left to the caller.
  EXPECT_EQ(scene()->getChildrenCount(), 0u);
  EXPECT_EQ(a->getSpriteFileName(), "arrow.png");
  EXPECT_EQ(a->getSavedPosition(), Vec2(40, 50));
  EXPECT_FLOAT_EQ(a->getSavedRotation(), 90);
  EXPECT_FLOAT_EQ(a->getSavedScale(), 0.5f);
  EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(a->getOpacity(), 0);
}

TEST_F(TipArrowSpriteTest, RepeatedNudgeWaitsItsDelayThenEveryThreeSeconds) {
  TipArrowSprite* a = arrow();
  a->playTipAniRapeat(kTQAniTypeArrowNudge, 2);
  // 1.95 s is just short of the 2 s delay, and the next 0.1 s passes it.
  seconds(1.95f);
  EXPECT_FALSE(a->isVisible());
  seconds(0.1f);
  EXPECT_TRUE(a->isVisible());
  EXPECT_FALSE(a->isPlayTipAni());  // the tagged action runs inside the repetition
  // Pointing right, it nudges back and forth to the left of its place.
  float leftmost = 100;
  // 90 frames are the 1.5 s of one round. Every frame is sampled because the turning point lies
  // somewhere inside it.
  for (int frame = 0; frame < 90; ++frame) {
    stepFrames(1);
    leftmost = std::min(leftmost, a->getPositionX());
  }
  EXPECT_NEAR(leftmost, 90, 0.01f);
  EXPECT_FALSE(a->isVisible());  // a round lasts 1.5 s
  EXPECT_EQ(a->getPosition(), Vec2(100, 100));
  // The first round ran from 2 s to 3.5 s, so the next is due at 6.5 s. The clock goes from 3.55 s
  // to 6.45 s here, then to 6.65 s.
  seconds(2.9f);
  EXPECT_FALSE(a->isVisible());
  seconds(0.2f);
  EXPECT_TRUE(a->isVisible());  // next round after the 3 s interval

  // Stopped while a round is showing, so both the round and the repetition around it have to go.
  a->stopTipAni();
  EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(a->getOpacity(), 0);
  EXPECT_EQ(a->getPosition(), Vec2(100, 100));
  EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
}

TEST_F(TipArrowSpriteTest, AOneShotPlayIsReportedAfterItsDelayUnlessFirstTimeNotWait) {
  TipArrowSprite* a = arrow();
  a->playTipAni(kTQAniTypeArrowSlide, false, 1, 0, nullptr);
  seconds(0.5f);
  EXPECT_FALSE(a->isPlayTipAni());
  seconds(0.6f);
  EXPECT_TRUE(a->isPlayTipAni());
  seconds(4.5f);  // 3 x (1 + 0.5)
  EXPECT_FALSE(a->isPlayTipAni());
  EXPECT_EQ(a->getPosition(), Vec2(100, 100));

  // The same 1 s delay is passed again, but now one frame is enough for the play to start.
  a->setFirstTimeNotWait(true);
  a->playTipAni(kTQAniTypeArrowSlide, false, 1, 0, nullptr);
  stepFrames(1);
  EXPECT_TRUE(a->isPlayTipAni());
}

TEST_F(TipArrowSpriteTest, EveryPlayStartsFromTheRestingState) {
  TipArrowSprite* a = arrow();
  a->playTipAni(kTQAniTypeArrowSlide, false, 0, 0, nullptr);
  seconds(0.5f);
  EXPECT_NE(a->getPosition(), Vec2(100, 100));
  a->playTipAni(kTQAniTypeArrowNudge, false, 0, 0, nullptr);
  // No frame is stepped after the second call, so playTipAni itself must put the arrow back.
  EXPECT_EQ(a->getPosition(), Vec2(100, 100));
}

TEST_F(TipArrowSpriteTest, PulseTurnsUprightAndRunsTheCallbackOnce) {
  TipArrowSprite* a = arrow(45);
  int calls = 0;
  a->playTipAni(kTQAniTypeArrowPulse, false, 0, 0, [&] { ++calls; });
  EXPECT_FLOAT_EQ(a->getRotation(), 0);
  float largest = 0;
  for (int frame = 0; frame < 100; ++frame) {
    stepFrames(1);
    largest = std::max(largest, a->getScale());
  }
  // The peak is a tenth above the saved scale: 1.5 x 1.1 = 1.65.
  EXPECT_NEAR(largest, 1.65f, 1e-4f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(a->isVisible());

  // Other types never run it.
  a->playTipAni(kTQAniTypeArrowNudge, false, 0, 0, [&] { ++calls; });
  seconds(2);
  EXPECT_EQ(calls, 1);
}

TEST_F(TipArrowSpriteTest, TurnsEndEveryRoundAtTheStartingRotationFlippedOrNot) {
  for (bool flipped : {false, true}) {
    for (TQAniTypeArrow type : {kTQAniTypeArrowTurn, kTQAniTypeArrowLongTurn}) {
      SCOPED_TRACE(testing::Message() << "flipped " << flipped << " type " << type);
      TipArrowSprite* a = arrow(20);
      a->setFlippedX(flipped);
      a->playTipAni(type, false, 0, 0, nullptr);
      // Seconds for one full turn. Half of it is the point where the direction can be told.
      const float turn = type == kTQAniTypeArrowTurn ? 1.0f : 3.0f;
      seconds(turn * 0.5f);
      // A flipped arrow turns the other way.
      if (flipped) EXPECT_LT(a->getRotation(), 20);
      else EXPECT_GT(a->getRotation(), 20);
      // For the 1 s turn this is 1.1 s after the start, past the first round. The last check comes
      // at 2.6 s, after the second.
      seconds(turn * 0.5f + 0.1f);
      EXPECT_FLOAT_EQ(a->getRotation(), 20);
      seconds(turn + 0.5f);
      EXPECT_FLOAT_EQ(a->getRotation(), 20);
      a->removeFromParent();
    }
  }
}

TEST_F(TipArrowSpriteTest, EnteringTheSceneSavesItsCurrentProperties) {
  TipArrowSprite* a = TipArrowSprite::create("arrow.png", Vec2(1, 2), 0, 1);
  // Changed after creation but before entering the scene, so these values replace the (1, 2) and 0
  // given to create.
  a->setPosition(70, 80);
  a->setRotation(15);
  scene()->addChild(a);
  EXPECT_EQ(a->getSavedPosition(), Vec2(70, 80));
  EXPECT_FLOAT_EQ(a->getSavedRotation(), 15);
}

}  // namespace
