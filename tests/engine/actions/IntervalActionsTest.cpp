// Every timed action ends exactly on its end value in the frame its time is up (30 frames
// for half a second), and passes through the expected middle.
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "tests/engine/actions/ActionTestFixture.h"

using namespace engine;
using actions_test::ActionTest;

namespace {

using Read = std::function<std::vector<float>(Node*)>;
// The readers turn a property into a list of floats, so one loop can compare positions, scales,
// angles and colours alike.
const Read kPosition = [](Node* n) { return std::vector<float>{n->getPositionX(), n->getPositionY()}; };
const Read kScale = [](Node* n) { return std::vector<float>{n->getScaleX(), n->getScaleY()}; };
// Both axes are read because the x,y forms of the rotate actions turn them by different angles. A
// plain setRotation shows up in both.
const Read kRotation = [](Node* n) { return std::vector<float>{n->getRotationSkewX(), n->getRotationSkewY()}; };
const Read kSkew = [](Node* n) { return std::vector<float>{n->getSkewX(), n->getSkewY()}; };
// Opacity is a whole number on the node, so a middle of 177.5 can only be met within a tolerance.
const Read kOpacity = [](Node* n) { return std::vector<float>{static_cast<float>(n->getOpacity())}; };
const Read kColor = [](Node* n) {
  auto c = n->getColor();
  return std::vector<float>{float(c.r), float(c.g), float(c.b)};
};

// A row of the table for timed actions. middle needs at least as many entries as read returns,
// because the test indexes it by the size of the reading. end is compared as a whole list and must
// have the same length.
struct Case {
  std::string name;
  // Sets the state the action starts from, before it is run. The middle and end values depend on
  // it.
  std::function<void(Node*)> prepare;
  std::function<FiniteTimeAction*()> make;  // each lasts 0.5 s
  Read read;
  std::vector<float> middle;  // after 15 frames
  std::vector<float> end;     // after 30 frames, exactly
  // Rows for opacity and colour widen this to 1, as those values are stored as whole numbers. Some
  // paths with fractional ends use 0.05.
  float middleTolerance = 1e-3f;
};

std::vector<Case> cases() {
  // The returned lambda copies x and y, since it is called long after at has returned.
  auto at = [](float x, float y) { return [=](Node* n) { n->setPosition(x, y); }; };
  auto none = [](Node*) {};
  // Middles are worked out by hand. MoveTo from 10 to 100.3 passes 55.15. JumpTo with two hops is
  // between them at half time, so no height is added, while the single hop of JumpBy is at its
  // full 40. BezierBy reaches (50, 75) at its middle, which gives (60, 85) from (10, 10). RotateTo
  // from 10 to 350 turns back by 20, passes 0 and still reads 350 at the end. TintBy adds 300 to a
  // blue of 0 and stops at 255.
  return {
      {"MoveTo", at(10, 20), [] { return MoveTo::create(0.5f, Vec2(100.3f, 50.7f)); }, kPosition, {55.15f, 35.35f}, {100.3f, 50.7f}},
      {"MoveBy", at(10, 20), [] { return MoveBy::create(0.5f, Vec2(30, -10)); }, kPosition, {25, 15}, {40, 10}},
      {"JumpBy", at(0, 0), [] { return JumpBy::create(0.5f, Vec2(100, 0), 40, 1); }, kPosition, {50, 40}, {100, 0}},
      {"JumpTo", at(0, 0), [] { return JumpTo::create(0.5f, Vec2(100.1f, 20.3f), 40, 2); }, kPosition, {50.05f, 10.15f}, {100.1f, 20.3f}, 0.05f},
      {"BezierBy", at(10, 10),
       [] { return BezierBy::create(0.5f, BezierConfig{{100, 0}, {0, 100}, {100, 100}}); }, kPosition, {60, 85}, {110, 10}},
      {"BezierTo", at(0.1f, 0),
       [] { return BezierTo::create(0.5f, BezierConfig{{200.3f, 0}, {0, 100}, {200, 100}}); }, kPosition, {100.05f, 75}, {200.3f, 0}, 0.05f},
      {"ScaleTo", none, [] { return ScaleTo::create(0.5f, 2.3f); }, kScale, {1.65f, 1.65f}, {2.3f, 2.3f}},
      {"ScaleTo x,y", none, [] { return ScaleTo::create(0.5f, 2, 3); }, kScale, {1.5f, 2}, {2, 3}},
      {"ScaleBy", [](Node* n) { n->setScale(1.5f); }, [] { return ScaleBy::create(0.5f, 2); }, kScale, {2.25f, 2.25f}, {3, 3}},
      {"ScaleBy x,y", none, [] { return ScaleBy::create(0.5f, 3, 0.5f); }, kScale, {2, 0.75f}, {3, 0.5f}},
      {"RotateTo", none, [] { return RotateTo::create(0.5f, 90); }, kRotation, {45, 45}, {90, 90}},
      {"RotateTo the short way", [](Node* n) { n->setRotation(10); }, [] { return RotateTo::create(0.5f, 350); },
       kRotation, {0, 0}, {350, 350}},
      {"RotateTo x,y", none, [] { return RotateTo::create(0.5f, 30, 60); }, kRotation, {15, 30}, {30, 60}},
      {"RotateBy", [](Node* n) { n->setRotation(10); }, [] { return RotateBy::create(0.5f, 270); }, kRotation, {145, 145}, {280, 280}},
      {"RotateBy x,y", none, [] { return RotateBy::create(0.5f, 10, -20); }, kRotation, {5, -10}, {10, -20}},
      {"SkewTo", none, [] { return SkewTo::create(0.5f, 20, -10); }, kSkew, {10, -5}, {20, -10}},
      {"SkewBy", [](Node* n) { n->setSkewX(5), n->setSkewY(5); }, [] { return SkewBy::create(0.5f, 10, 10); }, kSkew, {10, 10}, {15, 15}},
      {"FadeTo", none, [] { return FadeTo::create(0.5f, 100); }, kOpacity, {177.5f}, {100}, 1},
      {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0.5f); }, kOpacity, {127.5f}, {255}, 1},
      {"FadeOut", none, [] { return FadeOut::create(0.5f); }, kOpacity, {127.5f}, {0}, 1},
      {"TintTo", none, [] { return TintTo::create(0.5f, 10, 20, 30); }, kColor, {132.5f, 137.5f, 142.5f}, {10, 20, 30}, 1},
      {"TintBy clamps", [](Node* n) { n->setColor(Color3B(200, 200, 0)); }, [] { return TintBy::create(0.5f, -100, 50, 300); },
       kColor, {150, 225, 150}, {100, 250, 255}, 1},
      {"DelayTime", at(3, 4), [] { return DelayTime::create(0.5f); }, kPosition, {3, 4}, {3, 4}},
  };
}

}  // namespace

