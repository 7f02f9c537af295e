#include <gtest/gtest.h>

#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/ParallaxNode.h"
#include "tests/engine/nodes2/Nodes2Fixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using nodes2_test::asset;

namespace {
class StreakAndParallaxTest : public nodes2_test::Nodes2Test {
 protected:
  void TearDown() override {
    ParallaxNode::setVisitOffset(Vec2::ZERO);
    Nodes2Test::TearDown();
  }
};
}  // namespace

TEST_F(StreakAndParallaxTest, StreakGrowsWithMovementAndFadesOut) {
  MotionStreak* s = MotionStreak::create(0.5f, 3, 10, Color3B::WHITE, asset("bar.png"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getMaxPoints(), 32);
  scene()->addChild(s);
  stepFrames(2);
  EXPECT_TRUE(s->getPoints().empty());  // no position yet
  for (int i = 0; i < 10; ++i) {
    s->setPosition(Vec2(10 + 4.0f * i, 32));
    stepFrames(1);
  }
  EXPECT_EQ(s->getPoints().size(), 10u);
  s->setPosition(Vec2(47, 32));  // closer than the minimum segment to the last point
  stepFrames(1);
  EXPECT_EQ(s->getPoints().size(), 10u);
  EXPECT_EQ(s->getPoints().front(), Vec2(10, 32));
  EXPECT_GT(s->getPointStates().back(), s->getPointStates().front());

  drawNode(s);
  // The ribbon is 10 wide around y = 32, drawn where the points were.
  EXPECT_GT(pixel(30, 32).a, 0);
  EXPECT_EQ(pixel(30, 40).a, 0);
  EXPECT_EQ(pixel(5, 32).a, 0);
  stepFrames(30);
  // Faded away; a head that stays put keeps one point, which draws nothing.
  EXPECT_EQ(s->getPoints().size(), 1u);
  EXPECT_EQ(s->getPoints().front(), Vec2(47, 32));

  testing_support::LogCapture logs;
  EXPECT_EQ(MotionStreak::create(0, 1, 1, Color3B::WHITE, static_cast<Texture2D*>(nullptr)), nullptr);
  EXPECT_EQ(MotionStreak::create(1, 1, 1, Color3B::WHITE, asset("none.png")), nullptr);
  EXPECT_EQ(logs.lines().size(), 2u);
}

TEST_F(StreakAndParallaxTest, ParallaxChildrenMoveByTheirRatios) {
  Node* world = Node::create();
  scene()->addChild(world);
  ParallaxNode* p = ParallaxNode::create();
  world->addChild(p);
  Node* far = Node::create();
  Node* near = Node::create();
  Node* plain = Node::create();
  plain->setPosition(Vec2(5, 5));
  p->addChild(far, 0, Vec2(0.5f, 0), Vec2(10, 20));
  p->addChild(near, 1, Vec2(2, 1), Vec2::ZERO);
  p->addChild(plain);
  p->setPosition(Vec2(100, 50));
  world->setPosition(Vec2(20, 0));
  stepFrames(1);
  // Absolute position (120, 50): -p + p * ratio + offset.
  EXPECT_EQ(far->getPosition(), Vec2(-60 + 10, -50 + 20));
  EXPECT_EQ(near->getPosition(), Vec2(120, 0));
  EXPECT_EQ(plain->getPosition(), Vec2(5, 5));
  EXPECT_EQ(far->convertToWorldSpace(Vec2::ZERO), Vec2(70, 20));  // half the way the parallax node went

  // While a capture lays the node out from the origin, the children sit as at position zero.
  ParallaxNode::setVisitOffset(Vec2(-120, -50));
  stepFrames(1);
  EXPECT_EQ(far->getPosition(), Vec2(10, 20));
  ParallaxNode::setVisitOffset(Vec2::ZERO);
  stepFrames(1);
  EXPECT_EQ(far->getPosition(), Vec2(-50, -30));

  Vec2 ratio;
  EXPECT_TRUE(p->getParallax(near, &ratio, nullptr));
  EXPECT_EQ(ratio, Vec2(2, 1));
  p->removeChild(near, true);
  EXPECT_FALSE(p->getParallax(near, nullptr, nullptr));
  stepFrames(1);
}
