#pragma once
// Turns the target by an angle (degrees, clockwise) over a duration, from the angle it has
// when started. The one-angle form sets the rotation; the two-angle form the x and y
// rotation skews.
#include "engine/actions/Action.h"

namespace engine {

class RotateBy : public ActionInterval {
 public:
  // Autoreleased.
  static RotateBy* create(float duration, float deltaAngle);
  static RotateBy* create(float duration, float deltaAngleX, float deltaAngleY);
  bool initWithDuration(float duration, float deltaAngleX, float deltaAngleY, bool perAxis);

  RotateBy* clone() const override;
  // Turns back by the same angle. Autoreleased.
  RotateBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float time) override;

 protected:
  RotateBy() = default;
  float _deltaX = 0, _deltaY = 0;
  float _startX = 0, _startY = 0;
  bool _perAxis = false;
};

}  // namespace engine
