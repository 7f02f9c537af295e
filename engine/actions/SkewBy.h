#pragma once
// Changes the target's x and y skew angles (degrees) by deltas over a duration, from the skew
// it has when started.
#include "engine/actions/SkewTo.h"

namespace engine {

class SkewBy : public SkewTo {
 public:
  // Autoreleased.
  static SkewBy* create(float duration, float deltaSkewX, float deltaSkewY);
  bool initWithDuration(float duration, float deltaSkewX, float deltaSkewY);

  SkewBy* clone() const override;
  // Skews back by the same deltas. Autoreleased.
  SkewBy* reverse() const override;
  void startWithTarget(Node* target) override;

 protected:
  SkewBy() = default;
  float _deltaX = 0, _deltaY = 0;
};

}  // namespace engine
