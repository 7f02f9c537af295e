#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZKLayer.h"
#include "tests/framework/FrameworkRenderFixture.h"

using engine::Color4B;
using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

class ZKLayerClip : public framework_tests::FrameworkRenderFixture {
 protected:
  // A clip layer filled with `colour` over the whole frame.
  ZKLayer* clipLayer(Node* parent, const Rect& clip, const Color4B& colour, bool inParent = false) {
    auto* layer = ZKLayer::create();
    layer->setContentSize(engine::Size(256, 192));
    layer->setClipArea(clip, inParent);
    layer->addChild(colourRect(colour, 0, 0, 256, 192));
    parent->addChild(layer);
    return layer;
  }
};

TEST_F(ZKLayerClip, NestedClipsShowOnlyTheOverlap) {
  ASSERT_TRUE(hasGL());
  ZKLayer* outer = clipLayer(scene(), Rect(20, 20, 100, 100), kRed);
  clipLayer(outer, Rect(60, 60, 100, 100), kGreen);
  stepFrames(1);
  EXPECT_EQ(pixel(10, 10), kBlack);   // outside both
  EXPECT_EQ(pixel(40, 40), kRed);     // the outer alone
  EXPECT_EQ(pixel(80, 80), kGreen);   // the overlap
  EXPECT_EQ(pixel(119, 119), kGreen);
  EXPECT_EQ(pixel(130, 130), kBlack);  // the inner rectangle beyond the outer one
  EXPECT_EQ(outer->getScissorRect(), Rect(20, 20, 100, 100));
}

// Tests and the benchmarks step frames without a renderer; a clip layer is visited then too.
TEST_F(ZKLayerClip, AFrameWithoutARendererVisitsAClipLayerSafely) {
  ASSERT_TRUE(hasGL());
  clipLayer(scene(), Rect(20, 20, 100, 100), kRed);
  engine::Director* director = engine::Director::getInstance();
  engine::Renderer* renderer = director->getRenderer();
  director->setRenderer(nullptr);
  stepFrames(2);
  director->setRenderer(renderer);
  stepFrames(1);
  EXPECT_EQ(pixel(40, 40), kRed);
  EXPECT_EQ(pixel(10, 10), kBlack);
}

TEST_F(ZKLayerClip, DisjointInnerClipShowsNothingAndTheScissorEnds) {
  ASSERT_TRUE(hasGL());
  ZKLayer* outer = clipLayer(scene(), Rect(20, 20, 60, 60), kRed);
  ZKLayer* inner = clipLayer(outer, Rect(150, 120, 40, 40), kGreen);
  scene()->addChild(colourRect(kBlue, 200, 10, 20, 20));  // drawn after the clips: no scissor left on
  stepFrames(1);
  EXPECT_EQ(pixel(170, 140), kBlack);
  EXPECT_EQ(pixel(50, 50), kRed);
  EXPECT_EQ(pixel(210, 20), kBlue);
  EXPECT_EQ(inner->getScissorRect(), Rect::ZERO);
}

TEST_F(ZKLayerClip, ClipAreasBeyondAnyPixelAreCutToTheFrame) {
  ASSERT_TRUE(hasGL());
  // A small clip first, so that a scissor call that fails would leave its box behind.
  clipLayer(scene(), Rect(10, 10, 20, 20), kBlue);
  clipLayer(scene(), Rect(-1e30f, -1e30f, 3e30f, 3e30f), kRed);  // covers the whole frame
  clipLayer(scene(), Rect(1e30f, 0, 1e30f, 1e30f), kGreen);       // wholly beyond its right edge
  stepFrames(1);
  EXPECT_EQ(pixel(0, 0), kRed);
  EXPECT_EQ(pixel(255, 191), kRed);
  EXPECT_EQ(pixel(15, 15), kRed);  // drawn over the small clip's blue
}

TEST_F(ZKLayerClip, ParentSpaceClipFollowsTheParentNotTheLayer) {
  ASSERT_TRUE(hasGL());
  auto* parent = Node::create();
  parent->setPosition(Vec2(10, 10));
  scene()->addChild(parent);
  ZKLayer* layer = clipLayer(parent, Rect(0, 0, 50, 50), kRed, true);
  layer->setScale(3);  // the layer's own scale does not move a parent-space clip
  stepFrames(1);
  EXPECT_EQ(pixel(12, 12), kRed);
  EXPECT_EQ(pixel(58, 58), kRed);
  EXPECT_EQ(pixel(62, 62), kBlack);
  layer->setClipArea(Rect(0, 0, 50, 50), false);  // now in the layer's own (scaled) space
  layer->setScale(1);
  layer->setPosition(Vec2(20, 0));
  stepFrames(1);
  EXPECT_EQ(pixel(25, 12), kBlack);
  EXPECT_EQ(pixel(35, 12), kRed);
  layer->setClipEnabled(false);
  stepFrames(1);
  EXPECT_EQ(pixel(200, 150), kRed);
}

TEST_F(ZKLayerClip, ProtectedNodeDrawsAboveNegativeChildrenAndBelowTheOthers) {
  ASSERT_TRUE(hasGL());
  auto* layer = ZKLayer::create();
  scene()->addChild(layer);
  layer->addChild(colourRect(kRed, 0, 0, 100, 100), -1);
  layer->addChild(colourRect(kBlue, 0, 0, 30, 30), 1);
  layer->getProtectedNode()->addChild(colourRect(kGreen, 0, 0, 60, 60));
  stepFrames(1);
  EXPECT_EQ(pixel(80, 80), kRed);
  EXPECT_EQ(pixel(45, 45), kGreen);
  EXPECT_EQ(pixel(15, 15), kBlue);
}

}  // namespace
