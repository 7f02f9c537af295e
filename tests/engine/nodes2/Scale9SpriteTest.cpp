/*
 * Stretches a 30 x 30 picture by cutting it into nine parts and checks the quads, the texture
 * coordinates and the drawn pixels. The corners keep their size while the edges and the centre
 * take up the rest of the preferred size. Quads are compared through the positions of their cuts,
 * so their order does not matter there. Further tests cover the grey state, slicing switched off,
 * a turned frame, and sprites with bad or no input.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/nodes2/Nodes2Fixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using nodes2_test::asset;

namespace {
class Scale9SpriteTest : public nodes2_test::Nodes2Test {};

// The x and y cuts of the drawn quads, each sorted and without repeats.
std::pair<std::vector<float>, std::vector<float>> cuts(const std::vector<V3F_C4B_T2F_Quad>& quads) {
  // The quads are upright rectangles, so the bottom-left and top-right corners give all their
  // cuts.
  std::vector<float> xs, ys;
  for (const auto& q : quads)
    for (const V3F_C4B_T2F* v : {&q.bl, &q.tr}) {
      xs.push_back(v->vertices.x);
      ys.push_back(v->vertices.y);
    }
  for (auto* v : {&xs, &ys}) {
    // std::unique drops equal neighbours only, hence the sort before it.
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  return {xs, ys};
}
}  // namespace

TEST_F(Scale9SpriteTest, NineSlicesAtAPreferredSize) {
  struct Case {
    Rect insets;
    Size size;
    size_t quads;
    std::vector<float> xs, ys;
  };
  // The insets name the centre part, and the caps are what is left around it. Rect(5, 10, 20, 10)
  // leaves 5 on the left and 30 - 5 - 20 = 5 on the right, so a width of 60 is cut at 5 and 55. At
  // a width of 10 the two caps of 10 are halved to 5 each, the middle column vanishes, and 2
  // columns by 3 rows make 6 quads.
  const Case cases[] = {
      {Rect(10, 10, 10, 10), Size(100, 50), 9, {0, 10, 90, 100}, {0, 10, 40, 50}},
      {Rect::ZERO, Size(100, 50), 9, {0, 10, 90, 100}, {0, 10, 40, 50}},       // thirds
      {Rect(5, 10, 20, 10), Size(60, 30), 9, {0, 5, 55, 60}, {0, 10, 20, 30}},
      {Rect(10, 10, 10, 10), Size(10, 50), 6, {0, 5, 10}, {0, 10, 40, 50}},    // caps shrink, no centre
      {Rect(10, 10, 10, 10), Size(30, 30), 9, {0, 10, 20, 30}, {0, 10, 20, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height);
    Scale9Sprite* s = Scale9Sprite::create(asset("nine.png"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getOriginalSize(), Size(30, 30));
    s->setCapInsets(c.insets);
    s->setPreferredSize(c.size);
    EXPECT_EQ(s->getContentSize(), c.size);
    const auto& quads = s->getQuads();
    EXPECT_EQ(quads.size(), c.quads);
    auto [xs, ys] = cuts(quads);
    EXPECT_EQ(xs, c.xs);
    EXPECT_EQ(ys, c.ys);
  }
}

TEST_F(Scale9SpriteTest, CornersKeepTheirPixelsAndGreyTurnsToLuminance) {
  Scale9Sprite* s = Scale9Sprite::create(Rect(10, 10, 10, 10), asset("nine.png"));
  ASSERT_NE(s, nullptr);
  s->setAnchorPoint(Vec2::ZERO);
  s->setPreferredSize(Size(100, 50));
  // Pixel rows count from the bottom, so y = 47 is near the top of the 50 rows.
  drawNode(s, 100, 50);
  EXPECT_EQ(pixel(2, 47), Color4B(255, 0, 0, 255));      // top-left
  EXPECT_EQ(pixel(97, 47), Color4B(0, 0, 255, 255));     // top-right
  EXPECT_EQ(pixel(2, 2), Color4B(255, 0, 255, 255));     // bottom-left
  EXPECT_EQ(pixel(50, 2), Color4B(128, 128, 128, 255));  // bottom edge, stretched
  EXPECT_EQ(pixel(50, 25), Color4B(255, 255, 255, 255));
  EXPECT_EQ(pixel(5, 25), Color4B(255, 255, 0, 255));
  s->setState(Scale9Sprite::State::GRAY);
  drawNode(s, 100, 50);
  // Red weighs 0.299 in the luminance, and 255 * 0.299 is about 76. White stays white.
  EXPECT_EQ(pixel(2, 47), Color4B(76, 76, 76, 255));
  EXPECT_EQ(pixel(50, 25), Color4B(255, 255, 255, 255));
  s->setState(Scale9Sprite::State::NORMAL);
  s->setScale9Enabled(false);
  EXPECT_EQ(s->getQuads().size(), 1u);
  drawNode(s, 100, 50);
  EXPECT_EQ(pixel(50, 25), Color4B(255, 255, 255, 255));
  EXPECT_EQ(pixel(20, 25), Color4B(255, 255, 0, 255));  // the left third now spans 33 pixels
}

TEST_F(Scale9SpriteTest, TurnedFramesAndBadInput) {
  Texture2D* t = TextureCache::getInstance()->addImage(asset("nine.png"));
  ASSERT_NE(t, nullptr);
  // The frame covers the whole texture, so its corners fall on texture coordinates of exactly 0 or
  // 1.
  Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(
      SpriteFrame::createWithTexture(t, Rect(0, 0, 30, 30), true, Vec2::ZERO, Size(30, 30)), Rect(10, 10, 10, 10));
  ASSERT_NE(s, nullptr);
  // The picture's top-left lies at the texture's top-right when turned a quarter clockwise.
  const auto& tl = s->getQuads().front().tl.texCoords;
  EXPECT_FLOAT_EQ(tl.u, 1);
  EXPECT_FLOAT_EQ(tl.v, 0);

  testing_support::LogCapture logs;
  EXPECT_EQ(Scale9Sprite::create(asset("none.png")), nullptr);
  EXPECT_EQ(Scale9Sprite::createWithSpriteFrame(nullptr), nullptr);
  EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no such frame"), nullptr);
  // One line each for the missing file, the null frame and the unknown name.
  EXPECT_EQ(logs.lines().size(), 3u);
  // Without a picture the sprite is still a valid object; it keeps a size but has nothing to cut
  // into quads.
  Scale9Sprite* empty = Scale9Sprite::create();
  ASSERT_NE(empty, nullptr);
  empty->setPreferredSize(Size(10, 10));
  EXPECT_TRUE(empty->getQuads().empty());
  drawNode(empty);  // draws nothing, does not fail
}
