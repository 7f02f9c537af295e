#pragma once
// Box2dP0104: the swiping scene's world. Kernels are dynamic bodies of the shape "niblet" that
// collide with the bowl's edge ("bgc01") only: category 4 against 2, and a negative group among
// themselves. Each step puts every kernel's sprite on its body, spins it, and damps a falling
// kernel (harder once it is popped, as its record says).
//
// Shapes come from the file given to initWordByJson; both factories make nothing (null) without
// loaded shapes or a shape prefix. Bodies are made and destroyed outside the world's step.
// Owned by P0104. Main thread only.
#include <box2d/box2d.h>

#include "engine/base/Types.h"
#include "game/toolkit/physics/Box2dHandlerHelper.h"

class ZKSprite;

class Box2dP0104 : public Box2dHandlerHelper {
 public:
  ~Box2dP0104() override;

  virtual float getlineDamp() { return lineDamp; }
  virtual void setlineDamp(float value) { lineDamp = value; }
  virtual float getlineDampBomb() { return lineDampBomb; }
  virtual void setlineDampBomb(float value) { lineDampBomb = value; }
  virtual float getUpAngularVelocity() { return upAngularVelocity; }
  virtual void setUpAngularVelocity(float value) { upAngularVelocity = value; }
  // The bowl's static edge at `point` (pixels, world space) with the fixtures of the prefix's shape.
  virtual b2Body* createBowlStaticEdge(const engine::Vec2& point, short group);
  // A body of the shape prefix + index (the prefix alone for -1) at the sprite's place, shown
  // by the sprite; the sprite's user data becomes the body.
  virtual b2Body* createBodyByShapeListId(int index, b2BodyType type, ZKSprite* sprite, short group);
  // One frame: nothing while paused.
  virtual void update(float dt);

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

 private:
  float lineDamp = 0;
  float lineDampBomb = 0;
  float upAngularVelocity = 0;
};
