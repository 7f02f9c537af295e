#pragma once
// PhysicsDebugNode: the debug view of a physics world, a node that a developer adds over the
// scene to see the bodies' shapes and joints. On each visit it queues the world's debug
// drawing (GLESDebugDraw) at its global z-order, in world space (the kit's 32 pixels per
// metre), wherever it is attached. It retains the holder whose world it draws, so the world
// lives as long as the view. Main thread only.
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class Box2dBase;

class PhysicsDebugNode : public engine::Node {
 public:
  // Autoreleased view of the holder's world; null for a null holder.
  static PhysicsDebugNode* create(Box2dBase* holder);

  void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

  Box2dBase* getHolder() const { return holder.get(); }

 protected:
  PhysicsDebugNode() = default;

 private:
  engine::RefPtr<Box2dBase> holder;
};
