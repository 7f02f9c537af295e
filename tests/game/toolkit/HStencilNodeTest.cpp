// Stencil compositions read back from the frame: the live mode carries its hole along with
// a moving stencil, the one-off erase keeps it where it was made; copies of the first
// background and stencil; what creation refuses.
#include <gtest/gtest.h>

#include "engine/nodes/Sprite.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "game/toolkit/HStencilNode.h"
#include "tests/game/toolkit/ToolkitFixture.h"
#include "tests/support/LogCapture.h"

using engine::Color4B;
using engine::Sprite;
using engine::Vec2;

namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

class HStencilNodeTest : public toolkit_test::ToolkitTest {
 protected:
  // A 32 x 32 composition of the red background through hole.png (its middle 16 x 16 solid),
  // the stencil at (16, 16): the hole covers composition pixels 8 .. 23. The node stands at
  // (100, 100), so the composition covers the frame's 84 .. 116.
  HStencilNode* compose(int mode) {
    Sprite* background = Sprite::create("toolkit/background.png");
    Sprite* stencil = Sprite::create("toolkit/hole.png");
    if (!background || !stencil) return nullptr;
    stencil->setPosition(16, 16);
    HStencilNode* node = HStencilNode::createStencil(32, 32, background, stencil, mode);
    if (node) {
      node->setPosition(100, 100);
      scene()->addChild(node);
    }
    return node;
  }
  Color4B pixel(int x, int y) const {
    auto* gl = dynamic_cast<engine::HeadlessGLView*>(view());
    Color4B c = gl ? gl->getPixel(x, y) : Color4B();
    return Color4B(c.r, c.g, c.b, 255);
  }
  bool hasGL() const { return dynamic_cast<engine::HeadlessGLView*>(view()) != nullptr; }
};

TEST_F(HStencilNodeTest, LiveStencilCarriesItsHole) {
  ASSERT_TRUE(hasGL());
  HStencilNode* node = compose(0);
  ASSERT_NE(node, nullptr);
  ASSERT_NE(node->getRenderTexture(), nullptr);
  EXPECT_EQ(node->getRenderTexture()->getParent(), node);
  EXPECT_EQ(node->getRenderTexture()->getLocalZOrder(), 100);
  stepFrames(1);
  EXPECT_EQ(pixel(100, 100), kBlack);  // the hole
  EXPECT_EQ(pixel(87, 87), kRed);      // the background's border
  EXPECT_EQ(pixel(113, 113), kRed);
  EXPECT_EQ(pixel(80, 100), kBlack);   // outside the composition

  // The stencil moves to the bottom-left corner: its hole (composition 0 .. 15) follows.
  node->getStencilList().front()->setPosition(8, 8);
  stepFrames(1);
  EXPECT_EQ(pixel(90, 90), kBlack);
  EXPECT_EQ(pixel(106, 106), kRed);
  EXPECT_EQ(pixel(113, 87), kRed);

  // A second stencil (a copy of the first) cuts a second hole.
  node->setStencil(nullptr, Vec2(24, 24));
  EXPECT_EQ(node->getStencilList().size(), 2u);
  stepFrames(1);
  EXPECT_EQ(pixel(90, 90), kBlack);
  EXPECT_EQ(pixel(110, 110), kBlack);
  EXPECT_EQ(pixel(113, 87), kRed);
}

TEST_F(HStencilNodeTest, OneOffEraseKeepsTheHoleWhereItWasMade) {
  ASSERT_TRUE(hasGL());
  HStencilNode* node = compose(1);
  ASSERT_NE(node, nullptr);
  stepFrames(1);
  EXPECT_EQ(pixel(100, 100), kBlack);
  EXPECT_EQ(pixel(87, 87), kRed);

  node->getStencilList().front()->setPosition(8, 8);
  stepFrames(1);
  EXPECT_EQ(pixel(100, 100), kBlack);
  EXPECT_EQ(pixel(87, 87), kRed);
}

TEST_F(HStencilNodeTest, CopiesOfTheFirstBackground) {
  HStencilNode* node = compose(1);
  ASSERT_NE(node, nullptr);
  node->setBgSprite(nullptr, Vec2(5, 6));
  ASSERT_EQ(node->getBgList().size(), 2u);
  Sprite* copy = node->getBgList().back().get();
  EXPECT_EQ(copy->getTag(), 2);
  EXPECT_EQ(copy->getPosition(), Vec2(5, 6));
  EXPECT_EQ(copy->getTexture(), node->getBgList().front()->getTexture());
  EXPECT_EQ(node->getBgList().front()->getPosition(), Vec2(16, 16));  // placed in the middle
  node->setBgSprite(nullptr, Vec2());
  EXPECT_EQ(node->getBgList().back()->getTag(), 3);
}

TEST_F(HStencilNodeTest, RefusesMissingSpritesAndEmptySizes) {
  testing_support::LogCapture log;
  Sprite* background = Sprite::create("toolkit/background.png");
  Sprite* stencil = Sprite::create("toolkit/hole.png");
  EXPECT_EQ(HStencilNode::createStencil(32, 32, nullptr, stencil, 0), nullptr);
  EXPECT_EQ(HStencilNode::createStencil(32, 32, background, nullptr, 1), nullptr);
  EXPECT_EQ(HStencilNode::createStencil(0.5f, 32, background, stencil, 0), nullptr);
  EXPECT_EQ(log.count("createStencil"), 3u);
}

}  // namespace
