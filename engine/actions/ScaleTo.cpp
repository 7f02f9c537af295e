/*
 * Interpolates the x and y scale between values read off the target at the start and end values
 * fixed at init. ScaleBy shares this update and only overwrites the end scale once the start is
 * known.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/actions/Tween.h"
#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  auto* a = new ScaleTo();
  a->initWithDuration(duration, scaleX, scaleY);
  a->autorelease();
  return a;
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
  ActionInterval::initWithDuration(duration);
  _endScaleX = scaleX;
  _endScaleY = scaleY;
  return true;
}

ScaleTo* ScaleTo::clone() const { return ScaleTo::create(_duration, _endScaleX, _endScaleY); }

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Read here and not at init, so an action that is created early or run again begins from
  // whatever scale the target has by then.
  _startScaleX = target->getScaleX();
  _startScaleY = target->getScaleY();
}

void ScaleTo::update(float time) {
  if (!_target) return;
  _target->setScaleX(tweenfunc::lerp(_startScaleX, _endScaleX, time));
  _target->setScaleY(tweenfunc::lerp(_startScaleY, _endScaleY, time));
}

}  // namespace engine
