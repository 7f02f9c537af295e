/*
 * Drives the Director frame by frame and checks scene changes, fades, input blocking, timers,
 * per-frame cleanup and shutdown. Recording scenes and nodes write their lifecycle calls into a
 * shared Journal, and joining it gives one string that fixes both the calls and their order. A
 * requested scene is taken up by the next stepped frame, so tests call replaceScene, then
 * stepFrames, then look. Frames last 1/60 s on a virtual clock, so frame counts translate exactly
 * into fade progress and timer delays.
 */
#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/base/MainThread.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/HeadlessView.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/TransitionFade.h"
#include "tests/engine/scene/RecordingNode.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/AppFixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using namespace scene_test;

namespace {

class DirectorTest : public testing_support::AppFixture {
 protected:
  Journal j;  // outlives the scenes that TearDown releases
  Director* director() { return Director::getInstance(); }
};

TEST_F(DirectorTest, ReplaceSceneTakesEffectInTheNextFrame) {
  auto* a = RecordingScene::create(&j, "a");
  director()->replaceScene(a);
  stepFrames(1);
  ASSERT_EQ(director()->getRunningScene(), a);
  EXPECT_EQ(join(j), "a.onEnter a.didFinish");

  // Clearing the journal limits the next comparison to what the change from a to b causes.
  j.clear();
  auto* b = RecordingScene::create(&j, "b");
  director()->replaceScene(b);
  EXPECT_EQ(director()->getRunningScene(), a);
  EXPECT_TRUE(j.empty());
  stepFrames(1);
  EXPECT_EQ(director()->getRunningScene(), b);
  // The old scene is fully left before the new one enters, but is destroyed last, so it still
  // exists while b starts up.
  EXPECT_EQ(join(j), "a.exitStart a.onExit a.cleanup b.onEnter b.didFinish a.destroyed");
  b->forget();
}

// The fade lasts 0.8 s, which is 48 frames after the one that starts it. The overlay closes over
// the first 0.4 s and opens over the second, and the scene underneath is swapped in the middle.
TEST_F(DirectorTest, FadeLifecycleAndTimeline) {
  auto* out = RecordingScene::create(&j, "out");
  auto* outChild = RecordingNode::create(&j, "outChild");
  out->addChild(outChild);
  director()->replaceScene(out);
  stepFrames(1);
  j.clear();

  auto* in = RecordingScene::create(&j, "in");
  auto* fade = TransitionFade::create(0.8f, in, Color3B::BLACK);
  ASSERT_NE(fade, nullptr);
  director()->replaceScene(fade);
  stepFrames(1);
  EXPECT_EQ(director()->getRunningScene(), fade);
  EXPECT_TRUE(director()->isTransitionRunning());
  // The outgoing scene has merely begun its exit: it is still being shown, so onExit and cleanup
  // wait until the fade is over.
  EXPECT_EQ(join(j), "out.exitStart outChild.exitStart in.onEnter");
  EXPECT_FALSE(fade->isShowingIncoming());

  // A child joining the incoming scene mid-fade hears the fade finish with the rest.
  j.clear();
  stepFrames(12);  // 0.2 s: a quarter of the way, overlay half opaque over the outgoing scene
  // 0.2 s of the 0.4 s closing half gives 255 * 0.5 = 127.5.
  EXPECT_NEAR(fade->getOverlayOpacity(), 128, 1);
  EXPECT_FALSE(fade->isShowingIncoming());
  in->addChild(RecordingNode::create(&j, "late"));
  EXPECT_EQ(join(j), "late.onEnter");
  stepFrames(18);  // 0.5 s: the incoming scene shows under a fading overlay
  EXPECT_TRUE(fade->isShowingIncoming());
  // At 0.5 s the opening half is a quarter done, so 255 * 0.75 = 191.25 remains.
  EXPECT_NEAR(fade->getOverlayOpacity(), 191, 1);

  j.clear();
  // 12 + 18 + 17 = 47 frames, one short of the end, so no lifecycle call may have come yet.
  stepFrames(17);  // 0.783 s: not yet
  EXPECT_TRUE(j.empty());
  stepFrames(1);  // 0.8 s
  EXPECT_EQ(director()->getRunningScene(), in);
  EXPECT_FALSE(director()->isTransitionRunning());
  EXPECT_EQ(join(j), "out.onExit outChild.onExit out.cleanup outChild.cleanup in.didFinish late.didFinish "
                     "out.destroyed outChild.destroyed");
  in->forget();
}

TEST_F(DirectorTest, TouchesAndKeysWaitForTheFadeToEnd) {
  auto* in = Scene::create();
  auto* node = Node::create();
  in->addChild(node);
  int touches = 0, keys = 0;
  auto* touch = EventListenerTouchOneByOne::create();
  // Returning true claims the touch; the comma expression counts it first.
  touch->onTouchBegan = [&](Touch*, Event*) { return ++touches, true; };
  auto* key = EventListenerKeyboard::create();
  key->onKeyReleased = [&](KeyCode, Event*) { ++keys; };
  // The listeners hang on a node of the incoming scene, which enters when the fade starts. What
  // holds back the first tap and key is therefore the fade, not a node that is still off stage.
  director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, node);
  director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(key, node);

