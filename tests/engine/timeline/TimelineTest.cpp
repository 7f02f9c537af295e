// The timeline action: key frames sampled by frame, easing, loops, named ranges, callbacks,
// events and clones. One step of 1/60 s is one frame.
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Tween.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/timeline/ActionTimeline.h"
#include "engine/timeline/AlphaFrame.h"
#include "engine/timeline/AnchorPointFrame.h"
#include "engine/timeline/ColorFrame.h"
#include "engine/timeline/EventFrame.h"
#include "engine/timeline/InnerActionFrame.h"
#include "engine/timeline/PositionFrame.h"
#include "engine/timeline/RotationSkewFrame.h"
#include "engine/timeline/ScaleFrame.h"
#include "engine/timeline/TextureFrame.h"
#include "engine/timeline/Timeline.h"
#include "engine/timeline/VisibleFrame.h"
#include "engine/timeline/ZOrderFrame.h"
#include "tests/support/AppFixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
namespace tf = engine::tweenfunc;

namespace {

// The tween type and easing parameters of a key shape the way from it to the next key, so tests
// set them on the first key of a pair.
PositionFrame* positionKey(int index, Vec2 p, int tweenType = tf::Linear, std::vector<float> params = {}) {
  auto* f = PositionFrame::create();
  f->setFrameIndex(index);
  f->setPosition(p);
  f->setTweenType(tweenType);
  f->setEasingParams(params);
  return f;
}

EventFrame* eventKey(int index, const std::string& name) {
  auto* f = EventFrame::create();
  f->setFrameIndex(index);
  f->setEvent(name);
  return f;
}

// Callers list the keys in ascending frame order. Two keys may share a frame, as the event tests
// do.
Timeline* timelineOf(int tag, std::vector<Frame*> frames) {
  auto* t = Timeline::create();
  t->setActionTag(tag);
  for (Frame* f : frames) t->addFrame(f);
  return t;
}

// Gives each test a small tree, scene > root > child. Actions run on root, and their timelines
// find child through its tag, so a timeline made with tag 5 moves child while root stays put.
class TimelineTest : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    // The base class has to run first, since the scene that root is added to comes from it.
    AppFixture::SetUp();
    root = Node::create();
    scene()->addChild(root);
    child = Node::create();
    child->setTag(5);
    root->addChild(child);
  }
  // A timeline action of `duration` frames with the given timelines, run on `root`.
  ActionTimeline* run(int duration, std::vector<Timeline*> timelines) {
    auto* a = ActionTimeline::create();
    a->setDuration(duration);
    // Timelines go in before runAction, because running on root is what ties them to the nodes
    // below it. The caller still has to start playback with play or one of the goto calls.
    for (Timeline* t : timelines) a->addTimeline(t);
    root->runAction(a);
    return a;
  }
  Node* root = nullptr;
  Node* child = nullptr;  // action tag 5 (its node tag)
};

}  // namespace

TEST_F(TimelineTest, PositionKeysAreSampledFrameByFrame) {
  // The last key is at 60 but the action lasts 80 frames, which leaves room to check that the
  // final position holds.
  auto* a = run(80, {timelineOf(5, {positionKey(0, {0, 0}), positionKey(20, {100, 0}), positionKey(60, {100, 200})})});
  a->gotoFrameAndPlay(0, 80, false);
  struct Sample {
    int frame;
    Vec2 position;
  };
  // Samples name absolute frames, so only the difference is stepped. The first one steps by 0 and
  // thus checks that gotoFrameAndPlay shows its start frame at once.
  int at = 0;
  // Between keys the share of the way is linear: frame 59 is (59 - 20) / 40 = 0.975 of the way
  // from y = 0 to 200, which is 195.
  for (Sample s : {Sample{0, {0, 0}}, Sample{10, {50, 0}}, Sample{20, {100, 0}}, Sample{40, {100, 100}},
                   Sample{59, {100, 195}}, Sample{60, {100, 200}}, Sample{75, {100, 200}}}) {
    stepFrames(s.frame - at);
    at = s.frame;
    EXPECT_EQ(a->getCurrentFrame(), s.frame);
    EXPECT_TRUE(child->getPosition().fuzzyEquals(s.position, 1e-3f))
        << "frame " << s.frame << ": " << child->getPositionX() << "," << child->getPositionY();
  }
}

