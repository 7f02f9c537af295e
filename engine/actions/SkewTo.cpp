/*
 * Interpolates the x and y skew from the angles the target has at the start to the end angles set
 * at init. SkewBy replaces those end angles after calling this start.
 */
#include "engine/actions/SkewTo.h"

#include "engine/actions/Tween.h"
#include "engine/scene/Node.h"

namespace engine {

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
  auto* a = new SkewTo();
  a->initWithDuration(duration, skewX, skewY);
  a->autorelease();
  return a;
}

bool SkewTo::initWithDuration(float duration, float skewX, float skewY) {
  ActionInterval::initWithDuration(duration);
  _endX = skewX;
  _endY = skewY;
  return true;
}

SkewTo* SkewTo::clone() const { return SkewTo::create(_duration, _endX, _endY); }

void SkewTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Taken at each start, so running the action again continues from the target's present skew and
  // not from an old one.
  _startX = target->getSkewX();
  _startY = target->getSkewY();
}

void SkewTo::update(float time) {
  if (!_target) return;
  _target->setSkewX(tweenfunc::lerp(_startX, _endX, time));
  _target->setSkewY(tweenfunc::lerp(_startY, _endY, time));
}

}  // namespace engine
