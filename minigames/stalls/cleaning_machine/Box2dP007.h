#pragma once
// Box2dP007: the cleaning machine's physics handler. A world without gravity over one room:
// the walls, obstacles and columns (static, group 1), the machine (dynamic, group 1) and the
// rubbish (dynamic, group 2: it meets other rubbish only, so the machine drives through it
// and it is pulled through walls). Every fixture has category 2 and mask 4, so only the
// shared positive group decides who collides.
//
// Spaces: bodies live in the space of one node, the current room's obstacle layer (32 px to
// the metre); sprites are converted through world space into their own parents, so bodies
// and nodes agree wherever the layers sit and however the room has scrolled.
//
// A wall contact arms one reflection (normal x 32) that the scene applies on its next
// driving step; no other is armed while one is pending or a contact is being solved.
// Order: initWordByJson -> setBodySpace -> bodies -> update each frame. Main thread only.
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/Types.h"
#include "game/toolkit/physics/Box2dHandlerHelper.h"

class ZKSprite;
namespace engine {
class Node;
}

class Box2dP007 : public Box2dHandlerHelper {
 public:
  // Autoreleased.
  static Box2dP007* create();

  // Four edge bodies (left, bottom, right, top) around the rectangle at origin (or the visible
  // size), group 1; each appended to the static list and to the edge list.
  virtual void createStaticThreeEdgeShapeBody(const engine::Vec2& origin, bool useSize, const engine::Size& size);
  virtual b2Body* createStaticCircleShapeBody(ZKSprite* sprite);
  // A box over the sprite's content (20 px shorter at top and bottom when trimmed), group 1.
  virtual b2Body* createStaticRectShapeBody(ZKSprite* sprite, bool trimmed);
  // The shape prefix (id -1) or prefix + id on the sprite (looked up in the layout when null);
  // null (logged) when the shapes are not loaded, the sprite is missing or the shape gave no
  // fixture.
  virtual b2Body* createBodyByShapeListId(int id, short group, bool sensor, b2BodyType bodyType, bool reorder, int tag,
                                          int unused1, float unused2, ZKSprite* sprite);
  virtual void update(float dt);
  virtual int getCrashIndex() const { return crashIndex; }
  virtual void setCrashIndex(int index) { crashIndex = index; }
  virtual engine::Vec2 getNormalPos() const { return normal; }
  virtual void setNormalPos(const engine::Vec2& n) { normal = n; }
  virtual engine::Vec2 getCameraPos() const { return cameraPos; }
  virtual void setCameraPos(const engine::Vec2& p) { cameraPos = p; }
  virtual bool getIsChangeDir() const { return changeDir; }
  virtual void setIsChangeDir(bool on) { changeDir = on; }
  virtual int getReflectType() const { return reflectType; }
  virtual void setReflectType(int type) { reflectType = type; }
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  void PostSolve(b2Contact*, const b2ContactImpulse*) override {}
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  // The node whose space the bodies live in (borrowed; the room's obstacle layer).
  void setBodySpace(engine::Node* node) { bodySpace = node; }
  engine::Node* getBodySpace() const { return bodySpace; }
  // A node's position in body space (pixels), and a body-space point in a node's parent.
  engine::Vec2 toBodySpace(const engine::Node* node) const;
  engine::Vec2 fromBodySpace(const engine::Vec2& p, const engine::Node* parent) const;

  int getStepCount() const { return stepCount; }
  bool isTouching() const { return touching; }
  const std::vector<b2Body*>& getEdgeBodies() const { return edges; }

 protected:
  Box2dP007() = default;

 private:
  void setFilter(b2Fixture* fixture, short group, bool sensor);
  void appendStatic(b2Body* body);

  int stepCount = 0;
  std::vector<b2Body*> edges;  // borrowed (the world owns them)
  bool touching = false;
  int crashIndex = 0;
  engine::Vec2 normal;
  engine::Vec2 cameraPos;
  bool changeDir = false;
  int reflectType = 0;
  engine::Node* bodySpace = nullptr;  // borrowed
};
