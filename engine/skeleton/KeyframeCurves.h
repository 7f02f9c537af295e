#pragma once
// How a timeline moves from each key to the next: linear, stepped (holds the key's value)
// or along a Bezier curve from (0, 0) to (1, 1) with two control points.
#include <cstddef>
#include <vector>

namespace engine::skeleton {

class KeyframeCurves {
 public:
  explicit KeyframeCurves(int keyCount = 0) : _curves(static_cast<std::size_t>(keyCount > 0 ? keyCount : 0)) {}

  void setLinear(int key);
  void setStepped(int key);
  // cx1 and cx2 are fractions of the time between the keys (clamped to [0, 1]); cy1 and cy2
  // fractions of the change of value.
  void setBezier(int key, float cx1, float cy1, float cx2, float cy2);
  // The fraction of the change of value reached at `percent` (0..1) of the time from `key` to the next.
  float apply(int key, float percent) const;
  bool isStepped(int key) const;

 private:
  enum class Kind : unsigned char { Linear, Stepped, Bezier };
  // The curve's parameter where its x is 0, 1/kSteps, ..., 1: brackets for the lookup.
  static constexpr int kSteps = 16;
  struct Curve {
    Kind kind = Kind::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    unsigned table = 0;  // first of its kSteps + 1 entries in _tables
  };
  std::vector<Curve> _curves;
  std::vector<float> _tables;
};

}  // namespace engine::skeleton
