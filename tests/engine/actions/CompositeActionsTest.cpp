// Sequences, spawns, repeats, speed and the wrappers: order, timing within frames, restarts.
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "tests/engine/actions/ActionTestFixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using actions_test::ActionTest;
using actions_test::g_frame;

namespace {

// Records named events with the frame they happened in.
struct Journal {
  std::vector<std::string> events;
  CallFunc* note(const std::string& what) {
    return CallFunc::create([this, what] {
      events.push_back(what + "@" + std::to_string(g_frame));
    });
  }
};

// A delay that lengthens itself by 0.5 s every time it starts.
class GrowingDelay : public DelayTime {
 public:
  static GrowingDelay* create(float d) {
    auto* a = new GrowingDelay();
    a->initWithDuration(d);
    a->autorelease();
    return a;
  }
  void startWithTarget(Node* target) override {
    DelayTime::startWithTarget(target);
    setDuration(getDuration() + 0.5f);
  }
  GrowingDelay* clone() const override { return create(_duration); }
};

}  // namespace

TEST_F(ActionTest, SequenceRunsZeroLengthStepsInOrderWithinOneFrame) {
  Journal j;
  Node* n = addNode();
  auto at = [](int frame) { return "@" + std::to_string(frame); };
  n->runAction(Sequence::create(j.note("a"), Place::create(Vec2(4, 4)), j.note("b"), DelayTime::create(0.5f),
                                j.note("c"), MoveBy::create(0, Vec2(1, 0)), j.note("d"), nullptr));
  frames(1);
  EXPECT_EQ(j.events, (std::vector<std::string>{"a" + at(1), "b" + at(1)}));
  EXPECT_EQ(n->getPosition(), Vec2(4, 4));
  frames(28);
  EXPECT_EQ(j.events.size(), 2u);
  frames(1);
  EXPECT_EQ(j.events, (std::vector<std::string>{"a" + at(1), "b" + at(1), "c" + at(30), "d" + at(30)}));
  EXPECT_EQ(n->getPosition(), Vec2(5, 4));
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

  // A sequence of nothing but instant steps is over in its first frame.
  j.events.clear();
  n->runAction(Sequence::create(j.note("x"), j.note("y"), j.note("z"), nullptr));
  frames(1);
  EXPECT_EQ(j.events.size(), 3u);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceTimingAddsUpWithoutLosingFrames) {
  // 0.5 s + 0.15 s + 0.15 s = 48 frames, each step on its own frame count.
  Node* n = addNode();
  n->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.15f, 1.1f), ScaleTo::create(0.15f, 1),
                                nullptr));
  frames(39);
  EXPECT_EQ(n->getScale(), 1.1f);
  frames(8);
  EXPECT_NE(n->getScale(), 1.0f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  frames(1);
  EXPECT_EQ(n->getScale(), 1.0f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, NestedSequencesKeepOrderAndTime) {
  Journal j;
  Node* n = addNode();
  auto ev = [](const char* name, int frame) { return std::string(name) + "@" + std::to_string(frame); };
  n->runAction(Sequence::create(
      Sequence::create(j.note("a"), DelayTime::create(0.25f), j.note("b"), nullptr),
      Sequence::create(Sequence::create(DelayTime::create(0.25f), j.note("c"), nullptr), j.note("d"), nullptr),
      Spawn::create(Sequence::create(DelayTime::create(0.1f), j.note("e"), nullptr), DelayTime::create(0.25f), nullptr),
      j.note("f"), nullptr));
  frames(60);
  EXPECT_EQ(j.events, (std::vector<std::string>{ev("a", 1), ev("b", 15), ev("c", 30), ev("d", 30), ev("e", 36),
                                                ev("f", 45)}));
}

TEST_F(ActionTest, CompositesReadDurationsWhenTheyStart) {
  // Changed after the sequence was made, before it runs.
  Node* n = addNode();
  Journal j;
  auto* delay = DelayTime::create(0.25f);
  auto* seq = Sequence::create(delay, j.note("done"), nullptr);
  delay->setDuration(0.5f);
  n->runAction(seq);
  frames(29);
  EXPECT_TRUE(j.events.empty());
  frames(1);
  EXPECT_EQ(j.events.size(), 1u);

  // A step that sets its own duration when it starts: each pass of the repetition uses the
  // length the step had when that pass began (0.5, 1.0, 1.5 s).
  Node* m = addNode();
  std::vector<int> calls;
  const int f0 = g_frame;
  m->runAction(RepeatForever::create(Sequence::create(
      GrowingDelay::create(0.5f), CallFunc::create([&] { calls.push_back(g_frame - f0); }), nullptr)));
  frames(180);
  EXPECT_EQ(calls, (std::vector<int>{30, 90, 180}));

  // Side by side, the parts have started before the spawn reads them: 0.5 + 0.5 s.
  Node* k = addNode();
  auto* spawn = Spawn::create(GrowingDelay::create(0.5f), nullptr);
  k->runAction(spawn);
  EXPECT_FLOAT_EQ(spawn->getDuration(), 1.0f);
  frames(59);
  EXPECT_EQ(k->getNumberOfRunningActions(), 1u);
  frames(1);
  EXPECT_EQ(k->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatCountsPassesAndCarriesRelativeMoves) {
  struct Case {
    unsigned times;
    int framesToEnd;
  };
  for (Case c : {Case{1, 15}, Case{3, 45}, Case{0, 1}}) {
    SCOPED_TRACE(c.times);
    Node* n = addNode();
    int calls = 0;
    n->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }), nullptr), c.times));
    frames(c.framesToEnd - 1);
    EXPECT_EQ(calls, c.times == 0 ? 0 : int(c.times) - 1);
    frames(1);
    EXPECT_EQ(calls, int(c.times));
    EXPECT_NEAR(n->getPositionX(), 10.0f * c.times, 1e-3f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  }
  // Zero-length passes all run in the first frame.
  Node* n = addNode();
  int calls = 0;
  n->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
  frames(1);
  EXPECT_EQ(calls, 4);
}

