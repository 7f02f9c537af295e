#pragma once
// Waits for a duration and does nothing else.
#include "engine/actions/Action.h"

namespace engine {

class DelayTime : public ActionInterval {
 public:
  // Autoreleased.
  static DelayTime* create(float duration);

  DelayTime* clone() const override;
  // Waiting backwards is waiting. Autoreleased.
  DelayTime* reverse() const override { return clone(); }
  void update(float time) override;

 protected:
  DelayTime() = default;
};

}  // namespace engine
