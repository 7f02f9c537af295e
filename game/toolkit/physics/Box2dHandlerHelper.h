#pragma once
// Box2dHandlerHelper: Box2dBase plus Box2D's contact listener, the base of the physics
// mini-games' handlers. It steps the world on each frame (the scene calls
// update from its own per-frame update: the handler is no node), copies the bodies'
// positions onto the nodes that show them, and wires framework nodes for dragging their
// bodies with the mouse joint.
//
// Only bodies whose BodyUserData record holds a node are moved (a mended fault: bodies made
// by other helpers carry other data). The handler is the world's contact listener once
// setContactListner is called, until it is destroyed (its destructor detaches it). The drag
// callbacks it wires hold the handler unretained: its destructor clears them on the nodes it
// wired. Main thread only.
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/Ref.h"
#include "game/toolkit/physics/Box2dBase.h"

class ZKLayer;
class ZKSprite;
class ZKTouchEvent;
namespace engine {
class Node;
}

class Box2dHandlerHelper : public Box2dBase, public b2ContactListener {
 public:
  // Content widths below this get the finger offset while dragging.
  static constexpr float kSmallObjectWidth = 90.0f;
  // The shared z-order counter's value before the first touch.
  static constexpr int kFirstZOrderCounter = 999;

  Box2dHandlerHelper();
  ~Box2dHandlerHelper() override;

  void initWordByJson(ZKLayerJson* layout, bool loadShapes, const std::string& shapeFile) override;
  // Empty in the kit; subclasses override them (called inside the world's step: the world
  // is locked, so no body or joint may be made or destroyed there).
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  // Installs the handler as the world's contact listener.
  void setContactListner();
  // One frame: nothing while paused; else the world steps by dt (8 velocity, 1 position
  // iterations), and for every enabled body whose record holds a node, in the world's list
  // order: rotation fixed, a non-static body's angular velocity 0, the node moved to the
  // body's position x 32 (a world point) in its parent's space. Rotations are never changed.
  void update(float dt);
  // Multiplies the vertices of the body's polygon fixtures by (sx, sy) in place (normals,
  // centroids and mass stay).
  void setBodyScale(b2Body* body, float sx, float sy);
  // z-order 9999 and the drag wiring.
  void setNodeEvent(ZKSprite* sprite);
  // The drag wiring: no pressed look, touch-able, will-move-to and touch-ended callbacks.
  void setNodeEvent(ZKLayer* layer);

  // Starts a drag of the node's body (its user data, when it is a body of this world): the
  // mouse joint towards the touch / 32; the node's parent gets the next shared z-order.
  // False (no drag) when the node carries no body of this world.
  bool onBodyTouchAbe(engine::Node* node, ZKTouchEvent* event);
  // Aims the joint at the touch / 32 (30 px left and up for a node narrower than 90 px).
  // Always false: the body moves the node.
  bool onBodyWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  void onBodyTouchEnded(engine::Node* node, ZKTouchEvent* event);

  int getCurTouch() const { return curTouch; }
  void* getCurTouchNode() const { return curTouchNode; }

  // The shared z-order counter (process-wide) and its reset (tests only).
  static int getZOrderCounter();
  static void resetZOrderCounterForTests();

 protected:
  int curTouch = 0;
  void* curTouchNode = nullptr;

 private:
  void wire(engine::Node* node);
  bool isBodyOfWorld(const b2Body* body) const;

  std::vector<engine::RefPtr<engine::Node>> wiredNodes;
};