TEST_F(TimelineTest, AheadOfTheFirstKeyTheFirstShowsAfterTheLastTheLast) {
  auto* a = run(50, {timelineOf(5, {positionKey(10, {1, 1}), positionKey(30, {3, 3})})});
  struct Case {
    int frame;
    Vec2 position;
  };
  // Frame 20 is halfway from 10 to 30, hence (2, 2). The final case jumps back from 50 to 0, so
  // the key search must also work backwards and not only move on from the last key found.
  for (Case c : {Case{0, {1, 1}}, Case{5, {1, 1}}, Case{20, {2, 2}}, Case{40, {3, 3}}, Case{50, {3, 3}}, Case{0, {1, 1}}}) {
    a->gotoFrameAndPause(c.frame);
    EXPECT_EQ(child->getPosition(), c.position) << "frame " << c.frame;
  }
  // The loop above left the action paused at frame 0; five steps must not advance it.
  stepFrames(5);
  EXPECT_EQ(a->getCurrentFrame(), 0) << "paused";
}

TEST_F(TimelineTest, TweenTypesShapeTheWayAndKeepTheKeys) {
  // Handed to every type in the loop, so that one call form serves both the built-in curves and
  // the custom one.
  const std::vector<float> custom = {0, 0, 0.25f, 0.1f, 0.25f, 1, 1, 1};
  for (int type : {tf::Linear, tf::Quad_EaseIn, tf::Sine_EaseInOut, tf::Elastic_EaseOut, tf::Back_EaseIn,
                   tf::Bounce_EaseOut, tf::CUSTOM_EASING}) {
    SCOPED_TRACE(type);
    auto* a = run(20, {timelineOf(5, {positionKey(0, {0, 0}, type, custom), positionKey(20, {100, 0})})});
    a->gotoFrameAndPlay(0, 20, false);
    EXPECT_EQ(child->getPositionX(), 0);
    for (int frame : {5, 10, 15}) {
      stepFrames(5);
      // The expected value comes from tweenTo with the same type and parameters. This checks that
      // the timeline passes the right share and settings on, not that the curve itself is correct.
      EXPECT_NEAR(child->getPositionX(), 100 * tf::tweenTo(frame / 20.0f, type, custom), 1e-3f) << "frame " << frame;
    }
    stepFrames(5);
    // The key is compared exactly, unlike the frames between: on a key its own value is used,
    // whatever the curve did on the way.
    EXPECT_EQ(child->getPositionX(), 100);
    // Without this, the finished action of the previous type would still be attached to root when
    // the next one starts to move the same child.
    root->stopAllActions();
  }
  // Without tweening a key holds until the next.
  auto* f = positionKey(0, {0, 0});
  f->setTween(false);
  auto* a = run(20, {timelineOf(5, {f, positionKey(20, {100, 0})})});
  a->gotoFrameAndPlay(0, 20, false);
  // Frame 19 is the last one before the second key, so the value must still be 0 there and jump to
  // 100 on the next step.
  stepFrames(19);
  EXPECT_EQ(child->getPositionX(), 0);
  stepFrames(1);
  EXPECT_EQ(child->getPositionX(), 100);
}

