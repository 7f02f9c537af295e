#pragma once
// Base of everything the EventDispatcher delivers. An event lives for one
// dispatch; listeners borrow it and must not keep it.
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Event : public Ref {
 public:
  enum class Type { TOUCH, KEYBOARD, CUSTOM };

  Type getType() const { return _type; }
  // Keeps the event from every listener after the current one.
  void stopPropagation() { _stopped = true; }
  bool isStopped() const { return _stopped; }
  // The node of the listener being served (null for fixed-priority listeners). Borrowed.
  Node* getCurrentTarget() const { return _currentTarget; }
  void setCurrentTarget(Node* node) { _currentTarget = node; }

 protected:
  explicit Event(Type type) : _type(type) {}

 private:
  Type _type;
  bool _stopped = false;
  Node* _currentTarget = nullptr;
};

}  // namespace engine
