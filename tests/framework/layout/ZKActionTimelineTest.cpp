// Timeline animations of newer-format layouts: playing by name and range, pruning, targets,
// relative paths, callbacks, looping, and inner-action frames of nested layouts.
#include <gtest/gtest.h>

#include "engine/actions/DelayTime.h"
#include "engine/timeline/EventFrame.h"
#include "engine/timeline/Frame.h"
#include "engine/timeline/PositionFrame.h"
#include "engine/timeline/Timeline.h"
#include "framework/layout/ZKActionTimeline.h"
#include "framework/layout/ZKLayerJson2x.h"
#include "tests/framework/layout/LayoutFixture.h"

namespace layout_tests {
namespace {

using engine::Node;
using engine::Vec2;

// Plays timeline animations on loaded layouts, steps the scene by frames and checks where the
// nodes are and which actions still run. The fixture loads a fresh v2_anim.json for each test and
// finds two of its nodes. A play call returns a clone of the layout's own timeline, and that clone
// is what runs, gets pruned or is bound to another node, while the original stays a pattern. The
// tests at the end use v2_inner.json, where an outer timeline starts the animations of nested
// layouts.
class ZKActionTimelineTest : public LayoutFixture {
 protected:
  void SetUp() override {
    LayoutFixture::SetUp();
    layout = load<ZKLayerJson2x>("layout/v2_anim.json");
    // A fatal failure in SetUp keeps the test body from running, so the tests can use `layout`
    // without checking it.
    ASSERT_TRUE(layout);
    mover = layout->getSubNode("mover");
    late = layout->getSubNode("late");
  }
  // Finds the nth timeline, from zero, with this action tag, or null when there are too few.
  // `nth--` runs only when the tag matches, so timelines with other tags are not counted.
  static const engine::Timeline* timelineOf(ZKActionTimeline* action, int actionTag, size_t nth = 0) {
    for (engine::Timeline* t : action->getTimelines())
      if (t->getActionTag() == actionTag && nth-- == 0) return t;
    return nullptr;
  }

