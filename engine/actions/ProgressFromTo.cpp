/*
 * Drives a ProgressTimer's percentage between two fixed values. Neither end is read from the
 * target, so reverse just swaps them and a restart replays the same range.
 */
#include "engine/actions/ProgressFromTo.h"

#include "engine/actions/Tween.h"
#include "engine/base/Log.h"
#include "engine/nodes/ProgressTimer.h"

namespace engine {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
  auto* a = new ProgressFromTo();
  a->initWithDuration(duration, fromPercentage, toPercentage);
  a->autorelease();
  return a;
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage) {
  ActionInterval::initWithDuration(duration);
  _from = fromPercentage;
  _to = toPercentage;
  return true;
}

ProgressFromTo* ProgressFromTo::clone() const { return ProgressFromTo::create(_duration, _from, _to); }

ProgressFromTo* ProgressFromTo::reverse() const { return ProgressFromTo::create(_duration, _to, _from); }

void ProgressFromTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // The cast serves the warning alone; the action has been started either way.
  if (!dynamic_cast<ProgressTimer*>(target))
    log(LogPriority::Warn, "engine", "ProgressFromTo: the target is not a progress timer");
}

void ProgressFromTo::update(float time) {
  // The cast gives null for a null _target as well as for another kind of node, so this one test
  // covers both cases.
  if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) timer->setPercentage(tweenfunc::lerp(_from, _to, time));
}

}  // namespace engine
