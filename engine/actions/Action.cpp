/*
 * Holds the shared life cycle of actions: starting binds the target and rewinds, stepping turns
 * time into progress for update, and stopping unbinds the target.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) { _originalTarget = _target = target; }

void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float d) {
  setDuration(d);
  _elapsed = 0;
  _done = false;
  return true;
}

bool ActionInterval::isDone() const { return _done; }

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  _elapsed = 0;
  _done = false;
}

void ActionInterval::step(float dt) {
  _elapsed += dt;
  _done = _elapsed >= static_cast<double>(_duration) - TIME_TOLERANCE;
  // A zero duration never reaches the division: even at elapsed 0, 0 >= 0 - 0.00001 makes the
  // action done.
  float progress = _done ? 1.0f : std::clamp(static_cast<float>(_elapsed / _duration), 0.0f, 1.0f);
  update(progress);
}

void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  _done = false;
}

void ActionInstant::step(float) {
  _done = true;
  update(1.0f);
}

}  // namespace engine
