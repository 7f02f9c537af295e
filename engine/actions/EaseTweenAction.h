/*
 * Gives each curve its own class without storing the curve number in the object. Progress enters
 * update, goes through the numbered curve and reaches the inner action. The method bodies are in
 * the .cpp, and the extern declarations at the end point includers to the instantiations made
 * there. The aliases are plain names for these classes, so EaseQuadraticActionIn and EaseQuadIn
 * are the same type and can be mixed freely.
 */
#pragma once
// The fixed easing curves (sine, quad, cubic, quart, quint, expo, circle, back, bounce; in, out
// and in-out), one class per curve of tweenfunc, selected by its type number.
#include "engine/actions/ActionEase.h"
#include "engine/actions/Tween.h"

namespace engine {

// Type has to be a number instantiated in the .cpp: 1 to 21 or 25 to 30. Two curves are unrelated
// classes apart from the ActionEase base, which is why reverse returns that base: the reverse of
// type 4 is an object of type 5.
template <int Type>
class EaseTweenAction : public ActionEase {
 public:
  // Autoreleased; null (with a log line) for a null action.
  static EaseTweenAction* create(ActionInterval* action);

  // The copy wraps a clone of the inner action, not the same object, and comes back as the
  // concrete type, so no cast is needed.
  EaseTweenAction* clone() const override;
  // The mirrored curve (in <-> out) over the inner reverse; none without one. Autoreleased.
  ActionEase* reverse() const override;
  // The inner action sees the eased value instead of the raw time. Back curves overshoot, so that
  // value can fall below 0 or rise above 1.
  void update(float time) override;

 protected:
  // Protected so that outside code goes through create, which handles null and autoreleases.
  EaseTweenAction() = default;
};

using EaseSineIn = EaseTweenAction<tweenfunc::Sine_EaseIn>;
using EaseSineOut = EaseTweenAction<tweenfunc::Sine_EaseOut>;
using EaseSineInOut = EaseTweenAction<tweenfunc::Sine_EaseInOut>;
using EaseQuadIn = EaseTweenAction<tweenfunc::Quad_EaseIn>;
using EaseQuadOut = EaseTweenAction<tweenfunc::Quad_EaseOut>;
using EaseQuadInOut = EaseTweenAction<tweenfunc::Quad_EaseInOut>;
using EaseCubicIn = EaseTweenAction<tweenfunc::Cubic_EaseIn>;
using EaseCubicOut = EaseTweenAction<tweenfunc::Cubic_EaseOut>;
using EaseCubicInOut = EaseTweenAction<tweenfunc::Cubic_EaseInOut>;
using EaseQuartIn = EaseTweenAction<tweenfunc::Quart_EaseIn>;
using EaseQuartOut = EaseTweenAction<tweenfunc::Quart_EaseOut>;
using EaseQuartInOut = EaseTweenAction<tweenfunc::Quart_EaseInOut>;
using EaseQuintIn = EaseTweenAction<tweenfunc::Quint_EaseIn>;
using EaseQuintOut = EaseTweenAction<tweenfunc::Quint_EaseOut>;
using EaseQuintInOut = EaseTweenAction<tweenfunc::Quint_EaseInOut>;
using EaseExpoIn = EaseTweenAction<tweenfunc::Expo_EaseIn>;
using EaseExpoOut = EaseTweenAction<tweenfunc::Expo_EaseOut>;
using EaseExpoInOut = EaseTweenAction<tweenfunc::Expo_EaseInOut>;
using EaseCircleIn = EaseTweenAction<tweenfunc::Circ_EaseIn>;
using EaseCircleOut = EaseTweenAction<tweenfunc::Circ_EaseOut>;
using EaseCircleInOut = EaseTweenAction<tweenfunc::Circ_EaseInOut>;
using EaseBackIn = EaseTweenAction<tweenfunc::Back_EaseIn>;
using EaseBackOut = EaseTweenAction<tweenfunc::Back_EaseOut>;
using EaseBackInOut = EaseTweenAction<tweenfunc::Back_EaseInOut>;
using EaseBounceIn = EaseTweenAction<tweenfunc::Bounce_EaseIn>;
using EaseBounceOut = EaseTweenAction<tweenfunc::Bounce_EaseOut>;
using EaseBounceInOut = EaseTweenAction<tweenfunc::Bounce_EaseInOut>;

// Longer names for the same curves.
using EaseQuadraticActionIn = EaseQuadIn;
using EaseQuadraticActionOut = EaseQuadOut;
using EaseQuadraticActionInOut = EaseQuadInOut;
using EaseCubicActionIn = EaseCubicIn;
using EaseCubicActionOut = EaseCubicOut;
using EaseCubicActionInOut = EaseCubicInOut;
using EaseQuarticActionIn = EaseQuartIn;
using EaseQuarticActionOut = EaseQuartOut;
using EaseQuarticActionInOut = EaseQuartInOut;
using EaseQuinticActionIn = EaseQuintIn;
using EaseQuinticActionOut = EaseQuintOut;
using EaseQuinticActionInOut = EaseQuintInOut;
using EaseExponentialIn = EaseExpoIn;
using EaseExponentialOut = EaseExpoOut;
using EaseExponentialInOut = EaseExpoInOut;
using EaseCircleActionIn = EaseCircleIn;
using EaseCircleActionOut = EaseCircleOut;
using EaseCircleActionInOut = EaseCircleInOut;

// The semicolon is part of the macro, so the uses below have none. It is undefined after the list
// to keep the name out of the including sources.
#define ENGINE_EASE_TWEEN_EXTERN(N) extern template class EaseTweenAction<N>;
// Keep this list equal to the one in the .cpp. Add curves as full groups of three: type 31 would
// need 32 as well, since (31 - 1) % 3 is 0 and its reverse is the next number.
ENGINE_EASE_TWEEN_EXTERN(1) ENGINE_EASE_TWEEN_EXTERN(2) ENGINE_EASE_TWEEN_EXTERN(3)
ENGINE_EASE_TWEEN_EXTERN(4) ENGINE_EASE_TWEEN_EXTERN(5) ENGINE_EASE_TWEEN_EXTERN(6)
ENGINE_EASE_TWEEN_EXTERN(7) ENGINE_EASE_TWEEN_EXTERN(8) ENGINE_EASE_TWEEN_EXTERN(9)
ENGINE_EASE_TWEEN_EXTERN(10) ENGINE_EASE_TWEEN_EXTERN(11) ENGINE_EASE_TWEEN_EXTERN(12)
ENGINE_EASE_TWEEN_EXTERN(13) ENGINE_EASE_TWEEN_EXTERN(14) ENGINE_EASE_TWEEN_EXTERN(15)
ENGINE_EASE_TWEEN_EXTERN(16) ENGINE_EASE_TWEEN_EXTERN(17) ENGINE_EASE_TWEEN_EXTERN(18)
ENGINE_EASE_TWEEN_EXTERN(19) ENGINE_EASE_TWEEN_EXTERN(20) ENGINE_EASE_TWEEN_EXTERN(21)
ENGINE_EASE_TWEEN_EXTERN(25) ENGINE_EASE_TWEEN_EXTERN(26) ENGINE_EASE_TWEEN_EXTERN(27)
ENGINE_EASE_TWEEN_EXTERN(28) ENGINE_EASE_TWEEN_EXTERN(29) ENGINE_EASE_TWEEN_EXTERN(30)
#undef ENGINE_EASE_TWEEN_EXTERN

}  // namespace engine
