#pragma once
// Runs an action a number of times in a row, restarting it for each pass (a relative action
// thus goes on from where the last pass ended). Time left over at the end of a pass flows
// into the next; zero-length passes all run in the frame that reaches them.
#include "engine/actions/Action.h"

namespace engine {

class Repeat : public ActionInterval {
 public:
  // Autoreleased; null (with a log line) for a null action. The action is retained.
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  bool initWithAction(FiniteTimeAction* action, unsigned times);

  // Clones the inner action. Autoreleased.
  Repeat* clone() const override;
  // Repeats the inner reverse; none when it has none. Autoreleased.
  Repeat* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float time) override;

  // Borrowed.
  FiniteTimeAction* getInnerAction() const { return _inner.get(); }
  unsigned getTimes() const { return _times; }

 protected:
  Repeat() = default;
  RefPtr<FiniteTimeAction> _inner;
  unsigned _times = 0;
  unsigned _passesDone = 0;
  double _passLength = 0;
  bool _innerRunning = false;
};

}  // namespace engine
