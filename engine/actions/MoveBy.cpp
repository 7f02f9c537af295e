/*
 * Moves a node along a straight line by adding a time-scaled offset to a base from _stack.
 * startWithTarget hands _stack the start position; each update passes it the node's current
 * position and then the one just set.
 */
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition) {
  auto* a = new MoveBy();
  a->initWithDuration(duration, deltaPosition);
  a->autorelease();
  return a;
}

bool MoveBy::initWithDuration(float duration, const Vec2& deltaPosition) {
  ActionInterval::initWithDuration(duration);
  _positionDelta = deltaPosition;
  return true;
}

MoveBy* MoveBy::clone() const { return MoveBy::create(_duration, _positionDelta); }

MoveBy* MoveBy::reverse() const { return MoveBy::create(_duration, -_positionDelta); }

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _stack.start(target->getPosition());
}

void MoveBy::update(float time) {
  if (!_target) return;
  // The offset covers the whole run so far, not one frame: a delta of 10 at time 0.5 gives the
  // base plus 5.
  Vec2 p = _stack.follow(_target->getPosition()) + _positionDelta * time;
  _target->setPosition(p);
  _stack.applied(p);
}

}  // namespace engine