TEST_F(TimelineTest, LoopsCallTheLastFrameCallbackOncePerPass) {
  // Position x equals the frame number here, so x shows which frame was applied.
  auto* a = run(30, {timelineOf(5, {positionKey(0, {0, 0}), positionKey(30, {30, 0})})});
  int passes = 0;
  a->setLastFrameCallFunc([&] { ++passes; });
  a->gotoFrameAndPlay(0, 30, true);
  stepFrames(29);
  EXPECT_EQ(passes, 0);
  EXPECT_NEAR(child->getPositionX(), 29, 1e-3f);
  stepFrames(1);
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(a->getCurrentFrame(), 0);  // the end frame was shown, then the next pass began
  stepFrames(15);
  EXPECT_NEAR(child->getPositionX(), 15, 1e-3f);
  // 15 + 45 = 60 frames finish passes two and three and leave the action at frame 0 again.
  stepFrames(45);
  EXPECT_EQ(passes, 3);
  EXPECT_TRUE(a->isPlaying());

  // A long frame runs its passes; the time left over carries on.
  stepFrames(1, 40.0f / 60);
  EXPECT_EQ(passes, 4);
  EXPECT_EQ(a->getCurrentFrame(), 10);

  // The callback may replace itself, and can be cleared.
  int second = 0;
  // The callback is replaced while it is still running. The first pass end counts in passes, and
  // later ones in second.
  a->setLastFrameCallFunc([&] {
    ++passes;
    a->setLastFrameCallFunc([&] { ++second; });
  });
  // From frame 10, 20 steps reach the end and trigger the swap; the next 60 steps are two full
  // passes, so second becomes 2.
  stepFrames(20);
  stepFrames(60);
  EXPECT_EQ(passes, 5);
  EXPECT_EQ(second, 2);
  a->clearLastFrameCallFunc();
  stepFrames(60);
  EXPECT_EQ(second, 2);

  // Once through: the end holds, the callback comes once, playing stops.
  a->setLastFrameCallFunc([&] { ++passes; });
  passes = 0;
  a->gotoFrameAndPlay(0, 30, false);
  // Ten steps more than the range holds. The surplus must neither start a new pass nor push the
  // time beyond frame 30.
  stepFrames(40);
  EXPECT_EQ(passes, 1);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(child->getPositionX(), 30);
  EXPECT_FLOAT_EQ(a->getCurrentTime(), 30 * a->getFrameInterval());
}

TEST_F(TimelineTest, NamedRangesAndSpeed) {
  // One unit per frame again, so x reads as the current frame within a named range.
  auto* a = run(60, {timelineOf(5, {positionKey(0, {0, 0}), positionKey(60, {60, 0})})});
  a->addAnimationInfo({"open", 10, 40});
  a->addAnimationInfo({"idle", 40, 60});
  EXPECT_TRUE(a->isAnimationInfoExists("open"));
  EXPECT_EQ(a->getAnimationInfo("idle").startIndex, 40);
  EXPECT_EQ(a->getAnimationInfo("none").name, "");

  int ends = 0;
  a->setLastFrameCallFunc([&] { ++ends; });
  a->play("open", false);
  // The start frame of the range is applied by play itself, before any step.
  EXPECT_NEAR(child->getPositionX(), 10, 1e-3f);
  // The range covers 40 - 10 = 30 frames, so 29 steps stay just short of the end.
  stepFrames(29);
  EXPECT_EQ(ends, 0);
  stepFrames(1);
  EXPECT_EQ(ends, 1);
  EXPECT_NEAR(child->getPositionX(), 40, 1e-3f);
  EXPECT_EQ(a->getStartFrame(), 10);
  EXPECT_EQ(a->getEndFrame(), 40);

  {
    // The capture lives only in this block, so the log line it finds belongs to the unknown name.
    testing_support::LogCapture logs;
    a->play("closed", true);
    EXPECT_TRUE(logs.contains("closed"));
    // Playing had already stopped at the end of "open", and a name that is not registered must not
    // start it again, even with looping asked for.
    EXPECT_FALSE(a->isPlaying());
  }
  a->removeAnimationInfo("idle");
  EXPECT_FALSE(a->isAnimationInfoExists("idle"));

  // Twice the speed: 60 frames in 30 steps.
  a->setTimeSpeed(2);
  a->gotoFrameAndPlay(0, 60, false);
  // 15 steps at speed 2 are 30 frames, half of the range. The end is still reported once, taking
  // ends from 1 to 2.
  stepFrames(15);
  EXPECT_EQ(a->getCurrentFrame(), 30);
  stepFrames(15);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(child->getPositionX(), 60);
}

