/*
 * Exercises the state, geometry and ready-made actions of framework nodes, away from touch input.
 * Most tests put nodes into a running scene, call one method and step frames until its effect is
 * due; a default frame is 1/60 s, so the frame counts follow from the action times. Many tests mix
 * framework nodes with plain engine nodes, because calls that walk down the tree treat the two
 * differently. Where ownership matters, the autorelease pool is cleared first, so that the
 * reference counts show only real holders.
 */
#include <gtest/gtest.h>

#include "engine/actions/Sequence.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/actions/ZKActionDelayTimeRandom.h"
#include "framework/actions/ZKActionHide.h"
#include "framework/actions/ZKActionSetEnabled.h"
#include "framework/actions/ZKActionSetUserTag.h"
#include "framework/actions/ZKActionSetZOrder.h"
#include "framework/actions/ZKActionShow.h"
#include "framework/actions/ZKActionStopEffect.h"
#include "framework/touch/ZKBase.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/utils/ZKUtils.h"
#include "framework/utils/ZKUtilsHooks.h"
#include "tests/framework/ZKTestNode.h"
#include "tests/support/AppFixture.h"

using engine::Color3B;
using engine::Node;
using engine::Vec2;
using framework_tests::ZKTestNode;

namespace {

class ZKBaseState : public testing_support::AppFixture {
 protected:
  // Makes a 100 x 100 node under the given parent, or under the scene when the parent is null. The
  // cast below gives both branches of the conditional the same type.
  ZKTestNode* addNode(Node* parent = nullptr, const Vec2& position = Vec2(100, 100)) {
    auto* node = ZKTestNode::create(engine::Size(100, 100), position);
    (parent ? parent : static_cast<Node*>(scene()))->addChild(node);
    return node;
  }
};

TEST_F(ZKBaseState, SavedSnapshotRoundTrip) {
  auto* node = addNode();
  node->setPosition(Vec2(10, 20));
  node->setRotation(30);
  node->setScaleX(1.5f);
  node->setScaleY(0.5f);
  node->setLocalZOrder(4);
  // Only the whole part survives the snapshot: 2.7 is saved as 2, and the restore below therefore
  // gives 2.0.
  node->setGlobalZOrder(2.7f);
  node->setVisible(false);
  node->setEnabled(false);
  node->setOpacity(100);
  node->saveCurrentProperties();
  EXPECT_EQ(node->getSavedGlobalZOrder(), 2);  // truncated

  // Every property is overwritten with another value, so a restore that did nothing would fail the
  // checks at the end.
  node->setPosition(Vec2(99, 99));
  node->setRotation(0);
  node->setScale(1);
  node->setLocalZOrder(0);
  node->setGlobalZOrder(0);
  node->setVisible(true);
  node->setEnabled(true);
  node->setOpacity(255);

  node->restoreSavedPosition();
  node->restoreSavedRotation();
  node->restoreSavedScale();
  node->restoreSavedZOrder();
  node->restoreSavedGlobalZOrder();
  node->restoreSavedVisible();
  node->restoreSavedEnabled();
  node->restoreSavedOpacity();
  EXPECT_EQ(node->getPosition(), Vec2(10, 20));
  EXPECT_EQ(node->getRotation(), 30);
  EXPECT_EQ(node->getScaleX(), 1.5f);
  EXPECT_EQ(node->getScaleY(), 0.5f);
  EXPECT_EQ(node->getLocalZOrder(), 4);
  EXPECT_EQ(node->getGlobalZOrder(), 2.0f);
  EXPECT_FALSE(node->isVisible());
  EXPECT_FALSE(node->isEnabled());
  EXPECT_EQ(node->getOpacity(), 100);
}

// Without a save, a restore goes to the built-in starting values and not to the node's own earlier
// state. The node was placed at (100, 100), yet it lands on (0, 0).
TEST_F(ZKBaseState, NeverSavedRestoresTheInitialValues) {
  auto* node = addNode();
  node->setScale(3);
  node->setOpacity(5);
  node->restoreSavedPosition();
  node->restoreSavedScale();
  node->restoreSavedOpacity();
  EXPECT_EQ(node->getPosition(), Vec2(0, 0));
  EXPECT_EQ(node->getScale(), 1);
  EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ZKBaseState, TimedRestoresRunAsActions) {
  auto* node = addNode();
  node->setPosition(Vec2(0, 0));
  node->saveCurrentPosition();
  node->setPosition(Vec2(60, 0));
  node->restoreSavedPosition(-1);  // a negative time places at once
  EXPECT_EQ(node->getPosition(), Vec2(0, 0));
  node->setPosition(Vec2(60, 0));
  // A linear move of 60 units in 0.3 s, which is 18 frames. After 9 frames it is half way, at 30,
  // and the 10 further frames carry it past the end.
  node->restoreSavedPosition(0.3f);
  EXPECT_EQ(node->getPosition(), Vec2(60, 0));
  stepFrames(9);  // 0.15 s
  EXPECT_NEAR(node->getPositionX(), 30, 1);
  stepFrames(10);
  EXPECT_EQ(node->getPosition(), Vec2(0, 0));
}

TEST_F(ZKBaseState, RestoreWithEnabledFlagsIsOneSequence) {
  auto* node = addNode();
  auto* child = addNode(node, Vec2(0, 0));
  node->saveCurrentPosition();
  node->setPosition(Vec2(300, 100));
  bool called = false;
  // The move takes 0.2 s after a wait of 0.1 s. The node is disabled at the start and enabled at
  // the end, its child along with it, and the callback runs as part of the same sequence.
  node->restoreSavedPosition(0.2f, false, true, true, 0.1f, [&] { called = true; });
  stepFrames(1);
  EXPECT_FALSE(node->isEnabled());
  EXPECT_FALSE(child->isEnabled());
  // Five frames make about 0.083 s, still short of the 0.1 s delay. The 15 that follow bring the
  // total to 0.33 s, past the full 0.3 s.
  stepFrames(4);  // still waiting out the delay
  EXPECT_EQ(node->getPosition(), Vec2(300, 100));
  stepFrames(15);
  EXPECT_EQ(node->getPosition(), Vec2(100, 100));
  EXPECT_TRUE(node->isEnabled());
  EXPECT_TRUE(child->isEnabled());
  EXPECT_TRUE(called);
}

TEST_F(ZKBaseState, EnabledStatesDownTheTree) {
  auto* root = addNode();
  auto* plain = Node::create();
  root->addChild(plain);
  auto* under = addNode(plain);  // below a plain node: not a direct framework child
  auto* child = addNode(root);
  auto* grandChild = addNode(child);
  // Goes down through framework children at every level but does not pass a plain node, so "under"
  // keeps its state.
  root->setEnabled(false, true);
  EXPECT_FALSE(child->isEnabled());
  EXPECT_FALSE(grandChild->isEnabled());
  EXPECT_TRUE(under->isEnabled());

  root->saveCurrentEnabled(true);  // every framework node below, depth first
  EXPECT_TRUE(under->getSavedEnabled());
  EXPECT_FALSE(grandChild->getSavedEnabled());
  // Overwrites the saved value of the root and its direct children. The grandchild keeps the false
  // that was saved a moment ago.
  root->setSavedEnabled(true, true);  // one level only
  EXPECT_TRUE(child->getSavedEnabled());
  EXPECT_FALSE(grandChild->getSavedEnabled());
  // Each node takes its own saved value, so the grandchild stays disabled although its parent is
  // enabled again.
  root->restoreSavedEnabled(true);
  EXPECT_TRUE(root->isEnabled());
  EXPECT_TRUE(child->isEnabled());
  EXPECT_FALSE(grandChild->isEnabled());
}

TEST_F(ZKBaseState, PressEffectLooks) {
  auto* node = addNode();
  node->setColor(Color3B(1, 2, 3));
  node->setOpacity(50);
  node->setEffect(true);
  EXPECT_EQ(node->getColor(), Color3B(166, 166, 166));
  EXPECT_EQ(node->getOpacity(), 200);
  node->setEffect(false);  // back to white and opaque, not to the earlier look
  EXPECT_EQ(node->getColor(), Color3B::WHITE);
  EXPECT_EQ(node->getOpacity(), 255);

  // Selects another pressed look, with an opacity of 180 in place of the 200 seen above.
  node->defaultClickMoveEffect();
  node->setEffect(true);
  EXPECT_EQ(node->getOpacity(), 180);
  node->noClickMoveEffect();
  EXPECT_FALSE(node->getClickEffect());
  EXPECT_FALSE(node->getMoveEffect());
  // With both switches off, this call may not even undo the look applied before, so the node stays
  // at 180.
  node->setEffect(false);
  EXPECT_EQ(node->getOpacity(), 180);  // the switches are off: nothing changes

  bool seen = false;
  node->setOnSelected([&](Node*, bool selected) { seen = selected; });
  node->setSelectedFileName("pressed.png");
  node->setIsSelected(true);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(node->isSelected());
  // The test node records picture swaps as strings. A selected file name is logged after "+|",
  // which sets it apart from the suffix swaps in the next test.
  EXPECT_EQ(node->swaps, (std::vector<std::string>{"+|pressed.png"}));
}

TEST_F(ZKBaseState, SuffixStringsAreCopies) {
  auto* node = addNode();
  {
    std::string suffix = "_sel";
    std::string tail = "2";
    node->setSelectedSpriteSuffix(suffix.c_str(), tail.c_str());
    // Changes the buffers whose pointers were handed over, and the end of the block destroys them.
    // A node that had kept the pointers would now show other text or read dead memory.
    suffix.assign("XXXX");
    tail.assign("YYYY");
  }
  node->setEffect(true);
  node->setEffect(false);
  // Pressing joins suffix and tail into "_sel2", while letting go names the suffix alone.
  EXPECT_EQ(node->swaps, (std::vector<std::string>{"+_sel2", "-_sel"}));
}

TEST_F(ZKBaseState, OpacityAndColourReachChildrenOnlyWithoutCascading) {
  auto* root = addNode();
  auto* framework = addNode(root);
  auto* frameworkGrandChild = addNode(framework);
  auto* plain = Node::create();
  root->addChild(plain);
  // Without cascading, the value has to be written into each descendant, plain nodes included.
  root->setOpacityAndChildren(90);
  root->setColorAndChildren(Color3B(9, 8, 7));
  EXPECT_EQ(framework->getOpacity(), 90);
  EXPECT_EQ(frameworkGrandChild->getOpacity(), 90);
  EXPECT_EQ(plain->getOpacity(), 90);
  EXPECT_EQ(frameworkGrandChild->getColor(), Color3B(9, 8, 7));
  EXPECT_EQ(plain->getColor(), Color3B(9, 8, 7));

  // With cascading on, the 10 stays on the root and the child keeps its earlier 90.
  root->setCascadeOpacityEnabled(true);
  root->setOpacityAndChildren(10);
  EXPECT_EQ(plain->getOpacity(), 90);
}

TEST_F(ZKBaseState, UserDataAndTheSameObjectAttachedTwice) {
  auto* node = addNode();
  EXPECT_EQ(node->getUserTag(), -1);
  node->setUserTag(2.5f);
  node->setUserString("hello");
  EXPECT_EQ(node->getUserString(), "hello");
  auto* object = Node::create();
  node->setUserRef(object);
  // Drops the reference held by the autorelease pool, so the count of 1 below belongs to the node
  // alone.
  engine::AutoreleasePool::getInstance().clear();
  EXPECT_EQ(object->getReferenceCount(), 1u);
  node->setUserRef(object);  // retain before release keeps it alive
  EXPECT_EQ(object->getReferenceCount(), 1u);
  // Null gives up the last reference, so "object" must not be used after this.
  node->setUserRef(nullptr);
}

TEST_F(ZKBaseState, FollowingRetainsTheFollowedNodeAndStops) {
  auto* parent = Node::create();
  parent->setPosition(Vec2(50, 50));
  parent->setScale(2);
  scene()->addChild(parent);
  auto* leader = addNode(parent, Vec2(10, 10));  // world (70, 70), world scale 2
  auto* follower = addNode();
  // The two flags choose what is copied besides the position: scale first, then rotation. Here
  // only the scale is followed.
  follower->followNode(leader, Vec2(5, 0), true, false);
  stepFrames(1);
  // The leader is at 50 + 10 * 2 = 70 in the world on both axes. The offset of 5 is added
  // unscaled, which gives 75 and not 80.
  EXPECT_EQ(follower->getPosition(), Vec2(75, 70));
  EXPECT_EQ(follower->getScaleX(), 2);

  // Pending autorelease references would blur the count, so they are cleared before it is taken.
  engine::AutoreleasePool::getInstance().clear();
  unsigned before = leader->getReferenceCount();
  leader->removeFromParentAndCleanup(true);  // the follow keeps it alive
  // Only the parent's reference went away. The one held by the follow remains until
  // followNode(nullptr) further down.
  EXPECT_EQ(leader->getReferenceCount(), before - 1);
  follower->setPosition(Vec2(0, 0));
  stepFrames(1);  // the leader is not running: nothing moves
  EXPECT_EQ(follower->getPosition(), Vec2(0, 0));
  follower->followNode(nullptr);
  EXPECT_EQ(follower->getFollowingNode(), nullptr);

  auto* turned = Node::create();
  turned->setRotation(30);
  scene()->addChild(turned);
  auto* spinner = addNode(turned);
  spinner->setRotationSkewX(10);
  spinner->setRotationSkewY(20);
  auto* holder = Node::create();
  holder->setRotation(5);
  scene()->addChild(holder);
  auto* copycat = addNode(holder);
  // Rotation is matched in world terms: the spinner's parents are added and the follower's own
  // parent is taken off. For the y skew that is 30 + 20 - 5 = 45.
  copycat->followNode(spinner, Vec2(), false, true);
  stepFrames(1);
  EXPECT_FLOAT_EQ(copycat->getRotationSkewX(), 35);  // 30 + 10 - 5
  EXPECT_FLOAT_EQ(copycat->getRotationSkewY(), 45);
}

TEST_F(ZKBaseState, GeometryBetweenNodeSpaces) {
  auto* a = Node::create();
  a->setPosition(Vec2(100, 0));
  a->setScale(2);
  a->setRotation(30);
  scene()->addChild(a);
  auto* b = Node::create();
  b->setPosition(Vec2(0, 200));
  b->setScale(0.5f);
  scene()->addChild(b);
  auto* node = addNode(a, Vec2(10, 0));
  node->setRotation(15);
  Vec2 world = node->getPositionWorld();
  EXPECT_TRUE(world.fuzzyEquals(a->convertToWorldSpace(Vec2(10, 0)), 1e-3f));
  Vec2 inB = node->getPositionInNode(b);
  EXPECT_TRUE(b->convertToWorldSpace(inB).fuzzyEquals(world, 1e-3f));
  // The node has scale 2 in the world and b has 0.5, so seen from b it is 2 / 0.5 = 4.
  EXPECT_TRUE(node->getScaleInNode(b).fuzzyEquals(Vec2(4, 4), 1e-5f));
  // 30 from the parent plus 15 of its own, with nothing to subtract because b is not turned.
  EXPECT_FLOAT_EQ(node->getRotationInNode(b), 45);
  auto* other = addNode(b, Vec2(0, 0));
  EXPECT_TRUE(other->getScaleFromNode(node).fuzzyEquals(Vec2(4, 4), 1e-5f));
  EXPECT_FLOAT_EQ(other->getRotationFromNode(node), 45);
  // Both nodes have different parents, so the position has to be converted into b's space for the
  // two to meet in the world.
  other->setPositionFromNode(node);
  EXPECT_TRUE(other->getPositionWorld().fuzzyEquals(world, 1e-3f));
  // In the space of b, which sits at (0, 200) with scale 0.5, this is the local position (0,
  // -400).
  other->setPositionWorld(Vec2(0, 0));
  EXPECT_TRUE(other->getPositionWorld().fuzzyEquals(Vec2(0, 0), 1e-3f));
}

TEST_F(ZKBaseState, ReadyMadeMovesDelaysAndRepeats) {
  auto* node = addNode();
  // The node jumps to the offset place and hides at once. It appears when the delay of 0.1 s is
  // over and then moves back to where it stood.
  node->runActionMoveIn(0.2f, Vec2(50, 0), 0.1f);
  EXPECT_EQ(node->getPosition(), Vec2(150, 100));
  EXPECT_FALSE(node->isVisible());
  // Seven frames are about 0.117 s, just past the delay.
  stepFrames(7);
  EXPECT_TRUE(node->isVisible());
  stepFrames(13);
  EXPECT_EQ(node->getPosition(), Vec2(100, 100));

  node->runActionMoveOut(0.2f, Vec2(0, 50), 0);
  stepFrames(13);
  // The end of the move hides the node and puts it back at its start, so a later show finds it in
  // the right place.
  EXPECT_FALSE(node->isVisible());
  EXPECT_EQ(node->getPosition(), Vec2(100, 100));  // jumped back

  int calls = 0;
  node->runActionRepeat(0.1f, 3, [&] { ++calls; });
  // Three repeats are done after 18 frames. The 12 frames left over would reveal a fourth call.
  stepFrames(30);
  EXPECT_EQ(calls, 3);
  int forever = 0;
  node->runActionRepeatForever(0.1f, [&] { ++forever; });
  // Five repeats need 30 frames, and the extra frame absorbs rounding in the summed times.
  stepFrames(31);
  EXPECT_EQ(forever, 5);
  // An endless repeat does not finish by itself, so it is stopped before the next actions are
  // timed.
  node->stopAllActions();
  bool delayed = false;
  node->runActionDelay(0.05f, [&] { delayed = true; });
  stepFrames(4);
  EXPECT_TRUE(delayed);
  node->runActionDelayRemoveSelf(0.1f);
  stepFrames(7);
  EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(ZKBaseState, FadeOutOnANonCascadingLayerFollowsTheDepth) {
  auto* layer = ZKLayer::create();
  // With cascading off, the layer's own opacity does not reach its children, so the fade has to
  // act on them one by one.
  layer->setCascadeOpacityEnabled(false);
  scene()->addChild(layer);
  auto* framework = addNode(layer);
  auto* plain = Node::create();
  layer->addChild(plain);
  // The depth of 0 decides whether framework children are hidden at the end or merely faded. The
  // layer itself and its plain child are hidden either way.
  layer->runActionFadeOut(0.5f, 0, true, 0, false);
  stepFrames(40);
  EXPECT_TRUE(layer->isVisible() == false);
  EXPECT_TRUE(framework->isVisible());  // depth 0: faded but shown
  EXPECT_EQ(framework->getOpacity(), 0);
  EXPECT_FALSE(plain->isVisible());
  EXPECT_EQ(plain->getOpacity(), 0);

  layer->setVisible(true);
  // The fade below takes its end value from here for a framework node. A plain child has no saved
  // opacity and goes to full.
  framework->setSavedOpacity(120);
  layer->runActionFadeInSavedOpacity(0.2f, 0, true, 1, false);
  stepFrames(20);
  EXPECT_EQ(framework->getOpacity(), 120);
  EXPECT_EQ(plain->getOpacity(), 255);  // a plain child reads -2 as 255
}

TEST_F(ZKBaseState, FadeInOnANodeStartsFromZero) {
  auto* node = addNode();
  node->setOpacity(77);
  node->setVisible(false);
  // The current 77 has to be read before the node is set to 0, since it is the value the fade ends
  // on.
  node->runActionFadeInCurrentOpacity(0.2f, 0, true, 0, false);
  EXPECT_EQ(node->getOpacity(), 0);
  stepFrames(20);
  EXPECT_TRUE(node->isVisible());
  EXPECT_EQ(node->getOpacity(), 77);
  // The plain variant ignores the current opacity and always ends on 255.
  node->runActionFadeIn(0.1f);
  EXPECT_EQ(node->getOpacity(), 0);
  stepFrames(10);
  EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ZKBaseState, InstantActionsActOnTheirNodeOrTarget) {
  auto* a = addNode();
  auto* b = addNode();
  // The hide action was given its own node and acts on a. The other three have none and act on b,
  // which runs them. All four are instant, so one frame completes the sequence.
  b->runAction(engine::Sequence::create({ZKActionHide::create(a), ZKActionSetZOrder::create(7),
                                         ZKActionSetUserTag::create(3.5f), ZKActionSetEnabled::create(false, false)}));
  stepFrames(1);
  EXPECT_FALSE(a->isVisible());
  EXPECT_TRUE(b->isVisible());
  EXPECT_EQ(b->getLocalZOrder(), 7);
  EXPECT_EQ(b->getUserTag(), 3.5f);
  EXPECT_FALSE(b->isEnabled());
  b->runAction(ZKActionShow::create(a));
  stepFrames(1);
  EXPECT_TRUE(a->isVisible());

  auto* plain = Node::create();
  scene()->addChild(plain);
  plain->runAction(engine::Sequence::create({ZKActionSetEnabled::create(false, true), ZKActionSetUserTag::create(1)}));
  stepFrames(1);  // nothing to do on a plain node, and no crash

  std::vector<unsigned> stopped;
  ZKUtilsHooks hooks;
  // The hook takes the place of the real call and records the id, so the action can be checked
  // without sound.
  hooks.stopEffect = [&](unsigned id) { stopped.push_back(id); };
  ZKUtilsHooks::install(hooks);
  plain->runAction(ZKActionStopEffect::create(12));
  stepFrames(1);
  EXPECT_EQ(stopped, (std::vector<unsigned>{12}));
  // The installed hook refers to the local vector "stopped". Left in place, it would outlive that
  // vector and touch dead memory on a later call.
  ZKUtilsHooks::reset();
}

TEST_F(ZKBaseState, ShowAndHideActionsRetainTheirNode) {
  auto* a = addNode();
  auto* b = addNode();
  // Leaves only the scene's reference on a, so that the one added by the action stands out.
  engine::AutoreleasePool::getInstance().clear();
  unsigned before = a->getReferenceCount();
  b->runAction(engine::Sequence::create({engine::DelayTime::create(0.1f), ZKActionHide::create(a)}));
  EXPECT_EQ(a->getReferenceCount(), before + 1);
  a->removeFromParentAndCleanup(true);  // alive in the action alone
  EXPECT_EQ(a->getReferenceCount(), 1u);
  stepFrames(3);
  // Taken while the action still waits, at about 0.05 s. Without it the node would be destroyed
  // when the action finishes, and the checks below could not read it.
  engine::RefPtr<Node> watch(a);
  stepFrames(7);
  EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(a->getReferenceCount(), 1u);  // the finished action let go
}

TEST_F(ZKBaseState, RandomDelayDrawsAFreshTimeEachRepetition) {
  // Equal bounds leave a single possible value, which makes the duration predictable.
  auto* fixed = ZKActionDelayTimeRandom::create(1.0f, 1.0f);
  EXPECT_FLOAT_EQ(fixed->getDuration(), 1.0f);
  // A fixed seed for the drand48 family, so that draws from it repeat from run to run.
  srand48(3);
  auto* node = addNode();
  std::vector<float> starts;
  float now = 0;
  // Sums the frame times into a clock, which the callback below reads to note when each wait
  // ended.
  node->schedule([&](float dt) { now += dt; }, "clock");
  node->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {ZKActionDelayTimeRandom::create(0.5f, 2.0f), engine::CallFunc::create([&] { starts.push_back(now); })})));
  // Twelve seconds. Even at close to 2 s a wait, this leaves room for the five starts required
  // below.
  stepFrames(60 * 12);
  ASSERT_GE(starts.size(), 5u);
  std::vector<float> waits;
  // The gap between two neighbouring starts is one wait. The first start has no predecessor and
  // gives no gap.
  for (size_t i = 1; i < starts.size(); ++i) waits.push_back(starts[i] - starts[i - 1]);
  for (float w : waits) {
    // A wait can only end on a frame, so the bounds are widened by 0.02 s, a little more than one
    // frame.
    EXPECT_GE(w, 0.5f - 0.02f);
    EXPECT_LT(w, 2.0f + 0.02f);
  }
  bool allSame = true;
  // If the time were drawn only once, at creation, all gaps would agree to within a frame.
  for (float w : waits) allSame = allSame && std::fabs(w - waits[0]) < 0.02f;
  EXPECT_FALSE(allSame);
}

}  // namespace
