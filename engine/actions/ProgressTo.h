#pragma once
// Moves a ProgressTimer's percentage to a value over a duration, from wherever it stands when
// the action starts; ends exactly there. On a target that is not a progress timer it does
// nothing (one log line when it starts).
#include "engine/actions/Action.h"

namespace engine {

class ProgressTo : public ActionInterval {
 public:
  // Autoreleased.
  static ProgressTo* create(float duration, float percent);
  bool initWithDuration(float duration, float percent);

  ProgressTo* clone() const override;
  // None: an absolute percentage has no opposite.
  ProgressTo* reverse() const override { return nullptr; }
  void startWithTarget(Node* target) override;
  void update(float time) override;

 protected:
  ProgressTo() = default;
  float _to = 0;
  float _from = 0;
};

}  // namespace engine
