/*
 * Adds a time-scaled angle to the rotation read at start, so startWithTarget must run before
 * update. _perAxis selects which node properties are read and written, and both must use the same
 * mode.
 */
#include "engine/actions/RotateBy.h"

#include "engine/scene/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float deltaAngle) {
  auto* a = new RotateBy();
  // Both deltas get the angle, but with perAxis false update uses just the x one.
  a->initWithDuration(duration, deltaAngle, deltaAngle, false);
  a->autorelease();
  return a;
}

RotateBy* RotateBy::create(float duration, float deltaAngleX, float deltaAngleY) {
  auto* a = new RotateBy();
  a->initWithDuration(duration, deltaAngleX, deltaAngleY, true);
  a->autorelease();
  return a;
}

bool RotateBy::initWithDuration(float duration, float deltaAngleX, float deltaAngleY, bool perAxis) {
  ActionInterval::initWithDuration(duration);
  _deltaX = deltaAngleX;
  _deltaY = deltaAngleY;
  _perAxis = perAxis;
  return true;
}

// Goes through initWithDuration to carry _perAxis over: the deltas alone cannot tell a one-angle
// turn of 90 from a two-angle turn of 90 and 90.
RotateBy* RotateBy::clone() const {
  auto* a = new RotateBy();
  a->initWithDuration(_duration, _deltaX, _deltaY, _perAxis);
  a->autorelease();
  return a;
}

RotateBy* RotateBy::reverse() const {
  auto* a = new RotateBy();
  a->initWithDuration(_duration, -_deltaX, -_deltaY, _perAxis);
  a->autorelease();
  return a;
}

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _startX = _perAxis ? target->getRotationSkewX() : target->getRotation();
  _startY = _perAxis ? target->getRotationSkewY() : _startX;
}

void RotateBy::update(float time) {
  if (!_target) return;
  if (!_perAxis) {
    // The sum is not wrapped here: a start of 350 and a delta of 20 end at 370.
    _target->setRotation(_startX + _deltaX * time);
    return;
  }
  _target->setRotationSkewX(_startX + _deltaX * time);
  _target->setRotationSkewY(_startY + _deltaY * time);
}

}  // namespace engine
