/*
 * Checks how much of a sprite a progress timer shows, first as a polygon and then as pixels. The
 * polygon is in fractions of the sprite, from (0, 0) at the bottom left to (1, 1) at the top
 * right, so expected values do not depend on the picture's size. Bars and radial sweeps are set by
 * percentage directly; a later test lets actions move the percentage over stepped frames, 60 to
 * the second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/ProgressFromTo.h"
#include "engine/actions/ProgressTo.h"
#include "engine/actions/Sequence.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "tests/engine/nodes2/Nodes2Fixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using nodes2_test::asset;

namespace {
class ProgressTimerTest : public nodes2_test::Nodes2Test {
 protected:
  // A bar that fills from the bottom up and starts at 0 %.
  ProgressTimer* bar() {
    ProgressTimer* p = ProgressTimer::create(Sprite::create(asset("bar.png")));
    EXPECT_NE(p, nullptr);
    p->setType(ProgressTimer::Type::BAR);
    p->setMidpoint(Vec2(0, 0));
    p->setBarChangeRate(Vec2(0, 1));
    return p;
  }
};
}  // namespace

TEST_F(ProgressTimerTest, BarFillsFromTheMidpointAlongTheChangingAxis) {
  struct Case {
    Vec2 midpoint, rate;
    float percent;
    Vec2 lo, hi;
  };
  // An axis with rate 0 is shown in full, and one with rate 1 shrinks to the percentage around the
  // midpoint. For 50 % about (0.5, 0.5) a quarter is cut from each side, leaving 0.25 to 0.75.
  const Case cases[] = {
      {{0, 0}, {0, 1}, 30, {0, 0}, {1, 0.3f}},        // from the bottom up
      {{0, 0}, {1, 0}, 25, {0, 0}, {0.25f, 1}},       // from the left
      {{1, 0}, {1, 0}, 25, {0.75f, 0}, {1, 1}},       // from the right
      {{0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f}, {0.75f, 0.75f}},
      {{0, 0}, {0, 1}, 100, {0, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    ProgressTimer* p = bar();
    p->setMidpoint(c.midpoint);
    p->setBarChangeRate(c.rate);
    p->setPercentage(c.percent);
    auto poly = p->getShownPolygon();
    ASSERT_EQ(poly.size(), 4u);
    // Corners 0 and 2 lie opposite each other, so these two fix the whole rectangle.
    EXPECT_TRUE(poly[0].fuzzyEquals(c.lo, 1e-5f)) << c.percent;
    EXPECT_TRUE(poly[2].fuzzyEquals(c.hi, 1e-5f)) << c.percent;
  }
  ProgressTimer* p = bar();
  EXPECT_TRUE(p->getShownPolygon().empty());  // 0 %
  p->setPercentage(150);
  EXPECT_EQ(p->getPercentage(), 100);
  EXPECT_EQ(p->getContentSize(), Size(20, 10));
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelve) {
  ProgressTimer* p = ProgressTimer::create(Sprite::create(asset("bar.png")));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getType(), ProgressTimer::Type::RADIAL);
  p->setPercentage(25);
  auto q = p->getShownPolygon();  // centre, top, top-right corner, right edge's middle
  ASSERT_EQ(q.size(), 4u);
  EXPECT_TRUE(q[1].fuzzyEquals(Vec2(0.5f, 1), 1e-5f));
  EXPECT_TRUE(q[2].fuzzyEquals(Vec2(1, 1), 1e-5f));
  EXPECT_TRUE(q[3].fuzzyEquals(Vec2(1, 0.5f), 1e-5f));
  // Reversed, the same quarter is swept to the left, ending at the middle of the left edge.
  p->setReverseDirection(true);
  q = p->getShownPolygon();
  EXPECT_TRUE(q[2].fuzzyEquals(Vec2(0, 1), 1e-5f));
  EXPECT_TRUE(q[3].fuzzyEquals(Vec2(0, 0.5f), 1e-5f));
  p->setReverseDirection(false);
  p->setPercentage(100);
  EXPECT_EQ(p->getShownPolygon().size(), 7u);  // centre, top, four corners, top again
}

TEST_F(ProgressTimerTest, ProgressToIsHalfWayAtItsMidpointAndDrawsThatMuch) {
  ProgressTimer* p = bar();
  p->setAnchorPoint(Vec2::ZERO);
  scene()->addChild(p);
  p->runAction(ProgressTo::create(1.0f, 100));
  stepFrames(30);
  EXPECT_NEAR(p->getPercentage(), 50, 0.01);
  // The framebuffer is as large as the bar. Half of its 10 rows are filled, so row 2 is red and
  // row 7 is empty.
  drawNode(p, 20, 10);
  EXPECT_EQ(pixel(10, 2), Color4B(255, 0, 0, 255));
  EXPECT_EQ(pixel(10, 7), Color4B(0, 0, 0, 0));
  stepFrames(30);
  EXPECT_EQ(p->getPercentage(), 100);
  EXPECT_EQ(p->getNumberOfRunningActions(), 0u);

  // Up from 20 to 60 in 30 frames, then the reverse back down to 20 in another 30. The checks fall
  // halfway up, at the top and at the end.
  p->runAction(Sequence::create(ProgressFromTo::create(0.5f, 20, 60), ProgressFromTo::create(0.5f, 20, 60)->reverse(),
                                nullptr));
  stepFrames(15);
  EXPECT_NEAR(p->getPercentage(), 40, 0.01);
  stepFrames(15);
  EXPECT_NEAR(p->getPercentage(), 60, 0.01);
  stepFrames(30);
  EXPECT_NEAR(p->getPercentage(), 20, 0.01);

  testing_support::LogCapture logs;
  Node* notATimer = Node::create();
  scene()->addChild(notATimer);
  notATimer->runAction(ProgressTo::create(0.1f, 50));
  // Ten frames outlast the 0.1 s action, so the count of 1 shows that the complaint is not
  // repeated each frame.
  stepFrames(10);
  EXPECT_EQ(logs.count("not a progress timer"), 1u);
  EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}
