// ZKBase, touch half: listeners, the one-finger and two-finger steps and early ends.
#include "framework/touch/ZKBase.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/base/Log.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "framework/utils/KnownCast.h"
#include "framework/utils/ZKUtils.h"

using engine::Node;
using engine::RefPtr;
using engine::Touch;
using engine::Vec2;

// The id of the finger that holds a node, shared by all nodes, and -1 when there is none.
// touchBegan compares it so that a touchOneNodeOnce node refuses a different finger.
int ZKBase::globalMovingTouchId = -1;
const char* const ZKBase::kInterruptEventName = "_tqInterruptStartedZKBase";

namespace {
// Numbers the one-shot timers of endThisTouch.
unsigned gEndTouchCounter = 0;
// Both axes must stay strictly below this distance from the start: a finger 14 away in x and y can
// still click, one 15 away in x cannot.
constexpr float kClickSlop = 15.0f;
constexpr float kDirectionStep = 20.0f;
}  // namespace

ZKBase::ZKBase() = default;

ZKBase::ZKBase(Node* node) : _node(node) {}

ZKBase* ZKBase::convertToZKBase(const Node* node) {
  return knownCast<ZKBase>(const_cast<Node*>(node));
}

int ZKBase::nodeZKInstanceType(const Node* node) {
  ZKBase* base = convertToZKBase(node);
  return base ? base->getZKInstanceType() : 0;
}

// These statics outlive the nodes. A finger id left in globalMovingTouchId would make
// touchOneNodeOnce nodes refuse other fingers.
void ZKBase::resetGlobalState() {
  globalMovingTouchId = -1;
  gEndTouchCounter = 0;
}

// A class that derives from both Node and this mixin is found by a cross cast on first use, then
// cached. The cast needs the complete object, so it cannot be done in this class's constructor.
// The result is null when the object is not a Node and none was given.
Node* ZKBase::nodeInstance() const {
  if (_node == nullptr) _node = dynamic_cast<Node*>(const_cast<ZKBase*>(this));
  return _node;
}

// --- Hooks ---

bool ZKBase::doEventTouchAble(Node* node, ZKTouchEvent* event) { return onTouchAble ? onTouchAble(node, event) : true; }

void ZKBase::doEventClick(Node* node, ZKTouchEvent* event) {
  if (onClick) onClick(node, event);
}

void ZKBase::doEventDblClick(Node* node, ZKTouchEvent* event) {
  if (onDoubleClick) onDoubleClick(node, event);
}

// Without a callback the move is accepted. A callback may also rewrite event->location, which
// touchMoved then uses as the node's new position.
bool ZKBase::doEventWillMoveTo(Node* node, ZKTouchEvent* event) {
  return onWillMoveTo ? onWillMoveTo(node, event) : true;
}

void ZKBase::doEventMoving(Node* node, ZKTouchEvent* event) {
  if (onMoving) onMoving(node, event);
}

void ZKBase::doEventMoveEnded(Node* node, ZKTouchEvent* event) {
  if (onMoveEnded) onMoveEnded(node, event);
}

void ZKBase::doEventSelected(Node* node, bool isSelected) {
  if (onSelected) onSelected(node, isSelected);
}

void ZKBase::doEventTouchEnded(Node* node, ZKTouchEvent* event) {
  if (onTouchEnded) onTouchEnded(node, event);
}

void ZKBase::doEventTouchCancelled(Node* node, ZKTouchEvent* event) {
  if (onTouchCancelled) onTouchCancelled(node, event);
}

// --- Callback setters and switches ---

void ZKBase::setOnClick(TouchCallback callback) {
  onClick = std::move(callback);
  // The switch follows the callbacks: clearing the last of the two turns clicks off, even if
  // setClickAble(true) was called by hand before.
  setClickAble(onClick || onDoubleClick);
}

void ZKBase::setOnDoubleClick(TouchCallback callback) {
  onDoubleClick = std::move(callback);
  setClickAble(onClick || onDoubleClick);
}

void ZKBase::setOnWillMoveTo(TouchQuestion callback) {
  onWillMoveTo = std::move(callback);
  setMoveAble(onWillMoveTo || onMoving || onMoveEnded);
}

