#pragma once
// Runs an action faster or slower: each frame's time is multiplied by the speed (0 holds the
// action; negative speeds read as 0). Done when the inner action is.
#include "engine/actions/Action.h"

namespace engine {

class Speed : public Action {
 public:
  // Autoreleased; null (with a log line) for a null action. The action is retained.
  static Speed* create(ActionInterval* action, float speed);
  bool initWithAction(ActionInterval* action, float speed);

  // Clones the inner action. Autoreleased.
  Speed* clone() const override;
  // The inner reverse at the same speed; none when it has none. Autoreleased.
  Speed* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override;

  float getSpeed() const { return _speed; }
  // May be changed while running.
  void setSpeed(float speed) { _speed = speed > 0 ? speed : 0; }
  // Borrowed.
  ActionInterval* getInnerAction() const { return _inner.get(); }

 protected:
  Speed() = default;
  RefPtr<ActionInterval> _inner;
  float _speed = 1;
  bool _innerRunning = false;
};

}  // namespace engine
