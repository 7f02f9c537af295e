/*
 * Checks which pixels a ClippingNode lets its children paint, by drawing a frame and reading
 * single pixels back. Most tests hang a 100x100 red layer under a clip with a smaller stencil, so
 * red means shown and black means cut away or never covered. Changed settings show only after
 * another frame(). The last test leaves the scene aside and visits the clip by hand inside a
 * render texture.
 */
#include <gtest/gtest.h>

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "tests/engine/nodes/NodeRenderFixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using render_test::renderAsset;

namespace {
const Color4B kRed(255, 0, 0, 255), kBlack(0, 0, 0, 255), kGreen(0, 255, 0, 255);

class ClippingNodeTest : public render_test::NodeRenderFixture {
 protected:
  // A stencil of the square (x, y)-(x + size, y + size).
  DrawNode* square(float x, float y, float size) {
    DrawNode* d = DrawNode::create();
    // The white itself must not reach the screen: inside an inverted clip these same pixels are
    // expected to be black.
    d->drawSolidRect(Vec2(x, y), Vec2(x + size, y + size), Color4F(1, 1, 1, 1));
    return d;
  }
  // A null stencil is allowed and is a case of its own below. A null parent means the scene.
  ClippingNode* clipWithRedContent(Node* stencil, Node* parent = nullptr) {
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 100, 100));
    (parent ? parent : scene())->addChild(clip);
    return clip;
  }
};
}  // namespace

TEST_F(ClippingNodeTest, ChildrenShowOnlyInsideTheStencilOrOnlyOutsideWhenInverted) {
  // The stencil covers 20 to 40 on both axes, so 39 is just inside and 41 just outside.
  ClippingNode* clip = clipWithRedContent(square(20, 20, 20));
  frame();
  EXPECT_EQ(pixel(25, 25), kRed);
  EXPECT_EQ(pixel(39, 39), kRed);
  EXPECT_EQ(pixel(41, 30), kBlack);
  EXPECT_EQ(pixel(10, 10), kBlack);
  clip->setInverted(true);
  frame();
  EXPECT_EQ(pixel(25, 25), kBlack);
  EXPECT_EQ(pixel(41, 30), kRed);
  EXPECT_EQ(pixel(10, 10), kRed);
  EXPECT_EQ(pixel(120, 10), kBlack) << "still only where the content is";
}

TEST_F(ClippingNodeTest, TheStencilFollowsTheClippingNodesTransform) {
  ClippingNode* clip = clipWithRedContent(square(0, 0, 10));
  // Moves stencil and content together: the square now covers x 50 to 60 and y 60 to 70.
  clip->setPosition(50, 60);
  frame();
  EXPECT_EQ(pixel(51, 61), kRed);
  EXPECT_EQ(pixel(59, 69), kRed);
  EXPECT_EQ(pixel(61, 65), kBlack);
  EXPECT_EQ(pixel(55, 71), kBlack);
  EXPECT_EQ(pixel(5, 5), kBlack);
}

TEST_F(ClippingNodeTest, WithoutAVisibleStencilNothingOrEverythingShows) {
  // No stencil counts as an empty one: nothing lies inside it, and everything lies outside once
  // the clip is inverted.
  ClippingNode* clip = clipWithRedContent(nullptr);
  frame();
  EXPECT_EQ(pixel(50, 50), kBlack);
  clip->setInverted(true);
  frame();
  EXPECT_EQ(pixel(50, 50), kRed);
  clip->setStencil(square(0, 0, 10));
  // An invisible stencil counts as empty too. The clip is still inverted, so (5, 5) would turn
  // black if the hidden square were used.
  clip->getStencil()->setVisible(false);
  frame();
  EXPECT_EQ(pixel(5, 5), kRed);
}

