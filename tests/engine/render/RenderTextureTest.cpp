/*
 * Draws sprites into offscreen textures and checks the picture by reading it into an image or by
 * showing it on screen. A pass is opened with begin, filled by visiting nodes and closed with end,
 * and in the default queued mode nothing reaches the texture until the renderer renders. The
 * texture stores its rows bottom-up, which explains the flips in the expected positions. Corner
 * colours of quad.png (red, green, blue and white) tell which way up and where each picture
 * landed.
 */
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "tests/engine/nodes/NodeRenderFixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using render_test::renderAsset;

namespace {
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255),
    kBlack(0, 0, 0, 255);

Color4B at(Image* img, int x, int yFromTop) {
  const unsigned char* p = img->getData() + (static_cast<size_t>(yFromTop) * img->getWidth() + x) * 4;
  return Color4B(p[0], p[1], p[2], p[3]);
}

class RenderTextureTest : public render_test::NodeRenderFixture {
 protected:
  // quad.png with its bottom-left corner at (x, y), not in the scene.
  RefPtr<Sprite> quadAt(float x, float y) {
    RefPtr<Sprite> s(Sprite::create(renderAsset("quad.png")));
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(x, y);
    return s;
  }
  // An 8x8 texture: clear blue, quad.png in the top-left 4x4.
  RenderTexture* paintedTexture() {
    RenderTexture* rt = RenderTexture::create(8, 8);
    EXPECT_NE(rt, nullptr);
    // With y counted from the bottom, 4 puts the quad in the upper half. The local reference keeps
    // the sprite alive until the queued commands have run below.
    auto quad = quadAt(0, 4);
    rt->beginWithClear(0, 0, 1, 1);
    quad->visit();
    rt->end();
    renderer()->render();
    return rt;
  }
};
}  // namespace

TEST_F(RenderTextureTest, NewImageGivesRowsFromTheTopOrAsStored) {
  RenderTexture* rt = paintedTexture();
  RefPtr<Image> shown(rt->newImage(true));
  shown->release();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->getWidth(), 8);
  EXPECT_EQ(shown->getHeight(), 8);
  EXPECT_TRUE(shown->hasAlpha());
  EXPECT_EQ(at(shown.get(), 0, 0), kRed);  // first row: the top of the picture
  EXPECT_EQ(at(shown.get(), 3, 0), kGreen);
  EXPECT_EQ(at(shown.get(), 0, 3), kBlue);
  EXPECT_EQ(at(shown.get(), 3, 3), kWhite);
  EXPECT_EQ(at(shown.get(), 0, 7), kBlue);  // the clear colour below the quad
  EXPECT_EQ(at(shown.get(), 7, 0), kBlue);

  RefPtr<Image> stored(rt->newImage(false));
  stored->release();
  EXPECT_EQ(at(stored.get(), 0, 7), kRed);  // stored bottom-up: the last row is the top
  // In stored order row 4 is the quad's bottom row, which is row 3 in the upright image.
  EXPECT_EQ(at(stored.get(), 0, 4), kBlue);
}

TEST_F(RenderTextureTest, ItsSpriteShowsThePictureUprightAPlainSpriteUpsideDown) {
  RenderTexture* rt = paintedTexture();
  rt->setPosition(40, 40);  // anchored at its centre: covers 36..43
  scene()->addChild(rt);
  // A plain sprite takes the first stored row as the top, and that row is the bottom of the
  // picture.
  Sprite* plain = Sprite::createWithTexture(rt->getTexture());
  plain->setPosition(80, 40);
  scene()->addChild(plain);
  frame();
  EXPECT_EQ(pixel(36, 43), kRed);
  EXPECT_EQ(pixel(39, 43), kGreen);
  EXPECT_EQ(pixel(36, 40), kBlue);
  EXPECT_EQ(pixel(39, 40), kWhite);
  EXPECT_EQ(pixel(36, 36), kBlue);
  // Upside down: the quad's top row is at the bottom.
  EXPECT_EQ(pixel(76, 36), kRed);
  EXPECT_EQ(pixel(79, 36), kGreen);
  EXPECT_EQ(pixel(76, 39), kBlue);
  EXPECT_EQ(pixel(76, 43), kBlue);
}

TEST_F(RenderTextureTest, SeveralPassesInOneFrameAllLand) {
  RenderTexture* rt = RenderTexture::create(8, 8);
  auto a = quadAt(0, 0), b = quadAt(4, 4);
  rt->beginWithClear(0, 0, 0, 1);
  a->visit();
  rt->end();
  // This pass opens without a clear, so the first quad must still be there. One render then
  // carries out both passes in order.
  rt->begin();
  b->visit();
  rt->end();
  renderer()->render();
  RefPtr<Image> img(rt->newImage());
  img->release();
  EXPECT_EQ(at(img.get(), 0, 4), kRed);    // a's top-left
  EXPECT_EQ(at(img.get(), 7, 3), kWhite);  // b's bottom-right
  EXPECT_EQ(at(img.get(), 0, 0), kBlack);
}

