/*
 * Drives touches through the fixture and checks how a framework node turns them into clicks,
 * drags, zoom and rotation. Test nodes append callback names to an event list, so most checks
 * compare the order of calls from touchAble to touchEnded. The finger in use is kept in a static
 * id, where -1 means none; it is shared by all nodes and has to return to -1 when touches end, are
 * dropped or lose their node. Two-finger tests need a first move or two to record the distance and
 * angle before later moves have an effect. The last test fills in a touch event by hand and needs
 * no scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/touch/ZKBase.h"
#include "framework/utils/ZKUtils.h"
#include "tests/framework/ZKTestNode.h"
#include "tests/support/AppFixture.h"
#include "tests/support/LogCapture.h"

using engine::Vec2;
using framework_tests::ZKTestNode;
using Events = std::vector<std::string>;

namespace {

// Resets the static touch state before and after each test, because a finger left held by one test
// would block touches in the next.
class ZKBaseTouch : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ZKBase::resetGlobalState();
  }
  void TearDown() override {
    ZKBase::resetGlobalState();
    AppFixture::TearDown();
  }
  // A 100 x 100 node at (100, 100), in the running scene.
  ZKTestNode* addNode(const Vec2& position = Vec2(100, 100)) {
    auto* node = ZKTestNode::create(engine::Size(100, 100), position);
    scene()->addChild(node);
    return node;
  }
};

TEST_F(ZKBaseTouch, TapDragAndMovableTapOrders) {
  auto* both = addNode();
  both->recordAll();
  tap(Vec2(150, 150));
  EXPECT_EQ(both->events, (Events{"touchAble", "click", "touchEnded"}));

  both->events.clear();
  // The drag loses the click, so no "click" is listed. Its five steps appear as a single
  // willMoveTo in the compact list.
  drag(Vec2(150, 150), Vec2(250, 150), 5);
  EXPECT_EQ(both->compactEvents(), (Events{"touchAble", "willMoveTo", "moveEnded", "touchEnded"}));
  EXPECT_EQ(both->getPosition(), Vec2(200, 100));

  // This node has no click callback. A tap without any movement therefore ends as a finished move.
  auto* movable = addNode(Vec2(600, 100));
  movable->setOnMoveEnded([movable](engine::Node*, ZKTouchEvent*) { movable->events.push_back("moveEnded"); });
  movable->setOnTouchEnded([movable](engine::Node*, ZKTouchEvent*) { movable->events.push_back("touchEnded"); });
  tap(Vec2(650, 150));
  EXPECT_EQ(movable->events, (Events{"moveEnded", "touchEnded"}));
}

TEST_F(ZKBaseTouch, NodeWithOnlyTouchAbleOrEndedCallbacksTakesNoTouch) {
  auto* behind = addNode();
  behind->recordAll();
  // Added later, so it is drawn above "behind" and is asked first. Its two callbacks alone do not
  // make it clickable or movable, and the finger passes through.
  auto* front = addNode();
  front->setOnTouchAble([front](engine::Node*, ZKTouchEvent*) {
    front->events.push_back("touchAble");
    return true;
  });
  front->setOnTouchEnded([front](engine::Node*, ZKTouchEvent*) { front->events.push_back("touchEnded"); });
  tap(Vec2(150, 150));
  EXPECT_TRUE(front->events.empty());
  EXPECT_EQ(behind->events, (Events{"touchAble", "click", "touchEnded"}));
}

TEST_F(ZKBaseTouch, ClickSlopIs15UnitsAndALostClickNeverComesBack) {
  // The limit itself already loses the click, and it counts on each axis: 14.9 units still click,
  // while exactly 15 do not.
  struct Case {
    Vec2 moveTo;
    bool clicks;
  };
  const Case cases[] = {
      {{164.9f, 150}, true},
      {{150, 135.1f}, true},
      {{165, 150}, false},
      {{150, 135}, false},
  };
  auto* node = addNode();
  int clicks = 0;
  node->setOnClick([&](engine::Node*, ZKTouchEvent*) { ++clicks; });
  for (const auto& c : cases) {
    clicks = 0;
    press(0, Vec2(150, 150));
    move(0, c.moveTo);
    release(0, c.moveTo);
    EXPECT_EQ(clicks == 1, c.clicks) << c.moveTo.x << "," << c.moveTo.y;
  }
  // Out past the slop and back to the start: still no click.
  clicks = 0;
  press(0, Vec2(150, 150));
  // 20 units away, which is past the limit. The loss is remembered for the rest of the touch, so
  // coming back does not help.
  move(0, Vec2(170, 150));
  move(0, Vec2(150, 150));
  release(0, Vec2(150, 150));
  EXPECT_EQ(clicks, 0);
}

TEST_F(ZKBaseTouch, PressLookWhileHeldAndNormalLookOnceTheClickIsLost) {
  auto* node = addNode();
  node->setOnClick([](engine::Node*, ZKTouchEvent*) {});
  // A colour that is neither the pressed nor the normal look, to show that the press replaces it
  // and that it does not come back.
  node->setColor(engine::Color3B(10, 20, 30));
  press(0, Vec2(150, 150));
  EXPECT_EQ(node->getColor(), engine::Color3B(166, 166, 166));
  EXPECT_EQ(node->getOpacity(), 200);
  move(0, Vec2(170, 150));  // clickable, not movable: the lost click shows the normal look at once
  EXPECT_EQ(node->getColor(), engine::Color3B::WHITE);
  EXPECT_EQ(node->getOpacity(), 255);
  release(0, Vec2(170, 150));

  // With the effect off, the press leaves colour and opacity alone, so the new colour stays
  // visible while the finger is down.
  node->noClickMoveEffect();
  node->setColor(engine::Color3B(10, 20, 30));
  node->setSelectedSpriteSuffix("_s");
  press(0, Vec2(150, 150));
  EXPECT_EQ(node->getColor(), engine::Color3B(10, 20, 30));
  EXPECT_EQ(node->getOpacity(), 255);
  release(0, Vec2(150, 150));
  // The suffix still swaps the picture although the tint is off.
  EXPECT_EQ(node->swaps, (Events{"+_s", "-_s"}));
}

// Each tap is measured against the one before it, even when that one was already a double click.
// The limit of 250 ms is included.
TEST_F(ZKBaseTouch, DoubleClickAtExactlyTheSpeedAndOnePast) {
  auto* node = addNode();
  Events seen;
  node->setOnClick([&](engine::Node*, ZKTouchEvent*) { seen.push_back("click"); });
  node->setOnDoubleClick([&](engine::Node*, ZKTouchEvent*) { seen.push_back("double"); });
  tap(Vec2(150, 150));
  stepFrames(1, 0.250f);
  tap(Vec2(150, 150));  // 250 ms after the first: double
  stepFrames(1, 0.250f);
  tap(Vec2(150, 150));  // 250 ms after the second: double again
  stepFrames(1, 0.251f);
  tap(Vec2(150, 150));  // 251 ms: a click
  EXPECT_EQ(seen, (Events{"click", "double", "double", "click"}));

  // Without a double-click callback nothing is held back or merged: two quick taps are two clicks.
  node->setOnDoubleClick(nullptr);
  seen.clear();
  tap(Vec2(150, 150));
  tap(Vec2(150, 150));
  EXPECT_EQ(seen, (Events{"click", "click"}));
}

TEST_F(ZKBaseTouch, CancelEndsWithTheFullEndSequence) {
  testing_support::LogCapture log;
  auto* node = addNode();
  node->recordAll();
  press(0, Vec2(150, 150));
  cancel(0, Vec2(150, 150));
  // Cancelling only adds one callback in front. The click and the end follow as they do for a
  // finger that is lifted.
  EXPECT_EQ(node->events, (Events{"touchAble", "touchCancelled", "click", "touchEnded"}));
  EXPECT_TRUE(log.contains("touchCancelled: touch cancelled"));
  EXPECT_EQ(ZKBase::globalMovingTouchId, -1);
}

TEST_F(ZKBaseTouch, OneFingerAtATimeUnlessTouchOneNodeOnceIsOff) {
  auto* a = addNode(Vec2(100, 100));
  auto* b = addNode(Vec2(400, 100));
  a->recordAll();
  b->recordAll();
  press(0, Vec2(150, 150));
  int heldId = ZKBase::globalMovingTouchId;
  EXPECT_NE(heldId, -1);
  // The first node holds the shared finger, so the second node refuses this one and gets no event
  // at all.
  press(1, Vec2(450, 150));
  EXPECT_TRUE(b->events.empty());
  release(1, Vec2(450, 150));

  // This node no longer respects the holder. It accepts the finger and writes that finger's id
  // over the old one.
  b->setTouchOneNodeOnce(false);
  press(1, Vec2(450, 150));
  EXPECT_EQ(b->events, (Events{"touchAble"}));
  EXPECT_NE(ZKBase::globalMovingTouchId, heldId);  // b took it over
  release(1, Vec2(450, 150));
  release(0, Vec2(150, 150));
  // Losing the shared id does not end the first node's touch, which still completes with its
  // click.
  EXPECT_EQ(a->events, (Events{"touchAble", "click", "touchEnded"}));
  EXPECT_EQ(ZKBase::globalMovingTouchId, -1);
}

TEST_F(ZKBaseTouch, RefusedMoveStaysAndTheNextStepStartsFromTheNewFinger) {
  auto* node = addNode();
  bool allow = true;
  int movingEvents = 0;
  node->setOnWillMoveTo([&](engine::Node*, ZKTouchEvent*) { return allow; });
  node->setOnMoving([&](engine::Node*, ZKTouchEvent*) { ++movingEvents; });
  press(0, Vec2(150, 150));
  allow = false;
  move(0, Vec2(180, 150));
  EXPECT_EQ(node->getPosition(), Vec2(100, 100));
  EXPECT_EQ(movingEvents, 0);
  allow = true;
  move(0, Vec2(190, 160));
  // The refused step still moved the reference point to (180, 150). The next step adds only (10,
  // 10), which gives (110, 110) and not (140, 110).
  EXPECT_EQ(node->getPosition(), Vec2(110, 110));
  EXPECT_EQ(movingEvents, 1);
  release(0, Vec2(190, 160));
}

TEST_F(ZKBaseTouch, MovableRectOfZeroHeightPinsY) {
  auto* node = addNode();
  node->setOnMoving([](engine::Node*, ZKTouchEvent*) {});
  // Limits the node's position to x from 50 to 250 and y to exactly 120. The drag would take it to
  // (450, 250), so x stops at 250 and y jumps to 120.
  node->setMoveAbleRect(engine::Rect(50, 120, 200, 0));
  drag(Vec2(150, 150), Vec2(500, 300), 4);
  EXPECT_EQ(node->getPosition(), Vec2(250, 120));
}

TEST_F(ZKBaseTouch, AbsoluteMoveAndSingleAxis) {
  auto* node = addNode();
  node->setOnMoving([](engine::Node*, ZKTouchEvent*) {});
  node->setRelativeMove(false);
  node->setVerticalMove(false);
  drag(Vec2(150, 150), Vec2(190, 230), 3);
  // The finger travels (40, 80). The node follows by 40 on x and keeps its y, because vertical
  // moves are off.
  EXPECT_EQ(node->getPosition(), Vec2(140, 100));
}

TEST_F(ZKBaseTouch, ZoomByATenthOfTheWindowAndClamps) {
  auto* node = addNode(Vec2(400, 300));
  node->setZoomAble(true);
  float width = engine::Director::getInstance()->getWinSize().width;
  press(0, Vec2(450, 350));
  press(1, Vec2(460, 350));
  // The distance is recorded on the first move and not on the press, so this step changes no
  // scale.
  move(1, Vec2(470, 350));                  // first step records the distance
  move(1, Vec2(470 + width / 10, 350));     // spread by a tenth of the width
  EXPECT_NEAR(node->getScale(), 1.2f, 1e-4);
  move(1, Vec2(470 + width * 3, 350));      // far beyond the bound
  // The factor would go far higher, but the scale stops at 2.
  EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
  release(1, Vec2(470 + width * 3, 350));
  release(0, Vec2(450, 350));

  node->setScaleX(-0.6f);  // a mirrored node keeps its sign; x and y differ, so both are set apart
  node->setScaleY(0.6f);
  press(0, Vec2(370, 330));  // the mirrored node spans x 340..400
  press(1, Vec2(610, 330));
  // The finger does not change place. The move is needed only to record the starting distance of
  // 240. This finger is also outside the node, which a second finger may be.
  move(1, Vec2(610, 330));  // distance 240
  move(1, Vec2(371, 330));  // distance 1: factor 0.649, 0.39 is raised to the minimum
  // The limits apply to the size and leave the sign alone: 0.6 shrinks to 0.39, is raised to 0.5,
  // and x stays negative.
  EXPECT_FLOAT_EQ(node->getScaleX(), -0.5f);
  EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
  release(1, Vec2(371, 330));
  release(0, Vec2(370, 330));
}

TEST_F(ZKBaseTouch, RotationIsContinuousOverTheAxesAndOnePointIsSkipped) {
  auto* node = addNode(Vec2(400, 300));
  node->setRotateAble(true);
  const Vec2 first(450, 350);
  press(0, first);
  press(1, Vec2(550, 350));
  // Two moves are needed before the first turn, since distance and angle are recorded in separate
  // steps.
  move(1, Vec2(560, 350));  // records the distance
  move(1, Vec2(550, 350));  // 0 degrees: records the angle
  struct Step {
    Vec2 second;
    float rotation;
  };
  // Pixel-aligned fingers on each axis: every quarter turn counter-clockwise turns the node
  // a quarter turn (the engine's rotation is clockwise).
  const Step steps[] = {
      {{450, 450}, 270},  // 90 degrees
      {{350, 350}, 180},  // 180
      {{450, 250}, 90},   // 270
      {{550, 350}, 0},    // back to 0 (360)
  };
  // The steps build on each other. Together they cross every axis once, where a raw angle would
  // jump by a full turn.
  for (const auto& s : steps) {
    move(1, s.second);
    // Brings the angle into the range below 360, so that -90 compares as 270.
    float r = std::fmod(node->getRotation() + 360.0f, 360.0f);
    EXPECT_NEAR(r, s.rotation, 1e-3) << s.second.x << "," << s.second.y;
  }
  float before = node->getRotation();
  // Two fingers on one point have no direction between them, so the step is skipped and the
  // rotation keeps its value.
  move(1, first);  // both fingers on one point
  EXPECT_FALSE(std::isnan(node->getRotation()));
  EXPECT_EQ(node->getRotation(), before);
  release(1, first);
  release(0, first);
}

TEST_F(ZKBaseTouch, SecondFingerLosesTheClickAndBlocksANewSecondFinger) {
  auto* node = addNode(Vec2(400, 300));
  node->recordAll();
  node->setZoomAble(true);
  press(0, Vec2(450, 350));
  press(1, Vec2(470, 350));
  // Lifting the second finger ends the two-finger state, while the first finger goes on holding
  // the node.
  release(1, Vec2(470, 350));
  EXPECT_FALSE(node->isTwoFingerActive());
  release(0, Vec2(450, 350));
  // No click although neither finger moved: the second finger took it away. The touch closes as a
  // finished move instead.
  EXPECT_EQ(node->events, (Events{"touchAble", "moveEnded", "touchEnded"}));
}

TEST_F(ZKBaseTouch, FirstFingerEndingClearsTheTwoFingerState) {
  auto* node = addNode(Vec2(400, 300));
  node->setZoomAble(true);
  node->setOnMoving([](engine::Node*, ZKTouchEvent*) {});
  press(0, Vec2(450, 350));
  press(1, Vec2(470, 350));
  // Ending the first finger ends the whole gesture, even with the second still on the screen.
  release(0, Vec2(450, 350));  // the second finger stays down
  EXPECT_FALSE(node->isTwoFingerActive());
  press(0, Vec2(450, 350));
  move(0, Vec2(460, 340));
  // The finger pressed again counts as a new first finger, so its move of (10, -10) drags the node
  // from (400, 300).
  EXPECT_EQ(node->getPosition(), Vec2(410, 290));  // the new touch drags
  release(0, Vec2(460, 340));
  release(1, Vec2(470, 350));
}

TEST_F(ZKBaseTouch, ClickCallbackMayRemoveItsOwnNode) {
  auto* node = addNode();
  bool ended = false;
  // Removes the node in the middle of its own end sequence. The touch code has to keep it alive
  // until touchEnded has run.
  node->setOnClick([](engine::Node* n, ZKTouchEvent*) { n->removeFromParentAndCleanup(true); });
  node->setOnTouchEnded([&](engine::Node* n, ZKTouchEvent* e) {
    ended = true;
    EXPECT_EQ(e->target, ZKBase::convertToZKBase(n));
  });
  // Needed for the test to mean anything. With the pool still holding a reference, the removal
  // could not destroy the node.
  stepFrames(1);  // the autorelease pool lets go: the scene holds the only reference
  tap(Vec2(150, 150));
  EXPECT_TRUE(ended);
  EXPECT_EQ(ZKBase::globalMovingTouchId, -1);
  stepFrames(1);
  EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(ZKBaseTouch, EndThisTouchInTheTouchAbleHookKeepsNoTouch) {
  auto* behind = addNode();
  behind->recordAll();
  auto* node = addNode();
  Events seen;
  node->setOnClick([&](engine::Node*, ZKTouchEvent*) { seen.push_back("click"); });
  node->setOnTouchAble([&](engine::Node*, ZKTouchEvent* e) {
    // Ends the touch before the node has accepted it. The node must not keep the finger
    // afterwards, although the hook answers true.
    e->target->endThisTouch(e->touch);
    return true;
  });
  press(0, Vec2(150, 150));
  EXPECT_FALSE(node->isInTouch());
  EXPECT_EQ(ZKBase::globalMovingTouchId, -1);
  EXPECT_TRUE(behind->events.empty());  // the answer (true) still swallowed the finger
  stepFrames(2);
  release(0, Vec2(150, 150));
  // Neither the two frames nor the real release may bring a late click.
  EXPECT_TRUE(seen.empty());
}

TEST_F(ZKBaseTouch, EndThisTouchEndsOnTheNextTickAndIgnoresTheRealEnd) {
  auto* node = addNode();
  node->recordAll();
  press(0, Vec2(150, 150));
  // Asks nodes in touch to end early. The end is put off to the next tick, so the event list is
  // still unchanged right after the call.
  engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(ZKBase::kInterruptEventName);
  EXPECT_EQ(node->events, (Events{"touchAble"}));
  move(0, Vec2(200, 200));  // ignored from now on
  stepFrames(1);
  // The ignored move to (200, 200) would have lost the click. Its presence shows that the state
  // was frozen at the interruption.
  EXPECT_EQ(node->events, (Events{"touchAble", "click", "touchEnded"}));
  release(0, Vec2(200, 200));
  EXPECT_EQ(node->events.size(), 3u);
  EXPECT_EQ(node->getPosition(), Vec2(100, 100));
}

TEST_F(ZKBaseTouch, CancelThisTouchDropsWithoutCallbacks) {
  auto* node = addNode();
  node->recordAll();
  press(0, Vec2(150, 150));
  // Works with a null touch as well: the node drops the finger it holds, shows its normal look and
  // frees the shared id, all without a callback.
  node->cancelThisTouch(nullptr);
  EXPECT_EQ(node->getColor(), engine::Color3B::WHITE);
  EXPECT_EQ(ZKBase::globalMovingTouchId, -1);
  release(0, Vec2(150, 150));
  EXPECT_EQ(node->events, (Events{"touchAble"}));
}

TEST_F(ZKBaseTouch, LeavingTheSceneFreesTheHeldFinger) {
  auto* a = addNode(Vec2(100, 100));
  auto* b = addNode(Vec2(400, 100));
  a->recordAll();
  b->recordAll();
  press(0, Vec2(150, 150));
  // Leaving the scene has to free the shared id. Otherwise the next finger would be refused by
  // every node that respects the holder.
  a->removeFromParentAndCleanup(true);
  EXPECT_EQ(ZKBase::globalMovingTouchId, -1);
  press(1, Vec2(450, 150));
  EXPECT_EQ(b->events, (Events{"touchAble"}));
  release(1, Vec2(450, 150));
  release(0, Vec2(150, 150));
}

TEST_F(ZKBaseTouch, HiddenDisabledAndCustomRect) {
  auto* node = addNode();
  node->recordAll();
  node->setVisible(false);
  tap(Vec2(150, 150));
  EXPECT_TRUE(node->events.empty());
  node->setInvisibleTouchAble(true);
  tap(Vec2(150, 150));
  // Three events are a complete tap: touchAble, click and touchEnded.
  EXPECT_EQ(node->events.size(), 3u);
  node->setVisible(true);

  node->events.clear();
  node->setEnabled(false);
  tap(Vec2(150, 150));
  EXPECT_TRUE(node->events.empty());
  node->setEnabled(true);

  // In the scene this rectangle covers 100 to 110 on both axes, so the tap at 150 misses and the
  // one at 105 hits.
  node->setCustomizeTouchRect(engine::Rect(0, 0, 10, 10), true);  // node space
  tap(Vec2(150, 150));
  EXPECT_TRUE(node->events.empty());
  tap(Vec2(105, 105));
  EXPECT_EQ(node->events.size(), 3u);
  node->events.clear();
  node->setCustomizeTouchRect(engine::Rect(140, 140, 20, 20), false);  // view coordinates
  tap(Vec2(150, 150));
  EXPECT_EQ(node->events.size(), 3u);
  node->cancelCustomizeTouchRect();
  node->events.clear();
  // Inside the node but outside the custom rectangle of 140 to 160, so a hit shows that the normal
  // area is back.
  tap(Vec2(199, 199));
  EXPECT_EQ(node->events.size(), 3u);
}

TEST_F(ZKBaseTouch, EventOffsetsAndDirectionTurns) {
  auto* node = addNode();
  std::vector<ZKTouchEvent> seen;
  // The event is copied, so each entry keeps the values it had at that step.
  node->setOnMoving([&](engine::Node*, ZKTouchEvent* e) { seen.push_back(*e); });
  press(0, Vec2(150, 150));
  move(0, Vec2(180, 150));  // right
  move(0, Vec2(210, 140));  // right
  move(0, Vec2(170, 140));  // turns left: the turn point is (210, 140)
  move(0, Vec2(160, 140));
  release(0, Vec2(160, 140));
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].offsetFromStartWorld, Vec2(60, -10));
  EXPECT_EQ(seen[1].stepOffsetWorld, Vec2(30, -10));
  // The largest distance on each axis, without a sign: the 60 was reached at x 210, and the -10 on
  // y counts as 10.
  EXPECT_EQ(seen[3].maxOffsetWorld, Vec2(60, 10));
  // Measured from the turn at (210, 140) to the finger at (160, 140).
  EXPECT_EQ(seen[3].offsetFromTurn, Vec2(-50, 0));
}

TEST_F(ZKBaseTouch, PriorityAndSwallowing) {
  auto* back = ZKTestNode::create(engine::Size(100, 100), Vec2(100, 100));
  back->setTouchPriority(-5);  // before registration: fixed and negative, ahead of the scene graph
  scene()->addChild(back);
  auto* front = addNode();
  back->recordAll();
  front->recordAll();
  tap(Vec2(150, 150));
  EXPECT_EQ(back->events.size(), 3u);
  // The node behind took the finger first and swallowed it, so the one in front got nothing.
  EXPECT_TRUE(front->events.empty());

  back->events.clear();
  // With equal footing in the scene graph, the node added later lies on top and is asked first.
  back->setTouchPriority(0);  // a fixed priority may go back to the node's draw order
  tap(Vec2(150, 150));
  EXPECT_TRUE(back->events.empty());
  EXPECT_EQ(front->events.size(), 3u);

  front->events.clear();
  front->setTouchSwallowsTouches(false);  // the same finger reaches the node behind as well
  tap(Vec2(150, 150));
  EXPECT_EQ(front->events.size(), 3u);
  EXPECT_EQ(back->events.size(), 3u);
}

TEST_F(ZKBaseTouch, PriorityOfARegisteredSceneGraphListenerStays) {
  auto* node = addNode();
  // Setting a callback on a node in the running scene registers its listener at once, which is why
  // the next call comes too late.
  node->setOnClick([](engine::Node*, ZKTouchEvent*) {});
  node->setTouchPriority(7);  // already registered with the scene graph: unchanged
  EXPECT_EQ(node->getTouchPriority(), 0);
}

// The same removal as in the tap test, but the click now runs inside the tick that ends an
// interrupted touch, so the node disappears while its own timer is being served.
TEST_F(ZKBaseTouch, InterruptedClickMayRemoveItsNodeOnTheTimer) {
  auto* node = addNode();
  bool ended = false;
  node->setOnClick([](engine::Node* n, ZKTouchEvent*) { n->removeFromParentAndCleanup(true); });
  node->setOnTouchEnded([&](engine::Node*, ZKTouchEvent*) { ended = true; });
  stepFrames(1);
  press(0, Vec2(150, 150));
  engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(ZKBase::kInterruptEventName);
  stepFrames(1);
  EXPECT_TRUE(ended);
  // The real release comes after the node has left, and nothing may react to it.
  release(0, Vec2(150, 150));
  stepFrames(1);
}

TEST_F(ZKBaseTouch, ListenersFollowTheSwitchesAndAutomaticRegistration) {
  auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
  auto* node = addNode();
  EXPECT_FALSE(dispatcher->hasListenersForTarget(node));
  node->setClickAble(true);  // running: registered at once
  EXPECT_TRUE(dispatcher->hasListenersForTarget(node));

  auto* manual = ZKTestNode::create(engine::Size(100, 100), Vec2(400, 100));
  // With this switch off, neither the callback nor entering the scene registers a listener. It
  // takes the explicit call below.
  manual->setAutoRegisterTouchEventListener(false);
  manual->setOnClick([](engine::Node*, ZKTouchEvent*) {});
  scene()->addChild(manual);
  EXPECT_FALSE(dispatcher->hasListenersForTarget(manual));
  manual->addTouchEventListener(true, false);
  EXPECT_TRUE(dispatcher->hasListenersForTarget(manual));
  manual->removeTouchEventListener();
  EXPECT_FALSE(dispatcher->hasListenersForTarget(manual));

  auto* parent = addNode(Vec2(600, 100));
  auto* child = ZKTestNode::create(engine::Size(10, 10));
  parent->addChild(child);
  // The second flag hands the setting on to the child, which is what keeps it unregistered further
  // down.
  parent->setAutoRegisterTouchEventListener(false, true);
  // Listeners are registered on entering the scene, so the parent is taken out and added again. No
  // frame runs in between, so the autorelease pool keeps it alive meanwhile.
  parent->removeFromParentAndCleanup(false);
  child->setOnClick([](engine::Node*, ZKTouchEvent*) {});
  scene()->addChild(parent);
  EXPECT_FALSE(dispatcher->hasListenersForTarget(child));
}

// The sign of the offset gives the direction: negative x is left and positive y is up. The last
// argument is the distance to be reached and the one before it the drift allowed across.
TEST(ZKTouchEventSwipes, DragOutTests) {
  ZKTouchEvent e;
  e.offsetFromStartWorld = Vec2(-120, 10);
  e.maxOffsetWorld = Vec2(120, 10);
  EXPECT_TRUE(e.isDragOutLeft(2, 40, 100));
  EXPECT_FALSE(e.isDragOutRight(2, 40, 100));
  EXPECT_TRUE(e.isDragOutLeftRight(2, 40, 100));
  EXPECT_TRUE(e.isDragOut(2, 40, 100));
  EXPECT_FALSE(e.isDragOutLeft(2, 5, 100));   // drifted 10 across, limit 5
  EXPECT_FALSE(e.isDragOutLeft(2, 40, 130));  // not far enough
  // A straight drag has zero offset across, which must not upset a test that compares the two
  // axes.
  e.offsetFromStartWorld = Vec2(0, 150);
  e.maxOffsetWorld = Vec2(0, 150);
  EXPECT_TRUE(e.isDragOutUp(2, 40, 100));  // no cross offset at all
  EXPECT_FALSE(e.isDragOutDown(2, 40, 100));
  EXPECT_TRUE(e.isDragOutUpDown(2, 40, 100));
  EXPECT_TRUE(e.isDragOut(2, 40, 100));
}

}  // namespace
