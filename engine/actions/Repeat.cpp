/*
 * Maps one progress value onto a chain of passes of an inner action. startWithTarget begins the
 * first pass, update completes passes and starts the next, and stop ends the one in progress,
 * which _innerRunning tracks so that the inner action is not stopped twice.
 */
#include "engine/actions/Repeat.h"

#include "engine/base/Log.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  if (!action) {
    log(LogPriority::Warn, "Actions", "Repeat: no action to repeat");
    return nullptr;
  }
  auto* a = new Repeat();
  a->initWithAction(action, times);
  a->autorelease();
  return a;
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
  if (!action) return false;
  _inner = action;
  _times = times;
  ActionInterval::initWithDuration(action->getDuration() * times);
  return true;
}

Repeat* Repeat::clone() const { return Repeat::create(_inner->clone(), _times); }

Repeat* Repeat::reverse() const {
  FiniteTimeAction* r = _inner->reverse();
  if (!r) return nullptr;
  return Repeat::create(r, _times);
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _passesDone = 0;
  _innerRunning = false;
  if (_times > 0) {
    _innerRunning = true;
    _inner->startWithTarget(target);
  }
  // Read after the inner start, because that can change the duration, as a nested Repeat or
  // ReverseTime does.
  _passLength = _inner->getDuration();
  _duration = static_cast<float>(_passLength * _times);
}

void Repeat::stop() {
  ActionInterval::stop();
  if (_innerRunning) {
    _innerRunning = false;
    _inner->stop();
  }
}

void Repeat::update(float progress) {
  if (!_target || _times == 0) return;
  const double passes = static_cast<double>(progress) * _times;
  // Turns a time tolerance into a fraction of a pass, so that a pass left just short of its end by
  // rounding still counts as complete.
  const double tolerance = _passLength > 0 ? TIME_TOLERANCE / _passLength : 1.0;
  while (_passesDone < _times) {
    double local = passes - _passesDone;
    const bool lastPass = _passesDone + 1 == _times;
    // With 3 passes of nonzero length, progress 0.5 gives 1.5 passes: the first turn of the loop
    // sees local 1.5 and completes its pass, the second sees 0.5 and updates the inner action with
    // it. Overshoot in the last pass is handed on unchanged.
    if ((local < 1 - tolerance && _passLength > 0) || (lastPass && local > 1 && _passLength > 0)) {
      // Completed passes are not replayed when progress runs backwards; the current pass holds at
      // its start.
      if (_passesDone > 0 && local < 0) local = 0;
      _inner->update(static_cast<float>(local));
      return;
    }
    _inner->update(1.0f);
    if (!_target) return;  // stopped from inside the pass (which stop() also stopped)
    _innerRunning = false;
    _inner->stop();
    if (!_target) return;
    ++_passesDone;
    if (_passesDone < _times) {
      _innerRunning = true;
      _inner->startWithTarget(_target);
      if (!_target) return;
    }
  }
}

}  // namespace engine