TEST_F(TimelineTest, EventFramesFireWhenReachedOrPassed) {
  std::vector<std::string> events;
  // No node in this tree has tag 1, so these events come from a timeline without a bound node. Two
  // keys share frame 10 and must fire in the order they were added.
  auto* a = run(30, {timelineOf(1, {eventKey(5, "a"), eventKey(10, "b"), eventKey(10, "c"), eventKey(30, "d")})});
  a->setFrameEventCallFunc([&](Frame* f) { events.push_back(static_cast<EventFrame*>(f)->getEvent()); });
  a->gotoFrameAndPlay(0, 30, true);
  stepFrames(4);
  EXPECT_TRUE(events.empty());
  stepFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"a"}));
  // Steps 6 to 30. The event on the end frame fires before the loop wraps to 0.
  stepFrames(25);
  EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "c", "d"}));
  // Ten frames into the second pass "a", "b" and "c" have fired again: 4 + 3 = 7.
  stepFrames(10);
  EXPECT_EQ(events.size(), 7u) << "each pass fires again";

  // Skipping frames (speed 7) still fires every event once, in order.
  events.clear();
  a->setTimeSpeed(7);
  a->gotoFrameAndPlay(0, 30, false);
  // The steps land on 7, 14, 21, 28 and the end at 30, so no event before "d" is hit exactly; "b"
  // and "c" at frame 10 are passed between 7 and 14.
  stepFrames(5);
  EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "c", "d"}));

  // Showing a frame fires nothing; starting to play on an event's frame fires it.
  events.clear();
  a->gotoFrameAndPause(10);
  EXPECT_TRUE(events.empty());
  a->setTimeSpeed(1);
  a->gotoFrameAndPlay(10, 30, false);
  // No step was taken: the events on the start frame fire inside gotoFrameAndPlay.
  EXPECT_EQ(events, (std::vector<std::string>{"b", "c"}));
  // Starting after an event does not fire it.
  events.clear();
  a->gotoFrameAndPlay(6, 30, false);
  // Frames 7 to 10. The event at 5 lies before the start and stays silent.
  stepFrames(4);
  EXPECT_EQ(events, (std::vector<std::string>{"b", "c"}));
}

TEST_F(TimelineTest, EachLoopPassEntersItsKeysAnew) {
  // One key only: nothing else would make the timeline enter it again.
  int starts = 0;
  auto* a = run(30, {timelineOf(1, {eventKey(0, "start")})});
  a->setFrameEventCallFunc([&](Frame*) { ++starts; });
  a->gotoFrameAndPlay(0, 30, true);
  // The key at frame 0 fires as soon as playing starts; the 60 steps below wrap twice and add two
  // more.
  EXPECT_EQ(starts, 1);
  stepFrames(60);
  EXPECT_EQ(starts, 3);
  // A pass that begins past its first frames (fast play) still fires them.
  a->setTimeSpeed(4);
  stepFrames(8);  // 32 frames: the end of the pass, then frame 2 of the next
  // The last step goes from 28 to 32, that is 30 and then 2. Frame 0 of the new pass is never the
  // frame shown at the end of a step, yet its key has to fire.
  EXPECT_EQ(a->getCurrentFrame(), 2);
  EXPECT_EQ(starts, 4);
}