  director()->replaceScene(TransitionFade::create(0.5f, in));
  stepFrames(1);
  tap({10, 10});
  typeKey(KeyCode::KEY_BACK);
  EXPECT_EQ(touches, 0);
  EXPECT_EQ(keys, 0);
  // 0.5 s are 30 frames, after which the same tap and key must each get through once.
  stepFrames(30);
  EXPECT_EQ(director()->getRunningScene(), in);
  tap({10, 10});
  typeKey(KeyCode::KEY_BACK);
  EXPECT_EQ(touches, 1);
  EXPECT_EQ(keys, 1);
}

// The fade is brought to its end before the new change begins, so b hears didFinish before
// exitStart and no scene is left halfway. a.exitStart is absent from the string because it came
// when the fade started, before the journal was cleared.
TEST_F(DirectorTest, ReplacingDuringAFadeFinishesItFirst) {
  auto* a = RecordingScene::create(&j, "a");
  director()->replaceScene(a);
  stepFrames(1);
  auto* b = RecordingScene::create(&j, "b");
  director()->replaceScene(TransitionFade::create(1.0f, b));
  stepFrames(5);
  j.clear();
  auto* c = RecordingScene::create(&j, "c");
  director()->replaceScene(c);
  stepFrames(1);
  EXPECT_EQ(director()->getRunningScene(), c);
  EXPECT_EQ(join(j), "a.onExit a.cleanup b.didFinish a.destroyed b.exitStart b.onExit b.cleanup c.onEnter "
                     "c.didFinish b.destroyed");
  // The fade blocks input while it runs, so one that is cut short must switch the dispatcher back
  // on too.
  EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
  c->forget();
}

// The 2 s spent stopped must not reach the timer later as one large step: after the restart, the 1
// s delay still takes the full 60 frames.
TEST_F(DirectorTest, StoppedLoopLetsNoGameTimePass) {
  int fired = 0;
  scene()->scheduleOnce([&](float) { ++fired; }, 1.0f, "once");
  director()->stopAnimation();
  const int64_t before = Clock::nowMillis();
  stepFrames(120);
  EXPECT_EQ(Clock::nowMillis() - before, 2000) << "the clock still runs";
  EXPECT_EQ(fired, 0);
  director()->startAnimation();
  stepFrames(59);
  EXPECT_EQ(fired, 0);
  stepFrames(1);
  EXPECT_EQ(fired, 1);
}

// Work queued for the main thread runs before the timers of the same frame, and the autorelease
// pool is emptied before the frame is over.
TEST_F(DirectorTest, FrameDrainsMainThreadQueueAndAutoreleasePool) {
  std::vector<std::string> order;
  runOnMainThread([&] { order.push_back("queued"); });
  scene()->scheduleOnce([&](float) { order.push_back("timer"); }, 0, "t");
  // Reports its own destruction through a flag outside the object, since the object can no longer
  // be asked once it is freed.
  struct Probe : Ref {
    bool* alive;
    explicit Probe(bool* a) : alive(a) { *a = true; }
    ~Probe() override { *alive = false; }
  };
  bool alive = false;
  (new Probe(&alive))->autorelease();
  stepFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"queued", "timer"}));
  EXPECT_FALSE(alive);
  EXPECT_FLOAT_EQ(director()->getDeltaTime(), 1.0f / 60.0f);
}

