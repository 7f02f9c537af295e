/*
 * Turns shapes into vertices in two lists, triangles for filled and round shapes and lines for
 * outlines, and keeps drawing them until they are cleared. The shape methods build on one another
 * and end in addTriangle() or addLine(), the two places that append vertices. draw() copies both
 * lists and queues a command, and onDraw() later sends the copies to GL straight from memory.
 * Triangles are drawn before lines, so a line lies over a fill of the same node whatever the order
 * of the calls.
 */
#include "engine/nodes/DrawNode.h"

#include <cmath>

#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Renderer.h"

namespace engine {

DrawNode* DrawNode::create(float defaultLineWidth) {
  auto* n = new DrawNode();
  if (!n->init()) {
    delete n;
    return nullptr;
  }
  n->_lineWidth = defaultLineWidth;
  n->autorelease();
  return n;
}

bool DrawNode::init() {
  if (!Node::init()) return false;
  _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
  return true;
}

// Appends exactly three vertices, since GL_TRIANGLES reads the list in threes and any other number
// would shift every later triangle.
void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color, Tex2F ta, Tex2F tb,
                           Tex2F tc) {
  _triangles.push_back({a, color, ta});
  _triangles.push_back({b, color, tb});
  _triangles.push_back({c, color, tc});
}

void DrawNode::addLine(const Vec2& a, const Vec2& b, const Color4B& color) {
  _lines.push_back({a, color, {}});
  _lines.push_back({b, color, {}});
}

// Two triangles make a square around the disc. The middle of a side has a texture coordinate of
// length 1, just on the edge, while a corner has about 1.41 and is cut away.
void DrawNode::drawDot(const Vec2& p, float radius, const Color4F& color) {
  Color4B c(color);
  Vec2 bl(p.x - radius, p.y - radius), br(p.x + radius, p.y - radius), tl(p.x - radius, p.y + radius),
      tr(p.x + radius, p.y + radius);
  // The texture coordinate is the offset from the centre in radii; the shader cuts at 1.
  addTriangle(bl, br, tr, c, {-1, -1}, {1, -1}, {1, 1});
  addTriangle(bl, tr, tl, c, {-1, -1}, {1, 1}, {-1, 1});
}

// Builds a body of two triangles and a cap of two at each end. From (0, 0) to (10, 0) with radius
// 2, n is (1, 0) and t is (0, 1): the body spans x 0 to 10 and y -2 to 2, and the caps reach x -2
// and 12. The first texture coordinate stays 0 along the body, so only the distance across it
// counts there; in the caps it runs to -1 or 1, which rounds them.
void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
  Color4B c(color);
  Vec2 n = (to - from).getNormalized();
  // Without a direction there is no body to build, and two round ends on one point amount to a
  // dot.
  if (n == Vec2::ZERO) {
    drawDot(from, radius, color);
    return;
  }
  Vec2 t(-n.y, n.x);
  Vec2 a0 = from - t * radius, a1 = from + t * radius;
  Vec2 b0 = to - t * radius, b1 = to + t * radius;
  Vec2 ca0 = a0 - n * radius, ca1 = a1 - n * radius;  // cap behind `from`
  Vec2 cb0 = b0 + n * radius, cb1 = b1 + n * radius;  // cap beyond `to`
  // Body: full across its width.
  addTriangle(a0, b0, b1, c, {0, -1}, {0, -1}, {0, 1});
  addTriangle(a0, b1, a1, c, {0, -1}, {0, 1}, {0, 1});
  // Round ends: half discs cut by the shader.
  addTriangle(ca0, a0, a1, c, {-1, -1}, {0, -1}, {0, 1});
  addTriangle(ca0, a1, ca1, c, {-1, -1}, {0, 1}, {-1, 1});
  addTriangle(b0, cb0, cb1, c, {0, -1}, {1, -1}, {1, 1});
  addTriangle(b0, cb1, b1, c, {0, -1}, {1, 1}, {0, 1});
}

// Each triangle shares the first vertex: five vertices give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
// Fewer than three vertices draw nothing.
void DrawNode::drawSolidPoly(const Vec2* v, int count, const Color4F& color) {
  if (!v || count < 3) return;
  Color4B c(color);
  for (int i = 1; i + 1 < count; ++i) addTriangle(v[0], v[i], v[i + 1], c);
}

void DrawNode::drawPolygon(const Vec2* v, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
  if (!v || count < 2) return;
  if (fillColor.a > 0) drawSolidPoly(v, count, fillColor);
  // Added after the fill, so the border lies on top of it. The width is passed as the segment's
  // radius, and the round ends fill the outer corners where edges meet.
  if (borderWidth > 0 && borderColor.a > 0)
    for (int i = 0; i < count; ++i) drawSegment(v[i], v[(i + 1) % count], borderWidth, borderColor);
}

void DrawNode::drawPoly(const Vec2* v, int count, bool closePolygon, const Color4F& color) {
  if (!v || count < 2) return;
  Color4B c(color);
  for (int i = 0; i + 1 < count; ++i) addLine(v[i], v[i + 1], c);
  // With two vertices the closing line would only repeat the first one, so closing takes at least
  // three.
  if (closePolygon && count > 2) addLine(v[count - 1], v[0], c);
}

