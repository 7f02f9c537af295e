// The manager and the node's action calls: tags, lifecycle, removal during the walk.
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "tests/engine/actions/ActionTestFixture.h"

using namespace engine;
using actions_test::ActionTest;

namespace {
// A node that counts its living instances, so that a test can tell when the last reference has
// gone. The count is static and outlives a single test, so a test that reads it sets it to zero
// first.
struct Counted : Node {
  static int alive;
  static Counted* create() {
    auto* n = new Counted();
    n->init();
    n->autorelease();
    return n;
  }
  Counted() { ++alive; }
  ~Counted() override { --alive; }
};
int Counted::alive = 0;
}  // namespace

TEST_F(ActionTest, TagsFindAndStopActions) {
  Node* n = addNode();
  // Returns the action it tags, so that tagging fits inside the runAction call.
  auto tagged = [](Action* a, int tag) {
    a->setTag(tag);
    return a;
  };
  Action* first = n->runAction(tagged(MoveBy::create(1, Vec2(10, 0)), 7));
  Action* second = n->runAction(tagged(RotateBy::create(1, 90), 7));
  n->runAction(tagged(ScaleTo::create(1, 2), -1));  // -1 is a tag like any other here
  n->runAction(tagged(FadeOut::create(1), 99999));
  EXPECT_EQ(n->getActionByTag(7), first);
  EXPECT_EQ(n->getActionByTag(12345), nullptr);
  EXPECT_EQ(n->getNumberOfRunningActions(), 4u);

  n->stopActionByTag(7);  // the first one with the tag only
  EXPECT_EQ(n->getActionByTag(7), second);
  EXPECT_EQ(n->getNumberOfRunningActions(), 3u);
  // Gives tag 7 two holders again, so that stopping all of them differs from stopping the first.
  // The scale and the fade are the two left.
  n->runAction(tagged(MoveBy::create(1, Vec2(0, 10)), 7));
  n->stopAllActionsByTag(7);
  EXPECT_EQ(n->getActionByTag(7), nullptr);
  EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
  // Half a second, which leaves the surviving one-second scale on its way from 1 to 2.
  frames(30);
  EXPECT_EQ(n->getPosition(), Vec2(0, 0));  // stopped moves do not move
  EXPECT_EQ(n->getRotation(), 0);
  EXPECT_NE(n->getScale(), 1);

  // A finished action is no longer found.
  n->stopAllActions();
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  n->runAction(tagged(DelayTime::create(0.1f), 5));
  // Six frames of 1/60 s make up the 0.1 s delay, and the action must be gone by the end of the
  // frame it finishes in.
  frames(6);
  EXPECT_EQ(n->getActionByTag(5), nullptr);
}

TEST_F(ActionTest, ActionsWaitForTheNodeToRunAndPauseWhenItLeaves) {
  Node* loose = Node::create();
  // Keeps the node alive while it has no parent, both here and after each removal below.
  RefPtr<Node> keep(loose);
  loose->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
  frames(10);
  EXPECT_EQ(loose->getPosition(), Vec2(0, 0)) << "ran before the node entered";
  scene()->addChild(loose);
  // Half of the 0.5 s move, so 15 of its 30 units; the ten frames before the node entered count
  // for nothing.
  frames(15);
  EXPECT_NEAR(loose->getPositionX(), 15, 1e-3f);

  // Detached without cleanup: paused, kept, and resumed where it was on the way back in.
  loose->removeFromParentAndCleanup(false);
  frames(20);
  EXPECT_NEAR(loose->getPositionX(), 15, 1e-3f);
  EXPECT_EQ(loose->getNumberOfRunningActions(), 1u);
  scene()->addChild(loose);
  // These complete the 30 frames the move needs. Had the 20 frames spent outside the scene
  // counted, the node would have been at its end before this.
  frames(15);
  EXPECT_EQ(loose->getPositionX(), 30);

  // Removed with cleanup: gone.
  loose->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
  loose->removeFromParentAndCleanup(true);
  EXPECT_EQ(loose->getNumberOfRunningActions(), 0u);
  scene()->addChild(loose);
  // Long enough for the whole second move: had it merely been paused, the node would now stand at
  // 60.
  frames(30);
  EXPECT_EQ(loose->getPositionX(), 30);
}