void ZKBase::setOnMoving(TouchCallback callback) {
  onMoving = std::move(callback);
  setMoveAble(onWillMoveTo || onMoving || onMoveEnded);
}

void ZKBase::setOnMoveEnded(TouchCallback callback) {
  onMoveEnded = std::move(callback);
  setMoveAble(onWillMoveTo || onMoving || onMoveEnded);
}

// A running node gets its listener here; any other gets it from doOnEnter. Switching off leaves
// the listener registered, and touchBegan then refuses by testing the flags.
void ZKBase::setClickAble(bool on) {
  clickAble = on;
  if (on && nodeInstance() && nodeInstance()->isRunning()) autoAddTouchEventListener();
}

void ZKBase::setMoveAble(bool on) {
  moveAble = on;
  if (on && nodeInstance() && nodeInstance()->isRunning()) autoAddTouchEventListener();
}

void ZKBase::setZoomAble(bool on, bool pivot) {
  zoomAble = on;
  pivotAtFingers = pivot;
  if (on) {
    // Two-finger gestures need the first finger tracked by the one-by-one listener, and touchBegan
    // accepts a finger only on a clickable or movable node. Switching zoom off leaves clickAble
    // on.
    clickAble = true;
    if (nodeInstance() && nodeInstance()->isRunning()) autoAddTouchEventListener();
  }
}

void ZKBase::setRotateAble(bool on, bool pivot) {
  rotateAble = on;
  // The pivot choice is shared with setZoomAble, so the later of the two calls decides it for both
  // gestures.
  pivotAtFingers = pivot;
  if (on) {
    clickAble = true;
    if (nodeInstance() && nodeInstance()->isRunning()) autoAddTouchEventListener();
  }
}

void ZKBase::setTouchPriority(int priority) {
  bool registered = oneByOneListener || allAtOnceListener;
  // Listeners registered in scene-graph order keep it: the call is dropped and touchPriority stays
  // 0. Listeners registered with a fixed priority, say -5, can move to 3 or back to 0.
  if (touchPriority == 0 && registered) return;
  touchPriority = priority;
  if (!registered) return;
  Node* node = nodeInstance();
  auto* dispatcher = node->getEventDispatcher();
  engine::EventListener* listeners[] = {oneByOneListener, allAtOnceListener};
  for (engine::EventListener* listener : listeners) {
    if (listener == nullptr) continue;
    if (priority != 0) {
      dispatcher->setPriority(listener, priority);
    } else {
      // Back to the node's scene-graph order: a fixed priority of 0 does not exist.
      RefPtr<engine::EventListener> keep(listener);
      dispatcher->removeEventListener(listener);
      dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    }
  }
}

void ZKBase::setTouchSwallowsTouches(bool on) {
  // Without a listener the value is just stored, and addTouchEventListener applies it when it
  // makes one.
  if (on != touchSwallowsTouches && oneByOneListener) oneByOneListener->setSwallowTouches(on);
  touchSwallowsTouches = on;
}

void ZKBase::setCustomizeTouchRect(const engine::Rect& rect, bool inNodeSpace) {
  customTouchRect = rect;
  customTouchRectInNode = inNodeSpace;
  customTouchRectEnabled = true;
}

void ZKBase::setIsSelected(bool on) {
  selected = on;
  // The selected look is also the resting look: after a press, setEffect(selected) returns to it
  // instead of simply switching the effect off.
  setEffect(on);
  doEventSelected(nodeInstance(), on);
}

// Changes just the flag, on this node and, if recursive, on its descendants; no listener is added
// or removed here. The walk goes on below plain nodes too, since a framework node may sit under
// one.
void ZKBase::setAutoRegisterTouchEventListener(bool on, bool recursive) {
  autoRegisterListeners = on;
  if (!recursive) return;
  std::function<void(Node*)> walk = [&](Node* parent) {
    for (Node* child : parent->getChildren()) {
      if (ZKBase* base = convertToZKBase(child)) base->autoRegisterListeners = on;
      walk(child);
    }
  };
  if (Node* node = nodeInstance()) walk(node);
}

