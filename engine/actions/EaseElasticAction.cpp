/*
 * Implements three elastic easings as one template whose Kind picks the curve at compile time.
 * Progress is bent by that curve with the stored period, then given to the inner action. The
 * bodies live here, so the instantiations at the end supply the code other sources link to.
 */
#include "engine/actions/EaseElasticAction.h"

#include "engine/actions/Tween.h"
#include "engine/base/Log.h"

namespace engine {

template <EaseElasticKind Kind>
EaseElasticAction<Kind>* EaseElasticAction<Kind>::create(ActionInterval* action, float period) {
  if (!action) {
    log(LogPriority::Warn, "Actions", "EaseElasticAction: no action to ease");
    return nullptr;
  }
  auto* a = new EaseElasticAction();
  a->initWithAction(action, period);
  a->autorelease();
  return a;
}

template <EaseElasticKind Kind>
bool EaseElasticAction<Kind>::initWithAction(ActionInterval* action, float period) {
  _period = period;
  return ActionEase::initWithAction(action);
}

template <EaseElasticKind Kind>
EaseElasticAction<Kind>* EaseElasticAction<Kind>::clone() const {
  return create(_inner->clone(), _period);
}

template <EaseElasticKind Kind>
ActionEase* EaseElasticAction<Kind>::reverse() const {
  // Fails quietly when the inner action cannot be reversed, before create would log a null action.
  ActionInterval* r = _inner->reverse();
  if (!r) return nullptr;
  // Has to be a constant because it becomes a template argument: In gives Out, Out gives In, and
  // InOut stays as it is.
  constexpr EaseElasticKind back = Kind == EaseElasticKind::In    ? EaseElasticKind::Out
                                   : Kind == EaseElasticKind::Out ? EaseElasticKind::In
                                                                  : Kind;
  return EaseElasticAction<back>::create(r, _period);
}

template <EaseElasticKind Kind>
void EaseElasticAction<Kind>::update(float time) {
  if (!_target) return;
  float eased = Kind == EaseElasticKind::In    ? tweenfunc::elasticEaseIn(time, _period)
                : Kind == EaseElasticKind::Out ? tweenfunc::elasticEaseOut(time, _period)
                                               : tweenfunc::elasticEaseInOut(time, _period);
  _inner->update(eased);
}

// A new kind needs a line here and a matching extern declaration in the header.
template class EaseElasticAction<EaseElasticKind::In>;
template class EaseElasticAction<EaseElasticKind::Out>;
template class EaseElasticAction<EaseElasticKind::InOut>;

}  // namespace engine