TEST_F(ActionTest, AnActionMayRemoveItsOwnNode) {
  Counted::alive = 0;
  struct Case {
    std::string name;
    // Builds the action for the given node. The counter is raised by the step after the removal,
    // where the case has one.
    std::function<FiniteTimeAction*(Node*, int*)> make;
    int callsAfter;  // calls of the step after the removal (none: cleanup stops the rest)
  };
  const Case cases[] = {
      {"RemoveSelf in a sequence",
       [](Node*, int* calls) {
         return Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([calls] { ++*calls; }),
                                 nullptr);
       },
       0},
      {"a call that removes the node, inside a spawn",
       [](Node* n, int* calls) {
         return Spawn::create(MoveBy::create(1, Vec2(5, 0)),
                              Sequence::create(DelayTime::create(0.1f), CallFunc::create([n] { n->removeFromParent(); }),
                                               CallFunc::create([calls] { ++*calls; }), nullptr),
                              nullptr);
       },
       0},
      {"RemoveSelf in a forever loop",
       [](Node*, int*) {
         // The removal is the last step of a pass here, so the loop must not begin another pass on
         // the node it has just removed.
         return RepeatForever::create(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(), nullptr));
       },
       0},
      {"RemoveSelf without cleanup",
       [](Node*, int* calls) {
         // The node's actions pause once it is out of the scene, so the call can only be counted
         // if it runs in the same update as the removal.
         return Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(false),
                                 CallFunc::create([calls] { ++*calls; }), nullptr);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* n = Counted::create();
    scene()->addChild(n);
    // The actions hold its address, so they must be over before this pass of the loop ends.
    int calls = 0;
    n->runAction(c.make(n, &calls));
    n->runAction(RotateBy::create(1, 90));  // a second action of the same node in the same walk
    frames(10);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);  // n may be gone already: not touched here
    EXPECT_EQ(calls, c.callsAfter);
    frames(2);
    EXPECT_EQ(Counted::alive, c.callsAfter == 0 ? 0 : 1) << "the removed node is released once its actions end";
    // Only in the case without cleanup does the node still exist, so n may be used in this branch
    // and nowhere else after the removal.
    if (c.callsAfter) {
      // Without cleanup the node's actions are kept (paused) and keep it alive.
      EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
      // The one left is the one-second rotation, as the sequence has finished. Stopping it lets go
      // of the node, so n must not be used after the next frame.
      n->stopAllActions();
      frames(1);
      EXPECT_EQ(Counted::alive, 0);
    }
  }
}

TEST_F(ActionTest, ActionsAddedDuringTheWalkStartInTheNextFrame) {
  Node* a = addNode();
  Node* b = addNode();
  Node* c = Node::create();
  RefPtr<Node> keepC(c);
  // The call falls on frame 6, when the 0.1 s delay is over. It covers three situations: a node
  // whose turn in the walk is still to come (b), one that had no actions and was outside the scene
  // (c), and the node being walked (a).
  a->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                  b->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
                                  scene()->addChild(c);
                                  c->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
                                  a->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
                                }),
                                nullptr));
  // Ten seconds outlast the test, so b already has an entry when its move is added.
  b->runAction(DelayTime::create(10));  // b is walked after a
  frames(6);
  EXPECT_EQ(b->getPositionX(), 0);
  EXPECT_EQ(c->getPositionX(), 0);
  EXPECT_EQ(a->getPositionX(), 0);
  frames(1);
  // One frame is a thirtieth of the 0.5 s move, hence one unit of 30.
  for (Node* n : {a, b, c}) EXPECT_NEAR(n->getPositionX(), 1, 1e-4f);
  frames(29);
  for (Node* n : {a, b, c}) EXPECT_EQ(n->getPositionX(), 30);
}

TEST_F(ActionTest, StoppingFromInsideACallIsSafe) {
  Node* n = addNode();
  int after = 0;
  // The first step stops everything on its node while its own sequence is being stepped. Neither
  // the next step nor the other sequence, due on frame 3, may still raise the counter.
  n->runAction(Sequence::create(CallFunc::create([&] { n->stopAllActions(); }), CallFunc::create([&] { ++after; }),
                                nullptr));
  n->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { ++after; }), nullptr));
  frames(10);
  EXPECT_EQ(after, 0);
  // Stopping another node's actions, and its own action by tag, from within a call.
  Node* m = addNode();
  auto* loop = RepeatForever::create(RotateBy::create(0.1f, 10));
  loop->setTag(3);
  m->runAction(loop);
  // The call comes on frame 3, and the one-second delay after it would keep this sequence running
  // past the ten frames below. A count of zero therefore shows that the stop by tag worked, and
  // the same goes for the endless loop on m.
  auto* self = Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] {
                                  m->stopActionByTag(3);
                                  n->stopActionByTag(4);
                                }),
                                DelayTime::create(1), nullptr);
  self->setTag(4);
  n->runAction(self);
  frames(10);
  EXPECT_EQ(m->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CallFuncNGetsItsNode) {
  Node* n = addNode();
  // Starts as null, so the check also fails if the call never runs.
  Node* seen = nullptr;
  n->runAction(CallFuncN::create([&](Node* target) { seen = target; }));
  frames(1);
  EXPECT_EQ(seen, n);
}
