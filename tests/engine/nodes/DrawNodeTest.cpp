/*
 * Checks the shapes a DrawNode fills and outlines by drawing a frame and probing pixels just
 * inside and just outside each edge. The tests share one lazily created node, and shapes pile up
 * on it until clear() is called. Expected colours are given twice, as floats for drawing and as
 * bytes for comparing.
 */
#include <gtest/gtest.h>

#include "engine/nodes/DrawNode.h"
#include "engine/scene/Scene.h"
#include "tests/engine/nodes/NodeRenderFixture.h"

using namespace engine;

namespace {
const Color4B kBlack(0, 0, 0, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);
const Color4F kRedF(1, 0, 0, 1), kGreenF(0, 1, 0, 1), kBlueF(0, 0, 1, 1);

class DrawNodeTest : public render_test::NodeRenderFixture {
 protected:
  // Created on first use, when the fixture has already set up the scene. The scene owns the node;
  // `_node` is a plain pointer to it.
  DrawNode* node() {
    if (!_node) {
      _node = DrawNode::create();
      scene()->addChild(_node);
    }
    return _node;
  }
  DrawNode* _node = nullptr;
};
}  // namespace

TEST_F(DrawNodeTest, DotsAreDiscsNotSquares) {
  // The enclosing square spans 40 to 60. (58, 58) lies inside it but about 11.3 from the centre,
  // beyond the radius of 10.
  node()->drawDot(Vec2(50, 50), 10, kRedF);
  frame();
  EXPECT_EQ(pixel(50, 50), kRed);
  EXPECT_EQ(pixel(57, 50), kRed);
  EXPECT_EQ(pixel(50, 42), kRed);
  EXPECT_EQ(pixel(58, 58), kBlack) << "the corner of the enclosing square stays empty";
  EXPECT_EQ(pixel(61, 50), kBlack);
}

TEST_F(DrawNodeTest, SegmentsHaveTheirRadiusAndRoundEnds) {
  // Radius 5 gives a band from y 45 to 55 with ends reaching x 15 and 85. (16, 54) is within those
  // bounds, yet about 5.7 from the start point, so the round end misses it.
  node()->drawSegment(Vec2(20, 50), Vec2(80, 50), 5, kGreenF);
  frame();
  EXPECT_EQ(pixel(50, 53), kGreen);
  EXPECT_EQ(pixel(50, 46), kGreen);
  EXPECT_EQ(pixel(50, 56), kBlack);
  EXPECT_EQ(pixel(16, 50), kGreen) << "round end beyond the start point";
  EXPECT_EQ(pixel(84, 50), kGreen);
  EXPECT_EQ(pixel(16, 54), kBlack) << "corner outside the round end";
  EXPECT_EQ(pixel(87, 50), kBlack);
}

TEST_F(DrawNodeTest, PolygonsFillAndBorder) {
  Vec2 square[4] = {Vec2(20, 20), Vec2(80, 20), Vec2(80, 80), Vec2(20, 80)};
  node()->drawPolygon(square, 4, kRedF, 3, kBlueF);
  frame();
  EXPECT_EQ(pixel(50, 50), kRed);
  EXPECT_EQ(pixel(50, 21), kBlue);
  EXPECT_EQ(pixel(50, 18), kBlue) << "the border reaches outside the edge too";
  EXPECT_EQ(pixel(50, 15), kBlack);
  EXPECT_EQ(pixel(79, 50), kBlue);
  // Without this the first polygon's border would still colour (50, 18), which must now be black.
  node()->clear();
  // With a border width of 0 the border colour is ignored and the fill runs right up to the edge.
  node()->drawPolygon(square, 4, kGreenF, 0, kBlueF);
  frame();
  EXPECT_EQ(pixel(50, 21), kGreen);
  EXPECT_EQ(pixel(50, 18), kBlack);
}

TEST_F(DrawNodeTest, CirclesAndRectanglesOutlinedOrFilled) {
  node()->drawSolidRect(Vec2(10, 10), Vec2(30, 20), kRedF);
  node()->drawRect(Vec2(50.5f, 10.5f), Vec2(70.5f, 30.5f), kGreenF);  // lines through pixel centres
  node()->drawSolidCircle(Vec2(120, 50), 10, 0, 32, kBlueF);
  node()->drawCircle(Vec2(120, 100), 10, 0, 64, false, kGreenF);
  frame();
  EXPECT_EQ(pixel(15, 15), kRed);
  EXPECT_EQ(pixel(31, 15), kBlack);
  EXPECT_EQ(pixel(60, 10), kGreen) << "outline edge";
  EXPECT_EQ(pixel(60, 20), kBlack) << "outline only";
  EXPECT_EQ(pixel(120, 50), kBlue);
  EXPECT_EQ(pixel(128, 50), kBlue);
  // Eight units off on both axes is about 11.3 from the centre, outside the radius although inside
  // the bounding square.
  EXPECT_EQ(pixel(128, 58), kBlack);
  EXPECT_EQ(pixel(120, 100), kBlack) << "an outlined circle is hollow";
  EXPECT_EQ(pixel(120, 90), kGreen);
}

TEST_F(DrawNodeTest, ShapesFollowTheNodeAndClearForgetsThem) {
  node()->drawSolidRect(Vec2(0, 0), Vec2(10, 10), kRedF);
  // The transform is set after the shape was drawn and still applies. The 10x10 square at scale 2
  // covers 100 to 120 on both axes.
  node()->setPosition(100, 100);
  node()->setScale(2);
  frame();
  EXPECT_EQ(pixel(119, 119), kRed);
  EXPECT_EQ(pixel(121, 110), kBlack);
  EXPECT_EQ(pixel(5, 5), kBlack);
  EXPECT_GE(renderer()->getDrawnBatches(), 1u);
  node()->clear();
  frame();
  EXPECT_EQ(pixel(110, 110), kBlack);
  // clear() discards the geometry itself; it doesn't merely hide it.
  EXPECT_EQ(node()->getTriangleVertexCount(), 0u);
}

TEST_F(DrawNodeTest, TranslucentColoursBlendStraight) {
  node()->drawSolidRect(Vec2(0, 0), Vec2(10, 10), Color4F(1, 0, 0, 0.5f));
  frame();
  // Straight alpha over black: 255 * 0.5 = 127.5, which rounds to 128.
  EXPECT_EQ(pixel(5, 5), Color4B(128, 0, 0, 255));
}
