/*
 * Keeps the absolute curve in _toConfig and, at each start, converts it to the offsets that
 * BezierBy::positionAt works with.
 */
#include "engine/actions/BezierTo.h"

#include "engine/scene/Node.h"

namespace engine {

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
  auto* a = new BezierTo();
  a->initWithDuration(duration, config);
  a->autorelease();
  return a;
}

bool BezierTo::initWithDuration(float duration, const BezierConfig& config) {
  BezierBy::initWithDuration(duration, config);
  _toConfig = config;
  return true;
}

// Copies the absolute points, since _config depends on where the last target started.
BezierTo* BezierTo::clone() const { return BezierTo::create(_duration, _toConfig); }

void BezierTo::startWithTarget(Node* target) {
  BezierBy::startWithTarget(target);
  const Vec2& start = target->getPosition();
  // From a start of (10, 0), an end of (110, 0) becomes the offset (100, 0).
  _config.endPosition = _toConfig.endPosition - start;
  _config.controlPoint_1 = _toConfig.controlPoint_1 - start;
  _config.controlPoint_2 = _toConfig.controlPoint_2 - start;
}

void BezierTo::update(float time) {
  if (!_target) return;
  Vec2 p = positionAt(time);
  // Avoids rounding error at the end; a stacked move keeps the computed point.
  if (time == 1.0f && !_stack.stacked()) p = _toConfig.endPosition;
  _target->setPosition(p);
  _stack.applied(p);
}

}  // namespace engine
