#pragma once
// Joystick: a full-screen framework layer that turns a drag into a direction (the bumper
// cars steer with it). The stick sprite follows the finger within `radius` of the centre;
// a floating joystick re-centres under every new touch. Touches pass on to the nodes
// below. Main thread only.
#include "engine/base/Types.h"
#include "framework/nodes/ZKLayer.h"

class ZKSprite;

class Joystick : public ZKLayer {
 public:
  // Autoreleased: a layer of the window's size at the visible origin, taking touches over
  // its whole rectangle, active. `stick` and `base` become its children. Null when the
  // layer cannot be initialised.
  static Joystick* create(const engine::Vec2& centre, float radius, ZKSprite* stick, ZKSprite* base, bool floating);

  // Places both sprites at `centre`, adds them (base z 1, stick z 2), wires the touch
  // callbacks and activates the joystick.
  bool initWithCenter(const engine::Vec2& centre, float radius, ZKSprite* stick, ZKSprite* base, bool floating);

  // Takes touches and follows the stick every frame; both sprites hidden. Once while inactive.
  void Active();
  // Stops taking touches, drops the held one and centres the stick. Once while active.
  void Inactive();
  bool isActive() const { return active; }

  // Unit vector from the stick point towards the centre; zero when they coincide.
  engine::Vec2 getDirection() const;
  // Distance between the centre and the stick point (0..radius).
  float getVelocity() const;
  // Moves the stick sprite halfway towards the stick point.
  void updatePos(float dt);

  engine::Vec2 getCentre() const { return centre; }
  engine::Vec2 getStickPoint() const { return stickPoint; }

 protected:
  Joystick() = default;

  bool onJoyStickTouchAble(engine::Node* node, ZKTouchEvent* event);
  bool onJoyStickWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  void onJoyStickTouchEnd(engine::Node* node, ZKTouchEvent* event);

  engine::Vec2 restCentre;
  engine::Vec2 centre;
  engine::Vec2 stickPoint;
  bool active = false;
  float radius = 0;
  ZKSprite* stick = nullptr;  // child
  ZKSprite* base = nullptr;   // child
  bool floating = false;
  engine::Touch* heldTouch = nullptr;  // the touch taken, while it lasts
};