TEST_F(TimelineTest, EveryFrameKindSetsItsProperty) {
  std::vector<std::string> textures;
  // The hook is static state shared by all texture frames, and this one captures local variables
  // by reference. The previous hook is kept and put back at the end, so no later test calls into a
  // finished one.
  auto previous = TextureFrame::setTextureHook([&](Node* n, const std::string& name) {
    EXPECT_EQ(n, child);
    textures.push_back(name);
  });
  // Returns the base type, so that the different frame kinds can stand in one list of Frame
  // pointers.
  auto key = [](Frame* f, int index) {
    f->setFrameIndex(index);
    return f;
  };
  auto visible = [&](int i, bool v) { auto* f = VisibleFrame::create(); f->setVisible(v); return key(f, i); };
  auto scale = [&](int i, float x, float y) { auto* f = ScaleFrame::create(); f->setScaleX(x); f->setScaleY(y); return key(f, i); };
  auto skew = [&](int i, float x, float y) { auto* f = RotationSkewFrame::create(); f->setSkewX(x); f->setSkewY(y); return key(f, i); };
  auto color = [&](int i, Color3B c) { auto* f = ColorFrame::create(); f->setColor(c); return key(f, i); };
  auto alpha = [&](int i, uint8_t v) { auto* f = AlphaFrame::create(); f->setAlpha(v); return key(f, i); };
  auto anchor = [&](int i, Vec2 v) { auto* f = AnchorPointFrame::create(); f->setAnchorPoint(v); return key(f, i); };
  auto zorder = [&](int i, int z) { auto* f = ZOrderFrame::create(); f->setZOrder(z); return key(f, i); };
  auto texture = [&](int i, const char* name) { auto* f = TextureFrame::create(); f->setTextureName(name); return key(f, i); };

  // Eight timelines bind to the same child, each driving a different property, so they must not
  // disturb one another.
  auto* a = run(10, {
                        timelineOf(5, {visible(0, false), visible(10, true)}),
                        timelineOf(5, {scale(0, 1, 1), scale(10, 3, 5)}),
                        timelineOf(5, {skew(0, 0, 0), skew(10, 20, 40)}),
                        timelineOf(5, {color(0, Color3B(0, 0, 0)), color(10, Color3B(200, 100, 50))}),
                        timelineOf(5, {alpha(0, 0), alpha(10, 200)}),
                        timelineOf(5, {anchor(0, {0, 0}), anchor(10, {1, 0.5f})}),
                        timelineOf(5, {zorder(0, 3), zorder(10, 7)}),
                        timelineOf(5, {texture(0, "a.png"), texture(10, "b.png")}),
                    });
  a->gotoFrameAndPlay(0, 10, false);
  // Halfway, numeric values are blended: scale x from 1 to 3 gives 2, and opacity from 0 to 200
  // gives 100. Visibility, z order and texture have no values in between and hold their first key
  // until frame 10.
  stepFrames(5);
  EXPECT_FALSE(child->isVisible());
  EXPECT_FLOAT_EQ(child->getScaleX(), 2);
  EXPECT_FLOAT_EQ(child->getScaleY(), 3);
  EXPECT_FLOAT_EQ(child->getRotationSkewX(), 10);
  EXPECT_FLOAT_EQ(child->getRotationSkewY(), 20);
  EXPECT_EQ(child->getColor(), Color3B(100, 50, 25));
  EXPECT_EQ(child->getOpacity(), 100);
  EXPECT_EQ(child->getAnchorPoint(), Vec2(0.5f, 0.25f));
  EXPECT_EQ(child->getLocalZOrder(), 3);
  // One entry after five steps: a texture is set when its key is entered, not on each frame.
  EXPECT_EQ(textures, (std::vector<std::string>{"a.png"}));
  stepFrames(5);
  EXPECT_TRUE(child->isVisible());
  EXPECT_EQ(child->getScaleX(), 3);
  EXPECT_EQ(child->getRotationSkewY(), 40);
  EXPECT_EQ(child->getColor(), Color3B(200, 100, 50));
  EXPECT_EQ(child->getOpacity(), 200);
  EXPECT_EQ(child->getAnchorPoint(), Vec2(1, 0.5f));
  EXPECT_EQ(child->getLocalZOrder(), 7);
  EXPECT_EQ(textures, (std::vector<std::string>{"a.png", "b.png"}));
  TextureFrame::setTextureHook(previous);
}

