/*
 * Shifts a colour by signed amounts. The colour is read once at the start and every update
 * computes from it afresh, so rounding does not build up from frame to frame.
 */
#include "engine/actions/TintBy.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
uint8_t channel(uint8_t from, int16_t delta, float t) {
  // Rounds and clamps in a wide type before narrowing, since a direct cast to eight bits would
  // wrap. From 250 with a delta of 20, time 0.5 gives 260 and is held at 255.
  return static_cast<uint8_t>(std::clamp(std::lround(from + delta * t), 0L, 255L));
}
}  // namespace

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
  auto* a = new TintBy();
  a->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue);
  a->autorelease();
  return a;
}

bool TintBy::initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
  ActionInterval::initWithDuration(duration);
  _deltaR = deltaRed;
  _deltaG = deltaGreen;
  _deltaB = deltaBlue;
  return true;
}

TintBy* TintBy::clone() const { return TintBy::create(_duration, _deltaR, _deltaG, _deltaB); }

TintBy* TintBy::reverse() const {
  // Negating an int16_t yields an int, hence the casts back.
  return TintBy::create(_duration, static_cast<int16_t>(-_deltaR), static_cast<int16_t>(-_deltaG),
                        static_cast<int16_t>(-_deltaB));
}

void TintBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _from = target->getColor();
}

void TintBy::update(float time) {
  if (!_target) return;
  _target->setColor(Color3B(channel(_from.r, _deltaR, time), channel(_from.g, _deltaG, time),
                            channel(_from.b, _deltaB, time)));
}

}  // namespace engine