  ZKLayerJson2x* layout = nullptr;
  Node* mover = nullptr;
  Node* late = nullptr;
};

TEST_F(ZKActionTimelineTest, LoadingShowsFrameZeroWithoutPlaying) {
  ZKActionTimeline* pattern = layout->getActionTimeline();
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern->getTag(), ZKLayerJson::kTimelineActionTag);
  EXPECT_FALSE(pattern->isPlaying());
  EXPECT_EQ(mover->getPosition(), Vec2(0, 0));
  EXPECT_EQ(late->getPosition(), Vec2(450, 0));  // before its first key a timeline shows that key
  // Frame 0 was put on the nodes directly; no action is left running for it.
  EXPECT_EQ(layout->getNumberOfRunningActions(), 0u);
  // The plain node is bound through the action tag kept in its user data.
  EXPECT_EQ(timelineOf(pattern, 9)->getNode(), layout->getSubNode("plain"));
}

// Lengths are frames over 60: "open" covers 10 to 40, so 30 frames or 0.5 s, and a null or empty
// name means the whole 60 frames. An unknown name gives 0.
TEST_F(ZKActionTimelineTest, DurationsOfRanges) {
  EXPECT_FLOAT_EQ(layout->getAnimationDuration("open"), 0.5f);
  EXPECT_FLOAT_EQ(layout->getAnimationDuration("idle"), 20.0f / 60);
  EXPECT_FLOAT_EQ(layout->getAnimationDuration(nullptr), 1.0f);
  EXPECT_FLOAT_EQ(layout->getAnimationDuration(""), 1.0f);
  EXPECT_EQ(layout->getAnimationDuration("nope"), 0.0f);
  // The speed set on the pattern counts too: at double speed the 30 frames take 0.25 s.
  layout->getActionTimeline()->setTimeSpeed(2.0f);
  EXPECT_FLOAT_EQ(layout->getAnimationDuration("open"), 0.25f);
}

TEST_F(ZKActionTimelineTest, NamedRangePlaysForHalfASecondAndEnds) {
  int lastFrames = 0;
  // The callback gets the clone while it is being set up, which is the place to hang handlers on
  // it. It captures by reference, so the counter must outlive the play.
  ZKActionTimeline* clone = layout->playAnimation("open", true, false, nullptr, [&](ZKActionTimeline* action) {
    action->setLastFrameCallFunc([&] { ++lastFrames; });
  });
  ASSERT_TRUE(clone);
  EXPECT_NE(clone, layout->getActionTimeline());  // the pattern is never run
  EXPECT_EQ(clone->getTag(), ZKLayerJson::kTimelineActionTag);
  // The start frame shows at once, before any step. The mover goes 10 units a frame, so frame 10
  // is 100, frame 30 is 300 and frame 40 is 400.
  EXPECT_EQ(mover->getPosition(), Vec2(100, 0));  // frame 10
  stepFrames(20);                                 // frame 30
  EXPECT_FLOAT_EQ(mover->getPositionX(), 300);
  EXPECT_FALSE(clone->isDone());
  stepFrames(10);  // 30 frames at speed 1: 0.5 s
  EXPECT_EQ(lastFrames, 1);
  EXPECT_FLOAT_EQ(mover->getPositionX(), 400);
  EXPECT_EQ(layout->getSubNode("fader")->getOpacity(), 55);
  // The range has reached its end, but the finished action leaves the list only with the next
  // step.
  stepFrames(1);
  EXPECT_EQ(layout->getNumberOfRunningActions(), 0u);  // done: the manager dropped it
  // Half a second more shows that the callback does not come again after the end.
  stepFrames(30);
  EXPECT_EQ(lastFrames, 1);
}

TEST_F(ZKActionTimelineTest, LoopingRangeCallsBackAtEveryPass) {
  int lastFrames = 0;
  std::vector<std::string> events;
  layout->playAnimation("open", true, true, nullptr, [&](ZKActionTimeline* action) {
    action->setLastFrameCallFunc([&] { ++lastFrames; });
    action->setFrameEventCallFunc([&](engine::Frame* frame) {
      // The cast holds because the frames handed to this callback are event frames.
      events.push_back(static_cast<engine::EventFrame*>(frame)->getEvent());
    });
  });
  // 90 frames are three passes of the 30-frame range, so three last frames and three "half"
  // events.
  stepFrames(90);
  EXPECT_EQ(lastFrames, 3);
  EXPECT_EQ(events, (std::vector<std::string>{"half", "half", "half"}));
  EXPECT_EQ(layout->getNumberOfRunningActions(), 1u);
  layout->stopAllAnimation();
  EXPECT_EQ(layout->getNumberOfRunningActions(), 0u);
}

TEST_F(ZKActionTimelineTest, WholeTimelineAndUnknownNames) {
  bool called = false;
  ZKActionTimeline* all = layout->playAnimation(nullptr, true, false, nullptr, [&](ZKActionTimeline*) { called = true; });
  ASSERT_TRUE(all);
  EXPECT_FALSE(called);  // the whole-timeline form of playAnimation calls no callback
  stepFrames(60);
  EXPECT_FLOAT_EQ(mover->getPositionX(), 600);
  EXPECT_EQ(late->getPosition(), Vec2(550, 0));

  // playAllAnimation covers the same frames but does call the callback. The mover is back at 0
  // because the play starts again from the first frame.
  ZKActionTimeline* viaAll = layout->playAllAnimation(true, false, nullptr, [&](ZKActionTimeline*) { called = true; });
  EXPECT_TRUE(called);
  EXPECT_EQ(mover->getPosition(), Vec2(0, 0));
  EXPECT_EQ(viaAll->getEndFrame(), 60);

  // An unknown name binds and runs the clone but plays nothing.
  ZKActionTimeline* nothing = layout->playAnimation("nope", true, false);
  // A non-null result therefore does not mean that something plays; a caller has to ask isPlaying.
  ASSERT_TRUE(nothing);
  EXPECT_FALSE(nothing->isPlaying());
  stepFrames(5);
  EXPECT_EQ(mover->getPosition(), Vec2(0, 0));
}

TEST_F(ZKActionTimelineTest, OnlyFormsLeaveOtherNodesAlone) {
  // (1, 1) is on none of the node's keys, so any write by the animation would show.
  late->setPosition(1, 1);
  layout->playAnimationOnly("open", true, false);
  // 30 frames for the range and one for the finished action to go.
  stepFrames(31);
  EXPECT_EQ(late->getPosition(), Vec2(1, 1));  // its keys lie wholly outside 10..40
  EXPECT_FLOAT_EQ(mover->getPositionX(), 400);

  late->setPosition(1, 1);
  layout->playAnimation("open", true, false);
  EXPECT_EQ(late->getPosition(), Vec2(450, 0));  // the full form moves it to its value at frame 10
}

// The two short forms prune differently. playAnimationOnly drops a timeline with no key in the
// range but keeps every frame of the others; playAnimationFramesOnly also drops the single frames
// outside it.
TEST_F(ZKActionTimelineTest, PruningKeepsTimelinesOrFramesInTheRange) {
  ZKActionTimeline* only = layout->playAnimationOnly("open", true, false);
  ASSERT_TRUE(only);
  EXPECT_EQ(timelineOf(only, 6), nullptr);
  ASSERT_TRUE(timelineOf(only, 5));
  EXPECT_EQ(timelineOf(only, 5)->getFrames().size(), 3u);  // frames 0, 20, 60 all kept
  // Four of the five are left; only "late", with tag 6, is gone.
  EXPECT_EQ(only->getTimelines().size(), 4u);

  ZKActionTimeline* framesOnly = layout->playAnimationFramesOnly("open", true, false);
  ASSERT_TRUE(framesOnly);
  ASSERT_TRUE(timelineOf(framesOnly, 5));
  ASSERT_EQ(timelineOf(framesOnly, 5)->getFrames().size(), 1u);  // only frame 20
  EXPECT_EQ(timelineOf(framesOnly, 5)->getFrames()[0]->getFrameIndex(), 20);
  // The end of the range belongs to it, which is why a key at exactly 40 survives.
  EXPECT_EQ(timelineOf(framesOnly, 8)->getFrames().size(), 1u);  // 0 and 40: 40 stays
  // The layout's own timeline is the untouched pattern.
  EXPECT_EQ(layout->getActionTimeline()->getTimelines().size(), 5u);
  EXPECT_EQ(timelineOf(layout->getActionTimeline(), 5)->getFrames().size(), 3u);
}

TEST_F(ZKActionTimelineTest, StopFlagAndPlaysSideBySide) {
  // With the stop flag off, each play adds another clone to the layout.
  layout->playAnimation("open", false, true);
  layout->playAnimation("open", false, true);
  EXPECT_EQ(layout->getNumberOfRunningActions(), 2u);
  // This delay has nothing to do with the timeline, and the stop flag below ends it all the same.
  mover->runAction(engine::DelayTime::create(10));
  EXPECT_EQ(mover->getNumberOfRunningActions(), 1u);
  // With the flag on, both earlier clones stop before the new one starts, so one is left.
  layout->playAnimation("open", true, true);
  EXPECT_EQ(layout->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(mover->getNumberOfRunningActions(), 0u);  // animated nodes stop all their actions
}

// With a target, the clone runs on that node instead of the layout, and each timeline is bound to
// it whatever node it was made for.
TEST_F(ZKActionTimelineTest, TargetNodeRunsTheCloneAndTakesEveryTimeline) {
  Node* target = Node::create();
  layout->addChild(target);
  ZKActionTimeline* clone = layout->playAnimation("open", true, false, target);
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->getAnimationTarget(), target);
  EXPECT_EQ(target->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(layout->getNumberOfRunningActions(), 0u);
  for (engine::Timeline* t : clone->getTimelines()) EXPECT_EQ(t->getNode(), target);
  layout->stopAllAnimation();  // does not reach clones run by other nodes
  EXPECT_EQ(target->getNumberOfRunningActions(), 1u);
}

TEST_F(ZKActionTimelineTest, RelativePlayOffsetsThePathByTheTargetsPosition) {
  Node* target = Node::create();
  target->setPosition(100, 50);
  layout->addChild(target);
  // Gives the target an action of its own, so that there is something for the stop flag to stop.
  target->runAction(layout->getActionTimeline()->clone());
  ZKActionTimeline* clone = layout->playAnimationRelative(target, nullptr, true, false);
  ASSERT_TRUE(clone);
  EXPECT_EQ(target->getNumberOfRunningActions(), 1u);  // the stop flag stopped the target's own
  // Every position timeline drives the target; "late" (the second) is applied last.
  EXPECT_EQ(target->getPosition(), Vec2(550, 50));
  ZKActionTimeline* named = layout->playAnimationRelative(target, "open", true, false);
  ASSERT_TRUE(named);
  // Named: frames outside the range are dropped, so only mover's frame 20 remains.
  EXPECT_EQ(target->getPosition(), Vec2(750, 50));
  // Without a target there is no position to start from, and nothing is played.
  EXPECT_EQ(layout->playAnimationRelative(nullptr, "open", true, false), nullptr);
}

TEST_F(ZKActionTimelineTest, CustomEasingComesFromEasingData) {
  const engine::Timeline* scale = timelineOf(layout->getActionTimeline(), 9);
  ASSERT_TRUE(scale);
  const engine::Frame* last = scale->getFrames().at(1);
  // Type -1 goes with easing points of the frame's own, kept as flat X, Y pairs: four points make
  // eight numbers.
  EXPECT_EQ(last->getTweenType(), -1);
  EXPECT_EQ(last->getEasingParams(), (std::vector<float>{0, 0, 0.3f, 0.1f, 0.7f, 0.9f, 1, 1}));
  EXPECT_EQ(scale->getFrames().at(0)->getTweenType(), 0);
}

// These helpers change the keys of a clone, so the pattern and later plays keep the loaded
// positions.
TEST_F(ZKActionTimelineTest, KeyframePositionHelpers) {
  ZKActionTimeline* clone = layout->getActionTimeline()->clone();
  clone->gotoFrame(layout, 0);
  EXPECT_EQ(clone->getAnimationTarget(), nullptr);
  // The offset is added to the keys of the named node alone: the mover's (200, 0) becomes (201, 2)
  // while "late" stays at (450, 0).
  clone->setPositionFrameOffset("mover", Vec2(1, 2));
  auto x = [&](int tag, size_t frame) {
    // The cast is valid for tags 5 and 6, the mover and "late", whose timelines hold position
    // frames.
    return static_cast<engine::PositionFrame*>(timelineOf(clone, tag)->getFrames().at(frame))->getPosition();
  };
  EXPECT_EQ(x(5, 1), Vec2(201, 2));
  EXPECT_EQ(x(6, 0), Vec2(450, 0));
  // Without a node name the call sets the key at that index in both position timelines.
  clone->setKeyframePosition(1, Vec2(7, 7));
  EXPECT_EQ(x(5, 1), Vec2(7, 7));
  EXPECT_EQ(x(6, 1), Vec2(7, 7));
  clone->setLastKeyframePosition(Vec2(9, 9));
  // The last key is found per timeline; the mover has three, so it is at index 2.
  EXPECT_EQ(x(5, 2), Vec2(9, 9));
  late->setPosition(3, 4);
  // Takes no position: the first key gets the place where its node stands now.
  clone->setFirstKeyframePosition();
  EXPECT_EQ(x(6, 0), Vec2(3, 4));
}

TEST(ZKActionTimeline, ADurationBelowOneFrameMeansNoTimeline) {
  LayoutDocument2x::Animation animation;
  // One timeline is added so that the null can only come from the duration.
  animation.timelines.emplace_back();
  for (int duration : {0, -5}) {
    animation.duration = duration;
    EXPECT_EQ(ZKActionTimeline::createActionTimeline(animation), nullptr) << duration;
  }
  animation.duration = 1;
  EXPECT_NE(ZKActionTimeline::createActionTimeline(animation), nullptr);
  // This test runs without the app fixture, so it empties the pool itself to release the timeline
  // just made.
  engine::AutoreleasePool::getInstance().clear();
}

class ZKInnerActionFrameTest : public LayoutFixture {};

TEST_F(ZKInnerActionFrameTest, InnerLoopIsCutAtTheOuterEndAndNeverPilesUp) {
  auto* outer = load<ZKLayerJson2x>("layout/v2_inner.json");
  ASSERT_TRUE(outer);
  ZKLayerJson* inner = outer->getSubLayerJson("inner");
  ASSERT_TRUE(inner);
  outer->playAllAnimation(true, true);
  // One frame short of the key, nothing may have started yet.
  stepFrames(29);
  EXPECT_EQ(inner->getNumberOfRunningActions(), 0u);
  stepFrames(1);  // frame 30: the nested animation starts
  ASSERT_EQ(inner->getNumberOfRunningActions(), 1u);
  auto* clone = dynamic_cast<ZKActionTimeline*>(inner->getActionByTag(ZKLayerJson::kTimelineActionTag));
  ASSERT_TRUE(clone);
  EXPECT_NE(clone, inner->getActionTimeline());
  EXPECT_TRUE(clone->isLoop());
  EXPECT_EQ(clone->getStartFrame(), 0);
  EXPECT_EQ(clone->getEndFrame(), 20);  // 0..40 cut to the 20 frames left of the outer 50
  // Each outer loop passes frame 30 again: the clone started before is stopped first.
  for (int loop = 0; loop < 4; ++loop) {
    // 50 frames are one full outer loop, so each turn ends on frame 30 again, just after the
    // nested animation was restarted.
    stepFrames(50);
    EXPECT_EQ(inner->getNumberOfRunningActions(), 1u) << loop;
  }
  // The first clone was stopped and may be gone, so its pointer is only compared, never followed.
  EXPECT_NE(inner->getActionByTag(ZKLayerJson::kTimelineActionTag), clone);
}

// Two nested layouts show the other modes: "still" holds a single frame and "once" plays a named
// range one time.
TEST_F(ZKInnerActionFrameTest, NamedSinglePassAndStillFrame) {
  auto* outer = load<ZKLayerJson2x>("layout/v2_inner.json");
  ASSERT_TRUE(outer);
  ZKLayerJson* once = outer->getSubLayerJson("once");
  ZKLayerJson* still = outer->getSubLayerJson("still");
  outer->playAllAnimation(true, false);
  stepFrames(5);
  auto* shown = dynamic_cast<ZKActionTimeline*>(still->getActionByTag(ZKLayerJson::kTimelineActionTag));
  ASSERT_TRUE(shown);
  // The action stays on the node although it does not play; it only shows frame 12, where the
  // spinner, at 10 units a frame, is at 120.
  EXPECT_FALSE(shown->isPlaying());
  EXPECT_EQ(shown->getCurrentFrame(), 12);
  EXPECT_FLOAT_EQ(still->getSubNode("spinner")->getPositionX(), 120);
  stepFrames(5);  // frame 10: "spin" (5..15) once
  auto* spin = dynamic_cast<ZKActionTimeline*>(once->getActionByTag(ZKLayerJson::kTimelineActionTag));
  ASSERT_TRUE(spin);
  EXPECT_FALSE(spin->isLoop());
  EXPECT_EQ(spin->getStartFrame(), 5);
  EXPECT_EQ(spin->getEndFrame(), 15);
  // Ten frames from 5 to 15 and one for the finished action to go; the spinner stays at 150, its
  // place on frame 15.
  stepFrames(11);
  EXPECT_FLOAT_EQ(once->getSubNode("spinner")->getPositionX(), 150);
  EXPECT_EQ(once->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace layout_tests
