/*
 * Interpolates a node's opacity between the value read at start and a fixed end value, so
 * startWithTarget must run before update.
 */
#include "engine/actions/FadeTo.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Tween.h"
#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  auto* a = new FadeTo();
  a->initWithDuration(duration, opacity);
  a->autorelease();
  return a;
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
  ActionInterval::initWithDuration(duration);
  _toOpacity = opacity;
  return true;
}

FadeTo* FadeTo::clone() const { return FadeTo::create(_duration, _toOpacity); }

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _fromOpacity = target->getOpacity();
}

void FadeTo::update(float time) {
  if (!_target) return;
  float v = tweenfunc::lerp(_fromOpacity, _toOpacity, time);
  // Rounds before the cast, which would otherwise truncate: 127.5 becomes 128. The clamp turns -3
  // into 0, where the cast alone would wrap it to 253.
  _target->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

}  // namespace engine