// --- Listener registration ---

void ZKBase::doOnEnter() { autoAddTouchEventListener(); }

void ZKBase::doOnExit() {
  // With automatic registration off, leaving the scene neither removes the listeners nor resets
  // the touch state; that is left to whoever registered them.
  if (!autoRegisterListeners) return;
  // A node that leaves in mid-touch must give up globalMovingTouchId, or touchOneNodeOnce nodes
  // would go on refusing other fingers.
  resetVariable();
  removeTouchEventListener();
}

void ZKBase::autoAddTouchEventListener() {
  if (autoRegisterListeners) addTouchEventListener(clickAble || moveAble, zoomAble || rotateAble);
}

void ZKBase::registerListener(engine::EventListener* listener) {
  Node* node = nodeInstance();
  auto* dispatcher = node->getEventDispatcher();
  if (touchPriority != 0)
    dispatcher->addEventListenerWithFixedPriority(listener, touchPriority);
  else
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
}

// Adds just what is not there yet, so the setters and doOnEnter can call it repeatedly without
// registering a listener twice.
void ZKBase::addTouchEventListener(bool oneByOne, bool allAtOnce) {
  Node* node = nodeInstance();
  if (node == nullptr) return;
  auto* dispatcher = node->getEventDispatcher();
  if (oneByOne && oneByOneListener == nullptr) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(touchSwallowsTouches);
    listener->onTouchBegan = [this](Touch* t, engine::Event* e) { return touchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, engine::Event* e) { touchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, engine::Event* e) { touchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, engine::Event* e) { touchCancelled(t, e); };
    // This reference keeps the pointer valid until removeTouchEventListener, whatever the
    // dispatcher does with its own.
    listener->retain();
    oneByOneListener = listener;
    registerListener(listener);

    // The custom event ends the touch of a node that is being held, through endThisTouch. Nodes
    // that are not in a touch, or whose touch was already ended early, ignore it.
    interruptListener = dispatcher->addCustomEventListener(kInterruptEventName, [this](engine::EventCustom*) {
      if (touchEndedEarly || !inTouch) return;
      auto* view = engine::Director::getInstance()->getOpenGLView();
      if (view == nullptr) return;
      std::vector<Touch*> touches = view->getAllTouches();
      if (touches.empty()) return;
      // The held finger when the view still knows it, else the first as the host asked.
      Touch* chosen = touches.front();
      for (Touch* t : touches)
        if (t->getID() == touchId) chosen = t;
      endThisTouch(chosen);
    });
    if (interruptListener) interruptListener->retain();
  }
  if (allAtOnce && allAtOnceListener == nullptr) {
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<Touch*>& t, engine::Event* e) { touchesBegan(t, e); };
    listener->onTouchesMoved = [this](const std::vector<Touch*>& t, engine::Event* e) { touchesMoved(t, e); };
    listener->onTouchesEnded = [this](const std::vector<Touch*>& t, engine::Event* e) { touchesEnded(t, e); };
    listener->onTouchesCancelled = [this](const std::vector<Touch*>& t, engine::Event* e) {
      touchesCancelled(t, e);
    };
    listener->retain();
    allAtOnceListener = listener;
    registerListener(listener);
  }
}

void ZKBase::removeTouchEventListener() {
  Node* node = nodeInstance();
  auto* dispatcher = node ? node->getEventDispatcher() : nullptr;
  // Takes the member by reference and leaves it null, so a later addTouchEventListener makes a new
  // listener. The release pairs with the retain made there.
  auto drop = [dispatcher](auto*& listener) {
    if (listener == nullptr) return;
    if (dispatcher) dispatcher->removeEventListener(listener);
    // Listeners capture this mixin: disarm them in case the dispatcher still holds one.
    std::exchange(listener, nullptr)->release();
  };
  drop(interruptListener);
  drop(oneByOneListener);
  drop(allAtOnceListener);
}

// --- Touch helpers ---

