/*
 * Passes progress through a cubic with four adjustable values before handing it to the inner
 * action.
 */
#include "engine/actions/EaseBezierAction.h"

#include "engine/actions/Tween.h"
#include "engine/base/Log.h"

namespace engine {

EaseBezierAction* EaseBezierAction::create(ActionInterval* action) {
  if (!action) {
    log(LogPriority::Warn, "Actions", "EaseBezierAction: no action to ease");
    return nullptr;
  }
  auto* a = new EaseBezierAction();
  a->initWithAction(action);
  a->autorelease();
  return a;
}

void EaseBezierAction::setBezierParameters(float p0, float p1, float p2, float p3) {
  _p0 = p0;
  _p1 = p1;
  _p2 = p2;
  _p3 = p3;
}

EaseBezierAction* EaseBezierAction::clone() const {
  auto* a = create(_inner->clone());
  // create leaves the default curve, so the parameters are set afterwards.
  a->setBezierParameters(_p0, _p1, _p2, _p3);
  return a;
}

EaseBezierAction* EaseBezierAction::reverse() const {
  ActionInterval* r = _inner->reverse();
  // An inner action such as BezierTo has no reverse; returning here avoids the log line in create.
  if (!r) return nullptr;
  auto* a = create(r);
  // 1 - B(p; 1 - t) is the Bezier of the mirrored points.
  a->setBezierParameters(1 - _p3, 1 - _p2, 1 - _p1, 1 - _p0);
  return a;
}

void EaseBezierAction::update(float time) {
  if (!_target) return;
  // The end points are taken directly, free of rounding in the polynomial.
  float eased = time == 0.0f ? _p0 : time == 1.0f ? _p3 : tweenfunc::bezierAt(_p0, _p1, _p2, _p3, time);
  _inner->update(eased);
}

}  // namespace engine
