/*
 * Turns a percentage into a polygon inside the unit square, then maps that polygon through the
 * sprite's quad into coloured, textured triangles. The setters here store clamped values and mark
 * the geometry dirty; rebuild() gets the shape from getShownPolygon() and fills the vertex and
 * index arrays together. Drawing rebuilds each time and hands the renderer a command that is set
 * up with pointers into those two arrays. The sprite is held by reference count and supplies quad,
 * colour, texture, program and blend function, so without one nothing is drawn.
 */
#include "engine/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
constexpr float kTwoPi = 2 * kPi;

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Clockwise angle of `p` seen from `m`, from straight up, in [0, 2 pi); mirrored when reversed.
float sweepAngle(const Vec2& m, const Vec2& p, bool reverse) {
  float dx = p.x - m.x, dy = p.y - m.y;
  // The arguments are swapped against the usual atan2(y, x), which puts zero at straight up and
  // makes angles grow clockwise. A point directly to the right gives pi / 2; reversed it gives -pi
  // / 2, which the next line turns into 3 pi / 2.
  float a = std::atan2(reverse ? -dx : dx, dy);
  return a < 0 ? a + kTwoPi : a;
}
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  if (!sprite) {
    log(LogPriority::Error, "engine", "ProgressTimer: no sprite");
    return nullptr;
  }
  auto* p = new ProgressTimer();
  if (!p->initWithSprite(sprite)) {
    delete p;
    return nullptr;
  }
  p->autorelease();
  return p;
}

ProgressTimer::~ProgressTimer() {
  if (_sprite) _sprite->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setSprite(sprite);
  return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
  if (sprite == _sprite) return;
  // The new sprite is retained before the old one is released, in case the old one holds the last
  // other reference to it.
  if (sprite) sprite->retain();
  if (_sprite) _sprite->release();
  _sprite = sprite;
  setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
  _dirty = true;
}

void ProgressTimer::setType(Type type) {
  _type = type;
  _dirty = true;
}

void ProgressTimer::setPercentage(float percentage) {
  float p = std::min(100.0f, std::max(0.0f, percentage));
  if (p == _percentage) return;
  _percentage = p;
  _dirty = true;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
  _midpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y));
  _dirty = true;
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
  _barChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y));
  _dirty = true;
}

void ProgressTimer::setReverseDirection(bool reverse) {
  _reverseDirection = reverse;
  _dirty = true;
}

