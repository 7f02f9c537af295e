#pragma once
// Box2dShapeCheck: what Box2D 2.4.1 would refuse, checked before a shape is made. Box2D
// asserts on a polygon of fewer than 3 or more than 8 points, on one whose points weld into
// fewer than 3 distinct ones or whose convex hull is flat, and on chains with points closer
// than its linear slop; where its asserts are compiled out it silently makes a 2 x 2 m box
// instead. Callers refuse such shapes with a log line. Lengths are in metres.
#include <string>

#include <box2d/box2d.h>

namespace box2d_check {

// Why `points` cannot become a b2PolygonShape, or empty when it can (Box2D's welding and
// gift-wrapping hull, then edge lengths and area, as b2PolygonShape::Set checks them).
std::string polygonProblem(const b2Vec2* points, int count);
// Why `points` cannot become a chain (fewer than 2 points, or neighbours closer than the
// linear slop), or empty.
std::string chainProblem(const b2Vec2* points, int count);
// Whether an edge from a to b is long enough to collide sensibly (not a point).
bool edgeUsable(const b2Vec2& a, const b2Vec2& b);

}  // namespace box2d_check
