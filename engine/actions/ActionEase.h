#pragma once
// Base of the easings: runs an inner timed action with its progress reshaped by a curve.
// Lasts as long as the inner action (read when started).
#include "engine/actions/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
 public:
  // False for a null action. The action is retained.
  bool initWithAction(ActionInterval* action);

  // Borrowed.
  ActionInterval* getInnerAction() const { return _inner.get(); }
  ActionEase* clone() const override = 0;
  ActionEase* reverse() const override { return nullptr; }
  void startWithTarget(Node* target) override;
  void stop() override;
  // Linear: the inner action gets the progress unchanged.
  void update(float time) override;

 protected:
  ActionEase() = default;
  RefPtr<ActionInterval> _inner;
  bool _innerRunning = false;
};

}  // namespace engine
