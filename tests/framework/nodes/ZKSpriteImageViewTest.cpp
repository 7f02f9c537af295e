/*
 * Checks an image view that shows its picture through an inner nine-slice sprite: how the view's
 * content size reaches that sprite, and how file loads, the grey state, the press look and cloning
 * carry over. A test sets up a view, then reads the inner sprite's scale, size and state, or
 * pixels of a drawn frame. Pixel checks need the view in the scene and a frame stepped after the
 * last change, while the size and name checks also work on a view outside the scene.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZKSpriteImageView.h"
#include "tests/framework/FrameworkRenderFixture.h"
#include "tests/support/LogCapture.h"

using engine::Color4B;
using engine::Size;
using engine::Vec2;

namespace {

using ZKSpriteImageViewTest = framework_tests::FrameworkRenderFixture;

// With the anchor at the bottom-left corner the view covers origin to origin plus content size, so
// the sampled pixels can be worked out directly from the origin.
ZKSpriteImageView* placed(ZKSpriteImageView* view, const Vec2& origin) {
  view->setAnchorPoint(Vec2(0, 0));
  view->setPosition(origin);
  return view;
}

TEST_F(ZKSpriteImageViewTest, StretchesItsPictureToTheContentSize) {
  ZKSpriteImageView* view = placed(ZKSpriteImageView::create("red.png"), Vec2(10, 10));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getContentSize(), Size(16, 16));
  EXPECT_EQ(view->getSpriteFileName(), "red.png");
  view->setContentSize(Size(64, 32));
  scene()->addChild(view);
  stepFrames(1);
  // At (10, 10) with size 64 x 32 the view spans x 10 to 74 and y 10 to 42. (72, 40) lies just
  // inside the far corner, (76, 12) just past the right edge and (12, 44) just above the top.
  EXPECT_EQ(pixel(12, 12), kRed);
  EXPECT_EQ(pixel(72, 40), kRed);
  EXPECT_EQ(pixel(76, 12), kBlack);
  EXPECT_EQ(pixel(12, 44), kBlack);
  // Without slicing the inner sprite is scaled from its 16 x 16 picture: 64 / 16 = 4.
  EXPECT_FLOAT_EQ(view->getScale9Sprite()->getScaleX(), 4);

  view->setScale9Enabled(true);  // nine-slice: the inner sprite takes the size itself
  EXPECT_EQ(view->getScale9Sprite()->getScaleX(), 1);
  EXPECT_EQ(view->getScale9Sprite()->getContentSize(), Size(64, 32));
  stepFrames(1);
  EXPECT_EQ(pixel(72, 40), kRed);
}

TEST_F(ZKSpriteImageViewTest, KeepsItsFirstSizeThroughLoadsAndSizes) {
  ZKSpriteImageView* view = ZKSpriteImageView::create();
  view->keepContentSize(true);
  view->loadSpriteTexture("red.png", false, true);
  EXPECT_TRUE(view->isSpriteLoaded());
  EXPECT_EQ(view->getContentSize(), Size(16, 16));
  view->setContentSize(Size(40, 20));
  EXPECT_EQ(view->getContentSize(), Size(16, 16));
  view->loadSpriteTexture("blue.png", true, true);  // at once, even when asked in the background
  EXPECT_EQ(view->getSpriteFileName(), "blue.png");
  EXPECT_EQ(view->getContentSize(), Size(16, 16));
  EXPECT_FLOAT_EQ(view->getScale9Sprite()->getScaleX(), 0.5f);  // 32 wide, stretched into 16
}

TEST_F(ZKSpriteImageViewTest, LazyPlaceholderAndMissingFiles) {
  testing_support::LogCapture log;
  EXPECT_EQ(ZKSpriteImageView::create("missing.png"), nullptr);
  ZKSpriteImageView* view = ZKSpriteImageView::create("red.png");
  view->unloadSpriteTexture();
  EXPECT_FALSE(view->isSpriteLoaded());
  EXPECT_EQ(view->getContentSize(), Size(8, 8));
  view->loadSpriteTexture(false);
  EXPECT_EQ(view->getContentSize(), Size(16, 16));
  view->loadSpriteTexture("missing.png", false, true);
  // The flag stays true although the file is missing, so it cannot be used to tell whether the
  // picture arrived.
  EXPECT_TRUE(view->isSpriteLoaded());
  EXPECT_EQ(view->getContentSize(), Size(16, 16));  // the placeholder's size is not taken over
}

TEST_F(ZKSpriteImageViewTest, GreyStateAndPressLookReachThePicture) {
  ZKSpriteImageView* view = placed(ZKSpriteImageView::create("red.png"), Vec2(10, 10));
  scene()->addChild(view);
  view->setGrayEnabled(true);
  EXPECT_EQ(view->getScale9Sprite()->getState(), engine::Scale9Sprite::State::GRAY);
  stepFrames(1);
  EXPECT_EQ(pixel(15, 15), Color4B(76, 76, 76, 255));
  view->setGrayEnabled(false);
  view->setEffect(true);  // tint and fade cascade into the picture
  stepFrames(1);
  Color4B pressed = pixel(15, 15);
  // A range, not an exact value: red must be visibly darker than 255 but not gone.
  EXPECT_LT(pressed.r, 200);
  EXPECT_GT(pressed.r, 80);
  EXPECT_EQ(pressed.g, 0);
}

TEST_F(ZKSpriteImageViewTest, CloneTakesFileSizeAndSlicing) {
  ZKSpriteImageView* view = ZKSpriteImageView::create("red.png");
  view->setContentSize(Size(30, 40));
  view->setCapInsets(engine::Rect(2, 2, 12, 12));
  view->setScale9Enabled(true);
  auto* copy = dynamic_cast<ZKSpriteImageView*>(view->clone(false, false)->nodeInstance());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getSpriteFileName(), "red.png");
  EXPECT_EQ(copy->getContentSize(), Size(30, 40));
  EXPECT_TRUE(copy->isScale9Enabled());
  EXPECT_EQ(copy->getCapInsets(), engine::Rect(2, 2, 12, 12));
}

}  // namespace
