#include "engine/nodes/Ray.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/AABB.h"
#include "engine/nodes/OBB.h"

namespace engine {

namespace {
// Slab test along one axis: origin o, direction d, slab [lo, hi]; narrows [tmin, tmax].
bool slab(float o, float d, float lo, float hi, float* tmin, float* tmax) {
  if (std::fabs(d) < 1e-12f) return o >= lo && o <= hi;
  float t1 = (lo - o) / d, t2 = (hi - o) / d;
  if (t1 > t2) std::swap(t1, t2);
  *tmin = std::max(*tmin, t1);
  *tmax = std::min(*tmax, t2);
  return *tmin <= *tmax;
}
}  // namespace

void Ray::set(const Vec3& origin, const Vec3& direction) {
  _origin = origin;
  _direction = direction.getNormalized();
}

bool Ray::intersects(const AABB& box, float* distance) const {
  if (box.isEmpty()) return false;
  float tmin = 0, tmax = 1e30f;
  if (!slab(_origin.x, _direction.x, box._min.x, box._max.x, &tmin, &tmax) ||
      !slab(_origin.y, _direction.y, box._min.y, box._max.y, &tmin, &tmax) ||
      !slab(_origin.z, _direction.z, box._min.z, box._max.z, &tmin, &tmax))
    return false;
  if (distance) *distance = tmin;
  return true;
}

bool Ray::intersects(const OBB& box, float* distance) const {
  // In the box's own frame the box is axis-aligned around the origin.
  Vec3 d = _origin - box._center;
  Vec3 o(d.dot(box._xAxis), d.dot(box._yAxis), d.dot(box._zAxis));
  Vec3 dir(_direction.dot(box._xAxis), _direction.dot(box._yAxis), _direction.dot(box._zAxis));
  Ray local;
  local._origin = o;
  local._direction = dir;
  return local.intersects(AABB(box._extents * -1.0f, box._extents), distance);
}

}  // namespace engine
