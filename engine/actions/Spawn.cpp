/*
 * Runs several actions on one target under a shared clock. Update turns the spawn's progress into
 * seconds and then into each part's own progress, so parts of different lengths keep their own
 * pace. A part's running flag tells whether it still needs updates and a stop(), and both update()
 * and stop() clear it.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* a = new Spawn();
  a->init(actions);
  a->autorelease();
  return a;
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
  return create(std::vector<FiniteTimeAction*>{one, two});
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
  _parts.clear();
  _parts.reserve(actions.size());
  float longest = 0;
  for (FiniteTimeAction* action : actions) {
    if (!action) {
      log(LogPriority::Warn, "Actions", "Spawn: a null action was skipped");
      continue;
    }
    Part p;
    p.action = action;
    longest = std::max(longest, action->getDuration());
    _parts.push_back(std::move(p));
  }
  ActionInterval::initWithDuration(longest);
  return true;
}

FiniteTimeAction* Spawn::getActionAt(size_t index) const {
  return index < _parts.size() ? _parts[index].action.get() : nullptr;
}

Spawn* Spawn::clone() const {
  std::vector<FiniteTimeAction*> list;
  for (const Part& p : _parts) list.push_back(p.action->clone());
  return create(list);
}

Spawn* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> list;
  for (const Part& p : _parts) {
    FiniteTimeAction* r = p.action->reverse();
    if (!r) {
      log(LogPriority::Warn, "Actions", "Spawn: an action has no reverse, so the spawn has none");
      return nullptr;
    }
    list.push_back(r);
  }
  return create(list);
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  double longest = 0;
  for (Part& p : _parts) {
    p.running = true;
    p.action->startWithTarget(target);
    p.length = p.action->getDuration();
    longest = std::max(longest, p.length);
  }
  // Replaces the length found at init, because a part may have changed its duration while
  // starting.
  _duration = static_cast<float>(longest);
}

void Spawn::stop() {
  ActionInterval::stop();
  for (Part& p : _parts)
    if (p.running) {
      // Cleared before the call, so a nested stop() finds nothing left to stop here.
      p.running = false;
      p.action->stop();
    }
}

void Spawn::update(float progress) {
  if (!_target) return;
  // With parts of 1 and 4 seconds, progress 0.2 is 0.8 seconds: the first part gets 0.8 and the
  // second 0.2.
  const double time = static_cast<double>(progress) * _duration;
  for (Part& p : _parts) {
    if (!p.running) continue;
    // The longest parts follow an ease past the end; the others end on their own time.
    const bool overshoot = progress > 1.0f && p.length >= _duration && p.length > 0;
    // Zero-length parts finish on the first update, which also keeps them away from the division
    // below.
    if (p.length <= 0 || (time >= p.length - TIME_TOLERANCE && !overshoot)) {
      // The closing update at 1 puts the part at its end value even when the frame lands past its
      // length.
      p.action->update(1.0f);
      if (!_target) return;  // stopped from inside the part (which stop() also stopped)
      p.running = false;
      p.action->stop();
      if (!_target) return;
      continue;
    }
    p.action->update(static_cast<float>(time / p.length));
    if (!_target) return;
  }
}

}  // namespace engine
