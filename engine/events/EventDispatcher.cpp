/*
 * Keeps listeners in one list per kind, with custom ones split by event name, plus an index by
 * node for the calls that target a node. A dispatch takes a sorted, retained snapshot of the
 * matching list and checks before each callback that the listener is still active. Removal has two
 * steps: detach marks a listener unregistered at once, and compact later drops it from its list
 * and releases it, once no dispatch is running. The _dispatching depth and the _dirty flag tie
 * these together.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
const char* kTag = "EventDispatcher";
}  // namespace

EventDispatcher::EventDispatcher() = default;

// Numbers a tree in the order it is drawn, so a higher number means nearer the front. A parent
// with children at local z -1, 0 and 2 gives them 0, 2 and 3 and takes 1 itself. The counter runs
// on across calls, which keeps numbers distinct between trees.
void EventDispatcher::collectDrawOrder(Node* node, int& counter) {
  // Visit order, as Node::visit walks it.
  node->sortAllChildren();
  const auto& children = node->getChildren();
  size_t i = 0;
  // Relies on the sort above: the loop stops at the first child with z 0 or more, so an unsorted
  // negative child after it would be numbered in front of its parent.
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(children[i], counter);
  node->_eventDispatchOrder = counter++;
  for (; i < children.size(); ++i) collectDrawOrder(children[i], counter);
}

EventDispatcher::~EventDispatcher() {
  // With a non-zero depth compact would return early and the retained listeners would never be
  // released.
  _dispatching = 0;
  removeAllEventListeners();
}

EventDispatcher::List* EventDispatcher::listFor(EventListener* listener) {
  switch (listener->getType()) {
    case EventListener::Type::TOUCH_ONE_BY_ONE: return &_oneByOne;
    case EventListener::Type::TOUCH_ALL_AT_ONCE: return &_allAtOnce;
    case EventListener::Type::KEYBOARD: return &_keyboard;
    case EventListener::Type::CUSTOM:
      // Indexing creates an empty list for a name seen for the first time, which addListener then
      // fills. compact erases the name again once its list is empty.
      return &_custom[static_cast<EventListenerCustom*>(listener)->getEventName()];
  }
  return nullptr;
}

void EventDispatcher::addListener(EventListener* listener) {
  // Balanced by the release in compact, not by detach, so a listener removed during a dispatch
  // stays alive until the sweep.
  listener->retain();
  listener->_registered = true;
  listener->_paused = false;
  // Numbers are unique and rising, which is what lets the sorts settle ties by registration order.
  listener->_sequence = ++_sequence;
  listFor(listener)->push_back(listener);
  if (listener->_node) _byNode[listener->_node].push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (!listener || !node) {
    log(LogPriority::Warn, kTag, "refused a listener: %s", listener ? "no node" : "no listener");
    return;
  }
  // Refusal happens before anything is retained or changed, so the caller's reference count is as
  // it was.
  if (listener->_registered || !listener->checkAvailable()) {
    log(LogPriority::Warn, kTag, "refused a listener: %s",
        listener->_registered ? "already registered" : "missing callbacks");
    return;
  }
  listener->_node = node;
  listener->_fixedPriority = 0;
  addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
  // The null test has to come first, since the two tests after it dereference the listener.
  if (!listener || listener->_registered || !listener->checkAvailable()) {
    log(LogPriority::Warn, kTag, "refused a listener: %s",
        !listener ? "no listener" : listener->_registered ? "already registered" : "missing callbacks");
    return;
  }
  listener->_node = nullptr;
  listener->_fixedPriority = fixedPriority;
  addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
  EventListenerCustom* l = EventListenerCustom::create(eventName, std::move(callback));
  addEventListenerWithFixedPriority(l, 1);
  // The add call returns nothing, so the registered flag is how a refusal is noticed; the caller
  // then gets null.
  return l->isRegistered() ? l : nullptr;
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
  if (!listener || !listener->_registered) return;
  if (listener->_node) {
    log(LogPriority::Warn, kTag, "setPriority on a scene-graph listener is ignored");
    return;
  }
  // No list needs re-sorting, because order is worked out anew for each snapshot. A dispatch
  // already under way keeps the order it started with.
  listener->_fixedPriority = fixedPriority;
}

// Leaves the listener in its list, still retained, and only sets _dirty; callers follow up with
// compact. The node index is updated at once, so hasListenersForTarget is right even in the middle
// of a dispatch. A second call on the same listener does nothing.
void EventDispatcher::detach(EventListener* listener) {
  if (!listener->_registered) return;
  listener->_registered = false;
  if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
    static_cast<EventListenerTouchOneByOne*>(listener)->unclaimAll();
  if (listener->_node) {
    auto it = _byNode.find(listener->_node);
    if (it != _byNode.end()) {
      auto& v = it->second;
      v.erase(std::remove(v.begin(), v.end(), listener), v.end());
      if (v.empty()) _byNode.erase(it);
    }
  }
  _dirty = true;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener) return;
  detach(listener);
  compact();
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
  auto drop = [this](List& list) {
    for (EventListener* l : List(list)) detach(l);
  };
  switch (type) {
    case EventListener::Type::TOUCH_ONE_BY_ONE: drop(_oneByOne); break;
    case EventListener::Type::TOUCH_ALL_AT_ONCE: drop(_allAtOnce); break;
    case EventListener::Type::KEYBOARD: drop(_keyboard); break;
    case EventListener::Type::CUSTOM:
      // Walking the map is fine here because detach doesn't erase names; that waits for compact
      // below.
      for (auto& [name, list] : _custom) drop(list);
      break;
  }
  compact();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
  if (!node) return;
  auto it = _byNode.find(node);
  // Loops over a copy because detach removes the listener from this very vector, and erases the
  // map entry when the last one goes.
  if (it != _byNode.end())
    for (EventListener* l : std::vector<EventListener*>(it->second)) detach(l);
  if (recursive)
    for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
  compact();
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
  auto it = _custom.find(eventName);
  if (it == _custom.end()) return;
  for (EventListener* l : List(it->second)) detach(l);
  compact();
}

void EventDispatcher::removeAllEventListeners() {
  for (EventListener::Type t : {EventListener::Type::TOUCH_ONE_BY_ONE, EventListener::Type::TOUCH_ALL_AT_ONCE,
                                EventListener::Type::KEYBOARD, EventListener::Type::CUSTOM})
    removeEventListenersForType(t);
}

// Reaches listeners through the node index, so fixed-priority ones are unaffected. The flag is
// read again before each callback, so pausing inside a callback also silences listeners later in
// the same dispatch. A listener added afterwards starts unpaused.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
  if (!node) return;
  auto it = _byNode.find(node);
  if (it != _byNode.end())
    for (EventListener* l : it->second) l->_paused = true;
  if (recursive)
    for (Node* child : node->getChildren()) pauseEventListenersForTarget(child, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
  if (!node) return;
  auto it = _byNode.find(node);
  if (it != _byNode.end())
    for (EventListener* l : it->second) l->_paused = false;
  if (recursive)
    for (Node* child : node->getChildren()) resumeEventListenersForTarget(child, true);
}

void EventDispatcher::compact() {
  // While any dispatch is running, nested ones included, this returns with _dirty still set, and
  // the outermost dispatch does the sweep when it ends.
  if (!_dirty || _dispatching > 0) return;
  // Cleared before the releases, so that a removal triggered by one of them can mark the lists
  // again and run its own sweep.
  _dirty = false;
  std::vector<EventListener*> released;
  auto sweep = [&released](List& list) {
    // Collected before the erase, because remove_if leaves unspecified values in the tail it cuts
    // off and the pointers to release would be lost.
    for (EventListener* l : list)
      if (!l->_registered) released.push_back(l);
    list.erase(std::remove_if(list.begin(), list.end(), [](EventListener* l) { return !l->_registered; }),
               list.end());
  };
  sweep(_oneByOne);
  sweep(_allAtOnce);
  sweep(_keyboard);
  for (auto it = _custom.begin(); it != _custom.end();) {
    sweep(it->second);
    it = it->second.empty() ? _custom.erase(it) : std::next(it);
  }
  // Released last: a listener's callbacks may own objects that call back in here.
  for (EventListener* l : released) l->release();
}

size_t EventDispatcher::getListenerCount(EventListener::Type type) const {
  auto live = [](const List& list) {
    // Lists can still hold detached listeners waiting for compact, so their size alone would count
    // too many.
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [](auto* l) { return l->_registered; }));
  };
  switch (type) {
    case EventListener::Type::TOUCH_ONE_BY_ONE: return live(_oneByOne);
    case EventListener::Type::TOUCH_ALL_AT_ONCE: return live(_allAtOnce);
    case EventListener::Type::KEYBOARD: return live(_keyboard);
    case EventListener::Type::CUSTOM: {
      size_t n = 0;
      for (auto& [name, list] : _custom) n += live(list);
      return n;
    }
  }
  return 0;
}

// Paused and disabled listeners count too. detach erases a node's entry with its last listener, so
// the presence of a key is enough.
bool EventDispatcher::hasListenersForTarget(const Node* node) const { return _byNode.count(node) > 0; }

// Applied when a snapshot is built and again before each callback, since an earlier callback may
// have removed, disabled or paused the listener or taken its node off the scene. _registered is
// tested first, so the node of a detached listener isn't touched.
bool EventDispatcher::isActive(const EventListener* l) const {
  return l->_registered && l->_enabled && !l->_paused && (!l->_node || l->_node->isRunning());
}

// Splits the active listeners into three groups, sorts each and joins them. With claimersOnly set,
// the list must hold one-by-one listeners and touches must be non-null, as both are used without a
// test.
std::vector<RefPtr<EventListener>> EventDispatcher::sortedSnapshot(const List& list, bool claimersOnly,
                                                                    const EventTouch* touches) {
  std::vector<EventListener*> negative, positive;
  struct GraphEntry {
    EventListener* listener;
    float globalZ;
    int order;
  };
  std::vector<GraphEntry> graph;
  for (EventListener* l : list) {
    if (!isActive(l)) continue;
    if (claimersOnly) {
      auto* one = static_cast<EventListenerTouchOneByOne*>(l);
      bool claims = false;
      for (Touch* t : touches->getTouches()) claims = claims || one->claims(t);
      if (!claims) continue;
    }
    if (l->_node) graph.push_back({l, l->_node->getGlobalZOrder(), 0});
    else if (l->_fixedPriority < 0) negative.push_back(l);
    else positive.push_back(l);
  }
  // Priorities -5 and -1 run in that order; two listeners at 0 with sequences 7 and 2 run 2 first.
  // As sequences differ, std::sort gives a fixed order although it isn't stable.
  auto byPriority = [](const EventListener* a, const EventListener* b) {
    return a->_fixedPriority != b->_fixedPriority ? a->_fixedPriority < b->_fixedPriority : a->_sequence < b->_sequence;
  };
  std::sort(negative.begin(), negative.end(), byPriority);
  std::sort(positive.begin(), positive.end(), byPriority);
  // A single scene-graph listener has nothing to be compared with, so the tree walk is skipped.
  if (graph.size() > 1) {
    // Draw order of every tree that holds one of these nodes, each tree walked once.
    std::vector<Node*> roots;
    for (const GraphEntry& e : graph) {
      Node* root = e.listener->_node;
      while (root->getParent()) root = root->getParent();
      if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    int counter = 0;
    for (Node* root : roots) collectDrawOrder(root, counter);
    // Read only after the walks above have renumbered the nodes; before that the field may hold
    // numbers from an earlier dispatch.
    for (GraphEntry& e : graph) e.order = e.listener->_node->_eventDispatchOrder;
    // Both z and order sort downward, to put the front-most first. Given global z 0 with orders 1
    // and 3, and global z 5 with order 0, the result is the z 5 listener, then order 3, then order
    // 1. Listeners on the same node fall through to registration order.
    std::sort(graph.begin(), graph.end(), [](const GraphEntry& a, const GraphEntry& b) {
      if (a.globalZ != b.globalZ) return a.globalZ > b.globalZ;
      if (a.order != b.order) return a.order > b.order;
      return a.listener->_sequence < b.listener->_sequence;
    });
  }
  std::vector<RefPtr<EventListener>> out;
  out.reserve(negative.size() + graph.size() + positive.size());
  for (EventListener* l : negative) out.emplace_back(l);
  for (const GraphEntry& e : graph) out.emplace_back(e.listener);
  for (EventListener* l : positive) out.emplace_back(l);
  return out;
}

void EventDispatcher::dispatchEvent(Event* event) {
  if (!event) return;
  // Holds the event through the whole call, even if a callback gives up the last outside
  // reference.
  RefPtr<Event> keep(event);
  // A depth rather than a flag, because callbacks may dispatch again: an inner dispatch brings it
  // from 2 back to 1, and its compact leaves the lists alone for the outer one.
  ++_dispatching;
  switch (event->getType()) {
    case Event::Type::TOUCH: dispatchTouch(static_cast<EventTouch*>(event)); break;
    case Event::Type::KEYBOARD: dispatchKeyboard(static_cast<EventKeyboard*>(event)); break;
    case Event::Type::CUSTOM: dispatchCustom(static_cast<EventCustom*>(event)); break;
  }
  // The target is a borrowed pointer, so it is cleared before the event can outlive the node.
  event->setCurrentTarget(nullptr);
  --_dispatching;
  compact();
}

// Delivery ends before this returns, so userData may point to a local of the caller. The release
// gives back the reference that came with new.
void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
  auto* event = new EventCustom(eventName);
  event->setUserData(userData);
  dispatchEvent(event);
  event->release();
}

void EventDispatcher::forgetTouches(const EventTouch* event) {
  // A finger that went away is claimed by nobody, whether or not its end was delivered.
  if (event->getEventCode() != EventTouch::EventCode::ENDED &&
      event->getEventCode() != EventTouch::EventCode::CANCELLED)
    return;
  // Goes through the whole list rather than a snapshot, so paused and disabled listeners lose the
  // finger too.
  for (EventListener* l : _oneByOne)
    for (Touch* t : event->getTouches()) static_cast<EventListenerTouchOneByOne*>(l)->unclaim(t);
}

void EventDispatcher::dispatchTouch(EventTouch* event) {
  if (!_enabled) {
    // Nobody is told, but claims on ended or cancelled fingers are still dropped, so none are left
    // over when dispatching is enabled again.
    forgetTouches(event);
    return;
  }
  const auto code = event->getEventCode();
  std::vector<RefPtr<Touch>> keepTouches(event->getTouches().begin(), event->getTouches().end());
  // A separate copy from which swallowed fingers are struck out; the event's own list stays
  // complete for the loop and for forgetTouches.
  std::vector<Touch*> unswallowed = event->getTouches();

  // Past the beginning only the claimers of these fingers can be served.
  auto oneByOne = sortedSnapshot(_oneByOne, code != EventTouch::EventCode::BEGAN, event);
  for (Touch* touch : event->getTouches()) {
    if (event->isStopped()) break;
    for (auto& ref : oneByOne) {
      auto* l = static_cast<EventListenerTouchOneByOne*>(ref.get());
      // The snapshot may be out of date by now: a callback for an earlier finger or listener can
      // have switched this one off.
      if (!isActive(l)) continue;
      RefPtr<Node> keepNode(l->getAssociatedNode());
      event->setCurrentTarget(l->getAssociatedNode());
      bool consumed = false;
      if (code == EventTouch::EventCode::BEGAN) {
        if (l->onTouchBegan(touch, event)) {
          // A listener that removed itself inside onTouchBegan gets no claim, since detach has
          // already cleared its claims. The finger can still be swallowed.
          if (l->isRegistered()) l->claim(touch);
          consumed = l->isSwallowTouches();
        }
      } else if (l->claims(touch)) {
        // Read before the callback runs, so what the callback does to the listener doesn't change
        // whether this finger is passed on.
        consumed = l->isSwallowTouches();
        if (code == EventTouch::EventCode::MOVED) {
          if (l->onTouchMoved) l->onTouchMoved(touch, event);
        } else {
          RefPtr<Touch> keep(touch);
          // The claim goes before the callback, so a nested dispatch or a removal made from there
          // finds the finger already let go.
          l->unclaim(touch);
          if (code == EventTouch::EventCode::ENDED) {
            if (l->onTouchEnded) l->onTouchEnded(touch, event);
          } else if (l->onTouchCancelled) {
            l->onTouchCancelled(touch, event);
          }
        }
      }
      // With fingers A and B down and a swallowing listener that takes only A, later one-by-one
      // listeners aren't offered A, and the all-at-once listeners get just B. A claimer that
      // doesn't swallow leaves the finger in play for the next listener.
      if (consumed) {
        unswallowed.erase(std::remove(unswallowed.begin(), unswallowed.end(), touch), unswallowed.end());
        break;
      }
      // Leaves only the listener loop; the test at the top of the finger loop then ends the
      // remaining fingers.
      if (event->isStopped()) break;
    }
  }

  if (!unswallowed.empty() && !event->isStopped()) {
    // Taken after the one-by-one callbacks, so it reflects whatever they did to these listeners.
    // All-at-once listeners hold no claims and get the remaining fingers in every phase.
    auto allAtOnce = sortedSnapshot(_allAtOnce);
    for (auto& ref : allAtOnce) {
      auto* l = static_cast<EventListenerTouchAllAtOnce*>(ref.get());
      if (!isActive(l)) continue;
      RefPtr<Node> keepNode(l->getAssociatedNode());
      event->setCurrentTarget(l->getAssociatedNode());
      switch (code) {
        case EventTouch::EventCode::BEGAN:
          if (l->onTouchesBegan) l->onTouchesBegan(unswallowed, event);
          break;
        case EventTouch::EventCode::MOVED:
          if (l->onTouchesMoved) l->onTouchesMoved(unswallowed, event);
          break;
        case EventTouch::EventCode::ENDED:
          if (l->onTouchesEnded) l->onTouchesEnded(unswallowed, event);
          break;
        case EventTouch::EventCode::CANCELLED:
          if (l->onTouchesCancelled) l->onTouchesCancelled(unswallowed, event);
          break;
      }
      if (event->isStopped()) break;
    }
  }
  // Covers claimers that weren't served above, for instance because the event was stopped before
  // their turn.
  forgetTouches(event);
}

// Presses aren't remembered, so a listener added while a key is down still receives its release.
void EventDispatcher::dispatchKeyboard(EventKeyboard* event) {
  if (!_enabled) return;
  for (auto& ref : sortedSnapshot(_keyboard)) {
    auto* l = static_cast<EventListenerKeyboard*>(ref.get());
    if (!isActive(l)) continue;
    RefPtr<Node> keepNode(l->getAssociatedNode());
    event->setCurrentTarget(l->getAssociatedNode());
    if (event->isPressed()) {
      if (l->onKeyPressed) l->onKeyPressed(event->getKeyCode(), event);
    } else if (l->onKeyReleased) {
      l->onKeyReleased(event->getKeyCode(), event);
    }
    if (event->isStopped()) break;
  }
}

// Unlike touches and keys, custom events don't consult _enabled and are delivered while the
// dispatcher is disabled. The map is read only to build the snapshot, before any callback can add
// or remove names.
void EventDispatcher::dispatchCustom(EventCustom* event) {
  auto it = _custom.find(event->getEventName());
  if (it == _custom.end()) return;
  for (auto& ref : sortedSnapshot(it->second)) {
    auto* l = static_cast<EventListenerCustom*>(ref.get());
    if (!isActive(l)) continue;
    RefPtr<Node> keepNode(l->getAssociatedNode());
    event->setCurrentTarget(l->getAssociatedNode());
    // Called without testing for an empty function, unlike the key and touch callbacks, so it
    // depends on the checkAvailable test made at registration.
    l->_callback(event);
    if (event->isStopped()) break;
  }
}

}  // namespace engine
