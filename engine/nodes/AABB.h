#pragma once
// An axis-aligned box (min and max corners); a fresh box is empty and grows by merging.
// Value type, any thread.
#include "engine/base/Types.h"

namespace engine {

struct AABB {
  Vec3 _min{1e30f, 1e30f, 1e30f};
  Vec3 _max{-1e30f, -1e30f, -1e30f};

  AABB() = default;
  AABB(const Vec3& min, const Vec3& max) : _min(min), _max(max) {}

  bool isEmpty() const { return _min.x > _max.x || _min.y > _max.y || _min.z > _max.z; }
  void reset() { *this = AABB(); }
  void set(const Vec3& min, const Vec3& max) {
    _min = min;
    _max = max;
  }
  Vec3 getCenter() const { return (_min + _max) * 0.5f; }
  Vec3 getSize() const { return isEmpty() ? Vec3() : _max - _min; }
  // The eight corners: the near face (z max) left-top, left-bottom, right-bottom, right-top, then
  // the far face (z min) right-top, right-bottom, left-bottom, left-top.
  void getCorners(Vec3* dst) const;
  // Grows to hold a point or another box.
  void updateMinMax(const Vec3* points, int count);
  void merge(const AABB& box);
  bool containPoint(const Vec3& p) const;
  // The box around this box's corners after `m`.
  void transform(const Mat4& m);
};

}  // namespace engine
