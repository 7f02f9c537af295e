#pragma once
// Shapes kept until clear(): dots, segments with a radius (round ends), polygons with a border,
// circles, rectangles, lines and points, drawn with soft-edged geometry in one custom command at
// the node's global z. Colours are straight (not premultiplied); the default blend function is
// premultiplied alpha, as the shader premultiplies. Polygons are filled as a fan (convex).
// Main thread only.
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/VertexTypes.h"
#include "engine/scene/Node.h"

namespace engine {

class DrawNode : public Node {
 public:
  // Autoreleased. `defaultLineWidth`: width in pixels of lines, circles and rectangle outlines.
  static DrawNode* create(float defaultLineWidth = 1);
  bool init() override;

  void drawDot(const Vec2& position, float radius, const Color4F& color);
  void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
  // Filled with `fillColor`; a border of `borderWidth` on each side of every edge (none at 0).
  void drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                   const Color4F& borderColor);
  void drawSolidPoly(const Vec2* vertices, int count, const Color4F& color);
  // Outline of lines; closed back to the first vertex when asked.
  void drawPoly(const Vec2* vertices, int count, bool closePolygon, const Color4F& color);
  // Outline of `segments` lines, turned by `angle` radians, stretched by scaleX / scaleY.
  void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                  float scaleX, float scaleY, const Color4F& color);
  void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                  const Color4F& color);
  void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX, float scaleY,
                       const Color4F& color);
  void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, const Color4F& color);
  // Between two opposite corners: the outline, or filled.
  void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
  void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
  void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
  void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
  // A filled square of `pointSize` centred on the point.
  void drawPoint(const Vec2& point, float pointSize, const Color4F& color);
  // Forgets every shape.
  void clear();

  const BlendFunc& getBlendFunc() const { return _blendFunc; }
  void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
  void setLineWidth(float width) { _lineWidth = width; }
  float getLineWidth() const { return _lineWidth; }
  size_t getTriangleVertexCount() const { return _triangles.size(); }
  size_t getLineVertexCount() const { return _lines.size(); }

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  DrawNode() = default;

 private:
  void onDraw(const Mat4& transform);
  void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color,
                   Tex2F ta = {}, Tex2F tb = {}, Tex2F tc = {});
  void addLine(const Vec2& a, const Vec2& b, const Color4B& color);

  std::vector<V2F_C4B_T2F> _triangles;
  std::vector<V2F_C4B_T2F> _lines;
  // Snapshots drawn by the queued command, so shapes added meanwhile wait for the next frame.
  std::vector<V2F_C4B_T2F> _drawTriangles, _drawLines;
  BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
  float _lineWidth = 1;
  CustomCommand _customCommand;
};

}  // namespace engine
