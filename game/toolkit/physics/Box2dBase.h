#pragma once
// Box2dBase: the holder of one physics world: its debug renderer, the bodies
// made from the sprites of a UI-editor layout (BodyInfo lists in creation order), and one
// mouse joint for dragging a body with the finger. 32 pixels to the metre.
//
// Order: initWordByJson (world, debug renderer, layout, shape file) -> setPreFixString ->
// createBodyByShapeListId / createStaticThreeEdgeShapeBody -> (the handler steps the world
// every frame) -> the owner releases the holder.
//
// Ownership (a mended fault: the world used to outlive nothing and be freed by no one): the
// holder owns its world and its debug renderer and frees them in its destructor, after
// detaching the contact listener and the debug renderer from the world and freeing the
// bodies' user-data records. BodyInfo records are retained. The layout is borrowed.
//
// Mouse joint (left to this build): without a static body of tag 1 no joint is made (one log
// line per holder); a new drag first ends the joint of the previous one; a joint that Box2D
// destroys with its body is forgotten. None of the world-changing calls may run inside the
// world's callbacks (logged, nothing done).
//
// Debug view: showDebugView adds a PhysicsDebugNode that draws the shapes over the scene;
// with the environment variable PARK_PHYSICS_DEBUG=1, initWordByJson adds one over the
// layout by itself, so a developer sees the shapes in the desktop window.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "game/toolkit/physics/BodyInfo.h"

class GLESDebugDraw;
class PhysicsDebugNode;
class ZKLayerJson;
namespace engine {
class Node;
}

class Box2dBase : public engine::Ref {
 public:
  static constexpr float kPtmRatio = 32.0f;
  // Local z-order of the debug view that PARK_PHYSICS_DEBUG adds.
  static constexpr int kDebugViewZOrder = 100000;

  Box2dBase();
  ~Box2dBase() override;

  // initWorld, initGLESDebugDraw, keeps the layout; with loadShapes, marks the shapes loaded
  // and reads shapeFile through PhysicsLoader. Makes no body. A second call keeps the world.
  virtual void initWordByJson(ZKLayerJson* layout, bool loadShapes, const std::string& shapeFile);
  virtual bool getPause() { return paused; }
  virtual void setPause(bool pause) { paused = pause; }

  // The world: gravity (0, -50), continuous collision on, sleeping off. Made once.
  b2World* initWorld();
  // The debug renderer, ratio 32, flags shapes and joints, installed in the world.
  void initGLESDebugDraw();

  b2World* getB2dWorld() const { return world; }
  GLESDebugDraw* getB2dGleDraw() const { return debugDraw.get(); }
  b2Joint* getMouseJoint() const { return mouseJoint; }
  ZKLayerJson* getLayout() const { return layout; }

  void setPreFixString(const std::string& text) { prefix = text; }
  const std::string& getPreFixString() const { return prefix; }
  std::vector<BodyInfo*>& getStaticBodyList() { return staticBodies; }
  std::vector<BodyInfo*>& getDynamicBodyBodyList() { return dynamicBodies; }
  // The body of the first record with the tag; null when none.
  b2Body* getStaticBodyByTag(int tag) const;
  b2Body* getdynamicBodyByTag(int tag) const;

  // The body of the layout sprite named prefix + id (prefix alone for id -1) with the shape
  // of that name; see the .cpp for the steps. Null (nothing made) without loaded shapes, with
  // an empty prefix, or (logged) for a missing sprite or a locked world.
  b2Body* createBodyByShapeListId(int id, short groupIndex, bool isSensor, b2BodyType type, bool cloneSprite, int tag,
                                  int filterType, float restitution);
  // A static frame of four edges (left, bottom, right, top) from origin to size (or the
  // visible size); category 2, mask 1, group 1, friction 1, density 1, restitution 0.5.
  b2Body* createStaticThreeEdgeShapeBody(const engine::Vec2& origin, bool useSize, const engine::Size& size);
  // The drag joint from the static body of tag 1 to `body`, aimed at `target` (metres):
  // collide-connected, maximum force 1200 x mass, 5 Hz, damping ratio 0.7; the body is
  // enabled. False (no joint) without body A, without a body, or inside the callbacks.
  bool createMouseJoin(b2Body* body, const b2Vec2& target);
  // Destroys the mouse joint; false when there was none.
  bool detroyMouseJoin();
  // Lets the world draw its debug data now through the debug renderer with the model-view
  // stack's top (GL context current: call it inside a render command).
  void drawDebugGLES();

  // Adds a debug view of this world to `parent` (borrowed, returned; null for no parent).
  PhysicsDebugNode* showDebugView(engine::Node* parent, int zOrder = kDebugViewZOrder);

 protected:
  // Clears the mouse joint when Box2D destroys it with its body.
  class JointWatcher : public b2DestructionListener {
   public:
    explicit JointWatcher(Box2dBase* owner) : owner(owner) {}
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture*) override {}

   private:
    Box2dBase* owner;
  };

  b2World* world = nullptr;                  // owned
  std::unique_ptr<GLESDebugDraw> debugDraw;  // owned
  b2Joint* mouseJoint = nullptr;             // owned by the world
  bool shapesLoaded = false;
  std::string prefix;
  ZKLayerJson* layout = nullptr;  // borrowed
  std::vector<BodyInfo*> staticBodies;   // retained
  std::vector<BodyInfo*> dynamicBodies;  // retained
  bool paused = false;
  bool missingBodyALogged = false;
  JointWatcher jointWatcher{this};
};
