/*
 * Checks the base types that other engine code builds on: reference counting, geometry, value
 * conversion, the clock, the main-thread queue and logging. The tests are independent, but the
 * pool, clock and queue are shared by the whole process, so a test that changes one has to drain
 * or restore it before it ends.
 */
#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/base/MainThread.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {
// Counts live instances, so a test can tell destruction from a mere drop in the reference count.
struct Counted : Ref {
  static int alive;
  Counted() { ++alive; }
  ~Counted() override { --alive; }
};
int Counted::alive = 0;
}  // namespace

TEST(Ref, AutoreleaseKeepsObjectUntilPoolDrains) {
  auto* c = new Counted();
  // The pool takes over the creation reference without raising the count; held then makes it 2,
  // and its end leaves the pool as sole owner.
  c->autorelease();
  {
    RefPtr<Counted> held(c);
    EXPECT_EQ(c->getReferenceCount(), 2u);
  }
  EXPECT_EQ(Counted::alive, 1);
  AutoreleasePool::getInstance().clear();
  EXPECT_EQ(Counted::alive, 0);
}

TEST(Ref, RefPtrOwnershipAcrossCopiesAndMoves) {
  RefPtr<Counted> a;
  {
    auto* raw = new Counted();
    a = raw;
    // A new object starts with one reference and the RefPtr added its own, so the creator gives up
    // the first and a is left as sole owner.
    raw->release();
  }
  RefPtr<Counted> b = a;
  // The copy into b raised the count to 2; the move hands over a's reference, so the count stays
  // there.
  RefPtr<Counted> c = std::move(a);
  EXPECT_FALSE(a);
  EXPECT_EQ(b->getReferenceCount(), 2u);
  b.reset();
  c.reset();
  EXPECT_EQ(Counted::alive, 0);
}

TEST(Rect, EdgesAreInclusive) {
  // Covers x from 10 to 40 and y from 20 to 60, with both ends inside.
  Rect r(10, 20, 30, 40);
  struct Case { Vec2 p; bool inside; };
  for (auto [p, inside] : {Case{{10, 20}, true}, Case{{40, 60}, true}, Case{{40.01f, 60}, false},
                           Case{{9.99f, 30}, false}, Case{{25, 40}, true}})
    EXPECT_EQ(r.containsPoint(p), inside) << p.x << "," << p.y;
  EXPECT_TRUE(r.intersectsRect(Rect(40, 60, 5, 5)));  // touching corners count
  EXPECT_FALSE(r.intersectsRect(Rect(41, 60, 5, 5)));
  EXPECT_EQ(r.unionWithRect(Rect(0, 0, 1, 1)), Rect(0, 0, 40, 60));
}

TEST(AffineTransform, ConcatAndInvertRoundTrip) {
  AffineTransform rot{0, 1, -1, 0, 0, 0};  // 90 degrees counter-clockwise
  AffineTransform move{1, 0, 0, 1, 5, 7};
  // The argument is applied first: (1, 0) turns to (0, 1), then moves by (5, 7) to (5, 8).
  AffineTransform t = move.concat(rot);  // rotate, then move
  Vec2 p = t.apply({1, 0});
  EXPECT_NEAR(p.x, 5, 1e-6);
  EXPECT_NEAR(p.y, 8, 1e-6);
  Vec2 back = t.invert().apply(p);
  EXPECT_NEAR(back.x, 1, 1e-6);
  EXPECT_NEAR(back.y, 0, 1e-6);
  Mat4 m = Mat4::fromAffine(t);
  EXPECT_TRUE((m * m.getInversed()).transformPoint(Vec2(3, 4)).fuzzyEquals({3, 4}, 1e-5f));
}

TEST(Value, ConversionsAcrossTypes) {
  EXPECT_EQ(Value("").asInt(), 0);
  EXPECT_EQ(Value("12").asInt(), 12);
  EXPECT_FLOAT_EQ(Value("0.29").asFloat(), 0.29f);
  EXPECT_TRUE(Value("true").asBool());
  EXPECT_FALSE(Value("false").asBool());
  EXPECT_EQ(Value(3).asString(), "3");
  EXPECT_EQ(Value(true).asString(), "true");
  ValueMap m{{"a", Value(1)}, {"b", Value(ValueVector{Value("x")})}};
  Value v(m);
  Value copy = v;
  EXPECT_EQ(copy, v);
  EXPECT_EQ(copy.asValueMap().at("b").asValueVector()[0].asString(), "x");
  // Asking for a map from a value of another type gives an empty map.
  EXPECT_TRUE(Value(5).asValueMap().empty());
}

TEST(Clock, VirtualTimeOnlyMovesWhenAdvanced) {
  Clock::setVirtual(true, 1000);
  EXPECT_EQ(Clock::nowMillis(), 1000);
  // One step is 16.67 ms, so the clock must carry the fractions: cutting each step to 16 ms would
  // end at 1960.
  for (int i = 0; i < 60; ++i) Clock::advance(1.0 / 60);
  EXPECT_EQ(Clock::nowMillis(), 2000);
  // The setting is global; left on, later tests would see time stand still.
  Clock::setVirtual(false);
}

TEST(MainThread, QueueRunsInPostingOrder) {
  std::vector<int> order;
  runOnMainThread([&] { order.push_back(1); });
  runOnMainThread([&] {
    order.push_back(2);
    runOnMainThread([&] { order.push_back(3); });  // waits for the next drain
  });
  // A drain runs only what was queued when it began, so a task that posts itself again cannot keep
  // it going forever.
  drainMainThreadQueue();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  drainMainThreadQueue();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Log, CaptureSeesFormattedLines) {
  testing_support::LogCapture capture;
  log(LogPriority::Debug, "ZKUtils", "%s: %s", "op", "message");
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].tag, "ZKUtils");
  EXPECT_EQ(capture.lines()[0].message, "op: message");
}
