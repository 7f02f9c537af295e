#pragma once
// Delivers touches, keys and custom events to listeners, in this order:
//   1. fixed-priority listeners with a negative priority, lowest first;
//   2. scene-graph listeners, front-most node first: higher global z, then later
//      in draw order (children below local z 0, the node, the other children);
//   3. fixed-priority listeners with priority 0 or more, lowest first.
// Ties keep registration order. For touches, every one-by-one listener is served
// before any all-at-once listener, finger by finger; a finger claimed by a
// swallowing listener reaches no later listener of either kind.
// Listeners that are disabled, paused or whose node is not running are skipped.
// Adding and removing listeners (and nodes) inside a callback is allowed: a
// dispatch works on a retained snapshot, new listeners wait for the next event,
// and a node is retained while its listener runs. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListener.h"

namespace engine {

class Event;
class EventCustom;
class EventListenerCustom;
class EventTouch;
class Node;

class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // Registers `listener` (retained) with the draw order of `node`. Refused with a log line when
  // the listener is null, already registered or lacks its required callbacks.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  // Registers `listener` (retained) with a fixed priority (see the order above).
  void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
  // Registers a new custom listener with fixed priority 1. Borrowed (owned by the dispatcher).
  EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                              std::function<void(EventCustom*)> callback);
  // Moves a fixed-priority listener to another priority.
  void setPriority(EventListener* listener, int fixedPriority);

  void removeEventListener(EventListener* listener);
  void removeEventListenersForType(EventListener::Type type);
  void removeEventListenersForTarget(Node* node, bool recursive = false);
  void removeCustomEventListeners(const std::string& eventName);
  void removeAllEventListeners();

  // Pauses or resumes the scene-graph listeners of `node` (Node::pause / resume).
  void pauseEventListenersForTarget(Node* node, bool recursive = false);
  void resumeEventListenersForTarget(Node* node, bool recursive = false);

  // Touches and keys are dropped while disabled (the Director disables it during transitions).
  void setEnabled(bool enabled) { _enabled = enabled; }
  bool isEnabled() const { return _enabled; }

  // Delivers `event` (borrowed) to the listeners of its kind. Allowed inside callbacks.
  void dispatchEvent(Event* event);
  void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

  // Registered listeners of a kind (custom: of every name), for tests and diagnostics.
  size_t getListenerCount(EventListener::Type type) const;
  bool hasListenersForTarget(const Node* node) const;

 private:
  using List = std::vector<EventListener*>;  // retained
  List* listFor(EventListener* listener);
  void addListener(EventListener* listener);
  void detach(EventListener* listener);
  void compact();
  // Active listeners of `list` in dispatch order, retained; with `claimersOnly`, only one-by-one
  // listeners that claim one of the event's touches.
  std::vector<RefPtr<EventListener>> sortedSnapshot(const List& list, bool claimersOnly = false,
                                                    const EventTouch* touches = nullptr);
  bool isActive(const EventListener* listener) const;
  static void collectDrawOrder(Node* node, int& counter);
  void dispatchTouch(EventTouch* event);
  void dispatchKeyboard(EventKeyboard* event);
  void dispatchCustom(EventCustom* event);
  void forgetTouches(const EventTouch* event);

  List _oneByOne, _allAtOnce, _keyboard;
  std::unordered_map<std::string, List> _custom;
  std::unordered_map<const Node*, std::vector<EventListener*>> _byNode;
  uint64_t _sequence = 0;
  int _dispatching = 0;
  bool _dirty = false;
  bool _enabled = true;
};

}  // namespace engine
