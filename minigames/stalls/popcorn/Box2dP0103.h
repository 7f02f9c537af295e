#pragma once
// Box2dP0103: the picking scene's world: the frame, the machine shelf, the cup and the
// popcorn pieces. Each step puts every piece's sprite on its body, rotation fixed.
// Owned by P0103; bodies are made and destroyed outside the world's step. Main thread only.
#include <functional>

#include "game/toolkit/physics/Box2dHandlerHelper.h"

class ZKSprite;

class Box2dP0103 : public Box2dHandlerHelper {
 public:
  // A static box of half-extents (hx, hy) pixels centred at `centre` (layout space).
  b2Body* createRectShapde(const engine::Vec2& centre, float hx, float hy, int tag);
  // A piece's dynamic body at the sprite's place, shifted by `offsetX` (the wide-screen offset).
  b2Body* createPieceBody(ZKSprite* sprite, short group, float offsetX);
  virtual void step(float dt);
};
