/*
 * Grows boxes by points or other boxes and moves them through a matrix. An empty box has min above
 * max, so the first point added becomes both corners.
 */
#include "engine/nodes/AABB.h"

#include <algorithm>

namespace engine {

void AABB::getCorners(Vec3* dst) const {
  dst[0] = Vec3(_min.x, _max.y, _max.z);
  dst[1] = Vec3(_min.x, _min.y, _max.z);
  dst[2] = Vec3(_max.x, _min.y, _max.z);
  dst[3] = Vec3(_max.x, _max.y, _max.z);
  dst[4] = Vec3(_max.x, _max.y, _min.z);
  dst[5] = Vec3(_max.x, _min.y, _min.z);
  dst[6] = Vec3(_min.x, _min.y, _min.z);
  dst[7] = Vec3(_min.x, _max.y, _min.z);
}

void AABB::updateMinMax(const Vec3* points, int count) {
  for (int i = 0; i < count; ++i) {
    const Vec3& p = points[i];
    _min = Vec3(std::min(_min.x, p.x), std::min(_min.y, p.y), std::min(_min.z, p.z));
    _max = Vec3(std::max(_max.x, p.x), std::max(_max.y, p.y), std::max(_max.z, p.z));
  }
}

void AABB::merge(const AABB& box) {
  // The inverted corners of an empty box, taken as points, would stretch this one to 1e30 each
  // way.
  if (box.isEmpty()) return;
  updateMinMax(&box._min, 1);
  updateMinMax(&box._max, 1);
}

bool AABB::containPoint(const Vec3& p) const {
  return p.x >= _min.x && p.x <= _max.x && p.y >= _min.y && p.y <= _max.y && p.z >= _min.z && p.z <= _max.z;
}

void AABB::transform(const Mat4& m) {
  if (isEmpty()) return;
  Vec3 corners[8];
  getCorners(corners);
  // The corners are saved first; without the reset the result would also enclose the old box.
  reset();
  // All eight are needed because a rotation can make any of them extreme: a 2 by 2 square turned
  // 45 degrees needs a box about 2.83 wide.
  for (Vec3& c : corners) c = m.transformPoint(c);
  updateMinMax(corners, 8);
}

}  // namespace engine
