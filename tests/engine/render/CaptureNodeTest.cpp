/*
 * Captures a node and its children into an image at a chosen scale, and reads single pixels back
 * to see what was drawn. The target sits under a moved, scaled and rotated parent, so a transform
 * leaking into the picture would shift the colours checked.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Sprite.h"
#include "engine/render/CaptureNode.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/LayerColor.h"
#include "tests/engine/nodes/NodeRenderFixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using render_test::renderAsset;

namespace {
Color4B at(Image* img, int x, int yFromTop) {
  // Rows are packed at four bytes a pixel: in a 10-wide image (4, 3) starts at byte (3 * 10 + 4) *
  // 4 = 136.
  const unsigned char* p = img->getData() + (static_cast<size_t>(yFromTop) * img->getWidth() + x) * 4;
  return Color4B(p[0], p[1], p[2], p[3]);
}
class CaptureNodeTest : public render_test::NodeRenderFixture {};
}  // namespace

TEST_F(CaptureNodeTest, SubtreeIsDrawnAsIfItHadNoParent) {
  Node* outer = Node::create();
  outer->setPosition(50, 40);
  outer->setScale(3);
  outer->setRotation(30);
  scene()->addChild(outer);
  Node* target = Node::create();
  target->setContentSize(Size(10, 6));
  target->setPosition(7, 9);
  target->setRotation(-15);
  outer->addChild(target);
  Sprite* quad = Sprite::create(renderAsset("quad.png"));
  quad->setAnchorPoint(Vec2::ZERO);
  quad->setPosition(1, 2);  // rows 0..3 from the top of a 6-high image
  target->addChild(quad);
  LayerColor* back = LayerColor::create(Color4B(0, 255, 0, 255), 10, 6);
  target->addChild(back, -1);

  Image* img = utils::captureNode(target, 1);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->getWidth(), 10);
  EXPECT_EQ(img->getHeight(), 6);
  EXPECT_EQ(at(img, 1, 0), Color4B(255, 0, 0, 255));
  EXPECT_EQ(at(img, 4, 3), Color4B(255, 255, 255, 255));
  EXPECT_EQ(at(img, 0, 0), Color4B(0, 255, 0, 255));
  EXPECT_EQ(at(img, 9, 5), Color4B(0, 255, 0, 255));

  Image* twice = utils::captureNode(target, 2);
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice->getWidth(), 20);
  // At scale 2 pixel (3, 1) falls in source pixel (1, 0), the quad's red corner.
  EXPECT_EQ(at(twice, 3, 1), Color4B(255, 0, 0, 255));
  // The scene itself is left as it was.
  EXPECT_EQ(target->getPosition(), Vec2(7, 9));
  EXPECT_EQ(target->getParent(), outer);
}

TEST_F(CaptureNodeTest, NothingToCaptureGivesNullAndALogLine) {
  testing_support::LogCapture logs;
  EXPECT_EQ(utils::captureNode(nullptr), nullptr);
  // A new node has no content size, so there is no picture area.
  EXPECT_EQ(utils::captureNode(Node::create()), nullptr);
  EXPECT_EQ(logs.lines().size(), 2u);
}
