/*
 * Turns an absolute destination into the offset that JumpBy works with, once the start position is
 * known.
 */
#include "engine/actions/JumpTo.h"

#include "engine/scene/Node.h"

namespace engine {

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
  auto* a = new JumpTo();
  a->initWithDuration(duration, position, height, jumps);
  a->autorelease();
  return a;
}

bool JumpTo::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
  // The offset stays zero until startWithTarget measures the real one.
  JumpBy::initWithDuration(duration, Vec2(), height, jumps);
  _endPosition = position;
  return true;
}

JumpTo* JumpTo::clone() const { return JumpTo::create(_duration, _endPosition, _height, _jumps); }

void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  _delta = _endPosition - target->getPosition();
}

void JumpTo::update(float time) {
  if (!_target) return;
  Vec2 p = positionAt(time);
  // Start plus offset can miss the destination by a rounding step, so it is set directly, except
  // when stacked, where that would discard the other move's share.
  if (time == 1.0f && !_stack.stacked()) p = _endPosition;
  _target->setPosition(p);
  _stack.applied(p);
}

}  // namespace engine
