/*
 * Wraps an inner action and feeds it mirrored progress. The inner action is started and stopped
 * along with the wrapper, and _innerRunning keeps stop from reaching it when it was not started or
 * has already been stopped.
 */
#include "engine/actions/ReverseTime.h"

#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"

namespace engine {

ReverseTime* ReverseTime::create(FiniteTimeAction* action) {
  if (!action) {
    log(LogPriority::Warn, "Actions", "ReverseTime: no action to reverse");
    return nullptr;
  }
  auto* a = new ReverseTime();
  a->initWithAction(action);
  a->autorelease();
  return a;
}

bool ReverseTime::initWithAction(FiniteTimeAction* action) {
  if (!action) return false;
  _inner = action;
  ActionInterval::initWithDuration(action->getDuration());
  return true;
}

ReverseTime* ReverseTime::clone() const { return ReverseTime::create(_inner->clone()); }

ActionInterval* ReverseTime::reverse() const {
  // A one-step sequence gives any finite action the interval type that reverse() promises.
  return Sequence::create(_inner->clone(), nullptr);
}

void ReverseTime::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _innerRunning = true;
  _inner->startWithTarget(target);
  // The inner start can change its duration, as Repeat's does, so the value taken at init is
  // refreshed here.
  _duration = _inner->getDuration();
}

void ReverseTime::stop() {
  ActionInterval::stop();
  if (_innerRunning) {
    _innerRunning = false;
    _inner->stop();
  }
}

void ReverseTime::update(float time) {
  // Progress 0.25 reaches the inner action as 0.75, and the final 1 as 0, its beginning.
  if (_target) _inner->update(1.0f - time);
}

}  // namespace engine
