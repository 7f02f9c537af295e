// Preset animations: each family's end state, its fixed tag (a second call replaces the first,
// other families keep running), the shared delayed-start tag, and the nodes they refuse.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "tests/game/toolkit/ToolkitFixture.h"

using engine::Vec2;
using IA = InteractiveAnimation;

namespace {

// Gives each test one sprite in the scene, 16 high, at (200, 200) and scale 2. Its saved
// properties are what the presets return to, and the scale of 2 tells a return to the saved scale
// from a reset to 1.
class InteractiveAnimationTest : public toolkit_test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    node = ZKSprite::create("star.png");
    ASSERT_NE(node, nullptr);
    node->setPosition(200, 200);
    node->setScale(2);
    // Has to follow the setters above, since it records the values of this moment as the saved
    // ones.
    node->saveCurrentProperties();
    scene()->addChild(node);
  }
  // A family's action sits on the node under its own tag for as long as it runs, so this tells
  // which families are active. It turns false once the action ends or is replaced.
  bool runs(int tag) const { return node->getActionByTag(tag) != nullptr; }

  ZKSprite* node = nullptr;
};

TEST_F(InteractiveAnimationTest, ShowPresetsEndVisibleAtTheSavedScaleAndOpaque) {
  for (TQAniTypeShow type : {kTQAniTypeShowPopIn, kTQAniTypeShowFadeIn, kTQAniTypeShowShrinkIn}) {
    SCOPED_TRACE(type);
    node->setVisible(false);
    node->setScale(type == kTQAniTypeShowFadeIn ? 2.0f : 0.3f);  // the fade leaves the scale alone
    node->setOpacity(10);
    int starts = 0, ends = 0;
    const float total = IA::show(node, type, 0.2f, 1, 0.3f, [&] { ++starts; }, [&] { ++ends; });
    // The total is the delay plus the duration. Shrinking in has a fixed 0.2 s and ignores the 0.3
    // s passed here: 0.2 + 0.2 = 0.4, against 0.5 for the other two.
    EXPECT_FLOAT_EQ(total, 0.2f + (type == kTQAniTypeShowShrinkIn ? 0.2f : 0.3f));
    // The extra 0.05 s absorbs the rounding to whole frames, here and in the waits below.
    seconds(total + 0.05f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_FALSE(runs(IA::kTagShow));
  }
}

TEST_F(InteractiveAnimationTest, ShowDelayWaitsThenPopsInOverPointEightSeconds) {
  node->setVisible(false);
  // The 0.8 s are 0.5 s of waiting and 0.3 s of popping in. The checks fall at about 0.47 s
  // (waiting), 0.67 s (past the saved scale) and 0.87 s (finished).
  EXPECT_FLOAT_EQ(IA::showDelay(node, kTQAniTypeShowPopIn, 0.5f), 0.8f);
  stepFrames(1);
  EXPECT_FLOAT_EQ(node->getScale(), 0);  // scaled to 0 at once
  seconds(0.45f);
  EXPECT_FALSE(node->isVisible());  // still waiting
  seconds(0.2f);
  EXPECT_TRUE(node->isVisible());
  EXPECT_GT(node->getScale(), 2.0f);  // past the saved scale on the way to 1.1 of it
  seconds(0.2f);
  EXPECT_FLOAT_EQ(node->getScale(), 2);
  EXPECT_FALSE(runs(IA::kTagShow));
}

TEST_F(InteractiveAnimationTest, ASecondShowRestartsWhileTipAndIdleKeepRunning) {
  IA::tipRepeat(node, kTQAniTypeTipSwing);
  IA::idleDefault(node, kTQAniTypeIdleBreathe);
  int firstEnds = 0, secondEnds = 0;
  IA::show(node, kTQAniTypeShowFadeIn, 0, 1, 0.3f, nullptr, [&] { ++firstEnds; });
  seconds(0.1f);
  // Comes 0.1 s into the first fade and replaces it under the same tag. The end function of a
  // replaced animation is never called, so only the second one counts.
  IA::show(node, kTQAniTypeShowFadeIn, 0, 1, 0.3f, nullptr, [&] { ++secondEnds; });
  seconds(0.5f);
  EXPECT_EQ(firstEnds, 0);
  EXPECT_EQ(secondEnds, 1);
  EXPECT_TRUE(runs(IA::kTagTip5));
  EXPECT_TRUE(runs(IA::kTagIdle));
}

TEST_F(InteractiveAnimationTest, HidePresetsEndHiddenAndRemoveWhenAsked) {
  struct Case {
    TQAniTypeHide type;
    bool remove;
    // The time hide() must return at no delay and speed 1.
    float total;
  };
  for (const Case& c : {Case{kTQAniTypeHideShrinkAway, false, 0.5f}, Case{kTQAniTypeHideFadeOut, true, 0.5f},
                        Case{kTQAniTypeHideGrowAndFade, false, 0.5f}, Case{kTQAniTypeHidePulse, true, 0.3f}}) {
    SCOPED_TRACE(c.type);
    auto* sprite = ZKSprite::create("star.png");
    sprite->setPosition(50, 60);
    scene()->addChild(sprite);
    int ends = 0;
    EXPECT_FLOAT_EQ(IA::hide(sprite, c.type, 0, 1, IA::kNoPoint, c.remove, nullptr, [&] { ++ends; }), c.total);
    // Presets with remove set take the sprite out of its parent, which would free it before the
    // checks below. The extra reference is given back at the end of the round.
    sprite->retain();
    seconds(c.total + 0.05f);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(sprite->getParent() == nullptr, c.remove);
    EXPECT_EQ(sprite->getPosition(), Vec2(50, 60));  // no point: shrinks in place
    // Sprites that were only hidden are still in the scene and are taken out here before the next
    // round.
    sprite->removeFromParent();
    sprite->release();
  }
}

TEST_F(InteractiveAnimationTest, HideNotCleanUpShrinksInPlaceAndHideDelayRemovesLater) {
  IA::hideNotCleanUp(node, kTQAniTypeHideShrinkAway);
  seconds(0.55f);
  EXPECT_FLOAT_EQ(node->getScale(), 0);
  EXPECT_EQ(node->getPosition(), Vec2(200, 200));
  EXPECT_EQ(node->getParent(), scene());

  auto* other = ZKSprite::create("star.png");
  scene()->addChild(other);
  IA::hideDelay(other, kTQAniTypeHideFadeOut, 2);
  // The timeline of a 2 s delay and a 0.5 s fade: untouched at 1.95 s, half faded at 2.25 s and
  // removed by 2.55 s.
  seconds(1.95f);
  EXPECT_EQ(other->getOpacity(), 255);
  EXPECT_EQ(other->getParent(), scene());
  seconds(0.3f);
  EXPECT_LT(other->getOpacity(), 255);
  seconds(0.3f);
  // The one child left is the fixture's node, which was hidden without being removed.
  EXPECT_EQ(scene()->getChildrenCount(), 1u);  // removed itself
}

TEST_F(InteractiveAnimationTest, ShrinkAwayMovesToTheGivenPoint) {
  // With a point given, the node moves there while shrinking. With kNoPoint it would stay where it
  // is.
  IA::hide(node, kTQAniTypeHideShrinkAway, 0, 1, Vec2(10, 20), false, nullptr, nullptr);
  seconds(0.55f);
  EXPECT_EQ(node->getPosition(), Vec2(10, 20));
}

TEST_F(InteractiveAnimationTest, PulseTipWithCountZeroPulsesThreeTimesAndReturnsToTheSavedScale) {
  // Different scales for x and y show that both are restored separately, and not one value for the
  // two.
  node->setScale(2, 3);
  node->saveCurrentScale();
  int peaks = 0;
  float previous = node->getScaleX();
  bool rising = false;
  IA::tip(node, kTQAniTypeTipPulse, 0, 0, false, 5, 1, nullptr, nullptr);
  for (int frame = 0; frame < 60; ++frame) {
    stepFrames(1);
    const float now = node->getScaleX();
    // A peak is the first frame in which the scale falls after rising, so each pulse counts once
    // however many frames it lasts.
    if (rising && now < previous) ++peaks;
    rising = now > previous;
    previous = now;
  }
  EXPECT_EQ(peaks, 3);
  EXPECT_FALSE(runs(IA::kTagTip0));
  EXPECT_FLOAT_EQ(node->getScaleX(), 2);
  EXPECT_FLOAT_EQ(node->getScaleY(), 3);
}

TEST_F(InteractiveAnimationTest, ShakeTipOnceRunsItsStartAndEndsAtTheSavedRotation) {
  // The shake swings around the saved rotation, so at 10 degrees its turning points are -6 and 26.
  node->setRotation(10);
  node->saveCurrentRotation();
  int starts = 0;
  IA::tipWithFunc(node, kTQAniTypeTipShake, [&] { ++starts; });
  stepFrames(1);
  EXPECT_EQ(starts, 1);
  float lowest = 10, highest = 10;
  // The shake lasts 1 s. With the frame already stepped, 70 more go past its end, so the rotation
  // read afterwards is the final one.
  for (int frame = 0; frame < 70; ++frame) {
    stepFrames(1);
    lowest = std::min(lowest, node->getRotation());
    highest = std::max(highest, node->getRotation());
  }
  // Frames fall between the turning points: within a frame's travel of r - 16 and r + 16.
  EXPECT_NEAR(lowest, -6, 1.5f);
  EXPECT_NEAR(highest, 26, 1.5f);
  EXPECT_FLOAT_EQ(node->getRotation(), 10);
  EXPECT_FALSE(runs(IA::kTagTip4));
  EXPECT_EQ(starts, 1);
}

TEST_F(InteractiveAnimationTest, RepeatedShakeWaitsItsIntervalAndGoesOnWithoutTheErrorSound) {
  int starts = 0;
  IA::tip(node, kTQAniTypeTipShake, 0, 0, true, 5, 1, [&] { ++starts; }, nullptr);
  seconds(1.0f + 0.1f);  // 0.06 + 4 x 0.22 + 0.06 of shaking
  EXPECT_EQ(starts, 1);
  EXPECT_NEAR(node->getRotation(), 0, 1e-4f);
  // The shake ends at 1 s and the 5 s pause begins then, so the second start is due at 6 s. This
  // check falls at 5.9 s and the next at 6.1 s.
  seconds(4.8f);
  EXPECT_EQ(starts, 1);  // still waiting its 5 s
  seconds(0.2f);
  EXPECT_EQ(starts, 2);
  EXPECT_TRUE(runs(IA::kTagTip4));
  EXPECT_FALSE(Common::sound.isPlayingOrPaused("Common:error"));
}

TEST_F(InteractiveAnimationTest, StopTipPutsTheNodeBackAsEachTipNeeds) {
  // Glow leaves the node transparent, fade fully opaque, pulse at its scale, swing at its angle.
  IA::tipRepeat(node, kTQAniTypeTipGlow);
  seconds(0.7f);
  IA::stopTip(node);
  // Glow and fade are read two frames after the stop. The scale and rotation further down are back
  // as soon as stopTip() returns, and are checked without a step.
  stepFrames(2);
  EXPECT_EQ(node->getOpacity(), 0);
  EXPECT_FALSE(runs(IA::kTagTip1));

  node->setVisible(true);
  IA::tipRepeat(node, kTQAniTypeTipFade);
  seconds(0.7f);
  // Proves that the fade was under way. Otherwise the 255 below would also hold if stopTip() did
  // nothing.
  EXPECT_LT(node->getOpacity(), 255);
  IA::stopTip(node);
  stepFrames(2);
  EXPECT_EQ(node->getOpacity(), 255);

  IA::tipRepeat(node, kTQAniTypeTipPulse);
  seconds(0.1f);
  IA::stopTip(node);
  EXPECT_FLOAT_EQ(node->getScale(), 2);

  IA::tipRepeat(node, kTQAniTypeTipSwing);
  seconds(0.3f);
  IA::stopTip(node);
  EXPECT_FLOAT_EQ(node->getRotation(), 0);
}

TEST_F(InteractiveAnimationTest, ImageBlinkSwapsTheSuffixedPictureAndBack) {
  IA::tip(node, kTQAniTypeTipImageBlink, 0, 1, false, 5, 1, nullptr, nullptr);
  seconds(0.55f);
  // The second picture's name is the first with "_blink" before the extension, star.png giving
  // star_blink.png. The node also takes over that picture's size.
  EXPECT_EQ(node->getSpriteFileName(), "star_blink.png");
  EXPECT_EQ(node->getContentSize(), engine::Size(24, 24));
  seconds(0.5f);
  EXPECT_EQ(node->getSpriteFileName(), "star.png");

  // On a framework node that is no sprite nothing happens.
  auto* layer = ZKLayer::create();
  scene()->addChild(layer);
  int starts = 0;
  IA::tipWithFunc(layer, kTQAniTypeTipImageBlink, [&] { ++starts; });
  seconds(0.2f);
  // The preset gives up before its start function, so neither the callback nor an action may
  // appear.
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
}

TEST_F(InteractiveAnimationTest, ANewTipReplacesTheRunningOne) {
  IA::tipRepeat(node, kTQAniTypeTipPulse);
  seconds(0.1f);
  // Starting a tip first stops the one running, with the same clean-up as stopTip(). The scale is
  // therefore 2 again at once, with no frame stepped in between.
  IA::tipRepeat(node, kTQAniTypeTipSwing);
  EXPECT_FALSE(runs(IA::kTagTip0));
  EXPECT_TRUE(runs(IA::kTagTip5));
  EXPECT_FLOAT_EQ(node->getScale(), 2);  // the pulse put back
}

TEST_F(InteractiveAnimationTest, TheDelayedStartTagIsSharedByTipsAndIdles) {
  // A delayed idle doesn't wait under kTagIdle but under the tag it shares with delayed tips.
  // Stopping either family therefore also cancels a start still pending in the other.
  IA::idle(node, kTQAniTypeIdleBreathe, 1.0f);
  EXPECT_TRUE(runs(IA::kTagDelayedStart));
  IA::stopTip(node);  // cancels the idle still waiting
  seconds(1.5f);
  EXPECT_FALSE(runs(IA::kTagIdle));

  IA::tipDelay(node, kTQAniTypeTipPulse, 1.0f);
  IA::stopIdle(node);  // cancels the tip still waiting
  seconds(1.5f);
  EXPECT_FALSE(runs(IA::kTagTip0));

  // The same delayed tip without a stop: not running at 0.9 s, running at 1.1 s. This shows that
  // the two cases above failed to start because they were cancelled.
  IA::tipDelay(node, kTQAniTypeTipPulse, 1.0f);
  seconds(0.9f);
  EXPECT_FALSE(runs(IA::kTagTip0));
  seconds(0.2f);
  EXPECT_TRUE(runs(IA::kTagTip0));
}

TEST_F(InteractiveAnimationTest, DropInStartsAboveTheScreenBouncesAndSettles) {
  int ends = 0;
  const float total =
      IA::move(node, kTQAniTypeMoveDropIn, Vec2(100, 200), 0, 0, Vec2(0, 0), 1, nullptr, [&] { ++ends; });
  EXPECT_FLOAT_EQ(total, 0.55f);
  const float top = engine::Director::getInstance()->getWinSize().height;
  // Read before any frame has run, so move() itself must place the node. Half its scaled height
  // plus 10 puts it 26 above the top edge, just out of sight.
  EXPECT_FLOAT_EQ(node->getPositionY(), top + 16 * 2 / 2.0f + 10);  // the node is 16 high at scale 2
  EXPECT_FLOAT_EQ(node->getPositionX(), 100);
  float lowest = 1e9f, highestAfterLow = -1e9f;
  // The node falls to 180, 20 below its target, rises to 210 and settles at 200. Each new low also
  // resets the high, so the long way down from above the screen doesn't count as the bounce. The
  // 34 frames are about 0.57 s and cover the whole 0.55 s.
  for (int frame = 0; frame < 34; ++frame) {
    stepFrames(1);
    const float y = node->getPositionY();
    if (y < lowest) {
      lowest = y;
      highestAfterLow = y;
    }
    highestAfterLow = std::max(highestAfterLow, y);
  }
  // Frames fall near the turning points, within a frame's travel of them.
  EXPECT_NEAR(lowest, 180, 2.0f);
  EXPECT_NEAR(highestAfterLow, 210, 2.0f);
  EXPECT_EQ(node->getPosition(), Vec2(100, 200));
  EXPECT_EQ(ends, 1);
}

TEST_F(InteractiveAnimationTest, MovePresetsReachTheDestinationInTheirTime) {
  struct Case {
    TQAniTypeMove type;
    // The preset's default duration at speed 1, used when the duration passed is 0.
    float seconds;
  };
  for (const Case& c : {Case{kTQAniTypeMoveEased, 0.2f}, Case{kTQAniTypeMoveEasedSlow, 0.5f},
                        Case{kTQAniTypeMoveLinear, 0.1f}, Case{kTQAniTypeMoveEasedMid, 0.3f},
                        Case{kTQAniTypeMoveBackOut, 0.5f}, Case{kTQAniTypeMoveBackIn, 0.5f}}) {
    SCOPED_TRACE(c.type);
    node->setPosition(0, 0);
    // Speed doubles the default; the offset adds to the target.
    EXPECT_FLOAT_EQ(IA::move(node, c.type, Vec2(100, 50), 0.1f, 0, Vec2(5, 5), 2), 0.1f + c.seconds * 2);
    // The speed factor stretches the duration but not the delay, and a larger factor is slower:
    // for kTQAniTypeMoveEased 0.1 + 0.2 x 2 = 0.5 s.
    seconds(0.1f + c.seconds * 2 + 0.05f);
    EXPECT_EQ(node->getPosition(), Vec2(105, 55));
  }
  // A duration of its own replaces the default; a plain engine node may move too.
  auto* plain = engine::Node::create();
  scene()->addChild(plain);
  EXPECT_FLOAT_EQ(IA::move(plain, kTQAniTypeMoveEased, Vec2(30, 30), 0, 1.0f, Vec2(0, 0), 1), 1.0f);
  seconds(0.5f);
  // Halfway through its own 1 s. With the preset's default of 0.2 s the node would have arrived by
  // now.
  EXPECT_NE(plain->getPosition(), Vec2(30, 30));
  seconds(0.55f);
  EXPECT_EQ(plain->getPosition(), Vec2(30, 30));
}

TEST_F(InteractiveAnimationTest, ASecondMoveReplacesTheFirst) {
  int firstEnds = 0;
  IA::moveWithEndFunc(node, kTQAniTypeMoveEasedSlow, Vec2(0, 0), [&] { ++firstEnds; });
  seconds(0.1f);
  IA::moveWithEndFunc(node, kTQAniTypeMoveEased, Vec2(300, 300), nullptr);
  // Long enough for the first move's 0.5 s as well, so its end function would have run had it only
  // been overlapped.
  seconds(0.6f);
  EXPECT_EQ(firstEnds, 0);
  EXPECT_EQ(node->getPosition(), Vec2(300, 300));
}

TEST_F(InteractiveAnimationTest, SqueezeTwiceLeavesPointEightyOneOfTheScaleAndBounceReturns) {
  EXPECT_FLOAT_EQ(IA::changeDefault(node, kTQAniTypeChangeSqueeze), 0.37f);
  seconds(0.4f);
  // A squeeze ends at 0.9 of the scale it finds, and it saves that scale before it starts. The
  // first goes from 2 to 1.8, the second saves 1.8 and ends at 1.62, which is why the bounce below
  // comes back to 1.8 and not to 2.
  EXPECT_FLOAT_EQ(node->getScale(), 1.8f);
  IA::changeDefault(node, kTQAniTypeChangeSqueeze);
  seconds(0.4f);
  EXPECT_NEAR(node->getScale(), 1.62f, 1e-5f);  // 0.81 of 2

  int ends = 0;
  IA::changeWithFunc(node, kTQAniTypeChangeBounce, [&] { ++ends; });
  seconds(0.4f);
  EXPECT_NEAR(node->getScale(), 1.8f, 1e-5f);  // bounce returns to the saved scale (saved by the squeeze)
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(runs(IA::kTagChange));
}

TEST_F(InteractiveAnimationTest, IdleRunsEndlesslyUnderOneTagAndStopIdleLeavesTheScale) {
  int rounds = 0;
  IA::idleWithFunc(node, kTQAniTypeIdleBreathe, [&] { ++rounds; });
  IA::idleWithFunc(node, kTQAniTypeIdleBreathe, [&] { ++rounds; });  // replaces, not doubles
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  seconds(3.0f);
  EXPECT_EQ(rounds, 1);
  EXPECT_NEAR(node->getScale(), 1.9f, 1e-3f);
  // One second further the scale is between its turning points. Unlike stopTip(), stopIdle()
  // doesn't restore it, and the node keeps the scale it had.
  seconds(1.0f);
  const float mid = node->getScale();
  IA::stopIdle(node);
  seconds(0.5f);
  EXPECT_FLOAT_EQ(node->getScale(), mid);
  EXPECT_FALSE(runs(IA::kTagIdle));

  IA::idleDefault(node, kTQAniTypeIdleSquashStretch);
  seconds(3.0f);  // six steps of 0.5 s end at (0.95 s, 1.05 s)
  // Measured from the saved scale of 2 and not from the scale stopIdle() left behind: 0.95 x 2 =
  // 1.9 and 1.05 x 2 = 2.1.
  EXPECT_NEAR(node->getScaleX(), 1.9f, 1e-3f);
  EXPECT_NEAR(node->getScaleY(), 2.1f, 1e-3f);
  EXPECT_TRUE(runs(IA::kTagIdle));
}

TEST_F(InteractiveAnimationTest, ScoreShowsARisingLabelThatRemovesItself) {
  int calls = 0;
  IA::scoreWithFunc(node, [&] { ++calls; });
  // The label is attached as a child of the node at once, but stays hidden until its action has
  // its first frame.
  ASSERT_EQ(node->getChildrenCount(), 1u);
  auto* label = dynamic_cast<engine::Label*>(node->getChildren()[0]);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getLocalZOrder(), 999);
  EXPECT_EQ(label->getPosition(), Vec2(0, 0));
  EXPECT_FALSE(label->isVisible());
  stepFrames(1);
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(calls, 0);
  seconds(0.1f);
  EXPECT_EQ(calls, 1);  // 0.1 s after it became visible
  seconds(1.05f);
  EXPECT_EQ(node->getChildrenCount(), 0u);

  // The count of 3 gives three labels straight away. The next two calls, with an unknown type and
  // with a font that doesn't exist, must add none. No frame is stepped in between, so none of the
  // three has gone yet.
  IA::score(node, Vec2(3, 4), kTQAniTypeScoreRise, "fonts/num.fnt", "+1", 3, nullptr);
  EXPECT_EQ(node->getChildrenCount(), 3u);
  IA::score(node, Vec2(3, 4), static_cast<TQAniTypeScore>(1), "fonts/num.fnt", "+1", 3, nullptr);
  IA::score(node, Vec2(3, 4), kTQAniTypeScoreRise, "fonts/missing.fnt", "+1", 3, nullptr);
  EXPECT_EQ(node->getChildrenCount(), 3u);
}

