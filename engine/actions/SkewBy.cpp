/*
 * Implements a relative skew over SkewTo: the deltas are stored, and each start turns them into an
 * absolute end that the inherited update moves towards.
 */
#include "engine/actions/SkewBy.h"

#include "engine/scene/Node.h"

namespace engine {

SkewBy* SkewBy::create(float duration, float deltaSkewX, float deltaSkewY) {
  auto* a = new SkewBy();
  a->initWithDuration(duration, deltaSkewX, deltaSkewY);
  a->autorelease();
  return a;
}

bool SkewBy::initWithDuration(float duration, float deltaSkewX, float deltaSkewY) {
  SkewTo::initWithDuration(duration, deltaSkewX, deltaSkewY);
  _deltaX = deltaSkewX;
  _deltaY = deltaSkewY;
  return true;
}

SkewBy* SkewBy::clone() const { return SkewBy::create(_duration, _deltaX, _deltaY); }

SkewBy* SkewBy::reverse() const { return SkewBy::create(_duration, -_deltaX, -_deltaY); }

void SkewBy::startWithTarget(Node* target) {
  SkewTo::startWithTarget(target);
  // Needs the start skew the base call has just read. From 10 degrees, a delta of -30 ends at -20.
  _endX = _startX + _deltaX;
  _endY = _startY + _deltaY;
}

}  // namespace engine
