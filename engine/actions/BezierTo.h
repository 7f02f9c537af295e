#pragma once
// Moves the target along a cubic Bezier curve given in the parent's space, from where the
// target stands to the end point; ends exactly there unless another move ran alongside.
#include "engine/actions/BezierBy.h"

namespace engine {

class BezierTo : public BezierBy {
 public:
  // Autoreleased.
  static BezierTo* create(float duration, const BezierConfig& config);
  bool initWithDuration(float duration, const BezierConfig& config);

  BezierTo* clone() const override;
  // None: an absolute curve has no opposite.
  BezierTo* reverse() const override { return nullptr; }
  void startWithTarget(Node* target) override;
  void update(float time) override;

 protected:
  BezierTo() = default;
  BezierConfig _toConfig;  // absolute
};

}  // namespace engine