Vec2 ZKBase::locationInParent(Touch* touch) const {
  Node* parent = nodeInstance()->getParent();
  // Without a parent the last known point is returned, so the step comes out as zero instead of a
  // jump.
  return parent ? parent->convertToNodeSpace(touch->getLocation()) : previousInParent;
}

// Call it before previousInWorld is advanced, because stepOffsetWorld is measured from there. It
// also widens maxOffsetWorld, per axis and without sign: events at 30 and then 5 to the right of
// the start give an offset of 5 but a maximum of 30.
ZKTouchEvent ZKBase::newTouchEvent(Touch* touch) {
  Vec2 world = touch->getLocation();
  Vec2 offsetWorld = world - startInWorld;
  maxOffsetWorld.x = std::max(maxOffsetWorld.x, std::fabs(offsetWorld.x));
  maxOffsetWorld.y = std::max(maxOffsetWorld.y, std::fabs(offsetWorld.y));
  ZKTouchEvent event;
  event.location = locationInParent(touch);
  event.offsetFromStart = event.location - startInParent;
  event.offsetFromStartWorld = offsetWorld;
  event.maxOffsetWorld = maxOffsetWorld;
  event.stepOffsetWorld = world - previousInWorld;
  event.offsetFromTurn = world - turnPoint;
  event.elapsedMs = ZKUtils::millisecond() - beginTime;
  event.touch = touch;
  event.target = this;
  return event;
}

bool ZKBase::pressEffectApplies() const {
  bool suffix = hasSelectedSuffix();
  return (clickAble && (clickEffect || suffix)) || (moveAble && (moveEffect || suffix));
}

void ZKBase::resetVariable() {
  // Compared before touchId is cleared, so that a finger holding another node is not forgotten.
  // touchEndedEarly is left alone, which cancelThisTouch relies on.
  if (globalMovingTouchId == touchId) globalMovingTouchId = -1;
  touchId = -1;
  inTouch = false;
  twoFingerActive = false;
  twoFingerUsed = false;
  previousFingerDistance = 0;
  previousFingerAngle = 0;
  hasPreviousFingerAngle = false;
}

bool ZKBase::containsTouchLocation(Touch* touch) {
  Node* node = nodeInstance();
  Vec2 world = touch->getLocation();
  if (customTouchRectEnabled) {
    Vec2 p = customTouchRectInNode ? node->convertToNodeSpace(world) : world;
    return customTouchRect.containsPoint(p);
  }
  return getContentRectInNode().containsPoint(node->convertToNodeSpace(world));
}

// --- One finger ---

bool ZKBase::touchBegan(Touch* touch, engine::Event*) {
  Node* node = nodeInstance();
  // A handler may remove the node from its parent; this reference keeps it, and with it this
  // mixin, alive until the method returns.
  RefPtr<Node> keepAlive(node);
  if (!(clickAble || moveAble) || !enabled) return false;
  if (!invisibleTouchAble && !ZKUtils::isVisibleInParent(node)) return false;
  // The same finger may still take several nodes, since its id equals the stored one; just a
  // different finger is refused.
  if (globalMovingTouchId != -1 && globalMovingTouchId != touch->getID() && touchOneNodeOnce) return false;
  if (inTouch || twoFingerUsed) return false;
  if (!containsTouchLocation(touch)) return false;

  // touchId is cleared when the touch ends, while firstTouchId stays for telling the fingers apart
  // in touchesBegan. Setting secondTouchId to -1 allows one two-finger gesture in this touch.
  touchId = firstTouchId = globalMovingTouchId = touch->getID();
  secondTouchId = -1;
  touchEndedEarly = false;
  inTouch = true;

  Vec2 world = touch->getLocation();
  positionAtBegin = node->getPosition();
  startInParent = previousInParent = locationInParent(touch);
  startInWorld = previousInWorld = turnPoint = world;
  maxOffsetWorld = Vec2();
  beginTime = ZKUtils::millisecond();
  previousFingerDistance = 0;
  previousFingerAngle = 0;
  hasPreviousFingerAngle = false;
  // movingRight and movingUp still hold the previous touch's direction, so the first move must not
  // count as a turn.
  firstMovePending = true;
  click = true;

  ZKTouchEvent event = newTouchEvent(touch);
  bool answer = doEventTouchAble(node, &event);
  // The hook may refuse, or end the touch itself through endThisTouch or cancelThisTouch. In the
  // latter case the answer is still returned, and with inTouch false the later events of this
  // finger do nothing.
  if (!answer || touchEndedEarly) {
    touchId = -1;
    globalMovingTouchId = -1;
    inTouch = false;
    twoFingerUsed = false;
    return answer;
  }
  if (pressEffectApplies()) setEffect(true);
  return true;
}

