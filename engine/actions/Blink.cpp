/*
 * Derives visibility from progress alone, while the visibility saved at start is restored at full
 * progress and again in stop, which covers an early end.
 */
#include "engine/actions/Blink.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

Blink* Blink::create(float duration, int times) {
  auto* a = new Blink();
  a->initWithDuration(duration, times);
  a->autorelease();
  return a;
}

bool Blink::initWithDuration(float duration, int times) {
  ActionInterval::initWithDuration(duration);
  _times = times > 0 ? times : 0;
  return true;
}

Blink* Blink::clone() const { return Blink::create(_duration, _times); }

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _originalVisible = target->isVisible();
}

void Blink::stop() {
  if (_target) _target->setVisible(_originalVisible);
  ActionInterval::stop();
}

void Blink::update(float time) {
  // With 0 times the slice would be infinite and the target would stay hidden until the end.
  if (!_target || _times == 0) return;
  if (time >= 1.0f) {
    _target->setVisible(_originalVisible);
    return;
  }
  float slice = 1.0f / _times;
  float m = std::fmod(time, slice);
  // For 4 times a slice is 0.25: progress 0.3 leaves 0.05, hidden; 0.4 leaves 0.15, shown.
  _target->setVisible(m > slice / 2);
}

}  // namespace engine
