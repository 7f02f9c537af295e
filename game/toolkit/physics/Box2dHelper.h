#pragma once
// Box2dHelper: static factories for worlds and simple bodies in pixel units,
// and the one way to free what they make. Every length goes into Box2D divided by 32 (32
// pixels to the metre). Shapes get friction 0.3, restitution 0.2, density 10, no sensor,
// category 1, mask 0xFFFF, group 0, except the point-list edge (density 0, Box2D's other
// defaults).
//
// User data: each body carries a BodyUserData record of what the caller gave (a node, an
// opaque pointer, or nothing); the kit's step moves only bodies whose record holds a node.
// Shapes Box2D would assert on (a box or circle of size <= 0, an edge of length 0, a chain
// with fewer than 2 points or points closer than its slop) are skipped with a log line; the
// body is still made. A locked world (inside its callbacks) makes nothing and answers null.
//
// Ownership: the caller owns a world from createWorld and frees it with destroyWorld, which
// detaches its contact listener and debug draw and frees every body's record first. Bodies
// die with their world, or earlier through destroyBody (never inside the world's callbacks).
// Main thread only.
#include <box2d/box2d.h>

#include <cstdint>

#include "engine/base/Types.h"
#include "game/toolkit/physics/BodyUserData.h"

namespace engine {
class Node;
}

class Box2dHelper {
 public:
  static constexpr float kPtmRatio = 32.0f;
  static constexpr float kMetresPerPixel = 0.03125f;

  Box2dHelper() = delete;

  // A new world with that gravity (m/s²) and Box2D's other defaults; the caller owns it.
  static b2World* createWorld(const b2Vec2& gravity);
  // Detaches the world's contact listener, debug draw and destruction listener, frees the
  // records of its bodies and deletes it. Null does nothing; refused (logged) while locked.
  static void destroyWorld(b2World* world);
  // Frees the body's record, clears the user data of its node when that points at the body,
  // and destroys the body. Refused (logged) while the world is locked.
  static void destroyBody(b2Body* body);

  // Body at (x, y) / 32 with a box of half extents width / 2 / 32 and height / 2 / 32.
  static b2Body* createBox(b2World* world, float x, float y, float width, float height, bool isStatic,
                           BodyUserData::Arg userData = nullptr);
  // Body at (x, y) / 32 with a circle of radius / 32 at its origin.
  static b2Body* createCircle(b2World* world, float x, float y, float radius, bool isStatic,
                              BodyUserData::Arg userData = nullptr);
  // Four 10-pixel walls around (visible origin x .. width, 0 .. height) through createBox.
  static void createWrapWall(b2World* world, float width, float height, bool isStatic,
                             BodyUserData::Arg userData = nullptr);
  // Body at (x, y) / 32 with one edge from `from` / 32 to `to` / 32.
  static b2Body* createEdge(b2World* world, float x, float y, const engine::Vec2& from, const engine::Vec2& to,
                            bool isStatic, BodyUserData::Arg userData = nullptr);
  // A static body at (0, 0) without user data, whatever x, y, isStatic and userData say, with
  // one edge (density 0) from each point to the next, x shifted by offsetX before / 32.
  static b2Body* createEdge(b2World* world, float x, float y, const engine::Vec2* points, int count, float offsetX,
                            bool isStatic, BodyUserData::Arg userData = nullptr);
  // Body at (x, y) / 32 with one open chain through the points / 32.
  static b2Body* createChain(b2World* world, float x, float y, const engine::Vec2* points, int count, bool isStatic,
                             BodyUserData::Arg userData = nullptr);

  // The kit's fixture values: friction 0.3, restitution 0.2, density 10, category 1, mask
  // 0xFFFF, group 0.
  static b2FixtureDef defaultFixture(const b2Shape* shape);
  // A body of that type at the pixel position carrying the record; null (logged) when the
  // world is null or locked.
  static b2Body* makeBody(b2World* world, b2BodyType type, const engine::Vec2& pixels, BodyUserData::Arg userData);
  // Moves every body's node (its user data) to its body: the body's pixels are points of
  // `bodySpace`, carried through world space into the node's parent; the rotation is minus the
  // body's angle in degrees. Nodes without a parent are left alone. Not during a step.
  static void copyBodiesToNodes(b2World* world, engine::Node* bodySpace);
  // Sets the fixture's whole collision filter.
  static void setFilter(b2Fixture* fixture, uint16_t category, uint16_t mask, int16_t group);
};