// Presets that rely on saved properties need a framework node. On a plain engine node they return
// 0 and start nothing, whereas move() works on one, as shown above.
TEST_F(InteractiveAnimationTest, NodesWithoutTheMixinAreLeftAlone) {
  auto* plain = engine::Node::create();
  scene()->addChild(plain);
  EXPECT_EQ(IA::show(plain, kTQAniTypeShowPopIn, 0, 1, 0.3f, nullptr, nullptr), 0);
  EXPECT_EQ(IA::hideDelay(plain, kTQAniTypeHideFadeOut, 1), 0);
  EXPECT_EQ(IA::changeDefault(plain, kTQAniTypeChangeBounce), 0);
  IA::tipRepeat(plain, kTQAniTypeTipPulse);
  IA::idleDefault(plain, kTQAniTypeIdleBreathe);
  IA::stopTip(plain);
  IA::stopIdle(plain);
  EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);

  // A null node gives a time of 0, and the calls without a result simply return.
  EXPECT_EQ(IA::show(nullptr, kTQAniTypeShowPopIn, 0, 1, 0.3f, nullptr, nullptr), 0);
  EXPECT_EQ(IA::move(nullptr, kTQAniTypeMoveEased, Vec2(), 0, 0, Vec2(), 1), 0);
  IA::scoreDefault(nullptr);
  IA::stopTip(nullptr);

  // Types outside the tables run nothing.
  EXPECT_EQ(IA::show(node, static_cast<TQAniTypeShow>(7), 0, 1, 0.3f, nullptr, nullptr), 0);
  EXPECT_EQ(IA::move(node, static_cast<TQAniTypeMove>(9), Vec2(), 0, 0, Vec2(), 1), 0);
  // The fixture's node has been idle so far, so an action found here could only come from the two
  // unknown types.
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
