/*
 * Lays a trail of points behind a moving node and draws it as a textured ribbon. setPosition
 * records the head; update fades old points, drops the spent ones and appends the head when it is
 * far enough from the last; draw builds two vertices per point. _points and _states run in step,
 * oldest first. onEnter and onExit switch the per-frame update on and off.
 */
#include "engine/nodes/MotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

MotionStreak* MotionStreak::create(float fade, float minSegment, float stroke, const Color3B& color,
                                   const std::string& imagePath) {
  Texture2D* t = TextureCache::getInstance()->addImage(imagePath);
  if (!t) return nullptr;
  return create(fade, minSegment, stroke, color, t);
}

MotionStreak* MotionStreak::create(float fade, float minSegment, float stroke, const Color3B& color,
                                   Texture2D* texture) {
  auto* m = new MotionStreak();
  if (!m->initWithFade(fade, minSegment, stroke, color, texture)) {
    delete m;
    return nullptr;
  }
  m->autorelease();
  return m;
}

MotionStreak::~MotionStreak() {
  if (_texture) _texture->release();
}

bool MotionStreak::initWithFade(float fade, float minSegment, float stroke, const Color3B& color, Texture2D* texture) {
  // Written this way the test also rejects NaN, and the division below needs a fade other than
  // zero.
  if (!(fade > 0)) {
    log(LogPriority::Error, "engine", "MotionStreak: fade time %g is not positive", fade);
    return false;
  }
  if (!Node::init()) return false;
  // A fade of 0.5 seconds gives 2 per second, so a 0.1 second update takes 0.2 off each state.
  _fadeDelta = 1.0f / fade;
  _minSegment = minSegment < 0 ? 0 : minSegment;
  _stroke = stroke;
  _color = color;
  // About one point per frame of the fade, at 60 frames a second.
  _maxPoints = static_cast<int>(fade * 60.0f) + 2;
  setTexture(texture);
  return true;
}

void MotionStreak::setTexture(Texture2D* texture) {
  // Retained first so that setting the current texture again cannot free it.
  if (texture) texture->retain();
  if (_texture) _texture->release();
  _texture = texture;
}

void MotionStreak::setPosition(const Vec2& position) {
  // update lays no points until this is set, so the ribbon does not begin at a place the node was
  // never given.
  _startingPositionInitialized = true;
  _head = position;
  Node::setPosition(position);
}

void MotionStreak::tintWithColor(const Color3B& color) { _color = color; }

void MotionStreak::reset() {
  // The head and its flag stay, so the next update can start a new ribbon from the current
  // position.
  _points.clear();
  _states.clear();
  _edges.clear();
}

void MotionStreak::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void MotionStreak::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

// The two edge points of point i: across the ribbon's direction there (the neighbours'
// direction inside, the one segment at the ends).
void MotionStreak::edgesOf(size_t i, Vec3* left, Vec3* right) const {
  const size_t n = _points.size();
  Vec2 prev = _points[i > 0 ? i - 1 : i], next = _points[i + 1 < n ? i + 1 : i];
  // From (0, 0) to (10, 0) with stroke 4, d is (1, 0) and across is (0, 2), so left lies above the
  // point and right below it.
  Vec2 d = (next - prev).getNormalized();
  Vec2 across = Vec2(-d.y, d.x) * (_stroke / 2);
  *left = Vec3(_points[i].x + across.x, _points[i].y + across.y, 0);
  *right = Vec3(_points[i].x - across.x, _points[i].y - across.y, 0);
}

void MotionStreak::update(float dt) {
  if (!_startingPositionInitialized) return;
  float fade = dt * _fadeDelta;
  // Survivors move down in place; keep never passes i, so no unread point is overwritten.
  size_t keep = 0;
  for (size_t i = 0; i < _points.size(); ++i) {
    _states[i] -= fade;
    if (_states[i] <= 0) continue;
    _points[keep] = _points[i];
    _states[keep] = _states[i];
    if (_fastMode && _edges.size() >= 2 * (i + 1)) {
      // Point i owns edges 2i and 2i + 1: moving point 5 to slot 3 copies 10 and 11 to 6 and 7.
      _edges[2 * keep] = _edges[2 * i];
      _edges[2 * keep + 1] = _edges[2 * i + 1];
    }
    ++keep;
  }
  _points.resize(keep);
  _states.resize(keep);
  if (_fastMode) _edges.resize(std::min(_edges.size(), 2 * keep));

  bool append = static_cast<int>(_points.size()) < _maxPoints;
  // An equal distance passes, so with a minimum of 0 a resting node still adds points while below
  // the cap.
  if (append && !_points.empty() && _points.back().distance(_head) < _minSegment) append = false;
  if (append) {
    _points.push_back(_head);
    _states.push_back(1.0f);
    if (_fastMode) {
      // The new point fixes its own edges and, being the new neighbour, its predecessor's.
      _edges.resize(2 * _points.size());
      for (size_t i = _points.size() >= 2 ? _points.size() - 2 : 0; i < _points.size(); ++i)
        edgesOf(i, &_edges[2 * i], &_edges[2 * i + 1]);
    }
  }
}

void MotionStreak::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  const size_t n = _points.size();
  if (!renderer || n < 2) return;
  _verts.resize(2 * n);
  const float opacity = _displayedOpacity / 255.0f;
  const Color3B c(static_cast<uint8_t>(_color.r * _displayedColor.r / 255),
                  static_cast<uint8_t>(_color.g * _displayedColor.g / 255),
                  static_cast<uint8_t>(_color.b * _displayedColor.b / 255));
  for (size_t i = 0; i < n; ++i) {
    Vec3 l, r;
    if (_fastMode && _edges.size() >= 2 * n) {
      l = _edges[2 * i];
      r = _edges[2 * i + 1];
    } else {
      edgesOf(i, &l, &r);
    }
    // State 0.5 at full opacity gives 127.5, rounded to 128.
    Color4B color(c, static_cast<uint8_t>(std::lround(std::clamp(_states[i], 0.0f, 1.0f) * opacity * 255)));
    // Four points get v of 0, 0.25, 0.5 and 0.75 from the tail on.
    float v = static_cast<float>(i) / static_cast<float>(n);
    _verts[2 * i] = {l, color, {0, v}};
    _verts[2 * i + 1] = {r, color, {1, v}};
  }
  _indices.clear();
  for (size_t i = 0; i + 1 < n; ++i) {
    uint16_t b = static_cast<uint16_t>(2 * i);
    // Each segment is two triangles sharing the diagonal from b + 1 to b + 2: (0, 1, 2) and (1, 3,
    // 2) for the first.
    _indices.insert(_indices.end(), {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3),
                                     uint16_t(b + 2)});
  }
  GLProgramState* state =
      GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
  if (!state) return;
  TrianglesCommand::Triangles t;
  // Triangles carries bare pointers, so both vectors must be complete by now; growing them
  // afterwards could move their data.
  t.verts = _verts.data();
  t.vertCount = static_cast<int>(_verts.size());
  t.indices = _indices.data();
  t.indexCount = static_cast<int>(_indices.size());
  // Points are in the parent's space: undo the node's own placement.
  Mat4 parentSpace = transform * getNodeToParentTransform().getInversed();
  _command.init(_globalZOrder, _texture, state, _blendFunc, t, parentSpace, flags);
  renderer->addCommand(&_command);
}

}  // namespace engine
