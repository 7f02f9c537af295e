// The phase scheduler: the pausable clock, the phases of a cycle, the node's steady
// movement, ending and restarting by node, look-ups and resets.
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "game/toolkit/schedule/YqScheduleManager.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr float kFrame = 1.0f / 60;

struct Calls {
  std::vector<int> phase1, phase2, phase3, cycleEnd;  // frame numbers
};

class YqScheduleManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::AutoreleasePool::getInstance().clear(); }

  // The record of the Part's example: phases 1, 2, 1 and 1 s, start 0, 2 px per frame.
  YqScheduleControl example(Node* node) {
    YqScheduleControl c;
    c.id = 7;
    c.node = node;
    c.phase1Time = 1;
    c.phase2Time = 2;
    c.phase3Time = 1;
    c.phase4Time = 1;
    c.velocityX = 2;
    c.onPhase1 = [this](Node*) { calls.phase1.push_back(frame); };
    c.onPhase2 = [this](Node*) { calls.phase2.push_back(frame); };
    c.onPhase3 = [this](Node*) { calls.phase3.push_back(frame); };
    c.onCycleEnd = [this](Node*) { calls.cycleEnd.push_back(frame); };
    return c;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++frame;
      manager.update(kFrame);
    }
  }

  YqScheduleManager manager;
  Calls calls;
  int frame = 0;
};

TEST_F(YqScheduleManagerTest, ANewManagerIsPausedAtZeroAndMovesNothing) {
  Node* node = Node::create();
  manager.addYqSchedule(YqSchedule::create(example(node)));
  EXPECT_TRUE(manager.getPause());
  frames(120);
  EXPECT_FLOAT_EQ(manager.getAccutime(), 0);
  EXPECT_EQ(node->getPosition(), Vec2(0, 0));
  EXPECT_TRUE(calls.phase1.empty());
}

TEST_F(YqScheduleManagerTest, ACycleRunsItsPhasesAndMovesTheNodeEveryFrame) {
  Node* node = Node::create();
  manager.addYqSchedule(YqSchedule::create(example(node)));
  manager.setPause(false);
  frames(400);
  EXPECT_FLOAT_EQ(node->getPositionX(), 800);  // 2 px on every one of 400 frames
  ASSERT_GE(calls.phase1.size(), 2u);
  EXPECT_NEAR(calls.phase1[0], 61, 1);  // first frame after 1.0 s
  ASSERT_FALSE(calls.phase2.empty());
  EXPECT_NEAR(calls.phase2[0], 121, 1);  // t2 measured without the ended first phase
  ASSERT_FALSE(calls.cycleEnd.empty());
  EXPECT_NEAR(calls.cycleEnd[0], 240, 1);  // at 4.0 s
  // Phase 3 on every frame after 3.0 s until the cycle ends.
  ASSERT_FALSE(calls.phase3.empty());
  EXPECT_NEAR(calls.phase3.front(), 181, 1);
  int inFirstCycle = 0;
  for (int f : calls.phase3)
    if (f <= calls.cycleEnd[0]) ++inFirstCycle;
  EXPECT_NEAR(inFirstCycle, 59, 2);
  // The next cycle starts at the cycle's end, without a first phase: onPhase1 at once.
  EXPECT_EQ(calls.phase1[1], calls.cycleEnd[0] + 1);
  EXPECT_NEAR(calls.phase2[1], calls.cycleEnd[0] + 120, 1);
}

TEST_F(YqScheduleManagerTest, AHaltedNodeStopsAndItsThirdPhaseIsQuiet) {
  Node* node = Node::create();
  YqScheduleControl c = example(node);
  c.onPhase3 = [&](Node* n) {
    calls.phase3.push_back(frame);
    manager.getScheduleByNode(n)->getScheduleControl().phase3Done = true;  // halt it
  };
  manager.addYqSchedule(YqSchedule::create(c));
  manager.setPause(false);
  frames(200);
  EXPECT_EQ(calls.phase3.size(), 1u);
  EXPECT_NEAR(node->getPositionX(), 2 * calls.phase3[0], 2);
}

TEST_F(YqScheduleManagerTest, TheNodeCallbackWinsOverTheIdCallback) {
  YqScheduleControl c;
  c.id = 3;
  c.phase2Time = 0.5f;
  c.phase4Time = 0.5f;
  int nodeEnds = 0, idEnds = 0, idPhase2 = 0;
  c.onCycleEnd = [&](Node*) { ++nodeEnds; };
  c.onCycleEndId = [&](int) { ++idEnds; };
  c.onPhase2Id = [&](int id) { idPhase2 += id; };
  manager.addYqSchedule(YqSchedule::create(c));
  manager.setPause(false);
  frames(61);
  EXPECT_EQ(nodeEnds, 1);
  EXPECT_EQ(idEnds, 0);
  EXPECT_EQ(idPhase2, 3);  // no node twin: the id callback, with the id
}