void ZKBase::touchMoved(Touch* touch, engine::Event*) {
  Node* node = nodeInstance();
  RefPtr<Node> keepAlive(node);
  Vec2 world = touch->getLocation();
  Vec2 inParent = locationInParent(touch);

  if (inTouch && !twoFingerActive && !touchEndedEarly) {
    // Once lost, the click does not come back in this touch, even if the finger returns to its
    // start.
    if (click) {
      click = !twoFingerUsed && std::fabs(world.x - startInWorld.x) < kClickSlop &&
              std::fabs(world.y - startInWorld.y) < kClickSlop;
    }
    bool moveRefused = false;
    if (moveAble) {
      ZKTouchEvent event = newTouchEvent(touch);
      Vec2 step = world - previousInWorld;
      // A direction flips only on a single step of more than 20 the other way. Moving right, a
      // step of -8 changes nothing; a step of -21 means left, and the point before that step
      // becomes the turn point.
      bool right = step.x > kDirectionStep ? true : (step.x < -kDirectionStep ? false : movingRight);
      bool up = step.y > kDirectionStep ? true : (step.y < -kDirectionStep ? false : movingUp);
      if (!firstMovePending && (right != movingRight || up != movingUp)) turnPoint = previousInWorld;
      movingRight = right;
      movingUp = up;
      firstMovePending = false;

      if (horizontalMove || verticalMove) {
        // Relative moves add each step to the current position, absolute ones add the whole offset
        // to the starting position. From x 100 with a limit of 105, a finger that goes 15 right
        // and then 5 back gives 100 when relative, but stays at 105 when absolute.
        Vec2 base = relativeMove ? node->getPosition() : positionAtBegin;
        Vec2 delta = relativeMove ? inParent - previousInParent : inParent - startInParent;
        Vec2 target = base;
        if (horizontalMove) target.x += delta.x;
        if (verticalMove) target.y += delta.y;
        // A rectangle with no width and no height means no limit. Otherwise both axes are clamped,
        // even one the drag does not move: a width of 0 pins x to the rectangle's left edge.
        if (moveAbleRect.size.width != 0 || moveAbleRect.size.height != 0) {
          target.x = std::clamp(target.x, moveAbleRect.getMinX(), moveAbleRect.getMaxX());
          target.y = std::clamp(target.y, moveAbleRect.getMinY(), moveAbleRect.getMaxY());
        }
        // From here on location is the node's target instead of the finger's, for the will-move
        // hook and the moving hook alike.
        event.location = target;
        bool accepted = doEventWillMoveTo(node, &event);
        // The hook can also switch dragging off or end the touch; the node then stays where it is
        // and no moving event follows.
        if (!accepted || !moveAble || touchEndedEarly) {
          moveRefused = true;
        } else {
          // The hook may have adjusted where the node goes (a scroll list's rubber band).
          node->setPosition(event.location);
        }
      }
      if (!moveRefused) doEventMoving(node, &event);
    }
    // A click-only node drops its pressed look once the finger has gone too far to click.
    if (!moveRefused && clickAble && !moveAble && !click && (clickEffect || hasSelectedSuffix())) setEffect(selected);
  }
  // Updated even when the move was refused or two fingers are active. touchesMoved takes
  // previousInWorld as the first finger's place, and a drag resumed after a pinch starts without a
  // jump.
  previousInParent = inParent;
  previousInWorld = world;
}