// Places the points at equal steps from `angle`: radius 10, angle 0 and 4 segments give (10, 0),
// (0, 10), (-10, 0) and (0, -10). Scaling comes after the rotation, so a stretched circle keeps
// its axes along x and y. The line to the centre starts at the first point and so shows the angle.
void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                          float scaleX, float scaleY, const Color4F& color) {
  if (segments < 3) return;
  std::vector<Vec2> pts(segments);
  const float step = 2 * kPi / segments;
  for (unsigned i = 0; i < segments; ++i) {
    float a = angle + step * i;
    pts[i] = Vec2(center.x + radius * std::cos(a) * scaleX, center.y + radius * std::sin(a) * scaleY);
  }
  drawPoly(pts.data(), static_cast<int>(segments), true, color);
  if (drawLineToCenter) addLine(pts[0], center, Color4B(color));
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                          const Color4F& color) {
  drawCircle(center, radius, angle, segments, drawLineToCenter, 1, 1, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX,
                               float scaleY, const Color4F& color) {
  if (segments < 3) return;
  std::vector<Vec2> pts(segments);
  const float step = 2 * kPi / segments;
  for (unsigned i = 0; i < segments; ++i) {
    float a = angle + step * i;
    pts[i] = Vec2(center.x + radius * std::cos(a) * scaleX, center.y + radius * std::sin(a) * scaleY);
  }
  drawSolidPoly(pts.data(), static_cast<int>(segments), color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments,
                               const Color4F& color) {
  drawSolidCircle(center, radius, angle, segments, 1, 1, color);
}

// Walks around the corners in order, so that no edge crosses the middle: (0, 0) and (4, 3) give
// (0, 0), (4, 0), (4, 3), (0, 3).
void DrawNode::drawRect(const Vec2& origin, const Vec2& dest, const Color4F& color) {
  Vec2 v[4] = {origin, Vec2(dest.x, origin.y), dest, Vec2(origin.x, dest.y)};
  drawPoly(v, 4, true, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& dest, const Color4F& color) {
  Vec2 v[4] = {origin, Vec2(dest.x, origin.y), dest, Vec2(origin.x, dest.y)};
  drawSolidPoly(v, 4, color);
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
  addTriangle(p1, p2, p3, Color4B(color));
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) { addLine(from, to, Color4B(color)); }

void DrawNode::drawPoint(const Vec2& p, float pointSize, const Color4F& color) {
  float h = pointSize / 2;
  drawSolidRect(Vec2(p.x - h, p.y - h), Vec2(p.x + h, p.y + h), color);
}

// Leaves the copies made by draw() alone, so a command already queued still draws the old shapes.
void DrawNode::clear() {
  _triangles.clear();
  _lines.clear();
}

// The command runs after this call has returned, so it captures the transform by value. It holds a
// plain pointer to the node, which must therefore live until the renderer has run it.
void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (!renderer || (_triangles.empty() && _lines.empty())) return;
  _drawTriangles = _triangles;
  _drawLines = _lines;
  _customCommand.init(_globalZOrder, transform, flags);
  _customCommand.func = [this, transform, renderer] {
    onDraw(transform);
    renderer->addDrawnBatches((_drawTriangles.empty() ? 0 : 1) + (_drawLines.empty() ? 0 : 1));
    renderer->addDrawnVertices(_drawTriangles.size() + _drawLines.size());
  };
  renderer->addCommand(&_customCommand);
}

// Reads the blend function and line width as they are when the command runs; unlike the shapes,
// they are not copied by draw().
void DrawNode::onDraw(const Mat4& transform) {
  GLProgram* program =
      GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR);
  if (!program) return;
  program->setUniformsForBuiltins(transform);
  GLStateCache::blendFunc(_blendFunc.src, _blendFunc.dst);
  GLStateCache::enableVertexAttribs(GLStateCache::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
  // With no buffer bound, GL takes the attribute pointers below as addresses in memory, not as
  // offsets into a buffer.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  auto drawArray = [](const std::vector<V2F_C4B_T2F>& v, GLenum mode) {
    if (v.empty()) return;
    const char* base = reinterpret_cast<const char*>(v.data());
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(V2F_C4B_T2F),
                          base + offsetof(V2F_C4B_T2F, vertices));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V2F_C4B_T2F),
                          base + offsetof(V2F_C4B_T2F, colors));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(V2F_C4B_T2F),
                          base + offsetof(V2F_C4B_T2F, texCoords));
    glDrawArrays(mode, 0, static_cast<GLsizei>(v.size()));
  };
  drawArray(_drawTriangles, GL_TRIANGLES);
  if (!_drawLines.empty()) {
    // The line width is global GL state, so it is put back to 1 for whatever draws next.
    glLineWidth(_lineWidth);
    drawArray(_drawLines, GL_LINES);
    glLineWidth(1);
  }
}

}  // namespace engine
