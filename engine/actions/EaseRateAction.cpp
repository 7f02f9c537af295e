/*
 * Bends progress by a power curve chosen at compile time through Kind, then drives the inner
 * action with the result. clone and reverse rebuild the easing around a new inner action and carry
 * the rate along.
 */
#include "engine/actions/EaseRateAction.h"

#include "engine/actions/Tween.h"
#include "engine/base/Log.h"

namespace engine {

template <EaseRateKind Kind>
EaseRateAction<Kind>* EaseRateAction<Kind>::create(ActionInterval* action, float rate) {
  if (!action) {
    log(LogPriority::Warn, "Actions", "EaseRateAction: no action to ease");
    return nullptr;
  }
  auto* a = new EaseRateAction();
  a->initWithAction(action, rate);
  a->autorelease();
  return a;
}

template <EaseRateKind Kind>
bool EaseRateAction<Kind>::initWithAction(ActionInterval* action, float rate) {
  _rate = rate;
  return ActionEase::initWithAction(action);
}

template <EaseRateKind Kind>
EaseRateAction<Kind>* EaseRateAction<Kind>::clone() const {
  return create(_inner->clone(), _rate);
}

template <EaseRateKind Kind>
ActionEase* EaseRateAction<Kind>::reverse() const {
  ActionInterval* r = _inner->reverse();
  if (!r) return nullptr;
  // The kind changes but the rate does not: In at rate 2 reverses to Out at rate 2, not to a rate
  // of one half.
  constexpr EaseRateKind back =
      Kind == EaseRateKind::In ? EaseRateKind::Out : Kind == EaseRateKind::Out ? EaseRateKind::In : Kind;
  return EaseRateAction<back>::create(r, _rate);
}

template <EaseRateKind Kind>
void EaseRateAction<Kind>::update(float time) {
  if (!_target) return;
  // By the header's formulas, progress 0.25 at rate 2 gives 0.0625 for in and 0.5 for out.
  float eased = Kind == EaseRateKind::In    ? tweenfunc::easeIn(time, _rate)
                : Kind == EaseRateKind::Out ? tweenfunc::easeOut(time, _rate)
                                            : tweenfunc::easeInOut(time, _rate);
  _inner->update(eased);
}

// reverse names the opposite class, so In and Out have to be instantiated together.
template class EaseRateAction<EaseRateKind::In>;
template class EaseRateAction<EaseRateKind::Out>;
template class EaseRateAction<EaseRateKind::InOut>;

}  // namespace engine
