/*
 * Turns linear progress into eased progress: each curve is a function without state, and tweenTo
 * picks one by type number. Most curves come as in, out and in-out forms, where out is the in form
 * turned round and in-out joins a half-size copy of each at time 0.5. Back and elastic curves
 * leave the range 0..1 on the way, so users of the result must cope with values below 0 and above
 * 1.
 */
#include "engine/actions/Tween.h"

#include <cmath>

#include "engine/base/Types.h"

namespace engine::tweenfunc {

namespace {

// The curves below are exact at their ends only up to rounding; the end points are pinned.
inline float pinEnds(float time, float value) { return time == 0.0f ? 0.0f : time == 1.0f ? 1.0f : value; }

// Sets how far the back curves swing out; with this value backEaseIn dips to about -0.1.
constexpr float kBackOvershoot = 1.70158f;
// The in-out form halves each swing, so it needs a larger constant to reach about the same 0.1.
constexpr float kBackOvershootInOut = kBackOvershoot * 1.525f;

// Four arcs of one parabola. As 7.5625 is 2.75 squared, the first arc reaches 1 at 1/2.75. Each
// later arc is centred on its own low point (0.75, 0.9375, 0.984375) and is back at 1 where the
// next begins.
float bounceOutRaw(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

}  // namespace

bool isValidType(int type) { return type == CUSTOM_EASING || (type >= Linear && type <= TWEEN_EASING_MAX); }

int reverseType(int type) {
  // Types outside the groups of three have no partner and come back unchanged.
  if (type < Sine_EaseIn || type > TWEEN_EASING_MAX) return type;
  // Relies on the types being numbered in, out, in-out from Sine_EaseIn on. Offset 4 leaves 1, an
  // out curve, and maps to offset 3. An in-out curve is its own reverse.
  int kind = (type - Sine_EaseIn) % 3;  // 0 in, 1 out, 2 in-out
  if (kind == 0) return type + 1;
  if (kind == 1) return type - 1;
  return type;
}

float linear(float time) { return time; }

float easeIn(float time, float rate) { return pinEnds(time, std::pow(time, rate)); }

// Uses the inverse power, so rate 2 turns 0.25 into 0.5. Rate 0 has no inverse and falls back to
// linear.
float easeOut(float time, float rate) { return rate == 0 ? time : pinEnds(time, std::pow(time, 1.0f / rate)); }

float easeInOut(float time, float rate) {
  float t = time * 2;
  // The second half mirrors the first: with rate 2, time 0.25 gives 0.125 and time 0.75 gives
  // 0.875.
  float v = t < 1 ? 0.5f * std::pow(t, rate) : 1.0f - 0.5f * std::pow(2.0f - t, rate);
  return pinEnds(time, v);
}

float sineEaseIn(float time) { return pinEnds(time, 1.0f - std::cos(time * kPi / 2)); }
float sineEaseOut(float time) { return pinEnds(time, std::sin(time * kPi / 2)); }
float sineEaseInOut(float time) { return pinEnds(time, -0.5f * (std::cos(kPi * time) - 1.0f)); }

float quadEaseIn(float time) { return time * time; }
float quadEaseOut(float time) { return -time * (time - 2); }
float quadEaseInOut(float time) {
  float t = time * 2;
  if (t < 1) return 0.5f * t * t;
  // Restarts t at 0 for the second half. Time 0.75 gives t = 0.5 and a result of 0.875.
  t -= 1;
  return pinEnds(time, -0.5f * (t * (t - 2) - 1));
}

float cubicEaseIn(float time) { return time * time * time; }
float cubicEaseOut(float time) {
  float t = time - 1;
  return pinEnds(time, t * t * t + 1);
}
float cubicEaseInOut(float time) {
  float t = time * 2;
  if (t < 1) return 0.5f * t * t * t;
  t -= 2;
  return pinEnds(time, 0.5f * (t * t * t + 2));
}

float quartEaseIn(float time) { return time * time * time * time; }
float quartEaseOut(float time) {
  float t = time - 1;
  // An even power drops the sign of t, so it is subtracted from 1, where the cubic and quint forms
  // add 1.
  return pinEnds(time, 1 - t * t * t * t);
}
float quartEaseInOut(float time) {
  float t = time * 2;
  if (t < 1) return 0.5f * t * t * t * t;
  t -= 2;
  return pinEnds(time, 1 - 0.5f * t * t * t * t);
}

float quintEaseIn(float time) { return time * time * time * time * time; }
float quintEaseOut(float time) {
  float t = time - 1;
  return pinEnds(time, t * t * t * t * t + 1);
}
float quintEaseInOut(float time) {
  float t = time * 2;
  if (t < 1) return 0.5f * t * t * t * t * t;
  t -= 2;
  return pinEnds(time, 0.5f * (t * t * t * t * t + 2));
}

// The bare power is 2^-10 at time 0, about 0.001, so without pinning the curve would start with a
// small jump.
float expoEaseIn(float time) { return pinEnds(time, std::pow(2.0f, 10 * (time - 1))); }
float expoEaseOut(float time) { return pinEnds(time, 1 - std::pow(2.0f, -10 * time)); }
float expoEaseInOut(float time) {
  float t = time * 2;
  float v = t < 1 ? 0.5f * std::pow(2.0f, 10 * (t - 1)) : 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
  return pinEnds(time, v);
}

// The fmax keeps the root real when time lies beyond 1, as after another ease that overshoots;
// otherwise the result would be NaN.
float circEaseIn(float time) { return pinEnds(time, 1 - std::sqrt(std::fmax(0.0f, 1 - time * time))); }
float circEaseOut(float time) {
  float t = time - 1;
  return pinEnds(time, std::sqrt(std::fmax(0.0f, 1 - t * t)));
}
float circEaseInOut(float time) {
  float t = time * 2;
  if (t < 1) return pinEnds(time, -0.5f * (std::sqrt(std::fmax(0.0f, 1 - t * t)) - 1));
  t -= 2;
  return pinEnds(time, 0.5f * (std::sqrt(std::fmax(0.0f, 1 - t * t)) + 1));
}

float elasticEaseIn(float time, float period) {
  // The end points return early, and a period of 0 or less, which the sine below cannot use, gives
  // linear progress.
  if (time == 0 || time == 1 || period <= 0) return pinEnds(time, time);
  // A quarter-period shift puts the sine at -1 when t is 0, so the negated product arrives at 1.
  float s = period / 4;
  float t = time - 1;
  return -std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
}
float elasticEaseOut(float time, float period) {
  if (time == 0 || time == 1 || period <= 0) return pinEnds(time, time);
  float s = period / 4;
  return std::pow(2.0f, -10 * time) * std::sin((time - s) * kPi * 2 / period) + 1;
}
float elasticEaseInOut(float time, float period) {
  if (time == 0 || time == 1 || period <= 0) return pinEnds(time, time);
  float s = period / 4;
  // Runs from -1 to 1, and both branches give 0.5 at t = 0, so the halves meet.
  float t = time * 2 - 1;
  if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
  return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) * 0.5f + 1;
}

float backEaseIn(float time) {
  const float s = kBackOvershoot;
  // Negative until time reaches s / (s + 1), about 0.63, and lowest near 0.42.
  return pinEnds(time, time * time * ((s + 1) * time - s));
}
float backEaseOut(float time) {
  const float s = kBackOvershoot;
  float t = time - 1;
  return pinEnds(time, t * t * ((s + 1) * t + s) + 1);
}
float backEaseInOut(float time) {
  const float s = kBackOvershootInOut;
  float t = time * 2;
  if (t < 1) return pinEnds(time, 0.5f * t * t * ((s + 1) * t - s));
  t -= 2;
  return pinEnds(time, 0.5f * (t * t * ((s + 1) * t + s) + 2));
}

// The out curve with time and value both turned round, so the small bounces come first.
float bounceEaseIn(float time) { return pinEnds(time, 1 - bounceOutRaw(1 - time)); }
float bounceEaseOut(float time) { return pinEnds(time, bounceOutRaw(time)); }
float bounceEaseInOut(float time) {
  float v = time < 0.5f ? 0.5f * (1 - bounceOutRaw(1 - time * 2)) : 0.5f * bounceOutRaw(time * 2 - 1) + 0.5f;
  return pinEnds(time, v);
}

// Evaluates one coordinate of a cubic Bezier curve; customEase calls it separately for x and y.
float bezierAt(float p0, float p1, float p2, float p3, float t) {
  float u = 1 - t;
  return u * u * u * p0 + 3 * t * u * u * p1 + 3 * t * t * u * p2 + t * t * t * p3;
}

// Reads p as four control points in x, y pairs, so it needs eight floats. It finds the curve
// parameter whose x equals time and returns the y there; times outside the x range give the first
// or last point's y.
float customEase(float time, const float* p) {
  const float x0 = p[0], x3 = p[6];
  float s;
  if (time <= x0) {
    s = 0;
  } else if (time >= x3) {
    s = 1;
  } else {
    // x(s) runs from x0 to x3, so bisection finds a parameter with x(s) = time.
    float lo = 0, hi = 1;
    // Each pass halves the interval, and 32 passes go past float precision. The search assumes
    // that x does not turn back between x0 and x3; if it did, several parameters could match and
    // just one would be found.
    for (int i = 0; i < 32; ++i) {
      float mid = (lo + hi) / 2;
      if (bezierAt(p[0], p[2], p[4], p[6], mid) < time)
        lo = mid;
      else
        hi = mid;
    }
    s = (lo + hi) / 2;
  }
  return bezierAt(p[1], p[3], p[5], p[7], s);
}

float tweenTo(float time, int type, const float* params, size_t paramCount) {
  switch (type) {
    // Missing or too few parameters fall back to linear progress, so customEase never reads past
    // the array.
    case CUSTOM_EASING: return params && paramCount >= 8 ? customEase(time, params) : time;
    case Linear: return time;
    case Sine_EaseIn: return sineEaseIn(time);
    case Sine_EaseOut: return sineEaseOut(time);
    case Sine_EaseInOut: return sineEaseInOut(time);
    case Quad_EaseIn: return quadEaseIn(time);
    case Quad_EaseOut: return quadEaseOut(time);
    case Quad_EaseInOut: return quadEaseInOut(time);
    case Cubic_EaseIn: return cubicEaseIn(time);
    case Cubic_EaseOut: return cubicEaseOut(time);
    case Cubic_EaseInOut: return cubicEaseInOut(time);
    case Quart_EaseIn: return quartEaseIn(time);
    case Quart_EaseOut: return quartEaseOut(time);
    case Quart_EaseInOut: return quartEaseInOut(time);
    case Quint_EaseIn: return quintEaseIn(time);
    case Quint_EaseOut: return quintEaseOut(time);
    case Quint_EaseInOut: return quintEaseInOut(time);
    case Expo_EaseIn: return expoEaseIn(time);
    case Expo_EaseOut: return expoEaseOut(time);
    case Expo_EaseInOut: return expoEaseInOut(time);
    case Circ_EaseIn: return circEaseIn(time);
    case Circ_EaseOut: return circEaseOut(time);
    case Circ_EaseInOut: return circEaseInOut(time);
    case Elastic_EaseIn: return elasticEaseIn(time);
    case Elastic_EaseOut: return elasticEaseOut(time);
    case Elastic_EaseInOut: return elasticEaseInOut(time);
    case Back_EaseIn: return backEaseIn(time);
    case Back_EaseOut: return backEaseOut(time);
    case Back_EaseInOut: return backEaseInOut(time);
    case Bounce_EaseIn: return bounceEaseIn(time);
    case Bounce_EaseOut: return bounceEaseOut(time);
    case Bounce_EaseInOut: return bounceEaseInOut(time);
    // Unknown type numbers also run linearly, so a bad type still reaches the end value.
    default: return time;
  }
}

}  // namespace engine::tweenfunc
