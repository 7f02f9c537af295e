#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// The signed turn in [-180, 180] that leads from `from` to an angle equivalent to `to`.
float shortestTurn(float from, float to) { return std::remainder(to - from, 360.0f); }
}  // namespace

RotateTo* RotateTo::create(float duration, float angle) {
  auto* a = new RotateTo();
  a->initWithDuration(duration, angle, angle, false);
  a->autorelease();
  return a;
}

RotateTo* RotateTo::create(float duration, float angleX, float angleY) {
  auto* a = new RotateTo();
  a->initWithDuration(duration, angleX, angleY, true);
  a->autorelease();
  return a;
}

bool RotateTo::initWithDuration(float duration, float angleX, float angleY, bool perAxis) {
  ActionInterval::initWithDuration(duration);
  _endX = angleX;
  _endY = angleY;
  _perAxis = perAxis;
  return true;
}

RotateTo* RotateTo::clone() const {
  auto* a = new RotateTo();
  a->initWithDuration(_duration, _endX, _endY, _perAxis);
  a->autorelease();
  return a;
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _startX = _perAxis ? target->getRotationSkewX() : target->getRotation();
  _startY = _perAxis ? target->getRotationSkewY() : _startX;
  _diffX = shortestTurn(_startX, _endX);
  _diffY = shortestTurn(_startY, _endY);
}

void RotateTo::update(float time) {
  if (!_target) return;
  // The path takes the short way; the last step lands on the angle as given (not a turn of it).
  float x = time == 1.0f ? _endX : _startX + _diffX * time;
  if (!_perAxis) {
    _target->setRotation(x);
    return;
  }
  float y = time == 1.0f ? _endY : _startY + _diffY * time;
  _target->setRotationSkewX(x);
  _target->setRotationSkewY(y);
}

}  // namespace engine
