/*
 * Turns the shapes a b2World reports into immediate GL draws. draw() queues a command whose
 * callback runs onDebugDraw(), which sets the matrix and asks the world to draw; the world then
 * calls the Draw methods of its installed drawer. Those scale the points into a flat x, y list and
 * pass it to drawVertices(), which has begin() set up the GL state once per pass. passReady,
 * passTransform and passRenderer carry the pass between these steps.
 */
#include "game/toolkit/physics/GLESDebugDraw.h"

#include <cmath>

#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

using engine::GLProgram;
using engine::MatrixStack;

namespace {
// A step is 360 / 16 = 22.5 degrees.
const int kCircleSegments = 16;
}

// Ratio 1 draws Box2D's metres as they are, without scaling to pixels.
GLESDebugDraw::GLESDebugDraw() : GLESDebugDraw(1.0f) {}

GLESDebugDraw::GLESDebugDraw(float r) : ratio(r) {}

GLESDebugDraw::~GLESDebugDraw() = default;

// Runs on the first primitive of a pass and returns at once for the rest, so a method that changes
// point size or blending has to put back the values set here.
bool GLESDebugDraw::begin() {
  if (passReady) return true;
  engine::Director* director = engine::Director::getInstance();
  if (!director->getRenderer()) return false;  // a view without GL
  // The program and its uniform locations are looked up once and kept; a failed lookup is tried
  // again at the next draw.
  if (!program) {
    program = engine::GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    if (!program) return false;
    colorLocation = program->getUniformLocation(GLProgram::UNIFORM_NAME_COLOR);
    pointSizeLocation = program->getUniformLocation(GLProgram::UNIFORM_NAME_POINT_SIZE);
  }
  // Filled only when draw() did not supply a renderer, as when onDebugDraw() is called directly.
  if (!passRenderer) passRenderer = director->getRenderer();
  program->setUniformsForBuiltins(passTransform);
  program->setUniformLocationWith1f(pointSizeLocation, 1.0f);
  // With no buffer bound, GL reads the pointer given to glVertexAttribPointer as an address in
  // client memory, which drawVertices() relies on.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  engine::GLStateCache::enableVertexAttribs(engine::GLStateCache::VERTEX_ATTRIB_FLAG_POSITION);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glLineWidth(1.0f);
  passReady = true;
  return true;
}

void GLESDebugDraw::drawVertices(unsigned mode, const std::vector<float>& xy, const b2Color& color, float alpha) {
  if (xy.empty() || !begin()) return;
  program->setUniformLocationWith4f(colorLocation, color.r, color.g, color.b, alpha);
  // GL reads xy during glDrawArrays, so the list has to live until that call returns.
  glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, xy.data());
  const auto count = static_cast<GLsizei>(xy.size() / 2);
  glDrawArrays(mode, 0, count);
  if (passRenderer) {
    passRenderer->addDrawnBatches(1);
    passRenderer->addDrawnVertices(static_cast<size_t>(count));
  }
}

// A count of 0 gives an empty list, which drawVertices() skips. The count must not be negative, as
// the cast would turn it into a huge reserve.
std::vector<float> GLESDebugDraw::scaled(const b2Vec2* vertices, int32 count) const {
  std::vector<float> xy;
  xy.reserve(static_cast<size_t>(count) * 2);
  for (int32 i = 0; i < count; ++i) {
    xy.push_back(vertices[i].x * ratio);
    xy.push_back(vertices[i].y * ratio);
  }
  return xy;
}

std::vector<float> GLESDebugDraw::circle(const b2Vec2& center, float radius, bool withCenter) const {
  std::vector<float> xy;
  if (withCenter) {
    xy.push_back(center.x * ratio);
    xy.push_back(center.y * ratio);
  }
  // A fan needs its first rim point again to close: centre + 17 rim points = 18 vertices, with i =
  // 16 wrapping to angle 0. The outline has 16, since GL_LINE_LOOP closes itself.
  const int points = withCenter ? kCircleSegments + 1 : kCircleSegments;
  for (int i = 0; i < points; ++i) {
    const float a = 2.0f * b2_pi * static_cast<float>(i % kCircleSegments) / kCircleSegments;
    xy.push_back((center.x + radius * std::cos(a)) * ratio);
    xy.push_back((center.y + radius * std::sin(a)) * ratio);
  }
  return xy;
}

void GLESDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
  drawVertices(GL_LINE_LOOP, scaled(vertices, vertexCount), color, 1.0f);
}

void GLESDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
  const std::vector<float> xy = scaled(vertices, vertexCount);
  // A fan from the first vertex fills the outline properly because Box2D's polygons are convex.
  // The outline comes second so that it lies on top of the fill.
  drawVertices(GL_TRIANGLE_FAN, xy, b2Color(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f), 0.5f);
  drawVertices(GL_LINE_LOOP, xy, color, 1.0f);
}

void GLESDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
  drawVertices(GL_LINE_LOOP, circle(center, radius, false), color, 1.0f);
}

void GLESDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) {
  drawVertices(GL_TRIANGLE_FAN, circle(center, radius, true), b2Color(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f),
               0.5f);
  drawVertices(GL_LINE_LOOP, circle(center, radius, false), color, 1.0f);
  // The axis is a unit vector, so this line runs from the centre to the rim and shows the body's
  // rotation.
  const b2Vec2 end = center + radius * axis;
  DrawSegment(center, end, color);
}

void GLESDebugDraw::DrawParticles(const b2Vec2* centers, float radius, const b2Color* colors, int32 count) {
  // begin() has to run before the changes below; if drawVertices() ran it first, it would reset
  // the point size to 1 and the blending to normal.
  if (!centers || count <= 0 || !begin()) return;
  // One colour serves the whole batch: the first entry, or a dark blue when colors is null.
  const b2Color color = colors ? b2Color(colors[0].r, colors[0].g, colors[0].b) : b2Color(0.1f, 0.2f, 0.3f);
  // Radius 0.5 at ratio 32 gives a point size of 0.5 * 32 * 8 = 128.
  program->setUniformLocationWith1f(pointSizeLocation, radius * ratio * 8.0f);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  drawVertices(GL_POINTS, scaled(centers, count), color, 0.35f);
  // Later primitives of this pass do not repeat the set-up, so both values are restored here.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  program->setUniformLocationWith1f(pointSizeLocation, 1.0f);
}

void GLESDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
  const b2Vec2 points[2] = {p1, p2};
  drawVertices(GL_LINES, scaled(points, 2), color, 1.0f);
}

void GLESDebugDraw::DrawTransform(const b2Transform& xf) {
  // In metres: at ratio 32 each axis is 12.8 units long, x in red and y in green.
  const float axisScale = 0.4f;
  DrawSegment(xf.p, xf.p + axisScale * xf.q.GetXAxis(), b2Color(1, 0, 0));
  DrawSegment(xf.p, xf.p + axisScale * xf.q.GetYAxis(), b2Color(0, 1, 0));
}

void GLESDebugDraw::DrawFlatPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
  drawVertices(GL_TRIANGLE_FAN, scaled(vertices, vertexCount), color, 1.0f);
}

void GLESDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
  if (!begin()) return;
  // The size is used as given, without the ratio. As in DrawParticles, begin() has to come before
  // it.
  program->setUniformLocationWith1f(pointSizeLocation, size);
  drawVertices(GL_POINTS, scaled(&p, 1), color, 1.0f);
  program->setUniformLocationWith1f(pointSizeLocation, 1.0f);
}

void GLESDebugDraw::DrawString(int, int, const char*) {}

void GLESDebugDraw::DrawAABB(const b2AABB* aabb, const b2Color& color) {
  if (!aabb) return;
  // Counter-clockwise from the lower bound, so that the loop follows the box's sides and not its
  // diagonals.
  const b2Vec2 corners[4] = {aabb->lowerBound, b2Vec2(aabb->upperBound.x, aabb->lowerBound.y), aabb->upperBound,
                             b2Vec2(aabb->lowerBound.x, aabb->upperBound.y)};
  drawVertices(GL_LINE_LOOP, scaled(corners, 4), color, 1.0f);
}

void GLESDebugDraw::draw(b2World* world, float globalZOrder, engine::Renderer* renderer,
                         const engine::Mat4& transform) {
  if (!world || !renderer) return;
  // The command is a member because the renderer runs it after this call has returned. Each call
  // rewrites it, so one instance carries one queued drawing at a time.
  command.init(globalZOrder, transform, 0);
  // The matrix is captured by copy, as the caller's reference may be gone by then; the world is
  // captured as a bare pointer.
  command.func = [this, world, renderer, transform] {
    passRenderer = renderer;
    onDebugDraw(world, transform);
    passRenderer = nullptr;
  };
  renderer->addCommand(&command);
}

void GLESDebugDraw::onDebugDraw(b2World* world, const engine::Mat4& transform) {
  if (!world) return;
  MatrixStack& stack = MatrixStack::getInstance();
  stack.push(MatrixStack::Type::MODELVIEW);
  stack.load(MatrixStack::Type::MODELVIEW, transform);
  passTransform = transform;
  // Forces begin() to set up GL again for this transform, since other commands may have changed
  // the state since the last pass.
  passReady = false;
  world->DebugDraw();  // through the world's installed debug renderer
  passReady = false;
  stack.pop(MatrixStack::Type::MODELVIEW);
}
