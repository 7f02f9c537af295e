#include "engine/actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
  auto* a = new DelayTime();
  a->initWithDuration(duration);
  a->autorelease();
  return a;
}

DelayTime* DelayTime::clone() const { return DelayTime::create(_duration); }

void DelayTime::update(float) {}

}  // namespace engine