TEST_F(TimelineTest, TimelinesBindByActionTagBelowTheTarget) {
  Node* grandchild = Node::create();
  grandchild->setTag(6);
  child->addChild(grandchild);
  Node* untagged = Node::create();  // tag -1: never bound
  root->addChild(untagged);
  // The three cases are a direct child, a deeper descendant, and a tag that no node carries.
  auto* t5 = timelineOf(5, {positionKey(0, {1, 2})});
  auto* t6 = timelineOf(6, {positionKey(0, {3, 4})});
  auto* t9 = timelineOf(9, {positionKey(0, {5, 6})});
  auto* a = run(10, {t5, t6, t9});
  EXPECT_EQ(t5->getNode(), child);
  EXPECT_EQ(t6->getNode(), grandchild);
  EXPECT_EQ(t9->getNode(), nullptr);
  // The unbound timeline takes part in this call too and has to be skipped without effect.
  a->gotoFrameAndPause(0);
  EXPECT_EQ(child->getPosition(), Vec2(1, 2));
  EXPECT_EQ(grandchild->getPosition(), Vec2(3, 4));
  EXPECT_EQ(untagged->getPosition(), Vec2(0, 0));
  EXPECT_EQ(root->getPosition(), Vec2(0, 0));
  // A bound node is retained by its timeline.
  unsigned before = grandchild->getReferenceCount();
  t6->setNode(nullptr);
  EXPECT_EQ(grandchild->getReferenceCount(), before - 1);
}

TEST_F(TimelineTest, ClonesCopyTimelinesAndFramesButNotTheTarget) {
  auto* key = positionKey(10, {50, 0});
  auto* original = run(30, {timelineOf(5, {positionKey(0, {0, 0}), key}), timelineOf(1, {eventKey(3, "e")})});
  original->setTimeSpeed(1.5f);
  original->addAnimationInfo({"open", 0, 10});
  original->setLastFrameCallFunc([] {});
  // The smart pointer keeps its own reference, so the copy lives through the test whether or not a
  // node runs it.
  RefPtr<ActionTimeline> copy = original->clone();
  EXPECT_EQ(copy->getDuration(), 30);
  EXPECT_EQ(copy->getTimeSpeed(), 1.5f);
  EXPECT_TRUE(copy->isAnimationInfoExists("open"));
  EXPECT_FALSE(copy->isPlaying());
  ASSERT_EQ(copy->getTimelines().size(), 2u);
  Timeline* copied = copy->getTimelines()[0];
  EXPECT_NE(copied, original->getTimelines()[0]);
  EXPECT_EQ(copied->getActionTag(), 5);
  // The original is already bound to child at this point, so a null node shows that the binding is
  // left behind.
  EXPECT_EQ(copied->getNode(), nullptr);
  // The back pointers of timelines and frames have to lead into the copy; otherwise a cloned key
  // would report to the original's owner.
  EXPECT_EQ(copied->getActionTimeline(), copy.get());
  ASSERT_EQ(copied->getFrames().size(), 2u);
  // The cast checks that the clone keeps the concrete frame class behind the base pointer.
  auto* copiedKey = dynamic_cast<PositionFrame*>(copied->getFrames()[1]);
  ASSERT_NE(copiedKey, nullptr);
  EXPECT_NE(copiedKey, key);
  EXPECT_EQ(copiedKey->getFrameIndex(), 10);
  EXPECT_EQ(copiedKey->getTimeline(), copied);

  // Changing the copy leaves the original alone; both run side by side on their own nodes.
  copiedKey->setPosition(Vec2(-50, 0));
  Node* otherRoot = Node::create();
  scene()->addChild(otherRoot);
  Node* otherChild = Node::create();
  // The same tag as in the first tree. Binding starts at the node that runs the action, so equal
  // tags in separate trees do not clash.
  otherChild->setTag(5);
  otherRoot->addChild(otherChild);
  otherRoot->runAction(copy.get());
  original->gotoFrameAndPause(10);
  copy->gotoFrameAndPause(10);
  // The edited key gives -50 only in the second tree. A frame shared between the two actions would
  // put both children at the same place.
  EXPECT_EQ(child->getPosition(), Vec2(50, 0));
  EXPECT_EQ(otherChild->getPosition(), Vec2(-50, 0));
  EXPECT_EQ(key->getPosition(), Vec2(50, 0));

  // Frames and inner-action data clone with their values.
  auto* inner = InnerActionFrame::create();
  inner->setFrameIndex(7);
  inner->setInnerActionType(InnerActionFrame::NoLoopAction);
  inner->setAnimationName("idle");
  inner->setEnterWithName(true);
  inner->setStartFrameIndex(2);
  inner->setEndFrameIndex(9);
  auto* innerCopy = inner->clone();
  EXPECT_EQ(innerCopy->getFrameIndex(), 7);
  EXPECT_EQ(innerCopy->getInnerActionType(), InnerActionFrame::NoLoopAction);
  EXPECT_EQ(innerCopy->getAnimationName(), "idle");
  EXPECT_TRUE(innerCopy->getEnterWithName());
  EXPECT_EQ(innerCopy->getEndFrameIndex(), 9);
}

