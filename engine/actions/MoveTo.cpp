/*
 * Reuses MoveBy's start and stacking, but derives the offset from a destination. startWithTarget
 * must therefore run before update, or the delta has no meaning.
 */
#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  auto* a = new MoveTo();
  a->initWithDuration(duration, position);
  a->autorelease();
  return a;
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
  ActionInterval::initWithDuration(duration);
  _endPosition = position;
  return true;
}

MoveTo* MoveTo::clone() const { return MoveTo::create(_duration, _endPosition); }

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // Measured anew at each start: from x 30 to x 100 the delta is 70, while a restart at x 100
  // gives 0.
  _positionDelta = _endPosition - target->getPosition();
}

void MoveTo::update(float time) {
  if (!_target) return;
  const Vec2& start = _stack.follow(_target->getPosition());
  // start + (end - start) may miss `end` by a rounding step: land on it exactly.
  Vec2 p = time == 1.0f && !_stack.stacked() ? _endPosition : start + _positionDelta * time;
  _target->setPosition(p);
  _stack.applied(p);
}

}  // namespace engine
