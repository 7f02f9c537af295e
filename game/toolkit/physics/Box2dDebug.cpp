/*
 * Turns Box2D's debug callbacks into shapes on a borrowed draw node, multiplying world coordinates
 * by the ratio given at construction. The callbacks share no other state, and shapes add up on the
 * node until the caller clears it. With a null draw node they do nothing.
 */
#include "game/toolkit/physics/Box2dDebug.h"

#include <vector>

#include "engine/nodes/DrawNode.h"

using engine::Color4F;
using engine::Vec2;

namespace {

const unsigned kCircleSegments = 18;

// Returns a scaled copy and leaves Box2D's vertices as they are: (2, 1) at ratio 32 becomes (64,
// 32).
std::vector<Vec2> scaled(const b2Vec2* vertices, int32 count, float ratio) {
  std::vector<Vec2> points;
  for (int32 i = 0; i < count; ++i) points.emplace_back(vertices[i].x * ratio, vertices[i].y * ratio);
  return points;
}

}  // namespace

Box2dDebug::Box2dDebug(engine::DrawNode* node, float r) : ratio(r), drawNode(node) {}

void Box2dDebug::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
  // Fewer than three vertices enclose no area, so nothing is drawn.
  if (!drawNode || vertexCount < 3) return;
  const auto points = scaled(vertices, vertexCount, ratio);
  drawNode->drawPolygon(points.data(), vertexCount, Color4F(color.r, color.g, color.b, 0.5f), 0,
                        Color4F(0, 0, 0, 0));
}

void Box2dDebug::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
  if (!drawNode || vertexCount < 3) return;
  const auto points = scaled(vertices, vertexCount, ratio);
  drawNode->drawPolygon(points.data(), vertexCount, Color4F(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 0.5f), 1,
                        Color4F(0, 0, 0, 0));
}

void Box2dDebug::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
  if (!drawNode) return;
  // Eighteen segments make steps of 20 degrees; a radius of 0.5 at ratio 32 is drawn as 16.
  drawNode->drawSolidCircle(Vec2(center.x * ratio, center.y * ratio), radius * ratio, 0, kCircleSegments,
                            Color4F(color.r, color.g, color.b, 0.5f));
}

// The axis is ignored, so a circle's rotation does not show.
void Box2dDebug::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2&, const b2Color& color) {
  if (!drawNode) return;
  drawNode->drawSolidCircle(Vec2(center.x * ratio, center.y * ratio), radius * ratio, 0, kCircleSegments,
                            Color4F(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 0.5f));
}

// Declared without override: the world's debug drawing does not call it.
void Box2dDebug::DrawParticles(const b2Vec2*, float, const b2Color*, int32) {}

void Box2dDebug::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
  if (!drawNode) return;
  drawNode->drawSegment(Vec2(p1.x * ratio, p1.y * ratio), Vec2(p2.x * ratio, p2.y * ratio), 1,
                        Color4F(color.r, color.g, color.b, 0.5f));
}

void Box2dDebug::DrawTransform(const b2Transform&) {}

void Box2dDebug::DrawPoint(const b2Vec2&, float, const b2Color&) {}
