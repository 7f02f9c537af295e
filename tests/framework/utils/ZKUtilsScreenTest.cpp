/*
 * Checks the conversion between design units and frame pixels, and the switching of scenes through
 * the Director. Both tests share a 2000 x 1152 frame with a 1363 x 768 design size, chosen so that
 * scaling overflows the frame horizontally but not vertically. That makes the horizontal results
 * depend on alignment, while the vertical one has no margin to correct.
 */
#include <gtest/gtest.h>

#include "engine/platform/HeadlessView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/utils/ZKUtils.h"
#include "tests/support/AppFixture.h"

namespace {

// A wide frame under the no-border policy: scale 1.5 and a viewport 22.25 pixels left of the frame.
class ZKUtilsScreen : public testing_support::AppFixture {
 public:
  ZKUtilsScreen() : AppFixture(engine::Size(2000, 1152)) {}

 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // No-border takes the larger of 2000/1363 (about 1.467) and 1152/768 (1.5). The scaled width
    // is 2044.5, so 44.5 pixels overflow, 22.25 on each side.
    setDesignResolution(1363, 768, engine::ResolutionPolicy::NO_BORDER);
  }
};

TEST_F(ZKUtilsScreen, DesignToRuntimeByAlignment) {
  ASSERT_FLOAT_EQ(view()->getScaleX(), 1.5f);
  ASSERT_FLOAT_EQ(view()->getViewPortRect().origin.x, -22.25f);
  EXPECT_EQ(ZKUtils::design2RuntimeX(100, ZKAlignmentLeftBottom), 150);  // whatever the origin
  // Centre alignment adds the viewport origin once, 150 - 22.25, and right alignment twice, 150 -
  // 44.5. A value outside the enum, such as 7 below, gives the centre result.
  EXPECT_EQ(ZKUtils::design2RuntimeX(100, ZKAlignmentCenter), 127);      // 127.75 truncated
  EXPECT_EQ(ZKUtils::design2RuntimeX(100, ZKAlignmentRightTop), 105);    // 105.5
  EXPECT_EQ(ZKUtils::design2RuntimeX(100, static_cast<ZKAlignment>(7)), 127);
  EXPECT_EQ(ZKUtils::design2RuntimeY(100, ZKAlignmentRightTop), 150);    // no vertical margin
  // Sizes are truncated too: 151.5 becomes 151 and 4.5 becomes 4.
  EXPECT_EQ(ZKUtils::design2RuntimeW(101), 151);
  EXPECT_EQ(ZKUtils::design2RuntimeH(3), 4);
  EXPECT_FLOAT_EQ(ZKUtils::runtime2DesignW(300), 200);
  EXPECT_FLOAT_EQ(ZKUtils::runtime2DesignH(150), 100);
}

TEST_F(ZKUtilsScreen, ShowSceneWithAndWithoutAFade) {
  auto* director = engine::Director::getInstance();
  auto* next = engine::Scene::create();
  ZKUtils::showScene(next, 0);
  stepFrames(1);
  EXPECT_EQ(director->getRunningScene(), next);

  auto* faded = engine::Scene::create();
  ZKUtils::showScene(faded, 0.5f);
  stepFrames(1);
  EXPECT_TRUE(director->isTransitionRunning());
  // The 0.5 second fade has to be over within these frames before the new scene can be the running
  // one.
  stepFrames(40);
  EXPECT_EQ(director->getRunningScene(), faded);
  ZKUtils::showScene(nullptr, 0.5f);  // nothing to show: nothing happens
  stepFrames(2);
  EXPECT_EQ(director->getRunningScene(), faded);
}

}  // namespace
