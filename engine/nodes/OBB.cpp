/*
 * Turns an axis-aligned box into an oriented one, carries it through matrices, and answers corner
 * and point queries from its centre, axes and half extents.
 */
#include "engine/nodes/OBB.h"

#include <cmath>

namespace engine {

OBB::OBB(const AABB& box) {
  if (box.isEmpty()) return;
  _center = box.getCenter();
  _extents = (box._max - box._min) * 0.5f;
}

void OBB::transform(const Mat4& m) {
  _center = m.transformPoint(_center);
  auto carry = [&](Vec3* axis, float* extent) {
    // The w of 0 keeps the matrix's translation out of the axis.
    Vec4 v = m.transformVector(Vec4(axis->x, axis->y, axis->z, 0));
    Vec3 a(v.x, v.y, v.z);
    // The length moves from the axis into its extent, so the axis stays a unit vector: scaling by
    // 2 makes an extent of 3 into 6. A scale of zero keeps the old axis and gives an extent of 0.
    float len = a.length();
    *extent *= len;
    *axis = len > 0 ? a * (1.0f / len) : *axis;
  };
  carry(&_xAxis, &_extents.x);
  carry(&_yAxis, &_extents.y);
  carry(&_zAxis, &_extents.z);
}

void OBB::getCorners(Vec3* dst) const {
  Vec3 x = _xAxis * _extents.x, y = _yAxis * _extents.y, z = _zAxis * _extents.z;
  dst[0] = _center - x + y + z;
  dst[1] = _center - x - y + z;
  dst[2] = _center + x - y + z;
  dst[3] = _center + x + y + z;
  dst[4] = _center + x + y - z;
  dst[5] = _center + x - y - z;
  dst[6] = _center - x - y - z;
  dst[7] = _center - x + y - z;
}

bool OBB::containPoint(const Vec3& p) const {
  Vec3 d = p - _center;
  return std::fabs(d.dot(_xAxis)) <= _extents.x && std::fabs(d.dot(_yAxis)) <= _extents.y &&
         std::fabs(d.dot(_zAxis)) <= _extents.z;
}

}  // namespace engine