TEST_F(ActionTest, EveryTimedActionLandsExactlyWhenItsTimeIsUp) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // A fresh node for each row keeps the rows independent, as prepare sets only what its action
    // needs.
    Node* n = addNode();
    c.prepare(n);
    n->runAction(c.make());
    // 15 frames are 0.25 s, half of each action's time.
    frames(15);
    auto mid = c.read(n);
    for (size_t i = 0; i < mid.size(); ++i) EXPECT_NEAR(mid[i], c.middle[i], c.middleTolerance) << "component " << i;
    // 29 frames are done now, one short of 0.5 s, so the action must still be there.
    frames(14);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "ended a frame early";
    frames(1);
    // Exact equality is intended. An action that adds up steps or computes start plus distance
    // could end a rounding step away from its target.
    EXPECT_EQ(c.read(n), c.end);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    // A finished action must no longer write to the node.
    frames(5);
    EXPECT_EQ(c.read(n), c.end) << "moved after the end";
  }
}

TEST_F(ActionTest, ZeroDurationActionsActInTheirFirstFrame) {
  Node* n = addNode();
  // The two actions change different properties, so each one's effect can be seen after the single
  // frame.
  n->runAction(MoveTo::create(0, Vec2(7, 8)));
  n->runAction(FadeTo::create(-1, 9));  // negative durations read as 0
  frames(1);
  EXPECT_EQ(n->getPosition(), Vec2(7, 8));
  EXPECT_EQ(n->getOpacity(), 9);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, BlinkTogglesAndGivesBackTheVisibility) {
  Node* n = addNode();
  n->runAction(Blink::create(1, 2));  // two blinks of 0.5 s: hidden, then shown, for 0.25 s each
  struct Sample {
    int frame;
    bool visible;
  };
  int at = 0;
  // The samples lie inside the four phases: 0.1 s hidden, 0.33 s shown, 0.6 s hidden and 0.83 s
  // shown. None sits on a boundary, where rounding could decide the answer.
  for (Sample s : {Sample{6, false}, Sample{20, true}, Sample{36, false}, Sample{50, true}}) {
    // The table holds frames counted from the start, so only the difference is run: 6, 14, 16 and
    // 14 frames.
    frames(s.frame - at);
    at = s.frame;
    EXPECT_EQ(n->isVisible(), s.visible) << "frame " << s.frame;
  }
  // This completes the 60 frames of the blink.
  frames(10);
  EXPECT_TRUE(n->isVisible());

  // Stopping gives back the visibility the node had when the blink started.
  n->setVisible(false);
  auto* blink = n->runAction(Blink::create(1, 1));
  // One blink in 1 s hides for the first 0.5 s. Frame 40 lies in the shown half, so the node being
  // hidden after the stop can only come from the restored state.
  frames(40);
  n->stopAction(blink);
  EXPECT_FALSE(n->isVisible());
  n->setVisible(true);
  blink = n->runAction(Blink::create(1, 1));
  // Frame 10 lies in the hidden half, so here stopping has to make the node visible again.
  frames(10);
  EXPECT_FALSE(n->isVisible());
  n->stopAction(blink);
  EXPECT_TRUE(n->isVisible());
}

