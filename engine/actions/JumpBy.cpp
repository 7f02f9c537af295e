/*
 * Moves a node along a straight line with parabolic hops added to y. startWithTarget gives _stack
 * the start position; each update gets its base from _stack, adds the offset for that time and
 * reports back the position it set.
 */
#include "engine/actions/JumpBy.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

JumpBy* JumpBy::create(float duration, const Vec2& deltaPosition, float height, int jumps) {
  auto* a = new JumpBy();
  a->initWithDuration(duration, deltaPosition, height, jumps);
  a->autorelease();
  return a;
}

bool JumpBy::initWithDuration(float duration, const Vec2& deltaPosition, float height, int jumps) {
  ActionInterval::initWithDuration(duration);
  _delta = deltaPosition;
  _height = height;
  _jumps = jumps > 0 ? jumps : 0;
  return true;
}

JumpBy* JumpBy::clone() const { return JumpBy::create(_duration, _delta, _height, _jumps); }

JumpBy* JumpBy::reverse() const { return JumpBy::create(_duration, -_delta, _height, _jumps); }

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _stack.start(target->getPosition());
}

Vec2 JumpBy::positionAt(float time) {
  // With 2 jumps, time 0.25 gives frac 0.5 and the full height, since 4 * 0.5 * 0.5 is 1. At time
  // 1 frac is 0, so no hop height remains.
  float frac = std::fmod(time * _jumps, 1.0f);
  float y = _height * 4 * frac * (1 - frac) + _delta.y * time;
  return _stack.follow(_target->getPosition()) + Vec2(_delta.x * time, y);
}

void JumpBy::update(float time) {
  if (!_target) return;
  Vec2 p = positionAt(time);
  _target->setPosition(p);
  _stack.applied(p);
}

}  // namespace engine
