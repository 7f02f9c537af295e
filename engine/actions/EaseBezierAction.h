#pragma once
// An easing whose curve is a one-dimensional cubic Bezier over progress: eased(t) =
// B(p0, p1, p2, p3; t). Defaults to (0, 0, 1, 1); p0 = 0 and p3 = 1 keep the end points.
#include "engine/actions/ActionEase.h"

namespace engine {

class EaseBezierAction : public ActionEase {
 public:
  // Autoreleased; null (with a log line) for a null action.
  static EaseBezierAction* create(ActionInterval* action);

  void setBezierParameters(float p0, float p1, float p2, float p3);
  EaseBezierAction* clone() const override;
  // The curve mirrored in time over the inner reverse; none without one. Autoreleased.
  EaseBezierAction* reverse() const override;
  void update(float time) override;

 protected:
  EaseBezierAction() = default;
  float _p0 = 0, _p1 = 0, _p2 = 1, _p3 = 1;
};

}  // namespace engine