TEST_F(ActionTest, InstantActionsActOnceInTheirFrame) {
  // This local Case hides the one above. holds states what must be true of the node after one
  // frame.
  struct Case {
    std::string name;
    std::function<FiniteTimeAction*()> make;
    std::function<bool(Node*)> holds;
  };
  // A new node is visible, so Show alone would prove nothing; it is preceded by a Hide in the same
  // sequence. The sequences also show that two instant actions fit into one frame.
  const Case cases[] = {
      {"Place", [] { return Place::create(Vec2(5, 6)); }, [](Node* n) { return n->getPosition() == Vec2(5, 6); }},
      {"Hide", [] { return Hide::create(); }, [](Node* n) { return !n->isVisible(); }},
      {"Show", [] { return Sequence::create(Hide::create(), Show::create(), nullptr); },
       [](Node* n) { return n->isVisible(); }},
      {"ToggleVisibility", [] { return ToggleVisibility::create(); }, [](Node* n) { return !n->isVisible(); }},
      {"Toggle twice", [] { return Sequence::create(ToggleVisibility::create(), ToggleVisibility::create(), nullptr); },
       [](Node* n) { return n->isVisible(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = addNode();
    n->runAction(c.make());
    frames(1);
    EXPECT_TRUE(c.holds(n));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  }
}

// Runs an action followed by its own reverse, 15 frames each, and expects the starting value back.
// The reverse is made before the action has run, so it cannot depend on a recorded start.
TEST_F(ActionTest, ReversesUndoRelativeActions) {
  struct Case {
    std::string name;
    std::function<FiniteTimeAction*()> make;
    Read read;
  };
  // The values stay inside the range of their property, because a clamped change could not be
  // undone. TintBy takes a white node from 255 down to 185 at the lowest. FadeOut fits in as the
  // node starts fully opaque.
  const Case cases[] = {
      {"MoveBy", [] { return MoveBy::create(0.25f, Vec2(30, -12)); }, kPosition},
      {"JumpBy", [] { return JumpBy::create(0.25f, Vec2(30, -12), 20, 3); }, kPosition},
      {"BezierBy", [] { return BezierBy::create(0.25f, BezierConfig{{40, 10}, {0, 50}, {40, 60}}); }, kPosition},
      {"ScaleBy", [] { return ScaleBy::create(0.25f, 2, 4); }, kScale},
      {"RotateBy", [] { return RotateBy::create(0.25f, 45); }, kRotation},
      {"RotateBy x,y", [] { return RotateBy::create(0.25f, 45, -30); }, kRotation},
      {"SkewBy", [] { return SkewBy::create(0.25f, 12, 4); }, kSkew},
      {"TintBy", [] { return TintBy::create(0.25f, -50, -60, -70); }, kColor},
      {"FadeOut", [] { return FadeOut::create(0.25f); }, kOpacity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = addNode(Vec2(100, 100));
    auto before = c.read(n);
    FiniteTimeAction* a = c.make();
    FiniteTimeAction* back = a->reverse();
    ASSERT_NE(back, nullptr);
    n->runAction(Sequence::create(a, back, nullptr));
    frames(15);
    // Without this check an action that does nothing would pass, since its reverse would do
    // nothing either.
    EXPECT_NE(c.read(n), before) << "the action did nothing";
    frames(15);
    auto after = c.read(n);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-3f) << "component " << i;
  }
  // Absolute actions have no reverse.
  EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
  // An absolute target says nothing about where the node came from, so reverse answers null and a
  // caller has to check for it.
  EXPECT_EQ(ScaleTo::create(1, 2)->reverse(), nullptr);
  EXPECT_EQ(RotateTo::create(1, 2)->reverse(), nullptr);
  EXPECT_EQ(FadeTo::create(1, 2)->reverse(), nullptr);
  EXPECT_EQ(TintTo::create(1, 2, 3, 4)->reverse(), nullptr);
}

// Several moves may act on one node at the same time. Each has to add its own share to the current
// position; a move that wrote its start plus its progress would wipe out what the others, or the
// game, did in between.
TEST_F(ActionTest, ConcurrentMovesAddUp) {
  // Two relative moves side by side.
  Node* a = addNode(Vec2(0, 0));
  // Both moves run for the full 0.5 s, so half time shows half of each offset: (5, 10).
  a->runAction(Spawn::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 20)), nullptr));
  // An absolute and a relative move: the relative offset rides on the absolute path.
  Node* b = addNode(Vec2(0, 0));
  b->runAction(MoveTo::create(0.5f, Vec2(100, 0)));
  b->runAction(MoveBy::create(0.5f, Vec2(0, 50)));
  // The game moving the node meanwhile shifts the rest of the move.
  Node* c = addNode(Vec2(0, 0));
  c->runAction(MoveBy::create(0.5f, Vec2(60, 0)));
  frames(15);
  EXPECT_NEAR(a->getPositionX(), 5, 1e-3f);
  EXPECT_NEAR(a->getPositionY(), 10, 1e-3f);
  EXPECT_NEAR(b->getPositionX(), 50, 1e-3f);
  EXPECT_NEAR(b->getPositionY(), 25, 1e-3f);
  // The shift happens between frames, halfway through the move. The remaining frames must keep the
  // 7 and still bring x to 60.
  c->setPosition(c->getPosition() + Vec2(0, 7));
  frames(15);
  // Two moves on separate axes land exactly. The mixed and shifted nodes below are allowed a small
  // rounding error.
  EXPECT_EQ(a->getPosition(), Vec2(10, 20));
  EXPECT_NEAR(b->getPositionX(), 100, 1e-3f);
  EXPECT_NEAR(b->getPositionY(), 50, 1e-3f);
  EXPECT_NEAR(c->getPositionX(), 60, 1e-3f);
  EXPECT_NEAR(c->getPositionY(), 7, 1e-3f);
}
