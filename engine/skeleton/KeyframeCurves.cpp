#include "engine/skeleton/KeyframeCurves.h"

#include <algorithm>

namespace engine::skeleton {
namespace {

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// One coordinate of the cubic Bezier through 0, p1, p2, 1 at parameter t.
float bezier(float p1, float p2, float t) {
  float u = 1 - t;
  return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

}  // namespace

void KeyframeCurves::setLinear(int key) {
  if (key >= 0 && static_cast<size_t>(key) < _curves.size()) _curves[static_cast<size_t>(key)] = Curve{};
}

void KeyframeCurves::setStepped(int key) {
  if (key >= 0 && static_cast<size_t>(key) < _curves.size()) _curves[static_cast<size_t>(key)].kind = Kind::Stepped;
}

void KeyframeCurves::setBezier(int key, float cx1, float cy1, float cx2, float cy2) {
  if (key < 0 || static_cast<size_t>(key) >= _curves.size()) return;
  // With x control points inside [0, 1] the curve's x grows monotonically, so every time has one value.
  _curves[static_cast<size_t>(key)] = Curve{Kind::Bezier, clamp01(cx1), cy1, clamp01(cx2), cy2};
}

bool KeyframeCurves::isStepped(int key) const {
  return key >= 0 && static_cast<size_t>(key) < _curves.size() && _curves[static_cast<size_t>(key)].kind == Kind::Stepped;
}

float KeyframeCurves::apply(int key, float percent) const {
  percent = clamp01(percent);
  if (key < 0 || static_cast<size_t>(key) >= _curves.size()) return percent;
  const Curve& c = _curves[static_cast<size_t>(key)];
  switch (c.kind) {
    case Kind::Linear: return percent;
    case Kind::Stepped: return 0;
    case Kind::Bezier: break;
  }
  // Find the parameter whose x is `percent` by bisection, then read its y.
  float lo = 0, hi = 1, t = percent;
  for (int i = 0; i < 24; ++i) {
    float x = bezier(c.cx1, c.cx2, t);
    if (x < percent) lo = t; else hi = t;
    t = (lo + hi) / 2;
  }
  return bezier(c.cy1, c.cy2, t);
}

}  // namespace engine::skeleton
