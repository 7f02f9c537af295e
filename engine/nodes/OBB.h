#pragma once
// An oriented box: a centre, three unit axes and the half extents along them. Value type.
#include "engine/base/Types.h"
#include "engine/nodes/AABB.h"

namespace engine {

struct OBB {
  Vec3 _center;
  Vec3 _xAxis{1, 0, 0}, _yAxis{0, 1, 0}, _zAxis{0, 0, 1};
  Vec3 _extents;

  OBB() = default;
  explicit OBB(const AABB& box);
  // Carries the box through `m` (a scale becomes longer extents).
  void transform(const Mat4& m);
  // The corners in the order of AABB::getCorners.
  void getCorners(Vec3* dst) const;
  bool containPoint(const Vec3& p) const;
};

}  // namespace engine
