/*
 * Draws its length through ZKUtils::randomInt, so the waits come from lrand48 and share its seed.
 */
#include "framework/actions/ZKActionDelayTimeRandom.h"

#include "framework/utils/ZKUtils.h"

ZKActionDelayTimeRandom* ZKActionDelayTimeRandom::create(float min, float max) {
  auto* action = new ZKActionDelayTimeRandom();
  action->_min = min;
  action->_max = max;
  action->initWithDuration(action->getNewDuration());
  action->autorelease();
  return action;
}

ZKActionDelayTimeRandom* ZKActionDelayTimeRandom::clone() const { return create(_min, _max); }

float ZKActionDelayTimeRandom::getNewDuration() const {
  // Bounds 0.5 and 1.5 draw 0 .. 9999, giving 0.5 .. 1.4999; equal bounds draw nothing and return
  // min.
  return _min + static_cast<float>(ZKUtils::randomInt(static_cast<int>((_max - _min) * 10000))) / 10000.0f;
}

void ZKActionDelayTimeRandom::startWithTarget(engine::Node* target) {
  setDuration(getNewDuration());
  engine::DelayTime::startWithTarget(target);
}