TEST_F(ActionTest, RepeatForeverRestartsAndCarriesSurplusTime) {
  Node* n = addNode();
  n->runAction(RepeatForever::create(MoveBy::create(0.25f, Vec2(40, 0))));
  // Frames of 0.1 s: 0.3 s is one pass and a fifth of the next.
  frames(3, 0.1f);
  EXPECT_NEAR(n->getPositionX(), 48, 1e-3f);
  frames(7, 0.1f);
  EXPECT_NEAR(n->getPositionX(), 160, 1e-3f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);

  // A call in the loop fires once per pass, also when a long frame spans several passes.
  Node* m = addNode();
  int calls = 0;
  m->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }), nullptr)));
  frames(60);
  EXPECT_EQ(calls, 4);
  frames(1, 0.5f);
  EXPECT_EQ(calls, 6);

  // A zero-length loop runs once per frame instead of spinning.
  Node* k = addNode();
  int spins = 0;
  k->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++spins; }), nullptr)));
  frames(5);
  EXPECT_EQ(spins, 5);
}

TEST_F(ActionTest, SpeedScalesTimeAndCanChangeWhileRunning) {
  Node* n = addNode();
  auto* speed = Speed::create(MoveBy::create(1, Vec2(60, 0)), 2);
  n->runAction(speed);
  frames(15);
  EXPECT_NEAR(n->getPositionX(), 30, 1e-3f);
  speed->setSpeed(0);
  frames(10);
  EXPECT_NEAR(n->getPositionX(), 30, 1e-3f);
  speed->setSpeed(0.5f);
  frames(59);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  frames(1);
  EXPECT_EQ(n->getPositionX(), 60);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  // Speed over a forever loop.
  Node* m = addNode();
  m->runAction(Speed::create(RepeatForever::create(MoveBy::create(1, Vec2(10, 0))), 3));
  frames(60);
  EXPECT_NEAR(m->getPositionX(), 30, 1e-3f);
}

