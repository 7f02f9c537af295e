/*
 * Plays steps one after another on a timeline kept in seconds. Init sums the durations, each start
 * lays out the steps' start and end times afresh, and update turns progress back into seconds and
 * walks _current forward, starting, updating and stopping steps on the way. Only the current step
 * is left running between updates, so stop() and rewindTo() have just that one to stop.
 */
#include "engine/actions/Sequence.h"

#include "engine/base/Log.h"

namespace engine {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* a = new Sequence();
  a->init(actions);
  a->autorelease();
  return a;
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
  return create(std::vector<FiniteTimeAction*>{one, two});
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
  _steps.clear();
  _steps.reserve(actions.size());
  double total = 0;
  for (FiniteTimeAction* action : actions) {
    if (!action) {
      log(LogPriority::Warn, "Actions", "Sequence: a null action was skipped");
      continue;
    }
    Step s;
    s.action = action;
    total += action->getDuration();
    _steps.push_back(std::move(s));
  }
  ActionInterval::initWithDuration(static_cast<float>(total));
  return true;
}

FiniteTimeAction* Sequence::getActionAt(size_t index) const {
  return index < _steps.size() ? _steps[index].action.get() : nullptr;
}

Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> list;
  for (const Step& s : _steps) list.push_back(s.action->clone());
  return create(list);
}

Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> list;
  for (auto it = _steps.rbegin(); it != _steps.rend(); ++it) {
    FiniteTimeAction* r = it->action->reverse();
    if (!r) {
      log(LogPriority::Warn, "Actions", "Sequence: a step has no reverse, so the sequence has none");
      return nullptr;
    }
    list.push_back(r);
  }
  return create(list);
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  double t = 0;
  for (Step& s : _steps) {
    s.start = t;
    t += s.action->getDuration();
    s.end = t;
    s.started = s.finished = false;
  }
  _duration = static_cast<float>(t);
  _current = 0;
}

void Sequence::stop() {
  ActionInterval::stop();
  if (_current < _steps.size()) {
    Step& s = _steps[_current];
    if (s.started && !s.finished) {
      // Set before the call, so a stop() that comes back in from the step cannot stop it twice.
      s.finished = true;
      s.action->stop();
    }
  }
}

void Sequence::rewindTo(double time) {
  size_t want = 0;
  // Finds the latest earlier step that has a length and has begun by this time; zero-length steps
  // are passed over. With spans 0-1, 1-1, 1-3 and 3-4 and the last one current, time 2 picks the
  // third and time 0.5 the first.
  for (size_t i = 0; i < _current; ++i)
    if (_steps[i].start <= time && _steps[i].end > _steps[i].start) want = i;
  Step& cur = _steps[_current];
  if (cur.started && !cur.finished) cur.action->stop();
  // Steps from there on count as not started, so instant ones among them run again when time
  // passes them again.
  for (size_t i = want; i < _steps.size(); ++i) _steps[i].started = _steps[i].finished = false;
  _current = want;
}

void Sequence::update(float progress) {
  if (!_target || _steps.empty()) return;
  const double time = static_cast<double>(progress) * _duration;
  // Eases that swing back and reversed time can move backwards across a step boundary.
  if (_current > 0 && time < _steps[_current].start - TIME_TOLERANCE) rewindTo(time);

  // Each pass finishes one step or updates the running one, so a frame can cross several. With
  // steps of 1, 0 and 2 seconds at time 1.5, the first gets 1, the second starts and gets 1, and
  // the third starts and gets 0.25.
  for (;;) {
    Step& s = _steps[_current];
    if (!s.started) {
      s.started = true;
      s.action->startWithTarget(_target);
      if (!_target) return;
    }
    const bool last = _current + 1 == _steps.size();
    const double length = s.end - s.start;
    const bool reached = time >= s.end - TIME_TOLERANCE;
    const bool overshoot = last && length > 0 && time > s.end;  // an ease past the end: keep going
    if (reached && !overshoot) {
      if (!s.finished) {
        s.action->update(1.0f);
        if (!_target) return;  // stopped from inside the step (which stop() also stopped)
        s.finished = true;
        s.action->stop();
        if (!_target) return;
      }
      if (last) return;
      ++_current;
      continue;
    }
    float local = length > 0 ? static_cast<float>((time - s.start) / length) : 1.0f;
    // A later step can be entered up to the tolerance before its start, which would give it a
    // slightly negative progress. The first step keeps negative values, so an ease may swing below
    // its start.
    if (_current > 0 && local < 0) local = 0;
    s.action->update(local);
    return;
  }
}

}  // namespace engine
