/*
 * Drives a ProgressTimer's percentage from the value found at start to a fixed one. A clone takes
 * over the duration and the end value, and reads its own start value when it is started.
 */
#include "engine/actions/ProgressTo.h"

#include "engine/actions/Tween.h"
#include "engine/base/Log.h"
#include "engine/nodes/ProgressTimer.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percent) {
  auto* a = new ProgressTo();
  a->initWithDuration(duration, percent);
  a->autorelease();
  return a;
}

bool ProgressTo::initWithDuration(float duration, float percent) {
  ActionInterval::initWithDuration(duration);
  _to = percent;
  return true;
}

ProgressTo* ProgressTo::clone() const { return ProgressTo::create(_duration, _to); }

void ProgressTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  auto* timer = dynamic_cast<ProgressTimer*>(target);
  if (!timer) log(LogPriority::Warn, "engine", "ProgressTo: the target is not a progress timer");
  // A restart goes on from the current percentage. The 0 for other targets has no effect, as
  // update skips them.
  _from = timer ? timer->getPercentage() : 0;
}

void ProgressTo::update(float time) {
  if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) timer->setPercentage(tweenfunc::lerp(_from, _to, time));
}

}  // namespace engine
