// The thought bubble: its two forms, show and hide through the skeleton's animations, the
// picture on its bone, and the taps it forwards or refuses.
#include <gtest/gtest.h>

#include "engine/platform/FileUtils.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "game/ThoughtBubble.h"
#include "tests/game/poppy/PoppyFixture.h"
#include "tests/support/LogCapture.h"

using engine::Vec2;

namespace {

// Builds real bubbles from the test assets, puts them in the fixture's scene and moves the clock
// by frames or seconds, then reads the result back from the skeleton and the picture. The simple
// form comes from make(); the visitors' form is created in its own test with more arguments.
// Animations and bone positions are read only after at least one frame, and taps are sent only
// once the start animation is over.
class ThoughtBubbleTest : public poppy_test::PoppyTestBase {
 protected:
  // Returns null when create fails, with nothing added to the scene, so callers assert before use.
  // The position set here is the one boxCentre is worked out from; moving the bubble means
  // recomputing that point.
  ThoughtBubble* make() {
    ThoughtBubble* bubble = ThoughtBubble::create(0.6f);
    if (bubble) {
      bubble->setPosition(300, 200);
      scene()->addChild(bubble);
    }
    return bubble;
  }
  static std::string playing(ThoughtBubble* bubble) { return bubble->getSkeleton()->getPlayingAnimationName(0); }
  // The click box's centre on screen: bubble (300, 200) + skeleton (80, 10) + cloud bone (0, 40).
  const Vec2 boxCentre{380, 250};
};

TEST_F(ThoughtBubbleTest, TheSimpleFormStartsHiddenWithAPlaceholderOnTheIconBone) {
  ThoughtBubble* bubble = make();
  ASSERT_NE(bubble, nullptr);
  EXPECT_FALSE(bubble->isVisible());
  EXPECT_EQ(bubble->getAnchorPoint(), Vec2(0, 0));
  EXPECT_FALSE(bubble->isIgnoreAnchorPointForPosition());
  ZKSprite* picture = bubble->getPicture();
  EXPECT_EQ(picture->getSpriteFileName(), "base/none.png");
  EXPECT_EQ(picture->getParent(), bubble->getLayout());
  // One step above the skeleton's order keeps the picture drawn in front of the cloud.
  EXPECT_EQ(picture->getLocalZOrder(), bubble->getSkeleton()->getLocalZOrder() + 1);
  EXPECT_EQ(bubble->getSkeleton()->getPosition(), Vec2(80, 10));  // where the layout put it
  // The picture takes its place from the bone as frames run, so one must pass before its position
  // is read: x is 80 + 0, y is 10 + 40 + 5 = 55.
  stepFrames(1);
  EXPECT_EQ(picture->getPosition(), Vec2(80, 55));  // the icon bone: cloud (0, 40) + (0, 5)
  EXPECT_FLOAT_EQ(picture->getScale(), 0.6f);
}

TEST_F(ThoughtBubbleTest, ShowAppearsThenIdlesAndCallsBackOnce) {
  ThoughtBubble* bubble = make();
  int shown = 0;
  bubble->setShowCallback([&] { ++shown; });
  bubble->show();
  EXPECT_TRUE(bubble->isVisible());
  EXPECT_TRUE(bubble->getPicture()->isVisible());
  stepFrames(1);
  EXPECT_EQ(playing(bubble), "aniStart");
  // Long enough for the start animation to finish and hand over to the idle one.
  seconds(0.55f);
  EXPECT_EQ(playing(bubble), "aniIdle");
  EXPECT_TRUE(bubble->getSkeleton()->isAnimationLoop(0));
  EXPECT_EQ(shown, 1);
  seconds(2.1f);  // idle loops complete without calling back
  EXPECT_EQ(shown, 1);

  // The flip is set while the bubble is idling; the test looks for the "F" animation names only
  // after the next show().
  bubble->setFlipX(true);
  EXPECT_TRUE(bubble->isFlipX());
  bubble->show();
  stepFrames(1);
  EXPECT_EQ(playing(bubble), "aniStartF");
  seconds(0.55f);
  EXPECT_EQ(playing(bubble), "aniIdleF");
  // The callback stays installed between shows, so the second show() raises the count from 1 to 2.
  EXPECT_EQ(shown, 2);
}

TEST_F(ThoughtBubbleTest, HideHidesThePictureAtOnceAndTheBubbleAtTheEnd) {
  ThoughtBubble* bubble = make();
  bubble->show();
  // Lets the start animation end, so that hide() begins from the idle state.
  seconds(0.6f);
  bubble->hide();
  EXPECT_FALSE(bubble->getPicture()->isVisible());
  // The bubble has to stay visible here, or its end animation would play unseen.
  EXPECT_TRUE(bubble->isVisible());
  stepFrames(1);
  EXPECT_EQ(playing(bubble), "aniEnd");
  seconds(0.55f);
  EXPECT_FALSE(bubble->isVisible());

  // On a hidden bubble: the animation plays again and it ends hidden.
  bubble->hide();
  seconds(0.55f);
  EXPECT_EQ(bubble->getSkeleton()->getAnimationName(0), "aniEnd");
  EXPECT_FALSE(bubble->isVisible());
}

TEST_F(ThoughtBubbleTest, TapsInsideTheClickBoxReachTheOwnerOncePerHalfSecond) {
  ThoughtBubble* bubble = make();
  int prompts = 0;
  bubble->setOnPromptTouchAble([&](engine::Node* node, ZKTouchEvent*) {
    // The owner receives the skeleton as the touched node, not the bubble.
    EXPECT_EQ(node, bubble->getSkeleton());
    ++prompts;
  });
  bubble->show();
  seconds(0.6f);
  tap(boxCentre);
  EXPECT_EQ(prompts, 1);
  seconds(0.2f);
  tap(boxCentre);  // within 500 ms of the accepted one
  EXPECT_EQ(prompts, 1);
  // Waits longer than 500 ms before each later tap, so a refusal can come only from the position.
  // The box therefore ends between 15 and 25 to the right of its centre, and less than 20 above
  // it.
  seconds(0.6f);
  tap(boxCentre + Vec2(0, 20));  // on the cloud above the box
  seconds(0.6f);
  tap(boxCentre + Vec2(25, 0));  // on the cloud beside it
  EXPECT_EQ(prompts, 1);
  seconds(0.6f);
  tap(boxCentre + Vec2(15, -10));
  EXPECT_EQ(prompts, 2);
}

TEST_F(ThoughtBubbleTest, TheVisitorsFormTakesItsSideAndMirrorsThePictureOnTheLeft) {
  // The third argument chooses the side: true places the skeleton at "bubble_right" and leaves the
  // picture unmirrored.
  ThoughtBubble* bubble = ThoughtBubble::create("boy", 0.4f, true, false);
  ASSERT_NE(bubble, nullptr);
  scene()->addChild(bubble);
  ZKSkeletonAnimation* skeleton = bubble->getSkeleton();
  EXPECT_EQ(skeleton->getPosition(), Vec2(100, 10));  // "bubble_right"
  EXPECT_EQ(skeleton->getTouchPriority(), -999);
  stepFrames(1);
  // The start animation is already on the track after one frame, although the test never calls
  // show() on this form.
  EXPECT_EQ(skeleton->getAnimationName(0), "aniStart00");
  EXPECT_FALSE(bubble->getPicture()->isFlippedX());
  bubble->setToughtContent("star.png");
  EXPECT_EQ(bubble->getPicture()->getSpriteFileName(), "star.png");
  EXPECT_FALSE(bubble->getPicture()->isFlippedX());

  // Changing side moves the skeleton from x 100 to x 60, mirrors it through a negative scale and
  // flips the picture, all without a new frame.
  bubble->changeDirection(false);
  EXPECT_FALSE(bubble->isFacingRight());
  EXPECT_EQ(skeleton->getPosition(), Vec2(60, 10));  // "bubble_left"
  EXPECT_FLOAT_EQ(skeleton->getScaleX(), -1);
  EXPECT_TRUE(bubble->getPicture()->isFlippedX());
  // A new picture must take over the mirroring of the current side, not only the one present when
  // the side changed.
  bubble->setToughtContent("arrow.png");
  EXPECT_TRUE(bubble->getPicture()->isFlippedX());

  // The simple form faces left: its pictures are mirrored.
  ThoughtBubble* simple = make();
  simple->setToughtContent("star.png");
  EXPECT_TRUE(simple->getPicture()->isFlippedX());
}

TEST_F(ThoughtBubbleTest, WithoutItsLayoutThereIsNoBubble) {
  testing_support::LogCapture log;
  // Replaces the whole search list, leaving just the framework's assets, so the bubble's layout
  // can't be found by either form of create.
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_TEST_ASSETS) + "/framework/"});
  EXPECT_EQ(ThoughtBubble::create(0.6f), nullptr);
  EXPECT_EQ(ThoughtBubble::create("boy", 0.4f, true, false), nullptr);
  EXPECT_TRUE(log.contains("no layout game/json/bubble.json"));
}

}  // namespace
