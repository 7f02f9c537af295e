/*
 * Passes scaled frame time to an inner action, which keeps its own clock and alone decides when it
 * is done. At speed 2, a frame of 0.1 seconds advances it by 0.2.
 */
#include "engine/actions/Speed.h"

#include "engine/base/Log.h"

namespace engine {

Speed* Speed::create(ActionInterval* action, float speed) {
  if (!action) {
    log(LogPriority::Warn, "Actions", "Speed: no action to run");
    return nullptr;
  }
  auto* a = new Speed();
  a->initWithAction(action, speed);
  a->autorelease();
  return a;
}

bool Speed::initWithAction(ActionInterval* action, float speed) {
  if (!action) return false;
  _inner = action;
  setSpeed(speed);
  return true;
}

Speed* Speed::clone() const { return Speed::create(_inner->clone(), _speed); }

Speed* Speed::reverse() const {
  ActionInterval* r = _inner->reverse();
  if (!r) return nullptr;
  return Speed::create(r, _speed);
}

void Speed::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  _innerRunning = true;
  _inner->startWithTarget(target);
}

void Speed::stop() {
  Action::stop();
  // The flag allows one inner stop per start. It is cleared first, so a stop() coming back in from
  // the inner action does nothing more.
  if (_innerRunning) {
    _innerRunning = false;
    _inner->stop();
  }
}

void Speed::step(float dt) {
  if (_target) _inner->step(dt * _speed);
}

bool Speed::isDone() const { return _inner->isDone(); }

}  // namespace engine
