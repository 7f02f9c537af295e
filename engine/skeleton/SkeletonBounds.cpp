/*
 * Turns the bounding boxes shown by a posed skeleton into world-space polygons and answers point
 * and slot-name queries on them. update() rebuilds the polygon list and the rectangle around it;
 * containsPoint() and getPolygon() only search that list, so they answer for the pose at the last
 * update. computeSlotPolygon() works on a single slot without the list, and handles regions and
 * meshes as well.
 */
#include "engine/skeleton/SkeletonBounds.h"

#include <algorithm>

#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

void SkeletonBounds::update(const Skeleton& skeleton) {
  size_t used = 0;
  for (const Slot* slot : skeleton.getDrawOrder()) {
    const Attachment* a = slot->getAttachment();
    if (!a || a->getType() != Attachment::Type::BoundingBox) continue;
    auto* box = static_cast<const BoundingBoxAttachment*>(a);
    // Entries from the previous update are overwritten in place, so their vertex buffers are
    // reused; the resize after the loop drops those left over.
    if (used == _polygons.size()) _polygons.emplace_back();
    Polygon& p = _polygons[used++];
    p.slot = slot;
    p.attachment = box;
    p.vertices.resize(static_cast<size_t>(box->vertexCount) * 2);
    box->computeWorldVertices(skeleton, *slot, 0, box->vertexCount, p.vertices.data());
  }
  _polygons.resize(used);

  bool any = false;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (auto& p : _polygons) {
    for (size_t i = 0; i + 1 < p.vertices.size(); i += 2) {
      float vx = p.vertices[i], vy = p.vertices[i + 1];
      // The first vertex seeds the rectangle. Growing it from the initial zeros would pull the
      // origin into it.
      if (!any) {
        minX = maxX = vx;
        minY = maxY = vy;
        any = true;
      }
      minX = std::min(minX, vx);
      maxX = std::max(maxX, vx);
      minY = std::min(minY, vy);
      maxY = std::max(maxY, vy);
    }
  }
  _aabb = any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect::ZERO;
}

const SkeletonBounds::Polygon* SkeletonBounds::containsPoint(const Vec2& point) const {
  for (auto& p : _polygons)
    if (polygonContainsPoint(p.vertices.data(), p.vertices.size(), point)) return &p;
  return nullptr;
}

const SkeletonBounds::Polygon* SkeletonBounds::getPolygon(std::string_view slotName) const {
  for (auto& p : _polygons)
    if (p.slot->getData().name == slotName) return &p;
  return nullptr;
}

bool SkeletonBounds::polygonContainsPoint(const float* v, size_t floatCount, const Vec2& point) {
  size_t n = floatCount / 2;
  if (n < 3) return false;
  bool inside = false;
  // j trails i by one and starts at the last vertex, so the edge that closes the polygon is tested
  // too.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    float xi = v[i * 2], yi = v[i * 2 + 1], xj = v[j * 2], yj = v[j * 2 + 1];
    // Only edges with ends on different sides of the point's height count, so yj - yi below cannot
    // be zero. For a square from 0,0 to 10,10 and the point 5,5, only the side at x = 10 lies to
    // the right: one toggle, inside.
    if ((yi > point.y) != (yj > point.y)) {
      float crossX = xi + (point.y - yi) * (xj - xi) / (yj - yi);
      if (point.x < crossX) inside = !inside;
    }
  }
  return inside;
}

bool SkeletonBounds::computeSlotPolygon(const Skeleton& skeleton, const Slot& slot, std::vector<float>& out) {
  out.clear();
  const Attachment* a = slot.getAttachment();
  if (!a) return false;
  switch (a->getType()) {
    case Attachment::Type::Region:
      out.resize(8);
      static_cast<const RegionAttachment*>(a)->computeWorldVertices(slot.getBone(), out.data());
      return true;
    case Attachment::Type::BoundingBox: {
      auto* box = static_cast<const BoundingBoxAttachment*>(a);
      out.resize(static_cast<size_t>(box->vertexCount) * 2);
      box->computeWorldVertices(skeleton, slot, 0, box->vertexCount, out.data());
      return box->vertexCount >= 3;
    }
    case Attachment::Type::Mesh: {
      auto* mesh = static_cast<const MeshAttachment*>(a);
      // A hullLength of 0 means no hull is known, and all vertices then serve as the outline.
      int hull = mesh->hullLength > 0 ? std::min(mesh->hullLength, mesh->vertexCount) : mesh->vertexCount;
      out.resize(static_cast<size_t>(hull) * 2);
      mesh->computeWorldVertices(skeleton, slot, 0, hull, out.data());
      return hull >= 3;
    }
  }
  return false;
}

}  // namespace engine::skeleton
