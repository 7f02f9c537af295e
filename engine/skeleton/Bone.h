#pragma once
// A bone of a posed skeleton: its local pose (written by animations) and its world
// transform (computed by updateWorldTransform). Owned by its Skeleton.
#include "engine/base/Types.h"
#include "engine/skeleton/BoneData.h"

namespace engine::skeleton {

class Skeleton;

class Bone {
 public:
  Bone(const BoneData& data, const Skeleton& skeleton, Bone* parent);
  Bone(const Bone&) = delete;
  Bone& operator=(const Bone&) = delete;

  const BoneData& getData() const { return _data; }
  // Borrowed; null for the root.
  Bone* getParent() const { return _parent; }

  void setToSetupPose();
  // Needs the parent's world transform to be current (the skeleton updates bones in order).
  void updateWorldTransform();

  // Local pose, relative to the parent. Degrees, counter-clockwise.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  // World transform: world = [a b; c d] * local + (worldX, worldY), in skeleton space.
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

  float getWorldRotationX() const;  // degrees
  float getWorldRotationY() const;  // degrees
  float getWorldScaleX() const;
  float getWorldScaleY() const;
  Vec2 worldToLocal(const Vec2& world) const;
  Vec2 localToWorld(const Vec2& local) const;

 private:
  const BoneData& _data;
  const Skeleton& _skeleton;
  Bone* _parent;
};

}  // namespace engine::skeleton
