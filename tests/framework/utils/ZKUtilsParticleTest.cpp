/*
 * Checks how ZKUtils::playParticle attaches, names, places and later removes a particle node,
 * inside the scene supplied by the render fixture. The position comes from the parent when
 * centring is requested and from the passed point otherwise. Frames are then stepped to let the
 * burst end, and child counts show which nodes remained. The failure cases expect null and a log
 * entry.
 */
#include <gtest/gtest.h>

#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/utils/ZKUtils.h"
#include "tests/framework/FrameworkRenderFixture.h"
#include "tests/framework/ZKTestNode.h"
#include "tests/support/LogCapture.h"

using engine::Vec2;

namespace {

using ZKUtilsParticle = framework_tests::FrameworkRenderFixture;

TEST_F(ZKUtilsParticle, PlacedNamedAndAutoRemoved) {
  auto* parent = engine::Node::create();
  parent->setContentSize(engine::Size(100, 60));
  scene()->addChild(parent);
  auto* p = ZKUtils::playParticle("burst.plist", parent, 4, true, true, Vec2(), 2, 30);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getParent(), parent);
  EXPECT_EQ(p->getName(), "burst.plist");
  EXPECT_EQ(p->getLocalZOrder(), 4);
  // The fifth argument asks for centring, so the passed Vec2() is ignored and half of 100 x 60 is
  // used.
  EXPECT_EQ(p->getPosition(), Vec2(50, 30));
  EXPECT_EQ(p->getScale(), 2);
  EXPECT_EQ(p->getRotation(), 30);

  // A framework parent is centred on its content rectangle (its framework children here).
  auto* layer = ZKLayer::create();
  scene()->addChild(layer);
  layer->addChild(framework_tests::ZKTestNode::create(engine::Size(20, 20), Vec2(100, 200)));
  auto* q = ZKUtils::playParticle("burst.plist", layer, 0, false, true, Vec2(), 1, 0);
  // The 20 x 20 child at (100, 200) is the layer's content, hence 100 + 10 and 200 + 10.
  EXPECT_EQ(q->getPosition(), Vec2(110, 210));
  auto* r = ZKUtils::playParticle("burst.plist", layer, 0, false, false, Vec2(7, 8), 1, 0);
  EXPECT_EQ(r->getPosition(), Vec2(7, 8));

  stepFrames(180);  // the burst ends and removes itself; the others stay
  EXPECT_EQ(parent->getChildrenCount(), 0u);
  // The test node, q and r remain, because the fourth argument, automatic removal, was false for
  // both particles.
  EXPECT_EQ(layer->getChildrenCount(), 3u);
}

TEST_F(ZKUtilsParticle, MissingFileOrParentGivesNull) {
  testing_support::LogCapture log;
  EXPECT_EQ(ZKUtils::playParticle("missing.plist", scene(), 0, true, false, Vec2(), 1, 0), nullptr);
  EXPECT_EQ(ZKUtils::playParticle("burst.plist", nullptr, 0, true, false, Vec2(), 1, 0), nullptr);
  EXPECT_TRUE(log.contains("playParticle"));
}

}  // namespace
