/*
 * Tests raw points in metres before any Box2D shape is made from them. The polygon and chain
 * checks return the first reason they meet, with an empty string as the pass; the edge check
 * answers yes or no. They work on their arguments alone and keep no state.
 */
#include "game/toolkit/physics/Box2dShapeCheck.h"

#include <cmath>

namespace box2d_check {

std::string polygonProblem(const b2Vec2* points, int count) {
  if (count < 3) return "fewer than 3 points";
  // This limit has to come before the welding, because ps and hull hold only b2_maxPolygonVertices
  // entries.
  if (count > b2_maxPolygonVertices) return "more than 8 points";
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return "a point is not a number";
  // Welding, as b2PolygonShape::Set does it.
  b2Vec2 ps[b2_maxPolygonVertices];
  int n = 0;
  const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
  for (int i = 0; i < count; ++i) {
    bool unique = true;
    for (int j = 0; j < n; ++j)
      if (b2DistanceSquared(points[i], ps[j]) < weld) {
        unique = false;
        break;
      }
    if (unique) ps[n++] = points[i];
  }
  if (n < 3) return "fewer than 3 distinct points";
  // Gift wrapping from the right-most point, as Box2D does.
  int i0 = 0;
  float x0 = ps[0].x;
  for (int i = 1; i < n; ++i) {
    const float x = ps[i].x;
    // The right-most point, the lowest one on a tie, is certain to be a hull corner, so the wrap
    // can start and end there.
    if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
      i0 = i;
      x0 = x;
    }
  }
  int hull[b2_maxPolygonVertices];
  int m = 0;
  int ih = i0;
  for (;;) {
    // Stops a wrap that rounding keeps from returning to i0 before it writes past hull.
    if (m >= b2_maxPolygonVertices) return "no convex hull";
    hull[m] = ih;
    int ie = 0;
    for (int j = 1; j < n; ++j) {
      if (ie == ih) {
        ie = j;
        continue;
      }
      const b2Vec2 r = ps[ie] - ps[hull[m]];
      const b2Vec2 v = ps[j] - ps[hull[m]];
      const float c = b2Cross(r, v);
      // A negative cross product puts j to the right of the candidate edge, so j replaces it and
      // the hull runs counter-clockwise: (0,0), (1,0), (1,1), (0,1) gives the indices 1, 2, 3, 0.
      // On a straight line the farther point wins, which drops points in the middle of a side.
      if (c < 0.0f) ie = j;
      if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
    }
    ++m;
    ih = ie;
    if (ie == i0) break;
  }
  if (m < 3) return "the points lie on one line";
  float area = 0;
  for (int i = 0; i < m; ++i) {
    const b2Vec2& a = ps[hull[i]];
    const b2Vec2& b = ps[hull[(i + 1) % m]];
    if ((b - a).LengthSquared() <= b2_epsilon * b2_epsilon) return "an edge of length 0";
    area += b2Cross(a - ps[hull[0]], b - ps[hull[0]]) * 0.5f;
  }
  // Box2D asserts area > epsilon; keep a margin for its own rounding.
  if (!(std::fabs(area) > 10.0f * b2_epsilon)) return "no area";
  return std::string();
}

std::string chainProblem(const b2Vec2* points, int count) {
  if (count < 2) return "fewer than 2 points";
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return "a point is not a number";
  // Only consecutive points are compared; the chain is open, so last and first may coincide.
  for (int i = 1; i < count; ++i)
    if (b2DistanceSquared(points[i - 1], points[i]) <= b2_linearSlop * b2_linearSlop)
      return "two neighbouring points closer than Box2D's slop";
  return std::string();
}

bool edgeUsable(const b2Vec2& a, const b2Vec2& b) {
  return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y) &&
         b2DistanceSquared(a, b) > b2_epsilon * b2_epsilon;
}

}  // namespace box2d_check
