/*
 * Blends the colour the target has at the start into a fixed one, channel by channel, always from
 * the stored start colour and not from the last frame's result.
 */
#include "engine/actions/TintTo.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Tween.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
uint8_t channel(uint8_t from, uint8_t to, float t) {
  // Halfway from 100 to 201 is 150.5, which rounds to 151. The clamp matters when an ease takes
  // time outside 0..1, where a value beyond 255 would wrap in the cast.
  return static_cast<uint8_t>(std::clamp(std::lround(tweenfunc::lerp(from, to, t)), 0L, 255L));
}
}  // namespace

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
  return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
  auto* a = new TintTo();
  a->initWithDuration(duration, color);
  a->autorelease();
  return a;
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
  ActionInterval::initWithDuration(duration);
  _to = color;
  return true;
}

TintTo* TintTo::clone() const { return TintTo::create(_duration, _to); }

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _from = target->getColor();
}

void TintTo::update(float time) {
  if (!_target) return;
  _target->setColor(Color3B(channel(_from.r, _to.r, time), channel(_from.g, _to.g, time), channel(_from.b, _to.b, time)));
}

}  // namespace engine
