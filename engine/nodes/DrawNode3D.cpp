/*
 * Collects coloured 3D lines in a growing array and draws them from a GL buffer with depth
 * testing. Adding or clearing lines only sets the dirty flag; onDraw() uploads the array when the
 * queued command runs and reuses the buffer in later frames until something changes. The array
 * remains the master copy, so a buffer made anew when the app returns to the foreground can be
 * filled again from it.
 */
#include "engine/nodes/DrawNode3D.h"

#include <algorithm>
#include <cmath>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/OffscreenGLContext.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
constexpr size_t kInitialCapacity = 512;

// Clamps before scaling so that a value out of range cannot wrap around in a byte: 0.5 gives 128
// and 1.5 gives 255.
Color4B toBytes(const Color4F& c) {
  auto ch = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return Color4B(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}
}  // namespace

DrawNode3D* DrawNode3D::create() {
  auto* d = new DrawNode3D();
  if (!d->init()) {
    delete d;
    return nullptr;
  }
  d->autorelease();
  return d;
}

// The listener's callback uses this node, so it has to be removed before the node is gone.
DrawNode3D::~DrawNode3D() {
  if (_foregroundListener) {
    getEventDispatcher()->removeEventListener(_foregroundListener);
    _foregroundListener->release();
  }
  if (_vbo) glDeleteBuffers(1, &_vbo);
}

bool DrawNode3D::init() {
  if (!Node::init()) return false;
  _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
  _capacity = kInitialCapacity;
  _buffer.resize(_capacity);
  _count = 0;
  makeGLObjects();
  _foregroundListener =
      getEventDispatcher()->addCustomEventListener("event_come_to_foreground", [this](EventCustom*) { makeGLObjects(); });
  // Held here too: a reset of the dispatcher must not leave this pointer dangling.
  if (_foregroundListener) _foregroundListener->retain();
  return true;
}

// Without a current context the name stays 0 and onDraw() skips drawing. A new buffer is empty,
// hence the dirty flag.
void DrawNode3D::makeGLObjects() {
  // The old name belongs to a lost context: forget it rather than delete it.
  _vbo = 0;
  if (OffscreenGLContext::ensureCurrent()) glGenBuffers(1, &_vbo);
  _dirty = true;
}

// At least doubles the array, and grows by the request if that is larger: a full array of 512
// becomes 1024 for two more vertices, or 2512 for 2000.
void DrawNode3D::ensureCapacity(size_t count) {
  if (_count + count <= _capacity) return;
  _capacity += std::max(_capacity, count);
  _buffer.resize(_capacity);
}

void DrawNode3D::drawLine(const Vec3& from, const Vec3& to, const Color4F& color) {
  ensureCapacity(2);
  Color4B c = toBytes(color);
  _buffer[_count++] = {from, c};
  _buffer[_count++] = {to, c};
  _dirty = true;
}

// `v` must hold eight corners: 0 to 3 around one face and 4 to 7 around the opposite one, numbered
// so that 0 joins 7, 1 joins 6, 2 joins 5 and 3 joins 4. Adds 12 lines, or 24 vertices.
void DrawNode3D::drawCube(const Vec3* v, const Color4F& color) {
  static const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                   {6, 7}, {7, 4}, {0, 7}, {1, 6}, {2, 5}, {3, 4}};
  for (const auto& e : edges) drawLine(v[e[0]], v[e[1]], color);
}

void DrawNode3D::clear() {
  _count = 0;
  _dirty = true;
}

// Nothing is copied here: the command reads the array when it runs, so lines added before then
// appear in the same frame.
void DrawNode3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (!renderer || _count == 0) return;
  _command.init(_globalZOrder, transform, flags);
  _command.func = [this, renderer, transform] { onDraw(renderer, transform); };
  renderer->addCommand(&_command);
}

void DrawNode3D::onDraw(Renderer* renderer, const Mat4& transform) {
  GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
  if (!program || !_vbo) return;
  program->setUniformsForBuiltins(transform);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  if (_dirty) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vertex) * _count), _buffer.data(), GL_STREAM_DRAW);
    _dirty = false;
  }
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(_blendFunc.src, _blendFunc.dst);
  glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
  glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
  // These vertices carry no texture coordinate, so an array left enabled by earlier drawing must
  // not be read.
  glDisableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
  glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(_count));
  // Unbound so that later code passing memory addresses does not have them taken as offsets into
  // this buffer.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  renderer->addDrawnBatches(1);
  renderer->addDrawnVertices(_count);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace engine
