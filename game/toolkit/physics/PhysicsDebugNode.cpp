/*
 * Looks up the holder's drawer and world afresh at each draw and queues the one on the other,
 * ignoring the node's own transform; when either is absent, nothing is queued.
 */
#include "game/toolkit/physics/PhysicsDebugNode.h"

#include "game/toolkit/physics/Box2dBase.h"
#include "game/toolkit/physics/GLESDebugDraw.h"

PhysicsDebugNode* PhysicsDebugNode::create(Box2dBase* holder) {
  if (!holder) return nullptr;
  auto* node = new PhysicsDebugNode();
  node->init();
  node->holder = holder;
  node->autorelease();
  return node;
}

void PhysicsDebugNode::draw(engine::Renderer* renderer, const engine::Mat4&, uint32_t) {
  GLESDebugDraw* debugDraw = holder ? holder->getB2dGleDraw() : nullptr;
  b2World* world = holder ? holder->getB2dWorld() : nullptr;
  if (!debugDraw || !world || !renderer) return;
  // The kit's body positions times 32 are world (scene) points.
  debugDraw->draw(world, _globalZOrder, renderer, engine::Mat4::IDENTITY);
}