TEST_F(ActionTest, SpawnEndsShortPartsOnTheirOwnTime) {
  Node* n = addNode();
  int calls = 0;
  n->runAction(Spawn::create(MoveTo::create(0.5f, Vec2(50, 0)), FadeOut::create(0.25f),
                             CallFunc::create([&] { ++calls; }), nullptr));
  frames(1);
  EXPECT_EQ(calls, 1);
  frames(14);
  EXPECT_EQ(n->getOpacity(), 0);
  EXPECT_NEAR(n->getPositionX(), 25, 1e-3f);
  frames(15);
  EXPECT_EQ(n->getPosition(), Vec2(50, 0));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, TargetedActionAndReverseTime) {
  Node* runner = addNode();
  Node* other = addNode(Vec2(0, 0));
  runner->runAction(Sequence::create(DelayTime::create(0.25f), TargetedAction::create(other, MoveTo::create(0.25f, Vec2(9, 9))),
                                     TargetedAction::create(other, Hide::create()), nullptr));
  frames(30);
  EXPECT_EQ(other->getPosition(), Vec2(9, 9));
  EXPECT_FALSE(other->isVisible());
  EXPECT_EQ(runner->getPosition(), Vec2(0, 0));

  // Played backwards, an absolute move starts at its end and ends where the node stood.
  Node* n = addNode(Vec2(0, 0));
  n->runAction(ReverseTime::create(MoveTo::create(0.5f, Vec2(100, 0))));
  frames(1);
  EXPECT_GT(n->getPositionX(), 95);
  frames(29);
  EXPECT_EQ(n->getPosition(), Vec2(0, 0));
}

TEST_F(ActionTest, ClonesRunIndependently) {
  Journal j;
  RefPtr<Sequence> original = Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), j.note("hop"),
                                              Repeat::create(RotateBy::create(0.1f, 30), 2), nullptr);
  RefPtr<Sequence> copy = original->clone();
  ASSERT_NE(copy.get(), original.get());
  Node* a = addNode(Vec2(0, 0));
  Node* b = addNode(Vec2(100, 100));
  a->runAction(original.get());
  frames(6);
  b->runAction(copy.get());
  frames(40);
  EXPECT_EQ(a->getPosition(), Vec2(10, 0));
  EXPECT_EQ(b->getPosition(), Vec2(110, 100));
  EXPECT_FLOAT_EQ(a->getRotation(), 60);
  EXPECT_FLOAT_EQ(b->getRotation(), 60);
  EXPECT_EQ(j.events.size(), 2u);
  // The pattern can be run again after it finished, afresh.
  a->runAction(original.get());
  frames(30);
  EXPECT_EQ(a->getPosition(), Vec2(20, 0));
  EXPECT_FLOAT_EQ(a->getRotation(), 120);
}

TEST_F(ActionTest, SequenceReverseRunsTheStepsBackwards) {
  Journal j;
  Node* n = addNode(Vec2(0, 0));
  auto* forward = Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), j.note("mid"), MoveBy::create(0.25f, Vec2(0, 10)),
                                   nullptr);
  n->runAction(Sequence::create(forward, forward->reverse(), nullptr));
  // At each boundary the next step has just begun: positions within a rounding step.
  for (Vec2 expected : {Vec2(10, 0), Vec2(10, 10), Vec2(10, 0), Vec2(0, 0)}) {
    frames(15);
    EXPECT_TRUE(n->getPosition().fuzzyEquals(expected, 1e-4f)) << n->getPositionX() << "," << n->getPositionY();
  }
  EXPECT_EQ(j.events.size(), 2u);
  // A step without a reverse leaves the sequence without one.
  EXPECT_EQ(Sequence::create(MoveTo::create(1, Vec2()), nullptr)->reverse(), nullptr);
}

TEST_F(ActionTest, BadCompositeInputIsRefusedWithALogLine) {
  testing_support::LogCapture logs;
  FiniteTimeAction* missing = nullptr;
  auto* seq = Sequence::create(missing, DelayTime::create(0.1f), nullptr);
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(seq->getActionCount(), 1u);
  EXPECT_TRUE(logs.contains("null action"));
  EXPECT_EQ(Spawn::create(std::vector<FiniteTimeAction*>{nullptr})->getActionCount(), 0u);
  EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
  EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
  EXPECT_EQ(Speed::create(nullptr, 1), nullptr);
  EXPECT_EQ(ReverseTime::create(nullptr), nullptr);
  EXPECT_EQ(TargetedAction::create(nullptr, DelayTime::create(1)), nullptr);
  EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
  EXPECT_EQ(EaseSineOut::create(nullptr), nullptr);
  EXPECT_EQ(EaseElasticIn::create(nullptr), nullptr);
  EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
  EXPECT_TRUE(logs.contains("no action to repeat"));
  // Empty composites are over at once.
  Node* n = addNode();
  n->runAction(Sequence::create(std::vector<FiniteTimeAction*>{}));
  n->runAction(Spawn::create(std::vector<FiniteTimeAction*>{}));
  frames(1);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}
