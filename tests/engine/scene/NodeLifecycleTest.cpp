/*
 * Checks which lifecycle notifications nodes receive as they enter, leave and detach, and what
 * becomes of their actions and timers meanwhile. Recording nodes append to a journal owned by the
 * fixture, while other nodes bump plain counters. A test changes the tree or steps frames, then
 * compares the joined journal or the counters with exact values, so both order and number of calls
 * matter.
 */
#include <gtest/gtest.h>

#include "engine/actions/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "tests/engine/scene/RecordingNode.h"
#include "tests/support/AppFixture.h"

using namespace engine;
using namespace scene_test;

namespace {

class NodeLifecycleTest : public testing_support::AppFixture {
 protected:
  Journal j;  // outlives the nodes that TearDown releases
};

TEST_F(NodeLifecycleTest, AddingToARunningSceneEntersParentThenChildren) {
  auto* parent = RecordingNode::create(&j, "p");
  auto* child = RecordingNode::create(&j, "c");
  parent->addChild(child);
  EXPECT_TRUE(j.empty());
  scene()->addChild(parent);
  // The running scene's transition is long over, so the newcomers hear it finish at once.
  EXPECT_EQ(join(j), "p.onEnter c.onEnter p.didFinish c.didFinish");
  EXPECT_TRUE(parent->isRunning());
  EXPECT_TRUE(child->isRunning());
  EXPECT_TRUE(child->isTransitionFinished());

  j.clear();
  parent->removeFromParent();
  // Newly created nodes are still held by the autorelease pool, so the destroyed entries appear
  // only once it is cleared.
  AutoreleasePool::getInstance().clear();
  EXPECT_EQ(join(j), "p.exitStart c.exitStart p.onExit c.onExit p.cleanup c.cleanup p.destroyed c.destroyed");
}

TEST_F(NodeLifecycleTest, DetachWithoutCleanupKeepsActionsAndTimersPaused) {
  int steps = 0, fired = 0;
  // This reference keeps the node alive while it is out of the tree and frames are being stepped.
  RefPtr<Node> n(Node::create());
  n->runAction(CountingAction::create(10, &steps));
  n->schedule([&](float) { ++fired; }, "tick");
  stepFrames(3);
  EXPECT_EQ(steps, 0) << "nothing runs before the node enters";
  EXPECT_EQ(fired, 0);

  scene()->addChild(n.get());
  stepFrames(3);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(fired, 3);

  n->removeFromParentAndCleanup(false);
  stepFrames(3);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  EXPECT_TRUE(n->isScheduled("tick"));

  scene()->addChild(n.get());
  stepFrames(1);
  // Going from 3 to 4 shows that the kept work carries on: the detached frames are not caught up
  // and nothing starts over.
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(fired, 4);

  n->removeFromParentAndCleanup(true);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(n->isScheduled("tick"));
}

TEST_F(NodeLifecycleTest, PauseAndResumeHoldTimersUpdatesAndActions) {
  struct Updating : Node {
    int updates = 0;
    void update(float) override { ++updates; }
  };
  auto* n = new Updating();
  n->autorelease();
  int steps = 0;
  scene()->addChild(n);
  n->scheduleUpdate();
  n->runAction(CountingAction::create(10, &steps));
  stepFrames(2);
  EXPECT_EQ(n->updates, 2);
  EXPECT_EQ(steps, 2);
  n->pause();
  stepFrames(5);
  EXPECT_EQ(n->updates, 2);
  EXPECT_EQ(steps, 2);
  n->resume();
  stepFrames(1);
  EXPECT_EQ(n->updates, 3);
  EXPECT_EQ(steps, 3);
}

TEST_F(NodeLifecycleTest, ChildAddedDuringOnEnterIsEnteredOnce) {
  struct Builder : RecordingNode {
    Journal* j = nullptr;
    void onEnter() override {
      RecordingNode::onEnter();
      // A second late.onEnter in the journal would mean that both addChild() and the parent's pass
      // over its children had entered the node. The builder's own _journal stays null, so only the
      // late child writes.
      addChild(RecordingNode::create(j, "late"));
    }
  };
  auto* b = new Builder();
  b->j = &j;
  b->setName("b");
  b->autorelease();
  scene()->addChild(b);
  EXPECT_EQ(join(j), "late.onEnter late.didFinish");
}

TEST_F(NodeLifecycleTest, NodeRemovingItselfInOnExitIsExitedOnce) {
  struct SelfRemover : RecordingNode {
    void onExit() override {
      RecordingNode::onExit();
      // Shrinks the parent's child list while the parent is still passing its exit down to that
      // list.
      removeFromParent();
    }
  };
  RefPtr<RecordingNode> parent(RecordingNode::create(&j, "p"));
  auto* child = new SelfRemover();
  // create() would build a plain RecordingNode, so its steps are done by hand here, without
  // handing over a journal.
  child->init();
  child->setName("c");
  child->autorelease();
  parent->addChild(child);
  scene()->addChild(parent.get());
  j.clear();
  parent->removeFromParent();
  stepFrames(1);
  EXPECT_EQ(parent->getChildrenCount(), 0u);
  EXPECT_EQ(join(j), "p.exitStart p.onExit p.cleanup");
  parent->forget();
}

}  // namespace
