/*
 * Checks how colour and gradient layers reach the screen: the area they cover, how opacity blends,
 * how a gradient runs, and whether layers share a draw call with sprites. The tests read pixels on
 * either side of an edge, or the renderer's batch count, after a frame. The last test uses a
 * larger frame with a design resolution, so that design units and pixels differ.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/nodes/Sprite.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/Scene.h"
#include "tests/engine/nodes/NodeRenderFixture.h"

using namespace engine;

namespace {
class LayerDrawTest : public render_test::NodeRenderFixture {};

// Compares the colour channels only and ignores alpha. The bytes are widened to int before
// subtracting, so a negative difference is handled correctly.
bool near(Color4B a, Color4B b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
}  // namespace

TEST_F(LayerDrawTest, ColourLayerFillsItsContentSizeWithStraightAlpha) {
  // Placed at (10, 10), the 20x10 layer covers x 10 to 29 and y 10 to 19, which makes x = 30 the
  // first column outside. Alpha 128 over black turns 255 into 128.
  LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 128), 20, 10);
  layer->setPosition(10, 10);
  scene()->addChild(layer);
  frame();
  EXPECT_EQ(pixel(10, 10), Color4B(128, 0, 0, 255));
  EXPECT_EQ(pixel(29, 19), Color4B(128, 0, 0, 255));
  EXPECT_EQ(pixel(30, 19), Color4B(0, 0, 0, 255));
  layer->setOpacity(255);
  layer->setColor(Color3B(0, 0, 255));
  // The corner stays at (10, 10) while the size shrinks, so 14 is now the last covered pixel.
  layer->changeWidthAndHeight(5, 5);
  frame();
  EXPECT_EQ(pixel(14, 14), Color4B(0, 0, 255, 255));
  EXPECT_EQ(pixel(15, 14), Color4B(0, 0, 0, 255));
}

TEST_F(LayerDrawTest, GradientRunsAlongItsDirection) {
  // Without a direction the gradient runs from top to bottom; the second layer passes (1, 0) to
  // run from left to right.
  LayerGradient* down = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
  down->setContentSize(Size(20, 100));
  scene()->addChild(down);
  LayerGradient* across = LayerGradient::create(Color4B(0, 255, 0, 255), Color4B(0, 0, 0, 255), Vec2(1, 0));
  across->setContentSize(Size(100, 20));
  across->setPosition(50, 0);
  scene()->addChild(across);
  frame();
  // The tolerance is needed because pixel centres lie half a pixel in from the ends, and over 100
  // pixels the colour changes by about 2.55 per pixel.
  EXPECT_TRUE(near(pixel(10, 99), Color4B(255, 0, 0, 255), 4)) << "start at the top";
  EXPECT_TRUE(near(pixel(10, 0), Color4B(0, 0, 255, 255), 4)) << "end at the bottom";
  EXPECT_TRUE(near(pixel(10, 50), Color4B(127, 0, 128, 255), 4));
  EXPECT_TRUE(near(pixel(50, 10), Color4B(0, 255, 0, 255), 4)) << "start on the left";
  EXPECT_TRUE(near(pixel(149, 10), Color4B(0, 0, 0, 255), 4));
  // Opacity applies to both end colours, so the black background shows through.
  down->setOpacity(0);
  frame();
  EXPECT_EQ(pixel(10, 50), Color4B(0, 0, 0, 255));
}

TEST_F(LayerDrawTest, LayersBatchWithSpritesOfTheSameLook) {
  for (int i = 0; i < 5; ++i) {
    LayerColor* l = LayerColor::create(Color4B(255, 255, 255, 255), 4, 4);
    // Layers and sprites alternate in draw order, so a single difference in render state would
    // split the batch. This gives the layers the blend mode that lets them join the sprites.
    l->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    l->setPosition(i * 5.0f, 0);
    scene()->addChild(l);
    Sprite* s = Sprite::create();
    // A sprite created without an image has no size of its own, so the rectangle supplies one.
    s->setTextureRect(Rect(0, 0, 4, 4));
    s->setPosition(i * 5.0f + 2, 10);
    scene()->addChild(s);
  }
  frame();
  EXPECT_EQ(renderer()->getDrawnBatches(), 1u);
}

namespace {
class ScaledFrameTest : public render_test::NodeRenderFixture {
 public:
  // The frame size is handed to the base class because SetUp() takes the view for granted.
  ScaledFrameTest() : NodeRenderFixture(Size(512, 400)) {}
};
}  // namespace

TEST_F(ScaledFrameTest, DesignUnitsMapOntoTheViewport) {
  // Height 192 fills 400 pixels: scale 400 / 192; the window is ceil(512 / scale) units wide.
  setDesignResolution(256, 192, ResolutionPolicy::FIXED_HEIGHT);
  const float scale = 400.0f / 192.0f;
  LayerColor* layer = LayerColor::create(Color4B(0, 0, 255, 255), 24, 48);
  layer->setPosition(48, 96);
  scene()->addChild(layer);
  frame();
  // Turns design units into frame pixels. The layer spans 48 to 72 by 96 to 144 units, which is
  // 100 to 150 by 200 to 300 pixels. Design x 71 lands on pixel 147, inside, and 73 on pixel 152,
  // outside.
  auto px = [&](float x, float y) { return pixel(static_cast<int>(x * scale), static_cast<int>(y * scale)); };
  EXPECT_EQ(px(49, 97), Color4B(0, 0, 255, 255));
  EXPECT_EQ(px(71, 143), Color4B(0, 0, 255, 255));
  EXPECT_EQ(px(73, 120), Color4B(0, 0, 0, 255));
  EXPECT_EQ(px(47, 120), Color4B(0, 0, 0, 255));
  EXPECT_EQ(px(60, 145), Color4B(0, 0, 0, 255));
}
