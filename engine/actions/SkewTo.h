#pragma once
// Skews the target to x and y skew angles (degrees) over a duration; ends exactly there.
#include "engine/actions/Action.h"

namespace engine {

class SkewTo : public ActionInterval {
 public:
  // Autoreleased.
  static SkewTo* create(float duration, float skewX, float skewY);
  bool initWithDuration(float duration, float skewX, float skewY);

  SkewTo* clone() const override;
  // None: an absolute skew has no opposite.
  SkewTo* reverse() const override { return nullptr; }
  void startWithTarget(Node* target) override;
  void update(float time) override;

 protected:
  SkewTo() = default;
  float _startX = 0, _startY = 0;
  float _endX = 0, _endY = 0;
};

}  // namespace engine
