/*
 * Eases an inner action with the tweenfunc curve whose number is the template argument. The number
 * also decides the reverse, by its place in a group of three, so no table of opposites is kept.
 */
#include "engine/actions/EaseTweenAction.h"

#include "engine/base/Log.h"

namespace engine {

template <int Type>
EaseTweenAction<Type>* EaseTweenAction<Type>::create(ActionInterval* action) {
  if (!action) {
    log(LogPriority::Warn, "Actions", "EaseTweenAction: no action to ease");
    return nullptr;
  }
  auto* a = new EaseTweenAction();
  a->initWithAction(action);
  a->autorelease();
  return a;
}

template <int Type>
EaseTweenAction<Type>* EaseTweenAction<Type>::clone() const {
  return create(_inner->clone());
}

template <int Type>
ActionEase* EaseTweenAction<Type>::reverse() const {
  ActionInterval* r = _inner->reverse();
  if (!r) return nullptr;
  // In and out curves of a family sit next to each other: in = 3k + 1, out = 3k + 2.
  constexpr int kind = (Type - 1) % 3;
  // Type 4 has kind 0 and gives 5; type 5 has kind 1 and gives 4; type 6 has kind 2 and stays 6.
  constexpr int back = kind == 0 ? Type + 1 : kind == 1 ? Type - 1 : Type;
  return EaseTweenAction<back>::create(r);
}

template <int Type>
void EaseTweenAction<Type>::update(float time) {
  // Without a target the inner action is not updated.
  if (_target) _inner->update(tweenfunc::tweenTo(time, Type));
}

// Whole groups of three are instantiated, so the type reverse picks is in the list too. Numbers 22
// to 24 are absent: calling create on one of them would compile but not link.
template class EaseTweenAction<1>;
template class EaseTweenAction<2>;
template class EaseTweenAction<3>;
template class EaseTweenAction<4>;
template class EaseTweenAction<5>;
template class EaseTweenAction<6>;
template class EaseTweenAction<7>;
template class EaseTweenAction<8>;
template class EaseTweenAction<9>;
template class EaseTweenAction<10>;
template class EaseTweenAction<11>;
template class EaseTweenAction<12>;
template class EaseTweenAction<13>;
template class EaseTweenAction<14>;
template class EaseTweenAction<15>;
template class EaseTweenAction<16>;
template class EaseTweenAction<17>;
template class EaseTweenAction<18>;
template class EaseTweenAction<19>;
template class EaseTweenAction<20>;
template class EaseTweenAction<21>;
template class EaseTweenAction<25>;
template class EaseTweenAction<26>;
template class EaseTweenAction<27>;
template class EaseTweenAction<28>;
template class EaseTweenAction<29>;
template class EaseTweenAction<30>;

}  // namespace engine