TEST_F(TimelineTest, CallbacksMayStopOrRedirectThePlay) {
  auto* a = run(30, {timelineOf(5, {positionKey(0, {0, 0}), positionKey(30, {30, 0})}),
                     timelineOf(1, {eventKey(10, "jump"), eventKey(20, "never")})});
  std::vector<std::string> events;
  a->setFrameEventCallFunc([&](Frame* f) {
    events.push_back(static_cast<EventFrame*>(f)->getEvent());
    // Called from within the step that reaches frame 10. The jump replaces range, frame and loop
    // flag while that step is still in progress.
    if (events.back() == "jump") a->gotoFrameAndPlay(25, 30, false);
  });
  a->setLastFrameCallFunc([&] { root->stopAllActions(); });
  a->gotoFrameAndPlay(0, 30, true);
  stepFrames(10);
  // The rest of the interrupted step must not write frame 10 back over the jump, neither in the
  // counter nor in the child's position.
  EXPECT_EQ(a->getCurrentFrame(), 25);
  EXPECT_NEAR(child->getPositionX(), 25, 1e-3f);
  stepFrames(5);  // the end: the callback stops (and drops) the action
  // From here on the test looks only at root and child, as the action may be gone once root has
  // dropped it.
  EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
  stepFrames(5);
  // The jump leads from 10 straight to 25. The event at 20 is skipped by it, not passed in play,
  // so it stays silent.
  EXPECT_EQ(events, (std::vector<std::string>{"jump"}));
  EXPECT_EQ(child->getPositionX(), 30);
}

TEST_F(TimelineTest, BadInputIsClampedWithALogLine) {
  // One capture collects the whole test, so every check looks for a word of its own message.
  testing_support::LogCapture logs;
  auto* a = run(30, {timelineOf(5, {positionKey(0, {0, 0}), positionKey(30, {30, 0})})});
  // Both ends are wrong: 50 lies beyond the duration of 30 and is cut to it, and the end of 10
  // lies before that start, so it is raised to 30 as well.
  a->gotoFrameAndPlay(50, 10, false);
  EXPECT_TRUE(logs.contains("clamped"));
  EXPECT_EQ(a->getStartFrame(), 30);
  EXPECT_EQ(a->getEndFrame(), 30);
  // Frame 3 exists in the action, but the playing range is now 30 to 30.
  a->setCurrentFrame(3);
  EXPECT_TRUE(logs.contains("outside"));
  auto* f = PositionFrame::create();
  f->setTweenType(77);
  // An unknown type is reported and the key stays usable with a linear way.
  EXPECT_EQ(f->getTweenType(), tf::Linear);
  EXPECT_TRUE(logs.contains("tween type 77"));
  // An empty timeline and an unbound one are harmless.
  a->addTimeline(Timeline::create());
  a->addTimeline(timelineOf(42, {positionKey(0, {1, 1})}));
  a->gotoFrameAndPlay(0, 30, true);
  // 40 steps cross the end of the 30-frame range once, so the wrap is exercised with these
  // timelines too.
  stepFrames(40);
  EXPECT_TRUE(a->isPlaying());
}
