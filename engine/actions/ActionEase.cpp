/*
 * Forwards start, stop and progress to an inner action that is never stepped itself, only updated.
 */
#include "engine/actions/ActionEase.h"

namespace engine {

bool ActionEase::initWithAction(ActionInterval* action) {
  if (!action) return false;
  _inner = action;
  ActionInterval::initWithDuration(action->getDuration());
  return true;
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _innerRunning = true;
  _inner->startWithTarget(target);
  _duration = _inner->getDuration();
}

void ActionEase::stop() {
  ActionInterval::stop();
  if (_innerRunning) {
    // Cleared before the call, so a stop that comes back here does not stop the inner action
    // twice.
    _innerRunning = false;
    _inner->stop();
  }
}

void ActionEase::update(float time) {
  if (_target) _inner->update(time);
}

}  // namespace engine
