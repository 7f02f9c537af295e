#pragma once
// Plays an action backwards in time: update(t) becomes update(1 - t) of the inner action.
// Meant for absolute actions; a relative one measures from where it stands when started.
#include "engine/actions/Action.h"

namespace engine {

class ReverseTime : public ActionInterval {
 public:
  // Autoreleased; null (with a log line) for a null action. The action is retained.
  static ReverseTime* create(FiniteTimeAction* action);
  bool initWithAction(FiniteTimeAction* action);

  // Clones the inner action. Autoreleased.
  ReverseTime* clone() const override;
  // A copy of the inner action, played forwards. Autoreleased.
  ActionInterval* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float time) override;

 protected:
  ReverseTime() = default;
  RefPtr<FiniteTimeAction> _inner;
  bool _innerRunning = false;
};

}  // namespace engine
