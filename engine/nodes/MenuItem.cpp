/*
 * Holds a callback with an enabled and a selected flag; a menu calls selected(), unselected() and
 * activate() on it, and only activate() runs the callback.
 */
#include "engine/nodes/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create() { return create(Callback()); }

MenuItem* MenuItem::create(const Callback& callback) {
  auto* m = new MenuItem();
  if (!m->initWithCallback(callback)) {
    delete m;
    return nullptr;
  }
  m->autorelease();
  return m;
}

bool MenuItem::initWithCallback(const Callback& callback) {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  _callback = callback;
  _enabled = true;
  _selected = false;
  return true;
}

void MenuItem::activate() {
  if (!_enabled || !_callback) return;
  RefPtr<MenuItem> keep(this);
  Callback callback = _callback;  // the callback may replace itself
  callback(this);
}

Rect MenuItem::rect() const {
  // The anchor is a share of the size: position (100, 50), size 40 x 20 and anchor 0.5 give a
  // corner at (80, 40); scale is not applied.
  return Rect(_position.x - _contentSize.width * _anchorPoint.x, _position.y - _contentSize.height * _anchorPoint.y,
              _contentSize.width, _contentSize.height);
}

}  // namespace engine
