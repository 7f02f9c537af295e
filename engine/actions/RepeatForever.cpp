/*
 * Steps an inner action and restarts it whenever it is done, feeding the time beyond its end into
 * the next pass. The work sits in step, not update, since there is no overall progress to map.
 */
#include "engine/actions/RepeatForever.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action) {
  if (!action) {
    log(LogPriority::Warn, "Actions", "RepeatForever: no action to repeat");
    return nullptr;
  }
  auto* a = new RepeatForever();
  a->initWithAction(action);
  a->autorelease();
  return a;
}

bool RepeatForever::initWithAction(ActionInterval* action) {
  if (!action) return false;
  _inner = action;
  return true;
}

RepeatForever* RepeatForever::clone() const { return RepeatForever::create(_inner->clone()); }

RepeatForever* RepeatForever::reverse() const {
  ActionInterval* r = _inner->reverse();
  if (!r) return nullptr;
  return RepeatForever::create(r);
}

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _innerRunning = true;
  _inner->startWithTarget(target);
}

void RepeatForever::stop() {
  ActionInterval::stop();
  if (_innerRunning) {
    _innerRunning = false;
    _inner->stop();
  }
}

void RepeatForever::step(float dt) {
  if (!_target) return;
  _elapsed += dt;
  _inner->step(dt);
  // A few restarts at most per frame: the left-over time is cut to under one pass.
  for (int guard = 0; guard < 3 && _target && _inner->isDone(); ++guard) {
    // Taken before the stop and restart, while the inner action still holds the finished pass's
    // times.
    double surplus = static_cast<double>(_inner->getElapsed()) - _inner->getDuration();
    // Cleared before the call, so that a stop() of this action from inside it does not stop the
    // inner action again.
    _innerRunning = false;
    _inner->stop();
    if (!_target) return;
    _innerRunning = true;
    _inner->startWithTarget(_target);
    if (!_target) return;
    const double length = _inner->getDuration();
    if (length <= 0) return;  // the next pass runs in the next frame
    // With a length of 0.5 and 1.2 left over, the next pass starts 0.2 in; the two whole passes
    // between are skipped, not run.
    if (surplus > length) surplus = std::fmod(surplus, length);
    _inner->step(static_cast<float>(surplus > 0 ? surplus : 0));
  }
}

}  // namespace engine
