#pragma once
// Easing curves as pure functions of progress. Every curve maps 0 to 0 and 1 to 1 exactly;
// in between some overshoot (back, elastic). The type numbers are the ones the UI editor's
// timelines store. Any thread.
#include <cstddef>
#include <vector>

namespace engine::tweenfunc {

enum TweenType {
  CUSTOM_EASING = -1,  // a cubic Bezier curve through four control points (x, y pairs)
  Linear = 0,
  Sine_EaseIn, Sine_EaseOut, Sine_EaseInOut,
  Quad_EaseIn, Quad_EaseOut, Quad_EaseInOut,
  Cubic_EaseIn, Cubic_EaseOut, Cubic_EaseInOut,
  Quart_EaseIn, Quart_EaseOut, Quart_EaseInOut,
  Quint_EaseIn, Quint_EaseOut, Quint_EaseInOut,
  Expo_EaseIn, Expo_EaseOut, Expo_EaseInOut,
  Circ_EaseIn, Circ_EaseOut, Circ_EaseInOut,
  Elastic_EaseIn, Elastic_EaseOut, Elastic_EaseInOut,
  Back_EaseIn, Back_EaseOut, Back_EaseInOut,
  Bounce_EaseIn, Bounce_EaseOut, Bounce_EaseInOut,
  TWEEN_EASING_MAX = Bounce_EaseInOut,
};

// True for CUSTOM_EASING and 0..TWEEN_EASING_MAX.
bool isValidType(int type);
// The type that plays the curve backwards in time (In <-> Out; others map to themselves).
int reverseType(int type);

// Eased progress for `type`. Custom curves read `params` (x0, y0, x1, y1, x2, y2, x3, y3: the
// curve's four points, x rising from 0 to 1); with fewer than 8 values, or an unknown type, the
// progress stays linear.
float tweenTo(float time, int type, const float* params = nullptr, size_t paramCount = 0);
inline float tweenTo(float time, int type, const std::vector<float>& params) {
  return tweenTo(time, type, params.data(), params.size());
}

// `from` to `to` by `t`, exact at t = 0 and t = 1.
inline float lerp(float from, float to, float t) { return t == 1.0f ? to : from + (to - from) * t; }

float linear(float time);

float easeIn(float time, float rate);
float easeOut(float time, float rate);
float easeInOut(float time, float rate);

float sineEaseIn(float time);
float sineEaseOut(float time);
float sineEaseInOut(float time);
float quadEaseIn(float time);
float quadEaseOut(float time);
float quadEaseInOut(float time);
float cubicEaseIn(float time);
float cubicEaseOut(float time);
float cubicEaseInOut(float time);
float quartEaseIn(float time);
float quartEaseOut(float time);
float quartEaseInOut(float time);
float quintEaseIn(float time);
float quintEaseOut(float time);
float quintEaseInOut(float time);
float expoEaseIn(float time);
float expoEaseOut(float time);
float expoEaseInOut(float time);
float circEaseIn(float time);
float circEaseOut(float time);
float circEaseInOut(float time);
// `period` is the length of one oscillation in progress units (0.3 is the usual; InOut 0.45).
float elasticEaseIn(float time, float period = 0.3f);
float elasticEaseOut(float time, float period = 0.3f);
float elasticEaseInOut(float time, float period = 0.45f);
float backEaseIn(float time);
float backEaseOut(float time);
float backEaseInOut(float time);
float bounceEaseIn(float time);
float bounceEaseOut(float time);
float bounceEaseInOut(float time);

// One-dimensional cubic Bezier with parameter `time`: used where progress itself is the curve.
float bezierAt(float p0, float p1, float p2, float p3, float time);
// The custom curve: y of the point of the curve (p0..p3) whose x equals `time`.
float customEase(float time, const float* points8);

}  // namespace engine::tweenfunc
