#pragma once
// Turns the target to an angle (degrees, clockwise) over a duration, the short way round,
// and ends with exactly that angle. The one-angle form sets the rotation; the two-angle form
// sets the x and y rotation skews separately.
#include "engine/actions/Action.h"

namespace engine {

class RotateTo : public ActionInterval {
 public:
  // Autoreleased.
  static RotateTo* create(float duration, float angle);
  static RotateTo* create(float duration, float angleX, float angleY);
  bool initWithDuration(float duration, float angleX, float angleY, bool perAxis);

  RotateTo* clone() const override;
  // None: an absolute angle has no opposite.
  RotateTo* reverse() const override { return nullptr; }
  void startWithTarget(Node* target) override;
  void update(float time) override;

 protected:
  RotateTo() = default;
  float _endX = 0, _endY = 0;
  float _startX = 0, _startY = 0;
  float _diffX = 0, _diffY = 0;
  bool _perAxis = false;
};

}  // namespace engine
