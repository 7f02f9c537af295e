/*
 * Keeps a logical stick point in the layer's own space and lets the stick sprite chase it. Taking
 * a touch sets the point, each move shifts it and clamps it to the radius, and the end of the
 * touch puts it back at the rest centre. updatePos, scheduled only while the joystick is active,
 * eases the sprite towards the point. getDirection and getVelocity read the point itself, so they
 * react before the picture catches up.
 */
#include "game/toolkit/Joystick.h"

#include <cmath>

#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "framework/nodes/ZKSprite.h"

namespace {
const char* const kUpdateKey = "updatePos";
}

Joystick* Joystick::create(const engine::Vec2& centre, float radius, ZKSprite* stick, ZKSprite* base, bool floating) {
  auto* joystick = new Joystick();
  if (!joystick->init()) {
    delete joystick;
    return nullptr;
  }
  joystick->autorelease();
  engine::Director* director = engine::Director::getInstance();
  const engine::Size size = director->getWinSize();
  joystick->setContentSize(size);
  joystick->setPosition(director->getVisibleOrigin());
  // The layer's own content rectangle would be the sprites' union: take the whole window.
  joystick->setCustomizeTouchRect(engine::Rect(0, 0, size.width, size.height), true);
  joystick->initWithCenter(centre, radius, stick, base, floating);
  joystick->restCentre = centre;
  return joystick;
}

bool Joystick::initWithCenter(const engine::Vec2& c, float r, ZKSprite* stickSprite, ZKSprite* baseSprite,
                              bool isFloating) {
  floating = isFloating;
  radius = r;
  centre = c;
  stickPoint = c;
  restCentre = c;
  stick = stickSprite;
  base = baseSprite;
  if (base) {
    base->setPosition(c);
    addChild(base, 1);
  }
  if (stick) {
    stick->setPosition(c);
    addChild(stick, 2);
  }
  // The lambdas capture a plain `this`, so these callbacks must not be called after the layer is
  // gone.
  setOnTouchAble([this](engine::Node* node, ZKTouchEvent* event) { return onJoyStickTouchAble(node, event); });
  setOnWillMoveTo([this](engine::Node* node, ZKTouchEvent* event) { return onJoyStickWillMoveTo(node, event); });
  setOnTouchEnded([this](engine::Node* node, ZKTouchEvent* event) { onJoyStickTouchEnd(node, event); });
  noClickMoveEffect();
  setTouchSwallowsTouches(false);
  Active();
  return true;
}

void Joystick::Active() {
  if (active) return;
  active = true;
  schedule([this](float dt) { updatePos(dt); }, kUpdateKey);
  setEnabled(true);
  if (stick) stick->setVisible(false);
  if (base) base->setVisible(false);
}

void Joystick::Inactive() {
  if (!active) return;
  active = false;
  unschedule(kUpdateKey);
  setEnabled(false);
  // The held pointer is passed on before it is cleared; in the other order there would be no touch
  // left to cancel.
  cancelThisTouch(heldTouch);
  heldTouch = nullptr;
  stickPoint = centre;
  if (floating) {
    if (stick) stick->setVisible(false);
    if (base) base->setVisible(false);
  }
}

// With centre (100, 100) and stick point (130, 140), d is (-30, -40), its length 50 and the result
// (-0.6, -0.8). The zero test prevents a division by zero.
engine::Vec2 Joystick::getDirection() const {
  const engine::Vec2 d = centre - stickPoint;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  if (length == 0) return engine::Vec2(0, 0);
  return engine::Vec2(d.x / length, d.y / length);
}

float Joystick::getVelocity() const {
  const engine::Vec2 d = centre - stickPoint;
  return std::sqrt(d.x * d.x + d.y * d.y);
}

// The step ignores the elapsed time: a sprite 40 units away is 20, 10, then 5 away after
// successive calls.
void Joystick::updatePos(float) {
  if (!stick) return;
  const engine::Vec2 at = stick->getPosition();
  stick->setPosition(at + (stickPoint - at) * 0.5f);
}

bool Joystick::onJoyStickTouchAble(engine::Node*, ZKTouchEvent* event) {
  if (!active || !event || !event->touch) return false;
  if (stick) stick->setVisible(false);
  if (base) base->setVisible(false);
  // The sprites' parent is this layer.
  const engine::Vec2 p = convertTouchToNodeSpace(event->touch);
  if (!floating) {
    const engine::Vec2 d = p - centre;
    if (std::sqrt(d.x * d.x + d.y * d.y) > radius) return false;
  }
  stickPoint = p;
  // Centre and stick point now coincide, so the velocity starts at 0 wherever the finger lands.
  if (floating) {
    centre = p;
    if (stick) stick->setPosition(p);
    if (base) base->setPosition(p);
  }
  heldTouch = event->touch;
  return true;
}

bool Joystick::onJoyStickWillMoveTo(engine::Node*, ZKTouchEvent* event) {
  if (!event || !event->touch) return false;
  const engine::Vec2 now = convertToNodeSpace(event->touch->getLocation());
  const engine::Vec2 before = convertToNodeSpace(event->touch->getPreviousLocation());
  stickPoint = stickPoint + (now - before);
  const engine::Vec2 d = stickPoint - centre;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // With radius 50 and d = (60, 80), the length is 100, so d is halved to (30, 40). The excess is
  // dropped, so dragging back moves the stick at once.
  if (length > radius && length > 0) stickPoint = centre + d * (radius / length);
  // The layer itself never moves.
  return false;
}

void Joystick::onJoyStickTouchEnd(engine::Node*, ZKTouchEvent*) {
  heldTouch = nullptr;
  // A floating touch has overwritten centre, which is why the rest position is kept separately.
  centre = restCentre;
  stickPoint = restCentre;
  if (floating) {
    if (stick) stick->setPosition(restCentre);
    if (base) base->setPosition(restCentre);
  }
}
