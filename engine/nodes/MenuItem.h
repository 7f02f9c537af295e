#pragma once
// An entry of a Menu: selected while a finger is on it, activated (its callback runs) when the
// finger lifts on it. Disabled items neither select nor activate. Main thread only.
#include <functional>

#include "engine/scene/Node.h"

namespace engine {

class MenuItem : public Node {
 public:
  using Callback = std::function<void(Ref* sender)>;

  // Autoreleased.
  static MenuItem* create();
  static MenuItem* create(const Callback& callback);
  bool initWithCallback(const Callback& callback);

  // Runs the callback when enabled; the item is kept alive while it runs, so the callback may
  // remove it (or its menu).
  virtual void activate();
  virtual void selected() { _selected = true; }
  virtual void unselected() { _selected = false; }
  virtual void setEnabled(bool enabled) { _enabled = enabled; }
  bool isEnabled() const { return _enabled; }
  bool isSelected() const { return _selected; }
  void setCallback(const Callback& callback) { _callback = callback; }
  // The item's rectangle in its parent's space (unrotated).
  Rect rect() const;

 protected:
  MenuItem() { _anchorPoint = Vec2(0.5f, 0.5f); }
  Callback _callback;
  bool _enabled = true;
  bool _selected = false;
};

}  // namespace engine