TEST_F(DirectorTest, EndReleasesTheSceneAndPurgeRunsHooks) {
  int purged = 0;
  // The id is the handle for removing the hook. After the removal a second purge must leave the
  // count at 1.
  int id = director()->addPurgeHook([&] { ++purged; });
  director()->purgeCachedData();
  EXPECT_EQ(purged, 1);
  director()->removePurgeHook(id);
  director()->purgeCachedData();
  EXPECT_EQ(purged, 1);

  director()->replaceScene(RecordingScene::create(&j, "s"));
  stepFrames(1);
  j.clear();
  director()->end();
  stepFrames(1);
  EXPECT_TRUE(director()->isEnded());
  EXPECT_EQ(director()->getRunningScene(), nullptr);
  // One frame after end() the scene has gone through its whole exit and been destroyed, with
  // nothing left holding it.
  EXPECT_EQ(join(j), "s.exitStart s.onExit s.cleanup s.destroyed");
  EXPECT_TRUE(view()->windowShouldClose());
}

TEST_F(DirectorTest, WindowSizesFollowTheView) {
  EXPECT_EQ(director()->getWinSize(), Size(1363, 768));
  EXPECT_EQ(scene()->getContentSize(), Size(1363, 768));
  // Created without a size, the layer takes that of the window. The fourth channel of its colour
  // becomes the opacity, 40, and the other three the colour.
  auto* layer = LayerColor::create(Color4B(10, 20, 30, 40));
  EXPECT_EQ(layer->getContentSize(), Size(1363, 768));
  EXPECT_EQ(layer->getColor(), Color3B(10, 20, 30));
  EXPECT_EQ(layer->getOpacity(), 40);
  EXPECT_EQ(layer->getBoundingBox(), Rect(0, 0, 1363, 768));
}

TEST_F(DirectorTest, BadScenesAreRefusedWithALogLine) {
  testing_support::LogCapture logs;
  Scene* running = director()->getRunningScene();
  EXPECT_EQ(TransitionFade::create(0.8f, nullptr), nullptr);
  director()->replaceScene(nullptr);
  director()->runWithScene(nullptr);
  stepFrames(1);
  EXPECT_EQ(director()->getRunningScene(), running);
  EXPECT_EQ(logs.count("no incoming scene"), 1u);
  // One line from replaceScene and one from runWithScene; the running scene stays in place after
  // both.
  EXPECT_EQ(logs.count("null scene"), 2u);

  // A zero-length fade still runs the whole lifecycle, in one frame.
  auto* next = RecordingScene::create(&j, "next");
  director()->replaceScene(TransitionFade::create(0, next));
  stepFrames(2);
  EXPECT_EQ(director()->getRunningScene(), next);
  // The scene that was running before is not a recording one, so the journal holds the calls of
  // next alone.
  EXPECT_EQ(join(j), "next.onEnter next.didFinish");
}

TEST_F(DirectorTest, FixtureGivesEachTestItsOwnWritableFolder) {
  EXPECT_FALSE(writablePath().empty());
  EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), writablePath());
}

}  // namespace

// A node that owns a custom listener and removes it when it goes, as game nodes do.
class ListenerOwner : public Node {
 public:
  // The flag is written in the destructor, so it must outlive the node.
  static ListenerOwner* create(bool* stillRegisteredAtDestruction) {
    auto* n = new ListenerOwner(stillRegisteredAtDestruction);
    n->autorelease();
    return n;
  }
  // Reads the listener before removing it, so both the listener and the dispatcher must still
  // exist when the node is destroyed.
  ~ListenerOwner() override {
    *seen = listener->isRegistered();
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
  }

 private:
  explicit ListenerOwner(bool* out) : seen(out) {
    listener = Director::getInstance()->getEventDispatcher()->addCustomEventListener("owner", [](EventCustom*) {});
  }
  bool* seen;
  EventListenerCustom* listener;
};

TEST_F(DirectorTest, ResetFreesNodesWhileTheirListenersAreStillKnown) {
  // Starts as false, so true at the end proves two things: the node was destroyed during reset(),
  // and its listener was still registered then. Dropping the listeners before the nodes would
  // break the second.
  bool registered = false;
  auto* scene = Scene::create();
  scene->addChild(ListenerOwner::create(&registered));
  director()->replaceScene(scene);
  // Still held by the frame's pool as well as by the scene when the reset comes.
  director()->reset();
  EXPECT_TRUE(registered);
}
