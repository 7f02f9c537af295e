/*
 * Checks how a layer measures itself, takes touches, hides and shows, runs its protected node and
 * clones itself. Its area is its own content size until a framework child is added; from then on
 * the union of those children replaces it, for the reported rectangles and for taps alike. The
 * tests read node state and click counts and never look at pixels. Layers made by addLayer are in
 * the running scene, which the taps and the lifecycle checks depend on.
 */
#include <gtest/gtest.h>

#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZKLayer.h"
#include "tests/framework/ZKTestNode.h"
#include "tests/support/AppFixture.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;
using framework_tests::ZKTestNode;

namespace {

class ZKLayerTest : public testing_support::AppFixture {
 protected:
  ZKLayer* addLayer(const engine::Size& size, const Vec2& position) {
    auto* layer = ZKLayer::create();
    layer->setContentSize(size);
    layer->setPosition(position);
    scene()->addChild(layer);
    return layer;
  }
};

TEST_F(ZKLayerTest, ContentRectIsTheUnionOfFrameworkChildren) {
  auto* layer = addLayer(engine::Size(400, 300), Vec2(100, 50));
  layer->setScale(2);  // placed by its corner, scaled about its centre
  // The centre lies at (100 + 200, 50 + 150) = (300, 200). Doubling the half size of 200 x 150
  // puts the lower left corner at (300 - 400, 200 - 300) = (-100, -100).
  EXPECT_EQ(layer->getContentRectInWorld(), Rect(-100, -100, 800, 600));
  EXPECT_EQ(layer->getContentRectInNode(), Rect(0, 0, 400, 300));

  auto* plain = Node::create();
  plain->setContentSize(engine::Size(1000, 1000));
  layer->addChild(plain);
  EXPECT_EQ(layer->getContentRectInNode(), Rect(0, 0, 400, 300));  // only framework children count

  layer->addChild(ZKTestNode::create(engine::Size(10, 10), Vec2(20, 30)));
  // The child's corner is 180 left of and 120 below the layer's centre, doubled to 360 and 240:
  // (300 - 360, 200 - 240) = (-60, -40).
  EXPECT_EQ(layer->getContentRectInWorld(), Rect(-60, -40, 20, 20));
  layer->addChild(ZKTestNode::create(engine::Size(10, 20), Vec2(100, 100)));
  // The children cover (20, 30) to (30, 40) and (100, 100) to (110, 120), so the union runs from
  // (20, 30) to (110, 120), 90 each way, or 180 once scaled by 2.
  EXPECT_EQ(layer->getContentRectInNode(), Rect(20, 30, 90, 90));
  EXPECT_EQ(layer->getContentScaleSize(), engine::Size(180, 180));
}

TEST_F(ZKLayerTest, HitAreaFollowsTheFrameworkChildren) {
  auto* layer = addLayer(engine::Size(400, 300), Vec2(0, 0));
  int clicks = 0;
  layer->setOnClick([&](Node*, ZKTouchEvent*) { ++clicks; });
  tap(Vec2(300, 200));
  EXPECT_EQ(clicks, 1);
  layer->addChild(ZKTestNode::create(engine::Size(50, 50), Vec2(10, 10)));
  tap(Vec2(300, 200));  // now outside: the child alone is the area
  EXPECT_EQ(clicks, 1);
  tap(Vec2(30, 30));
  EXPECT_EQ(clicks, 2);
}

TEST_F(ZKLayerTest, UnloadHidesAndLoadShows) {
  auto* layer = addLayer(engine::Size(100, 100), Vec2(0, 0));
  auto* child = ZKTestNode::create(engine::Size(10, 10));
  layer->addChild(child);
  layer->unloadSpriteTexture();
  EXPECT_FALSE(layer->isVisible());
  layer->loadSpriteTexture(false);
  EXPECT_TRUE(layer->isVisible());
  layer->loadSpriteTextureAddSuffix("_s", "", false);
  layer->loadSpriteTextureRemoveSuffix("_s", false);
  // The layer passes both suffix calls on to its framework child, in order. The list holds nothing
  // else, so the unload and load above leave no entry in it.
  EXPECT_EQ(child->swaps, (std::vector<std::string>{"+_s", "-_s"}));
}

TEST_F(ZKLayerTest, ProtectedNodeFollowsTheLifecycleAndCascades) {
  auto* layer = addLayer(engine::Size(100, 100), Vec2(0, 0));
  EXPECT_FALSE(layer->hasProtectedNode());
  // The first call makes the protected node and later calls return the same one; hasProtectedNode
  // asks without making it.
  Node* prot = layer->getProtectedNode();
  EXPECT_TRUE(layer->hasProtectedNode());
  EXPECT_TRUE(prot->isRunning());  // made while the layer runs
  EXPECT_EQ(layer->getProtectedNode(), prot);
  auto* inside = Node::create();
  prot->addChild(inside);
  layer->setOpacity(100);
  EXPECT_EQ(inside->getDisplayedOpacity(), 100);
  // Without this reference the removal could destroy the layer and its protected node, and the
  // checks after it would read freed memory.
  engine::RefPtr<ZKLayer> keep(layer);
  layer->removeFromParentAndCleanup(true);
  EXPECT_FALSE(prot->isRunning());
  EXPECT_FALSE(inside->isRunning());
}

TEST_F(ZKLayerTest, ClipSwitches) {
  auto* layer = addLayer(engine::Size(100, 100), Vec2(0, 0));
  EXPECT_FALSE(layer->isClipAreaEnabled());
  layer->setClipArea(Rect(1, 2, 3, 4), true);
  EXPECT_TRUE(layer->isClipAreaEnabled());
  // Switching the clip off keeps its rectangle.
  layer->setClipEnabled(false);
  EXPECT_FALSE(layer->isClipAreaEnabled());
  EXPECT_EQ(layer->getClipArea(), Rect(1, 2, 3, 4));
}

TEST_F(ZKLayerTest, CloneCopiesPropertiesChildrenAndLiesOverTheOriginal) {
  auto* parent = Node::create();
  parent->setPosition(Vec2(200, 100));
  parent->setRotation(20);
  scene()->addChild(parent);
  auto* layer = ZKLayer::create();
  layer->setContentSize(engine::Size(50, 60));
  layer->ignoreAnchorPointForPosition(false);  // scaled and turned about its position
  layer->setPosition(Vec2(10, 20));
  layer->setScale(1.5f);
  layer->setLocalZOrder(3);
  layer->setName("card");
  layer->setUserTag(4);
  parent->addChild(layer);
  int clicks = 0;
  layer->setOnClick([&](Node*, ZKTouchEvent*) { ++clicks; });
  auto* colour = engine::LayerColor::create(engine::Color4B(1, 2, 3, 4), 5, 6);
  layer->addChild(colour, 2, 77);
  layer->getProtectedNode()->addChild(engine::LayerColor::create(engine::Color4B(9, 9, 9, 9), 1, 1));

  auto* other = Node::create();
  other->setPosition(Vec2(-50, 30));
  other->setScale(0.5f);
  other->setRotation(-10);
  scene()->addChild(other);
  // The two parents differ in position, scale and rotation, so copying the local values would
  // misplace the copy. To lie over the original it needs a scale of 1.5 / 0.5 = 3 and a rotation
  // of 20 - (-10) = 30 degrees under `other`.
  ZKBase* copy = layer->cloneToNode(other, -99999, true, true);
  ASSERT_NE(copy, nullptr);
  auto* copyLayer = dynamic_cast<ZKLayer*>(copy->nodeInstance());
  ASSERT_NE(copyLayer, nullptr);
  EXPECT_EQ(copyLayer->getLocalZOrder(), 3);
  EXPECT_EQ(copyLayer->getName(), "card");
  EXPECT_EQ(copyLayer->getUserTag(), 4);
  EXPECT_EQ(copyLayer->getContentSize(), engine::Size(50, 60));
  EXPECT_TRUE(copyLayer->isClickAble());
  EXPECT_TRUE(copyLayer->getPositionWorld().fuzzyEquals(layer->getPositionWorld(), 1e-3f));
  // Matching positions alone would not reveal a wrong scale or rotation, so the far corner of the
  // content is compared too.
  Vec2 corner = layer->convertToWorldSpace(Vec2(50, 60));
  EXPECT_TRUE(copyLayer->convertToWorldSpace(Vec2(50, 60)).fuzzyEquals(corner, 1e-2f));
  auto* copiedColour = dynamic_cast<engine::LayerColor*>(copyLayer->getChildByTag(77));
  ASSERT_NE(copiedColour, nullptr);
  EXPECT_EQ(copiedColour->getColor(), engine::Color3B(1, 2, 3));
  EXPECT_EQ(copiedColour->getLocalZOrder(), 2);
  EXPECT_EQ(copyLayer->getProtectedNode()->getChildrenCount(), 1u);

  // With both flags off, neither the click handling nor the plain child goes along.
  ZKBase* bare = layer->clone(false, false);
  auto* bareLayer = dynamic_cast<ZKLayer*>(bare->nodeInstance());
  EXPECT_FALSE(bareLayer->isClickAble());
  EXPECT_EQ(bareLayer->getChildrenCount(), 0u);  // plain children only with the flag
}

}  // namespace
