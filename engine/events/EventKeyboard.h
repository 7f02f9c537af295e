#pragma once
// A key press or release. The game listens to the Android back key and the menu
// key; desktop views map Escape to KEY_BACK and F1 to KEY_MENU.
#include "engine/events/Event.h"

namespace engine {

enum class KeyCode {
  KEY_NONE,
  KEY_BACK,
  KEY_ESCAPE,
  KEY_MENU,
  KEY_SPACE,
  KEY_ENTER,
  KEY_LEFT_ARROW,
  KEY_RIGHT_ARROW,
  KEY_UP_ARROW,
  KEY_DOWN_ARROW,
};

class EventKeyboard : public Event {
 public:
  using KeyCode = engine::KeyCode;

  EventKeyboard(KeyCode code, bool pressed) : Event(Type::KEYBOARD), _keyCode(code), _pressed(pressed) {}
  KeyCode getKeyCode() const { return _keyCode; }
  bool isPressed() const { return _pressed; }

 private:
  KeyCode _keyCode;
  bool _pressed;
};

}  // namespace engine