TEST_F(RenderTextureTest, ImmediateModeActsWithoutARender) {
  RenderTexture* rt = RenderTexture::create(4, 4);
  rt->setQueueRenderMode(false);
  rt->clear(0, 1, 0, 1);
  RefPtr<Image> img(rt->newImage());
  img->release();
  EXPECT_EQ(at(img.get(), 2, 2), kGreen);
  // Queued again: nothing happens until the renderer renders.
  rt->setQueueRenderMode(true);
  rt->clear(1, 0, 0, 1);
  // Reading the image doesn't flush the queue, so the green from the immediate clear is still what
  // it finds.
  RefPtr<Image> before(rt->newImage());
  before->release();
  EXPECT_EQ(at(before.get(), 2, 2), kGreen);
  renderer()->render();
  RefPtr<Image> after(rt->newImage());
  after->release();
  EXPECT_EQ(at(after.get(), 2, 2), kRed);
}

TEST_F(RenderTextureTest, ReplacedPixelsAreDrawnOnAfterTextureChanged) {
  RenderTexture* rt = paintedTexture();
  // Taken in stored row order because the upload below writes rows as given. An upright copy would
  // come back upside down.
  RefPtr<Image> snapshot(rt->newImage(false));
  snapshot->release();
  rt->clear(0, 1, 0, 1);
  renderer()->render();
  // Undo: the stored rows go back in as they are.
  ASSERT_TRUE(rt->getTexture()->updateWithImage(snapshot.get()));
  rt->textureChanged();
  // This quad covers the bottom-right 4x4, away from the restored one, so both can be checked in
  // the same image.
  auto more = quadAt(4, 0);
  rt->begin();
  more->visit();
  rt->end();
  renderer()->render();
  RefPtr<Image> img(rt->newImage());
  img->release();
  EXPECT_EQ(at(img.get(), 0, 0), kRed);    // restored
  EXPECT_EQ(at(img.get(), 7, 7), kWhite);  // drawn after the change
  EXPECT_EQ(at(img.get(), 7, 0), kBlue);
}

TEST_F(RenderTextureTest, SixteenBitTexturesKeepFourBitsPerChannel) {
  RenderTexture* rt = RenderTexture::create(4, 4, Texture2D::PixelFormat::RGBA4444);
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->getTexture()->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
  rt->clear(0.5f, 0.25f, 1, 1);
  renderer()->render();
  RefPtr<Image> img(rt->newImage());
  img->release();
  Color4B c = at(img.get(), 1, 1);
  EXPECT_EQ(c.r % 17, 0);  // 4-bit values widen to multiples of 17
  // Half of 15 steps is 7.5, so 7 or 8 may be stored, widening to 119 or 136, both within 9 of
  // 128. A quarter is 3.75, so 4, which widens to 68.
  EXPECT_NEAR(c.r, 128, 9);
  EXPECT_NEAR(c.g, 64, 9);
  EXPECT_EQ(c.b, 255);
  // The stencil composition's target: 16-bit colour with a packed depth and stencil buffer.
  EXPECT_NE(RenderTexture::create(16, 16, Texture2D::PixelFormat::RGBA4444, RenderTexture::DEPTH24_STENCIL8),
            nullptr);
}

TEST_F(RenderTextureTest, AutoDrawPaintsItsChildrenEveryFrame) {
  RenderTexture* rt = RenderTexture::create(8, 8);
  rt->setAutoDraw(true);
  rt->setClearFlags(GL_COLOR_BUFFER_BIT);
  rt->setClearColor(Color4F(0, 0, 1, 1));
  Sprite* child = Sprite::create(renderAsset("quad.png"));
  child->setAnchorPoint(Vec2::ZERO);
  rt->addChild(child);
  rt->setPosition(20, 20);  // covers 16..23 on screen
  scene()->addChild(rt);
  frame();
  EXPECT_EQ(pixel(16, 19), kRed);
  EXPECT_EQ(pixel(20, 20), kBlue);
  // Only the child moves and no pass is opened by hand. Blue at its old place then shows that the
  // texture was both cleared and redrawn for the new frame.
  child->setPosition(4, 4);
  frame();
  EXPECT_EQ(pixel(16, 19), kBlue);
  EXPECT_EQ(pixel(20, 23), kRed);
}

TEST_F(RenderTextureTest, MisuseIsRefusedWithALogLine) {
  testing_support::LogCapture logs;
  EXPECT_EQ(RenderTexture::create(0, 8), nullptr);
  EXPECT_EQ(RenderTexture::create(8, 8, Texture2D::PixelFormat::A8), nullptr);
  RenderTexture* rt = RenderTexture::create(4, 4);
  rt->end();
  rt->begin();
  rt->begin();
  rt->end();
  renderer()->render();
  // The lines come from the two refused creates, the end without a begin and the second begin. The
  // last end closes the first begin and adds none.
  EXPECT_EQ(logs.lines().size(), 4u);
}