TEST_F(ClippingNodeTest, AlphaThresholdCutsAwayTransparentStencilPixels) {
  // palette.png is 2x1: opaque red, then transparent. Scaled 20x it covers (0..40, 0..20).
  Sprite* stencil = Sprite::create(renderAsset("palette.png"));
  ASSERT_NE(stencil, nullptr);
  // Nearest-pixel sampling keeps the edge at x = 20 sharp. Smoothing would blend the two texels'
  // alpha across the enlarged sprite.
  stencil->getTexture()->setAliasTexParameters();
  stencil->setAnchorPoint(Vec2::ZERO);
  stencil->setScale(20);
  ClippingNode* clip = clipWithRedContent(stencil);
  frame();
  EXPECT_EQ(pixel(10, 10), kRed);
  EXPECT_EQ(pixel(30, 10), kRed) << "threshold 1: the whole quad counts";
  // Now stencil pixels count only if their alpha passes 0.5, so the transparent half from x 20 to
  // 40 no longer lets anything through.
  clip->setAlphaThreshold(0.5f);
  frame();
  EXPECT_EQ(pixel(10, 10), kRed);
  EXPECT_EQ(pixel(30, 10), kBlack);
  // Going back to 1 switches the alpha test off again, and the whole quad counts as before.
  clip->setAlphaThreshold(1);
  frame();
  EXPECT_EQ(pixel(30, 10), kRed);
}

TEST_F(ClippingNodeTest, NestedClipsShowTheirOverlap) {
  ClippingNode* outer = ClippingNode::create(square(10, 10, 40));  // 10..50
  scene()->addChild(outer);
  // Only the overlap, 30 to 50, may show: (20, 20) is in the outer square alone and (60, 60) in
  // the inner one alone.
  ClippingNode* inner = clipWithRedContent(square(30, 30, 40), outer);  // 30..70
  frame();
  EXPECT_EQ(pixel(40, 40), kRed);
  EXPECT_EQ(pixel(20, 20), kBlack);
  EXPECT_EQ(pixel(60, 60), kBlack);
  inner->setInverted(true);  // inside the outer square, outside the inner one
  frame();
  EXPECT_EQ(pixel(20, 20), kRed);
  EXPECT_EQ(pixel(40, 40), kBlack);
  EXPECT_EQ(pixel(5, 5), kBlack);
  EXPECT_EQ(pixel(60, 20), kBlack);
}

TEST_F(ClippingNodeTest, ClipsInsideARenderTextureWithAStencilBuffer) {
  RenderTexture* rt = RenderTexture::create(32, 32, Texture2D::PixelFormat::RGBA8888, RenderTexture::DEPTH24_STENCIL8);
  ClippingNode* clip = ClippingNode::create(square(8, 8, 8));
  clip->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 32, 32));
  rt->beginWithClear(0, 0, 0, 1, 1, 0);
  // The clip has no parent; visiting it between begin and end directs its drawing into the
  // texture. The image is read only after render() has carried the commands out.
  clip->visit();
  rt->end();
  renderer()->render();
  RefPtr<Image> img(rt->newImage(false));
  // newImage returns a reference of its own and the RefPtr adds one. Releasing the first leaves
  // the RefPtr as sole owner.
  img->release();
  auto at = [&](int x, int y) {
    // Rows are 32 pixels of 4 bytes, so (10, 10) starts at (10 * 32 + 10) * 4 = 1320.
    const unsigned char* p = img->getData() + (static_cast<size_t>(y) * 32 + x) * 4;
    return Color4B(p[0], p[1], p[2], 255);
  };
  EXPECT_EQ(at(10, 10), kGreen);
  EXPECT_EQ(at(4, 4), kBlack);
  EXPECT_EQ(at(20, 20), kBlack);

  // Without a stencil buffer the children draw unclipped, with one log line.
  testing_support::LogCapture logs;
  RenderTexture* plain = RenderTexture::create(32, 32);
  // Two rounds, so that a message logged on each visit would show up as a second line.
  for (int i = 0; i < 2; ++i) {
    plain->beginWithClear(0, 0, 0, 1);
    clip->visit();
    plain->end();
    renderer()->render();
  }
  RefPtr<Image> flat(plain->newImage(false));
  flat->release();
  // The green byte of pixel (4, 4), at offset 528 + 1. The point lies outside the stencil square
  // and was black in the clipped texture, so 255 proves that no clipping took place.
  EXPECT_EQ(flat->getData()[(4 * 32 + 4) * 4 + 1], 255);
  EXPECT_LE(logs.count("no stencil buffer"), 1u);
}
