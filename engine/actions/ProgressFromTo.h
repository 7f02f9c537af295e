#pragma once
// Moves a ProgressTimer's percentage from one value to another over a duration; ends exactly
// there. On a target that is not a progress timer it does nothing (one log line when it starts).
#include "engine/actions/Action.h"

namespace engine {

class ProgressFromTo : public ActionInterval {
 public:
  // Autoreleased.
  static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
  bool initWithDuration(float duration, float fromPercentage, float toPercentage);

  ProgressFromTo* clone() const override;
  // The same values the other way round.
  ProgressFromTo* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float time) override;

 protected:
  ProgressFromTo() = default;
  float _from = 0;
  float _to = 0;
};

}  // namespace engine