void ZKBase::endTouchSequence(Touch* touch, engine::Event*) {
  Node* node = nodeInstance();
  if (pressEffectApplies()) setEffect(selected);
  ZKTouchEvent event = newTouchEvent(touch);
  if (clickAble && click && !twoFingerUsed && enabled) {
    int64_t now = ZKUtils::millisecond();
    // A single click is not held back to wait for a second: two quick taps give a click, then a
    // double click. Without an onDoubleClick callback both are plain clicks.
    if (now - lastClickTime <= doubleClickSpeed && onDoubleClick)
      doEventDblClick(node, &event);
    else
      doEventClick(node, &event);
    lastClickTime = now;
  }
  // On a node that is also clickable, a touch that stayed a click does not report a move end.
  if (moveAble && (!click || !clickAble)) doEventMoveEnded(node, &event);
  if (globalMovingTouchId == touchId) globalMovingTouchId = -1;
  touchId = -1;
  inTouch = false;
  twoFingerUsed = false;
  // The first finger's end is swallowed before the all-at-once listener hears it, so the
  // two-finger state must end here too.
  twoFingerActive = false;
  previousFingerDistance = 0;
  previousFingerAngle = 0;
  hasPreviousFingerAngle = false;
  // Called last, with the touch state already cleared, so the handler finds the node free for a
  // new touch.
  doEventTouchEnded(node, &event);
}

void ZKBase::touchEnded(Touch* touch, engine::Event* event) {
  RefPtr<Node> keepAlive(nodeInstance());
  if (touchEndedEarly || !inTouch) return;
  endTouchSequence(touch, event);
}

void ZKBase::touchCancelled(Touch* touch, engine::Event* event) {
  RefPtr<Node> keepAlive(nodeInstance());
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "touchCancelled", "touch cancelled");
  if (touchEndedEarly || !inTouch) return;
  ZKTouchEvent cancelled = newTouchEvent(touch);
  doEventTouchCancelled(nodeInstance(), &cancelled);
  // The cancel hook may itself have ended the touch. If not, the normal end follows, so the ended
  // hook runs after the cancelled one.
  if (touchEndedEarly || !inTouch) return;
  endTouchSequence(touch, event);
}

// --- Second finger ---

void ZKBase::touchesBegan(const std::vector<Touch*>& touches, engine::Event*) {
  Node* node = nodeInstance();
  RefPtr<Node> keepAlive(node);
  // secondTouchId keeps its value after the second finger lifts, so a further finger does not
  // start another gesture until touchBegan resets it.
  if (!inTouch || !(zoomAble || rotateAble) || secondTouchId != -1) return;
  Touch* second = nullptr;
  for (Touch* t : touches) {
    if (t->getID() != firstTouchId) {
      second = t;
      break;
    }
  }
  if (second == nullptr) return;
  twoFingerActive = true;
  twoFingerUsed = true;
  secondTouchId = second->getID();
  click = false;
  if (pivotAtFingers && !node->isIgnoreAnchorPointForPosition()) {
    const engine::Size& size = node->getContentSize();
    if (size.width != 0 && size.height != 0) {
      Vec2 a = node->convertToNodeSpace(previousInWorld);
      Vec2 b = node->convertToNodeSpace(second->getLocation());
      // The anchor becomes the midpoint as a fraction of the size: in a 200 x 100 node, fingers at
      // (40, 20) and (120, 60) have their middle at (80, 40), which gives (0.4, 0.4).
      Vec2 mid = (a + b) * 0.5f;
      ZKUtils::setNodeAnchorPoint2(node, Vec2(mid.x / size.width, mid.y / size.height));
    }
  }
}

