#pragma once
// Multiplies the target's scale (uniform or per axis) by a factor over a duration, from the
// scale it has when started.
#include "engine/actions/ScaleTo.h"

namespace engine {

class ScaleBy : public ScaleTo {
 public:
  // Autoreleased.
  static ScaleBy* create(float duration, float factor);
  static ScaleBy* create(float duration, float factorX, float factorY);
  bool initWithDuration(float duration, float factorX, float factorY);

  ScaleBy* clone() const override;
  // Scales by the inverse factors; none when a factor is 0. Autoreleased.
  ScaleBy* reverse() const override;
  void startWithTarget(Node* target) override;

 protected:
  ScaleBy() = default;
  float _factorX = 1, _factorY = 1;
};

}  // namespace engine
