#pragma once
// Box2dDebug: a second Box2D debug renderer that draws into an engine draw node (Part
// 3.142); no screen creates it. Coordinates and radii are multiplied by the ratio. Polygons
// fill with the colour at alpha 0.5; solid polygons fill with half the colour at alpha 0.5
// and a transparent black border of width 1; circles are discs of 18 segments (half the
// colour when solid) at alpha 0.5; segments are lines of radius 1 at alpha 0.5; transforms
// and points draw nothing. The draw node is borrowed: it must outlive the drawing, and the
// caller clears it before each frame's DebugDraw. Main thread only.
#include <box2d/box2d.h>

namespace engine {
class DrawNode;
}

class Box2dDebug : public b2Draw {
 public:
  Box2dDebug(engine::DrawNode* drawNode, float ratio);

  void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
  void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
  void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
  void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
  virtual void DrawParticles(const b2Vec2* centers, float radius, const b2Color* colors, int32 count);
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
  void DrawTransform(const b2Transform& xf) override;
  void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

 private:
  float ratio;
  engine::DrawNode* drawNode;  // borrowed
};