TEST_F(YqScheduleManagerTest, EndingByNodeStopsItUntilStartedAgainFromTheCurrentClock) {
  Node* node = Node::create();
  manager.addYqSchedule(YqSchedule::create(example(node)));
  manager.setPause(false);
  frames(90);  // phase 1 done
  EXPECT_EQ(calls.phase1.size(), 1u);
  manager.setScheduleEndByNode(node);
  const float x = node->getPositionX();
  frames(300);
  EXPECT_EQ(node->getPositionX(), x);
  EXPECT_EQ(calls.phase1.size(), 1u);
  EXPECT_TRUE(calls.phase2.empty());
  manager.setScheduleStartByNode(node);
  YqScheduleControl& c = manager.getScheduleByNode(node)->getScheduleControl();
  EXPECT_FALSE(c.ended);
  EXPECT_FLOAT_EQ(c.startTime, manager.getAccutime());
  EXPECT_TRUE(c.phase1Done);  // the flags stay: phase 1 does not fire again in this cycle
  const int restart = frame;
  frames(130);
  EXPECT_EQ(calls.phase1.size(), 1u);
  ASSERT_EQ(calls.phase2.size(), 1u);
  EXPECT_NEAR(calls.phase2[0], restart + 121, 1);
  EXPECT_GT(node->getPositionX(), x);
}

TEST_F(YqScheduleManagerTest, LookUpsAnswerTheFirstMatch) {
  Node* a = Node::create();
  Node* b = Node::create();
  YqScheduleControl first = example(a);
  YqScheduleControl second = example(b);  // the same id 7
  YqSchedule* one = YqSchedule::create(first);
  YqSchedule* two = YqSchedule::create(second);
  manager.addYqSchedule(one);
  manager.addYqSchedule(two);
  EXPECT_EQ(manager.getScheduleByID(7), one);
  EXPECT_EQ(manager.getScheduleByID(8), nullptr);
  EXPECT_EQ(manager.getScheduleByNode(b), two);
  EXPECT_EQ(manager.getScheduleByNode(Node::create()), nullptr);
  manager.removeYqSchedule(one);
  manager.removeYqSchedule(one);  // absent: nothing
  EXPECT_EQ(manager.getScheduleByID(7), two);
  EXPECT_EQ(manager.getSchedules().size(), 1u);
}

TEST_F(YqScheduleManagerTest, ResettingEmptiesPausesAndRewindsTheClock) {
  manager.addYqSchedule(YqSchedule::create(example(Node::create())));
  manager.setPause(false);
  frames(30);
  EXPECT_GT(manager.getAccutime(), 0);
  manager.resetSchedulList();
  EXPECT_TRUE(manager.getPause());
  EXPECT_FLOAT_EQ(manager.getAccutime(), 0);
  EXPECT_TRUE(manager.getSchedules().empty());
}

TEST_F(YqScheduleManagerTest, CallbacksMayRemoveSchedulesOrResetTheList) {
  Node* node = Node::create();
  YqScheduleControl c = example(node);
  YqSchedule* self = nullptr;
  c.onPhase1 = [&](Node*) {
    manager.removeYqSchedule(self);  // removes itself while running
    ++frame;
  };
  self = YqSchedule::create(c);
  manager.addYqSchedule(self);
  YqScheduleControl other = example(Node::create());
  other.onPhase1 = [&](Node*) { manager.resetSchedulList(); };
  manager.addYqSchedule(YqSchedule::create(other));
  manager.setPause(false);
  for (int i = 0; i < 70; ++i) manager.update(kFrame);
  EXPECT_TRUE(manager.getSchedules().empty());
  EXPECT_TRUE(manager.getPause());
}

TEST_F(YqScheduleManagerTest, ARecordCopiesItsFunctionsAndHoldsItsNode) {
  Node* node = Node::create();
  node->retain();
  int runs = 0;
  YqScheduleControl c;
  c.node = node;
  c.onPhase1 = [&](Node*) { ++runs; };
  {
    YqSchedule* s = YqSchedule::create(c);
    c.onPhase1 = nullptr;  // the held copy keeps its own
    EXPECT_TRUE(static_cast<bool>(s->getScheduleControl().onPhase1));
    EXPECT_EQ(node->getReferenceCount(), 4u);  // the pool, the test, c and the schedule's copy
    YqScheduleControl replaced;
    s->setScheduleControl(replaced);
    EXPECT_EQ(node->getReferenceCount(), 3u);
  }
  node->release();
  EXPECT_EQ(runs, 0);
}

}  // namespace
