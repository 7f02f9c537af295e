#pragma once
// Base of the listeners the EventDispatcher serves. A listener is registered
// once, either with a node (scene-graph priority) or with a fixed priority; the
// dispatcher retains it while registered. Main thread only.
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Node;
class EventDispatcher;

class EventListener : public Ref {
 public:
  enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD, CUSTOM };

  Type getType() const { return _type; }
  // A disabled listener is skipped but stays registered.
  void setEnabled(bool enabled) { _enabled = enabled; }
  bool isEnabled() const { return _enabled; }
  bool isRegistered() const { return _registered; }
  // Paused with its node (Node::pause, leaving the scene).
  bool isPaused() const { return _paused; }
  // The node of a scene-graph listener (borrowed), null for fixed-priority listeners.
  Node* getAssociatedNode() const { return _node; }
  int getFixedPriority() const { return _fixedPriority; }
  // False when the listener lacks the callbacks it needs to be registered.
  virtual bool checkAvailable() const = 0;

 protected:
  explicit EventListener(Type type) : _type(type) {}

 private:
  friend class EventDispatcher;
  Type _type;
  bool _enabled = true;
  bool _registered = false;
  bool _paused = false;
  Node* _node = nullptr;
  int _fixedPriority = 0;
  uint64_t _sequence = 0;  // registration order, for ties
};

}  // namespace engine
