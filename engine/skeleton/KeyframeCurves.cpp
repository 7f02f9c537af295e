#include "engine/skeleton/KeyframeCurves.h"

#include <algorithm>
#include <cmath>

namespace engine::skeleton {
namespace {

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// One coordinate of the cubic Bezier through 0, p1, p2, 1 at parameter t.
float bezier(float p1, float p2, float t) {
  float u = 1 - t;
  return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

// dx/dt of the same.
float bezierSlope(float p1, float p2, float t) {
  float u = 1 - t;
  return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

// The parameter whose x is `x`, by bisection: exact to float precision, for the load-time table.
float solveByBisection(float cx1, float cx2, float x) {
  float lo = 0, hi = 1;
  for (int i = 0; i < 32; ++i) {
    float mid = (lo + hi) / 2;
    if (bezier(cx1, cx2, mid) < x) lo = mid; else hi = mid;
  }
  return (lo + hi) / 2;
}

}  // namespace

// A key leaving the Bezier kind keeps its table's place, for a later curve to reuse.
void KeyframeCurves::setLinear(int key) {
  if (key < 0 || static_cast<size_t>(key) >= _curves.size()) return;
  Curve& c = _curves[static_cast<size_t>(key)];
  unsigned table = c.kind == Kind::Bezier ? c.table : 0;
  bool hadTable = c.kind == Kind::Bezier;
  c = Curve{};
  if (hadTable) c.table = table;
}

void KeyframeCurves::setStepped(int key) {
  if (key < 0 || static_cast<size_t>(key) >= _curves.size()) return;
  setLinear(key);
  _curves[static_cast<size_t>(key)].kind = Kind::Stepped;
}

void KeyframeCurves::setBezier(int key, float cx1, float cy1, float cx2, float cy2) {
  if (key < 0 || static_cast<size_t>(key) >= _curves.size()) return;
  // With x control points inside [0, 1] the curve's x grows monotonically, so every time has one value.
  Curve curve{Kind::Bezier, clamp01(cx1), cy1, clamp01(cx2), cy2, 0};
  Curve& old = _curves[static_cast<size_t>(key)];
  // A key curved again reuses its table.
  curve.table = old.kind == Kind::Bezier ? old.table : static_cast<unsigned>(_tables.size());
  if (old.kind != Kind::Bezier) _tables.resize(_tables.size() + kSteps + 1);
  for (int i = 0; i <= kSteps; ++i)
    _tables[curve.table + static_cast<unsigned>(i)] =
        solveByBisection(curve.cx1, curve.cx2, static_cast<float>(i) / kSteps);
  old = curve;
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
  // The table brackets the parameter whose x is `percent`; Newton steps kept inside the
  // bracket (halving it where a step would leave) then find it, and its y is read.
  float scaled = percent * kSteps;
  int i = std::min(static_cast<int>(scaled), kSteps - 1);
  const float* table = &_tables[c.table + static_cast<unsigned>(i)];
  float lo = table[0], hi = table[1];
  float t = lo + (hi - lo) * (scaled - static_cast<float>(i));
  for (int step = 0; step < 16; ++step) {
    float error = bezier(c.cx1, c.cx2, t) - percent;
    if (error == 0) break;
    if (error < 0) lo = t; else hi = t;
    float slope = bezierSlope(c.cx1, c.cx2, t);
    float next = slope > 0 ? t - error / slope : lo - 1;
    if (!(next >= lo && next <= hi)) next = (lo + hi) / 2;
    bool settled = std::abs(next - t) < 1e-6f;
    t = next;
    if (settled) break;
  }
  return bezier(c.cy1, c.cy2, t);
}

}  // namespace engine::skeleton
