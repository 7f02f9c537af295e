#include "game/toolkit/YqPolygon.h"

#include <algorithm>

using engine::Vec2;

namespace {

float orientation(const Vec2& a, const Vec2& b, const Vec2& c) { return (b - a).cross(c - a); }

// c lies in the box of ab (used once c is known to be on the line through a and b).
bool withinBox(const Vec2& a, const Vec2& b, const Vec2& c) {
  return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
         c.y <= std::max(a.y, b.y);
}

}  // namespace

void YqPolygon::updatePolygon(const std::vector<Vec2>& points) {
  if (points.empty()) return;
  _updating = true;
  _vertices = points;
  _updating = false;
}

bool YqPolygon::segmentsCross(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
  const float d1 = orientation(c, d, a), d2 = orientation(c, d, b);
  const float d3 = orientation(a, b, c), d4 = orientation(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return (d1 == 0 && withinBox(c, d, a)) || (d2 == 0 && withinBox(c, d, b)) || (d3 == 0 && withinBox(a, b, c)) ||
         (d4 == 0 && withinBox(a, b, d));
}

bool YqPolygon::isPointInPolygon(const Vec2& p) const {
  if (_updating) return false;
  // The centre is inside by definition; its zero-length segment must not be tested.
  if (p == _centre) return true;
  const size_t n = _vertices.size();
  for (size_t i = 0; i < n; ++i)
    if (segmentsCross(_centre, p, _vertices[i], _vertices[(i + 1) % n])) return false;
  return true;
}
