/*
 * Computes a point on a cubic curve that starts at offset 0 and adds it to the base position kept
 * by _stack. update has a fixed order: follow reads the target's current position, the new one is
 * set, then applied records what was written.
 */
#include "engine/actions/BezierBy.h"

#include "engine/actions/Tween.h"
#include "engine/scene/Node.h"

namespace engine {

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
  auto* a = new BezierBy();
  a->initWithDuration(duration, config);
  a->autorelease();
  return a;
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
  ActionInterval::initWithDuration(duration);
  _config = config;
  return true;
}

BezierBy* BezierBy::clone() const { return BezierBy::create(_duration, _config); }

BezierBy* BezierBy::reverse() const {
  BezierConfig r;
  r.endPosition = -_config.endPosition;
  // The control points swap and are measured from the old end. End (100, 0) with controls (20, 50)
  // and (80, 50) becomes end (-100, 0) with (-20, 50) and (-80, 50).
  r.controlPoint_1 = _config.controlPoint_2 - _config.endPosition;
  r.controlPoint_2 = _config.controlPoint_1 - _config.endPosition;
  return BezierBy::create(_duration, r);
}

void BezierBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _stack.start(target->getPosition());
}

Vec2 BezierBy::positionAt(float time) {
  const BezierConfig& c = _config;
  float x = tweenfunc::bezierAt(0, c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, time);
  float y = tweenfunc::bezierAt(0, c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, time);
  return _stack.follow(_target->getPosition()) + Vec2(x, y);
}

void BezierBy::update(float time) {
  if (!_target) return;
  Vec2 p = positionAt(time);
  _target->setPosition(p);
  _stack.applied(p);
}

}  // namespace engine