void ZKBase::touchesMoved(const std::vector<Touch*>& touches, engine::Event*) {
  Node* node = nodeInstance();
  RefPtr<Node> keepAlive(node);
  if (!inTouch || !twoFingerActive || touchEndedEarly) return;
  for (Touch* t : touches) {
    // Just the second finger's moves change the node; the first finger's position comes from
    // touchMoved through previousInWorld.
    if (t->getID() != secondTouchId) continue;
    Vec2 p = t->getLocation();
    double dx = static_cast<double>(p.x) - previousInWorld.x;
    double dy = static_cast<double>(p.y) - previousInWorld.y;
    double d = std::sqrt(dx * dx + dy * dy);
    // Fingers on one point give no direction and no usable distance.
    if (d == 0) return;
    // The first move has nothing to compare with and just stores the distance. Zoom starts with
    // the second move, rotation with the third, as the second stores the first angle.
    if (previousFingerDistance != 0) {
      if (zoomAble) {
        float width = engine::Director::getInstance()->getWinSize().width;
        if (width > 0) {
          // Growth is relative to the window's width: at a width of 1000, fingers going from 300
          // to 350 apart give 1 + 2 * 50 / 1000 = 1.1.
          float f = static_cast<float>(1 + 2 * (d - previousFingerDistance) / width);
          auto clampScale = [this](float s) {
            // The limits apply to the size without its sign, so a mirrored node stays mirrored:
            // with a maximum of 2, -2.4 becomes -2.
            float a = std::clamp(std::fabs(s), zoomMinScale, zoomMaxScale);
            return s < 0 ? -a : a;
          };
          float sx = node->getScaleX(), sy = node->getScaleY();
          if (sx == sy) {
            node->setScale(clampScale(sx * f));
          } else {
            node->setScaleX(clampScale(sx * f));
            node->setScaleY(clampScale(sy * f));
          }
        }
      }
      if (rotateAble) {
        // Counter-clockwise over the whole circle, so the axes (0, 90, 180, 270) are continuous.
        double angle = std::atan2(dy, dx) * 57.295780181884766;
        if (angle < 0) angle += 360;
        if (hasPreviousFingerAngle) {
          // Node rotation runs clockwise, hence the subtraction. The wrap below also covers the
          // jump at 0 degrees: fingers turning from 350 to 10 take a rotation of 50 to 390, which
          // becomes 30.
          float r = node->getRotation() - static_cast<float>(angle - previousFingerAngle);
          if (r > 360)
            r -= 360;
          else if (r < 0)
            r += 360;
          node->setRotation(r);
        }
        previousFingerAngle = angle;
        hasPreviousFingerAngle = true;
      }
    }
    previousFingerDistance = d;
    return;
  }
}

void ZKBase::touchesEnded(const std::vector<Touch*>&, engine::Event*) {
  // twoFingerUsed stays set, so the remaining finger can drag again but no longer click.
  twoFingerActive = false;
  previousFingerDistance = 0;
  previousFingerAngle = 0;
  hasPreviousFingerAngle = false;
}

void ZKBase::touchesCancelled(const std::vector<Touch*>& touches, engine::Event* event) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "touchesCancelled", "touches cancelled");
  touchesEnded(touches, event);
}

// --- Early ends ---

void ZKBase::endThisTouch(Touch* touch) {
  Node* node = nodeInstance();
  if (node == nullptr || touch == nullptr) return;
  // Moves and the real end of the finger are ignored from here on; touchBegan clears the flag for
  // the next touch.
  touchEndedEarly = true;
  auto* raw = new Touch();
  // The end runs later from a timer, when the engine's own touch object may have changed or gone,
  // so its values are copied.
  raw->copyFrom(*touch);
  RefPtr<Touch> copy(raw);
  // Drops the reference from new, leaving the copy owned by the RefPtr and the lambda that
  // captures it.
  raw->release();
  // The counter sets the timer keys apart, so that one early end does not collide with another
  // pending on the same node.
  std::string key = ZKUtils::stringAddInt("EndTouchId", ++gEndTouchCounter, 1);
  node->scheduleOnce(
      [this, copy](float) {
        RefPtr<Node> keepAlive(nodeInstance());
        // Lifted just for this call, since touchEnded ignores a touch marked as ended early.
        // Setting it again makes the finger's real end do nothing.
        touchEndedEarly = false;
        touchEnded(copy.get(), nullptr);
        touchEndedEarly = true;
      },
      0, key);
}

// Unlike endThisTouch, this drops the touch at once, without click, move-end or ended hooks. The
// effect is put back here because endTouchSequence will not run.
void ZKBase::cancelThisTouch(Touch*) {
  if (pressEffectApplies()) setEffect(selected);
  touchEndedEarly = true;
  resetVariable();
}
