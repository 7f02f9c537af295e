#pragma once
// GLESDebugDraw: Box2D's debug-draw interface on the engine's renderer. World
// coordinates are multiplied by the ratio (pixels per metre) and drawn with the engine's
// position-and-uniform-colour program: filled shapes at half the colour and alpha 0.5 with an
// outline in the colour, circles of 16 segments, lines one pixel wide.
//
// draw() queues a custom render command at a global z-order; the world draws its debug data
// when the renderer runs it. drawNow() draws at once and may only be called with the GL
// context current (inside a render command). Each GL draw counts one drawn batch and its
// vertices in the renderer's statistics. A view without GL draws nothing. Main thread only.
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/Types.h"
#include "engine/render/CustomCommand.h"

namespace engine {
class GLProgram;
class Renderer;
}  // namespace engine

class GLESDebugDraw : public b2Draw {
 public:
  GLESDebugDraw();
  explicit GLESDebugDraw(float ratio);
  ~GLESDebugDraw() override;

  // --- Box2D's debug-draw interface ---
  void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
  void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
  void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
  void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
  // No game has particles; kept for the interface the game was written against.
  virtual void DrawParticles(const b2Vec2* centers, float radius, const b2Color* colors, int32 count);
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
  void DrawTransform(const b2Transform& xf) override;
  // The vertices as one filled fan in the colour at alpha 1.
  virtual void DrawFlatPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color);
  void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;
  // No text at this level: draws nothing.
  virtual void DrawString(int x, int y, const char* text);
  virtual void DrawAABB(const b2AABB* aabb, const b2Color& color);

  // Queues the world's debug drawing at `globalZOrder` with `transform` as model-view.
  // The world must outlive the frame's render.
  void draw(b2World* world, float globalZOrder, engine::Renderer* renderer, const engine::Mat4& transform);
  // Lets the world draw its debug data (through the debug renderer installed in it, normally
  // this one) now, with `transform` as model-view (GL context current).
  void onDebugDraw(b2World* world, const engine::Mat4& transform);

  float getRatio() const { return ratio; }
  void setRatio(float r) { ratio = r; }

 private:
  // Uses the program with the pass's matrices; false without GL.
  bool begin();
  void drawVertices(unsigned mode, const std::vector<float>& xy, const b2Color& color, float alpha);
  std::vector<float> scaled(const b2Vec2* vertices, int32 count) const;
  std::vector<float> circle(const b2Vec2& center, float radius, bool withCenter) const;

  float ratio = 1;
  engine::GLProgram* program = nullptr;  // the cache's, looked up when first needed
  int pointSizeLocation = -1;
  int colorLocation = -1;
  engine::CustomCommand command;
  engine::Renderer* passRenderer = nullptr;  // during a pass
  engine::Mat4 passTransform;
  bool passReady = false;
};
