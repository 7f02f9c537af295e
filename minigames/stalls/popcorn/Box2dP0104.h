#pragma once
// Box2dP0104: the swiping scene's world. Kernels are dynamic bodies that collide with the
// bowl's edge only (category 4 against 2, negative group among themselves); each step puts
// every kernel's sprite on its body and damps falling kernels (more once popped).
// Owned by P0104; bodies are made and destroyed outside the world's step. Main thread only.
#include <functional>
#include <vector>

#include "game/toolkit/physics/Box2dHandlerHelper.h"

class ZKSprite;

class Box2dP0104 : public Box2dHandlerHelper {
 public:
  virtual float getlineDamp() { return lineDamp; }
  virtual void setlineDamp(float v) { lineDamp = v; }
  virtual float getlineDampBomb() { return lineDampBomb; }
  virtual void setlineDampBomb(float v) { lineDampBomb = v; }
  virtual float getUpAngularVelocity() { return upAngularVelocity; }
  virtual void setUpAngularVelocity(float v) { upAngularVelocity = v; }
  // The bowl's static edge, a line across `width` pixels centred at `point` (layout space).
  virtual b2Body* createBowlStaticEdge(const engine::Vec2& point, short group, float width);
  // A kernel's dynamic body at the sprite's place; the sprite is the body's node.
  virtual b2Body* createKernelBody(ZKSprite* sprite, short group);
  virtual void step(float dt);
  // `popped(sprite)` answers whether the sprite's kernel is popped (its damping).
  std::function<bool(ZKSprite*)> popped;

 private:
  float lineDamp = 0;
  float lineDampBomb = 0;
  float upAngularVelocity = 0;
};