std::vector<Vec2> ProgressTimer::getShownPolygon() const {
  std::vector<Vec2> out;
  float alpha = _percentage / 100.0f;
  if (alpha <= 0) return out;
  if (_type == Type::BAR) {
    // The rectangle grows from the midpoint on the changing axes and spans the others; where it
    // would leave the square it is pushed back inside.
    Vec2 half((1 - _barChangeRate.x + alpha * _barChangeRate.x) / 2, (1 - _barChangeRate.y + alpha * _barChangeRate.y) / 2);
    // With rate (0, 1), midpoint (0, 0) and 25 %, half is (0.5, 0.125), so the box first spans
    // -0.5..0.5 by -0.125..0.125. The shifts below move it to 0..1 by 0..0.25, the bottom quarter.
    Vec2 lo = _midpoint - half, hi = _midpoint + half;
    // The opposite edge must move before this one is reset, because the shift is read from the
    // overhang. The box is at most 1 wide and high, so a shift at one side does not push it out at
    // the other.
    if (lo.x < 0) hi.x -= lo.x, lo.x = 0;
    if (hi.x > 1) lo.x -= hi.x - 1, hi.x = 1;
    if (lo.y < 0) hi.y -= lo.y, lo.y = 0;
    if (hi.y > 1) lo.y -= hi.y - 1, hi.y = 1;
    if (hi.x - lo.x <= 0 || hi.y - lo.y <= 0) return out;
    out = {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y)};
    return out;
  }
  const Vec2 m = _midpoint;
  const Vec2 top(m.x, 1);
  out.push_back(m);
  out.push_back(top);
  struct Corner {
    float angle;
    Vec2 p;
  };
  std::vector<Corner> corners;
  for (Vec2 c : {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)}) {
    // A corner that coincides with the top point is already in the fan, and one that coincides
    // with the midpoint has no direction to measure.
    if (c == top || c == m) continue;
    corners.push_back({sweepAngle(m, c, _reverseDirection), c});
  }
  std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
  // A full turn ends where it began, so the top point is repeated to close the fan.
  if (alpha >= 1) {
    for (const Corner& c : corners) out.push_back(c.p);
    out.push_back(top);
    return out;
  }
  // At 25 % around the centre theta is pi / 2: corner (1, 1) at pi / 4 is passed, and the ray ends
  // at (1, 0.5). The fan is then the midpoint, (0.5, 1), (1, 1) and (1, 0.5), the upper right
  // quarter.
  float theta = alpha * kTwoPi;
  for (const Corner& c : corners)
    if (c.angle > 0 && c.angle < theta) out.push_back(c.p);
  Vec2 d(std::sin(theta) * (_reverseDirection ? -1.0f : 1.0f), std::cos(theta));
  // The smallest t is where the ray first meets a side of the square. Components close to zero are
  // skipped to avoid dividing by them; since d has unit length, at least one component is large
  // enough to replace this start value.
  float t = 1e9f;
  if (d.x > 1e-6f) t = std::min(t, (1 - m.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (1 - m.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
  out.push_back(m + d * t);
  return out;
}

const std::vector<V3F_C4B_T2F>& ProgressTimer::getVertices() {
  if (_dirty) rebuild();
  return _verts;
}

void ProgressTimer::rebuild() {
  _dirty = false;
  _verts.clear();
  _indices.clear();
  if (!_sprite) return;
  std::vector<Vec2> poly = getShownPolygon();
  if (poly.size() < 3) return;
  const V3F_C4B_T2F_Quad& q = _sprite->getQuad();
  // Sprite space and texture coordinates of a point of the unit square (the quad is a parallelogram).
  auto at = [&](const Vec2& u) {
    // Three corners suffice for the mapping. Flips and turned frames need no special case, as they
    // are already part of the quad's texture coordinates.
    Vec3 p = q.bl.vertices + (q.br.vertices - q.bl.vertices) * u.x + (q.tl.vertices - q.bl.vertices) * u.y;
    Tex2F t{q.bl.texCoords.u + (q.br.texCoords.u - q.bl.texCoords.u) * u.x + (q.tl.texCoords.u - q.bl.texCoords.u) * u.y,
            q.bl.texCoords.v + (q.br.texCoords.v - q.bl.texCoords.v) * u.x + (q.tl.texCoords.v - q.bl.texCoords.v) * u.y};
    return std::make_pair(p, t);
  };
  uint8_t a = static_cast<uint8_t>(_sprite->getDisplayedOpacity() * _displayedOpacity / 255);
  const Color3B& sc = _sprite->getDisplayedColor();
  // Multiplies a sprite channel by the timer's, and by the joint alpha too when the sprite uses
  // premultiplied colours: 200 and 128 give 100, and with alpha 128 that becomes 50.
  auto ch = [&](uint8_t s, uint8_t n) {
    int v = s * n / 255;
    return static_cast<uint8_t>(_sprite->isOpacityModifyRGB() ? v * a / 255 : v);
  };
  Color4B color(ch(sc.r, _displayedColor.r), ch(sc.g, _displayedColor.g), ch(sc.b, _displayedColor.b), a);
  for (const Vec2& u : poly) {
    auto [p, t] = at(u);
    _verts.push_back({p, color, t});
  }
  if (_type == Type::BAR) {
    _indices = {0, 1, 2, 0, 2, 3};
  } else {
    // Each triangle joins the midpoint, vertex 0, to two neighbouring outline points, so n
    // vertices give n - 2 triangles.
    for (size_t i = 1; i + 1 < _verts.size(); ++i) {
      _indices.push_back(0);
      _indices.push_back(static_cast<uint16_t>(i));
      _indices.push_back(static_cast<uint16_t>(i + 1));
    }
  }
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (!renderer || !_sprite) return;
  rebuild();  // the sprite's colour may have changed meanwhile
  if (_indices.empty() || !_sprite->getGLProgramState()) return;
  TrianglesCommand::Triangles t;
  t.verts = _verts.data();
  t.vertCount = static_cast<int>(_verts.size());
  t.indices = _indices.data();
  t.indexCount = static_cast<int>(_indices.size());
  _command.init(_globalZOrder, _sprite->getTexture(), _sprite->getGLProgramState(), _sprite->getBlendFunc(), t,
                transform, flags);
  renderer->addCommand(&_command);
}

}  // namespace engine
