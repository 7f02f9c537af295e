#pragma once
// Runs an action again and again until stopped, restarting it for each pass and carrying
// the time left over at the end of a pass into the next. A zero-length action runs once
// per frame. Never done.
#include "engine/actions/Action.h"

namespace engine {

class RepeatForever : public ActionInterval {
 public:
  // Autoreleased; null (with a log line) for a null action. The action is retained.
  static RepeatForever* create(ActionInterval* action);
  bool initWithAction(ActionInterval* action);

  // Clones the inner action. Autoreleased.
  RepeatForever* clone() const override;
  // Repeats the inner reverse; none when it has none. Autoreleased.
  RepeatForever* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override { return false; }

  // Borrowed.
  ActionInterval* getInnerAction() const { return _inner.get(); }

 protected:
  RepeatForever() = default;
  RefPtr<ActionInterval> _inner;
  bool _innerRunning = false;
};

}  // namespace engine
