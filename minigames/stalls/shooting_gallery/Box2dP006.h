#pragma once
// Box2dP006: the shooting gallery's physics: a frame of four static edges around the stall
// and the soda cans (dynamic bullets of the shape "can"). The tutorial can shares the frame's
// group and bounces off it; launched cans share a negative group and cross the frame, so they
// fly up and fall out of the window. The first contact of a static and a dynamic body sets
// the game-start switch (no can takes a tap before it) and the angular-pause switch.
//
// Each step moves every enabled dynamic body's node to the body and spins the cans steadily
// (angular velocity 3, the node's rotation following the body's angle).
// Main thread only; bodies are made outside the world's callbacks.
#include <box2d/box2d.h>

#include "engine/base/Types.h"
#include "game/toolkit/physics/Box2dHandlerHelper.h"

class ZKSprite;

class Box2dP006 : public Box2dHandlerHelper {
 public:
  // Autoreleased.
  static Box2dP006* create();

  virtual bool getGameStart() { return gameStart; }
  virtual void setGameStart(bool on) { gameStart = on; }
  virtual bool getPauseAngular() { return pauseAngular; }
  virtual void setPauseAngular(bool on) { pauseAngular = on; }
  // The frame from origin to size (the kit's corner rule): category 4, mask 2, group 1,
  // friction 1. Null (logged) without a world or inside its callbacks.
  virtual b2Body* createStaticThreeEdgeShapeBody(const engine::Vec2& origin, bool useSize, const engine::Size& size);
  // The body of the shape prefix (id -1) or prefix + id, at the sprite's place in the layout
  // with the sprite as its node. Dynamic: enabled bullet, category 4, mask 2, `group`; static:
  // category 2 / mask 4 for id 8, else 4 / 2. Null without a prefix, loaded shapes, sprite or
  // world (logged for the last two).
  virtual b2Body* createBodyByShapeListId(int id, b2BodyType type, ZKSprite* sprite, int group);
  // One frame: nothing while paused; else one world step (8 velocity, 3 position iterations)
  // and the nodes follow their bodies.
  virtual void update(float dt);

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact*) override {}

 protected:
  Box2dP006() = default;

 private:
  bool gameStart = false;
  bool pauseAngular = false;
};
