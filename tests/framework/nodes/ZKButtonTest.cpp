/*
 * Drives buttons with simulated touches and stepped frames, then checks the clicks counted, the
 * sounds asked for, the scale, the position and the title. Frames advance at 60 per second, so a
 * stepFrames count places a check before or after the end of an animation. The fixture swaps the
 * playEffect hook for one that writes requests into `sounds`. Running animations are looked up by
 * tag, where null means that none is running.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/nodes/Label.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZKButton.h"
#include "framework/utils/ZKUtilsHooks.h"
#include "tests/framework/FrameworkRenderFixture.h"

using engine::Node;
using engine::Vec2;

namespace {

class ZKButtonTest : public framework_tests::FrameworkRenderFixture {
 protected:
  void SetUp() override {
    FrameworkRenderFixture::SetUp();
    ZKUtilsHooks hooks;
    // A request becomes one line of text, such as "Common:sfx_02 once 1.000000", since
    // std::to_string writes a float with six decimals. The result is the new length of the list,
    // so the ids start at 1 and differ within a test.
    hooks.playEffect = [this](const std::string& key, bool loop, float volume) {
      sounds.push_back(key + (loop ? " loop " : " once ") + std::to_string(volume));
      return static_cast<int>(sounds.size());
    };
    ZKUtilsHooks::install(hooks);
  }
  void TearDown() override {
    // The hook holds `this`, so it is removed while the fixture still exists; left installed, a
    // later sound would write into a destroyed `sounds`.
    ZKUtilsHooks::reset();
    FrameworkRenderFixture::TearDown();
  }
  // A 16 x 16 button centred on `at`, in the running scene.
  ZKButton* addButton(const Vec2& at = Vec2(100, 100), float scale = 1) {
    ZKButton* button = ZKButton::create("red.png");
    button->setPosition(at);
    button->setScale(scale);
    scene()->addChild(button);
    return button;
  }
  std::vector<std::string> sounds;
};

TEST_F(ZKButtonTest, BounceTypeEatsClicksForItsBounceAndSounds) {
  ZKButton* b = addButton();
  b->setClickAniType(ZKButton::ClickAniBounce);
  b->setClickSoundName("Common:sfx_02");
  int clicks = 0;
  b->setOnClick([&](Node*, ZKTouchEvent*) { ++clicks; });
  tap(Vec2(100, 100));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sounds, (std::vector<std::string>{"Common:sfx_02 once 1.000000"}));
  stepFrames(30);  // 0.5 s: the bounce still runs
  tap(Vec2(100, 100));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sounds.size(), 1u);
  // 30 + 8 frames are about 0.63 s, so the scale is back at 1 and the next tap counts again.
  stepFrames(8);  // past 0.6 s
  EXPECT_EQ(b->getScale(), 1.0f);
  tap(Vec2(100, 100));
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(ZKButtonTest, NoSoundWithoutASoundName) {
  ZKButton* b = addButton();
  int clicks = 0;
  b->setOnClick([&](Node*, ZKTouchEvent*) { ++clicks; });
  tap(Vec2(100, 100));
  tap(Vec2(100, 100));
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(sounds.empty());
}

TEST_F(ZKButtonTest, SquashOutAndBackInAndAClickReleasedOutside) {
  ZKButton* b = addButton();
  b->noClickMoveEffect();
  b->setClickAniType(ZKButton::ClickAniSquash);
  int clicks = 0;
  b->setOnClick([&](Node*, ZKTouchEvent*) { ++clicks; });
  press(0, Vec2(100, 100));
  // 7 frames are about 0.12 s: the squash action has ended and its tag is free, but the held
  // button stays wide and low.
  stepFrames(7);
  EXPECT_FLOAT_EQ(b->getScaleX(), 1.1f);
  EXPECT_FLOAT_EQ(b->getScaleY(), 0.8f);
  EXPECT_TRUE(b->getActionByTag(ZKButton::kTagSquash) == nullptr);
  // The picture spans x 92 to 108, or to 108.8 while widened by 1.1, so 112 lies outside and the
  // later 101 inside.
  move(0, Vec2(112, 100));  // outside the 16-unit picture, 12 units from the start
  EXPECT_NE(b->getActionByTag(ZKButton::kTagReleaseBounce), nullptr);
  EXPECT_EQ(b->getPosition(), Vec2(100, 100));  // never moves
  stepFrames(40);
  EXPECT_FLOAT_EQ(b->getScaleX(), 1.0f);
  move(0, Vec2(101, 100));  // back inside: squashed again
  stepFrames(7);
  EXPECT_FLOAT_EQ(b->getScaleY(), 0.8f);
  move(0, Vec2(112, 100));
  release(0, Vec2(112, 100));  // outside, but less than 15 units moved: a click
  EXPECT_EQ(clicks, 1);
  stepFrames(60);
  EXPECT_FLOAT_EQ(b->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(b->getScaleY(), 1.0f);
}

TEST_F(ZKButtonTest, SquashReleasedInsideBouncesBack) {
  ZKButton* b = addButton();
  b->setClickAniType(ZKButton::ClickAniSquash);
  b->setOnClick([](Node*, ZKTouchEvent*) {});
  press(0, Vec2(100, 100));
  stepFrames(7);
  release(0, Vec2(100, 100));
  EXPECT_NE(b->getActionByTag(ZKButton::kTagReleaseBounce), nullptr);
  // The bounce first stretches the button beyond the squashed width of 1.1 and only then settles
  // at 1.
  stepFrames(2);
  EXPECT_GT(b->getScaleX(), 1.1f);
  stepFrames(40);
  EXPECT_FLOAT_EQ(b->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(b->getScaleY(), 1.0f);
}

TEST_F(ZKButtonTest, SquashRefusedByTheTouchAbleHookGoesBackToItsScale) {
  // Starting at 0.5 tells a return to the button's own scale apart from a return to a fixed 1.
  ZKButton* b = addButton(Vec2(100, 100), 0.5f);
  b->setClickAniType(ZKButton::ClickAniSquash);
  b->setOnClick([](Node*, ZKTouchEvent*) {});
  b->setOnTouchAble([](Node*, ZKTouchEvent*) { return false; });
  press(0, Vec2(100, 100));
  stepFrames(10);
  EXPECT_FLOAT_EQ(b->getScaleX(), 0.5f);
  EXPECT_FLOAT_EQ(b->getScaleY(), 0.5f);
  release(0, Vec2(100, 100));
}

TEST_F(ZKButtonTest, BreathingStaysWithinItsSavedScale) {
  ZKButton* b = ZKButton::create("red.png");
  // The scale must be set before addChild, because entering the scene saves it, and the breathing
  // then runs below that saved value.
  b->setScale(0.5f);
  b->setNormalAniType(ZKButton::NormalAniBreathe);
  scene()->addChild(b);  // the finished entering transition saves the scale and starts it
  EXPECT_EQ(b->getSavedScale(), 0.5f);
  // Both start beyond the far end of the expected range, so the first samples replace them.
  float low = 1, high = 0;
  for (int i = 0; i < 150; ++i) {
    stepFrames(1);
    low = std::min(low, b->getScale());
    high = std::max(high, b->getScale());
  }
  EXPECT_NEAR(low, 0.4f, 1e-3);
  EXPECT_NEAR(high, 0.5f, 1e-3);
}

TEST_F(ZKButtonTest, IdleAnimationsByType) {
  struct Case {
    ZKButton::NormalAniType type;
    float minX, maxX, minY, maxY;
  };
  const Case cases[] = {
      {ZKButton::NormalAniNone, 1, 1, 1, 1},
      {ZKButton::NormalAniBounce, 1, 1.2f, 1, 1.2f},
      {ZKButton::NormalAniWobble, 0.95f, 1, 0.95f, 1},
  };
  for (const auto& c : cases) {
    ZKButton* b = addButton();
    b->setNormalAniType(c.type);
    float minX = 9, maxX = 0, minY = 9, maxY = 0;
    bool stillDuringTheWait = true;
    // 360 frames are 6 s: the 5 s wait of the bounce and one more second to reach its peak. The
    // stillness check ends at frame 290, ten short of the 300 that make up the wait, which leaves
    // room for rounding in the frame times.
    for (int i = 0; i < 60 * 6; ++i) {
      stepFrames(1);
      minX = std::min(minX, b->getScaleX());
      maxX = std::max(maxX, b->getScaleX());
      minY = std::min(minY, b->getScaleY());
      maxY = std::max(maxY, b->getScaleY());
      if (i < 290 && c.type == ZKButton::NormalAniBounce && b->getScaleX() != 1) stillDuringTheWait = false;
    }
    EXPECT_NEAR(minX, c.minX, 1e-3) << c.type;
    EXPECT_NEAR(maxX, c.maxX, 1e-3) << c.type;
    EXPECT_NEAR(minY, c.minY, 1e-3) << c.type;
    EXPECT_NEAR(maxY, c.maxY, 1e-3) << c.type;
    EXPECT_TRUE(stillDuringTheWait);  // the bounce waits 5 s first
    b->removeFromParentAndCleanup(true);
  }
}

TEST_F(ZKButtonTest, HopStopsTheIdleAnimationAndAClickBounceStopsTheHop) {
  ZKButton* b = addButton();
  b->setNormalAniType(ZKButton::NormalAniBreathe);
  b->playJumpAni();
  EXPECT_EQ(b->getActionByTag(ZKButton::kTagNormalAni), nullptr);
  // 18 frames are 0.3 s, at which point the hop has lifted the button 5 units above its y of 100.
  stepFrames(18);
  EXPECT_FLOAT_EQ(b->getPositionY(), 105);
  EXPECT_TRUE(b->playClickAniScale());
  EXPECT_FALSE(b->playClickAniScale());  // refused while it runs
  EXPECT_EQ(b->getActionByTag(ZKButton::kTagJump), nullptr);
  stepFrames(40);
  EXPECT_NE(b->getActionByTag(ZKButton::kTagNormalAni), nullptr);  // the bounce restarts the idle animation
}

TEST_F(ZKButtonTest, ClassDefaultsReachOnlyLaterButtons) {
  ZKButton* before = ZKButton::create("red.png");
  ZKButton::setDefaultClickAniType(ZKButton::ClickAniBounce);
  ZKButton::setDefaultNormalAniType(ZKButton::NormalAniWobble);
  ZKButton::setDefaultClickSoundName("click");
  ZKButton* after = ZKButton::create("red.png");
  // The defaults are static and would reach the buttons of later tests, so they are put back.
  // Doing it before the checks also shows that `after` took its own values when it was created.
  ZKButton::setDefaultClickAniType(ZKButton::ClickAniNone);
  ZKButton::setDefaultNormalAniType(ZKButton::NormalAniNone);
  ZKButton::setDefaultClickSoundName("");
  EXPECT_EQ(before->getClickAniType(), ZKButton::ClickAniNone);
  EXPECT_EQ(before->getNormalAniType(), ZKButton::NormalAniNone);
  EXPECT_EQ(before->getClickSoundName(), "");
  EXPECT_EQ(after->getClickAniType(), ZKButton::ClickAniBounce);
  EXPECT_EQ(after->getNormalAniType(), ZKButton::NormalAniWobble);
  EXPECT_EQ(after->getClickSoundName(), "click");
}

TEST_F(ZKButtonTest, MissingPictureAndKeptSize) {
  EXPECT_EQ(ZKButton::create("missing.png"), nullptr);
  ZKButton* b = ZKButton::create("red.png");
  b->loadSpriteTexture("blue.png", false, true);  // a button keeps its first size
  EXPECT_EQ(b->getContentSize(), engine::Size(16, 16));
}

TEST_F(ZKButtonTest, TitleShowsOnlyWithText) {
  ZKButton* b = addButton();
  b->setTitle("Go");
  engine::Label* title = b->getTitleControl();
  if (title == nullptr) GTEST_SKIP() << "no system font installed";
  EXPECT_TRUE(title->isVisible());
  EXPECT_EQ(title->getString(), "Go");
  // (8, 8) is the middle of the 16 x 16 button, in the space of the protected node that holds the
  // label.
  EXPECT_EQ(title->getPosition(), Vec2(8, 8));
  EXPECT_EQ(title->getParent(), b->getProtectedNode());
  // A null title hides the label but keeps it, so the same pointer still takes the colour and font
  // size below.
  b->setTitle(nullptr);
  EXPECT_FALSE(title->isVisible());
  b->setTitleColor(engine::Color3B(1, 2, 3));
  EXPECT_EQ(title->getColor(), engine::Color3B(1, 2, 3));
  b->setTitleFontSize(30);
  EXPECT_EQ(title->getSystemFontSize(), 30);
}

}  // namespace
