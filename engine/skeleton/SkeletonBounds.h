#pragma once
// Hit areas of a posed skeleton: the world polygons of the bounding-box attachments its slots
// show, and point-in-polygon tests on them. Needs current world transforms.
#include <string_view>
#include <vector>

#include "engine/base/Types.h"

namespace engine::skeleton {

class BoundingBoxAttachment;
class Skeleton;
class Slot;

class SkeletonBounds {
 public:
  struct Polygon {
    const Slot* slot = nullptr;                        // borrowed
    const BoundingBoxAttachment* attachment = nullptr;  // borrowed
    std::vector<float> vertices;                       // x, y pairs in skeleton space
  };

  // Collects the polygon of every slot (in draw order) showing a bounding box.
  void update(const Skeleton& skeleton);
  const std::vector<Polygon>& getPolygons() const { return _polygons; }
  // Box around all polygons; zero when there are none.
  Rect getAABB() const { return _aabb; }
  // The first polygon containing the point, null when none does. Borrowed until the next update.
  const Polygon* containsPoint(const Vec2& point) const;
  // The polygon shown by the slot of that name, null when it shows no bounding box.
  const Polygon* getPolygon(std::string_view slotName) const;

  // Even-odd test of a point against a polygon of x, y pairs.
  static bool polygonContainsPoint(const float* vertices, size_t floatCount, const Vec2& point);
  // The outline of what the slot shows, in skeleton space: a bounding box's polygon, a region's
  // quad or a mesh's hull. False (and `out` empty) when the slot shows nothing with an outline.
  static bool computeSlotPolygon(const Skeleton& skeleton, const Slot& slot, std::vector<float>& out);

 private:
  std::vector<Polygon> _polygons;
  Rect _aabb;
};

}  // namespace engine::skeleton
