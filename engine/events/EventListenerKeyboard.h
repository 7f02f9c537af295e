#pragma once
// Key listener. Every key event goes to every active keyboard listener,
// front-most node first; none swallows.
#include <functional>

#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListener.h"

namespace engine {

class EventListenerKeyboard : public EventListener {
 public:
  // Autoreleased.
  static EventListenerKeyboard* create();

  std::function<void(KeyCode, Event*)> onKeyPressed;
  std::function<void(KeyCode, Event*)> onKeyReleased;

  bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }

 private:
  EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

}  // namespace engine
