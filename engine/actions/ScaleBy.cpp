/*
 * Implements a relative scale on top of the absolute one. The factors are kept apart from the end
 * scale, and each start works out a new end from the scale the target has then; ScaleTo's update
 * does the rest.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
  auto* a = new ScaleBy();
  a->initWithDuration(duration, factorX, factorY);
  a->autorelease();
  return a;
}

bool ScaleBy::initWithDuration(float duration, float factorX, float factorY) {
  ScaleTo::initWithDuration(duration, factorX, factorY);
  _factorX = factorX;
  _factorY = factorY;
  return true;
}

ScaleBy* ScaleBy::clone() const { return ScaleBy::create(_duration, _factorX, _factorY); }

ScaleBy* ScaleBy::reverse() const {
  if (_factorX == 0 || _factorY == 0) {
    log(LogPriority::Warn, "Actions", "ScaleBy: a factor of 0 has no reverse");
    return nullptr;
  }
  return ScaleBy::create(_duration, 1 / _factorX, 1 / _factorY);
}

void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  // Replaces the raw factors that initWithDuration stored as the end, so the base start must have
  // read the scale first. From scale 2, a factor of 1.5 ends at 3.
  _endScaleX = _startScaleX * _factorX;
  _endScaleY = _startScaleY * _factorY;
}

}  // namespace engine
