#pragma once
// YqPolygon: whether a point lies inside an outline drawn around a centre. A point is inside
// when the segment from the centre to it crosses no edge (the last vertex joins the first),
// which is exact for outlines every ray from the centre leaves once (convex ones, and stars
// around the centre). The centre itself is inside; with no vertices everything is. A point
// on an edge is outside. Main thread only.
#include <vector>

#include "engine/base/Types.h"

class YqPolygon {
 public:
  YqPolygon() = default;
  ~YqPolygon() = default;

  void setCenterPos(const engine::Vec2& centre) { _centre = centre; }
  const engine::Vec2& getCenterPos() const { return _centre; }
  // Replaces the vertices by `points`, in order; an empty list keeps the old outline.
  void updatePolygon(const std::vector<engine::Vec2>& points);
  const std::vector<engine::Vec2>& getVertices() const { return _vertices; }
  bool isPointInPolygon(const engine::Vec2& p) const;

  // Whether segments ab and cd share a point (touching ends and overlapping collinear
  // segments count); a zero-length segment crosses only what passes through its point.
  static bool segmentsCross(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& c,
                            const engine::Vec2& d);

 private:
  engine::Vec2 _centre;
  std::vector<engine::Vec2> _vertices;
  // Set while new vertices are copied in; the inside test answers false meanwhile.
  bool _updating = false;
};
