#pragma once
// A half line from an origin along a unit direction, with box hit tests. Value type.
#include "engine/base/Types.h"

namespace engine {

struct AABB;
struct OBB;

struct Ray {
  Vec3 _origin;
  Vec3 _direction{0, 0, -1};

  Ray() = default;
  // The direction is normalised.
  Ray(const Vec3& origin, const Vec3& direction) { set(origin, direction); }
  void set(const Vec3& origin, const Vec3& direction);

  // True when the ray meets the box at or after its origin; `distance` gets where it enters
  // (0 when the origin is inside).
  bool intersects(const AABB& box, float* distance = nullptr) const;
  bool intersects(const OBB& box, float* distance = nullptr) const;
};

}  // namespace engine
