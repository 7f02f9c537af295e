/*
 * Checks the easing functions on plain numbers, without nodes or actions. tweenTo picks a curve by
 * its type number and takes optional parameters for the custom curve, while the rate eases, back,
 * elastic and lerp are also called directly. The tests pin the ends exactly, the middles against
 * closed formulas, and the mirror relation between in and out curves. They also fix what happens
 * with missing parameters and type numbers out of range.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/Tween.h"
#include "engine/base/Types.h"

using namespace engine;
namespace tf = engine::tweenfunc;

namespace {
// A custom curve of the editor's kind: points (0,0), (0.25,0.1), (0.25,1), (1,1).
const std::vector<float> kCustom = {0, 0, 0.25f, 0.1f, 0.25f, 1, 1, 1};
}  // namespace

TEST(Tween, EveryTypeMapsZeroToZeroAndOneToOne) {
  // The loop relies on CUSTOM_EASING being the lowest type and the numbers having no gaps. kCustom
  // is passed along for the custom type, which would be linear without it.
  for (int type = tf::CUSTOM_EASING; type <= tf::TWEEN_EASING_MAX; ++type) {
    EXPECT_EQ(tf::tweenTo(0.0f, type, kCustom), 0.0f) << "type " << type;
    EXPECT_EQ(tf::tweenTo(1.0f, type, kCustom), 1.0f) << "type " << type;
  }
}

TEST(Tween, FamiliesMatchTheirShapesAtTheMiddle) {
  struct Case {
    int type;
    float atHalf;
  };
  // The expected values come from the formulas at t = 0.5. Expo in is 2^(10 * (0.5 - 1)) = 2^-5 =
  // 1/32, back in is about -0.088, and bounce out is 0.015625 + 0.75 = 0.765625.
  const Case cases[] = {
      {tf::Linear, 0.5f},          {tf::Sine_EaseIn, 1 - std::cos(kPi / 4)}, {tf::Sine_EaseOut, std::sin(kPi / 4)},
      {tf::Sine_EaseInOut, 0.5f},  {tf::Quad_EaseIn, 0.25f},                 {tf::Quad_EaseOut, 0.75f},
      {tf::Quad_EaseInOut, 0.5f},  {tf::Cubic_EaseIn, 0.125f},               {tf::Cubic_EaseOut, 0.875f},
      {tf::Quart_EaseIn, 0.0625f}, {tf::Quint_EaseIn, 0.03125f},             {tf::Expo_EaseIn, 1.0f / 32},
      {tf::Expo_EaseOut, 1 - 1.0f / 32}, {tf::Circ_EaseIn, 1 - std::sqrt(0.75f)},
      {tf::Back_EaseIn, 0.25f * (2.70158f * 0.5f - 1.70158f)},  // dips below 0 before rising
      {tf::Bounce_EaseOut, 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
  };
  for (const Case& c : cases) EXPECT_NEAR(tf::tweenTo(0.5f, c.type), c.atHalf, 1e-5f) << "type " << c.type;
}

TEST(Tween, OutCurvesAreTheInCurvesPlayedBackwards) {
  // The step of 3 depends on the types being numbered in groups of in, out and in-out. A new type
  // that breaks this order breaks the loop, and reverseType is checked against the same layout.
  for (int type = tf::Sine_EaseIn; type <= tf::TWEEN_EASING_MAX; type += 3) {
    int out = tf::reverseType(type);
    EXPECT_EQ(out, type + 1);
    EXPECT_EQ(tf::reverseType(out), type);
    EXPECT_EQ(tf::reverseType(type + 2), type + 2);  // in-out is its own mirror
    for (float t : {0.1f, 0.3f, 0.5f, 0.8f})
      EXPECT_NEAR(tf::tweenTo(t, out), 1 - tf::tweenTo(1 - t, type), 1e-5f) << "type " << type << " t " << t;
  }
}

TEST(Tween, ElasticAndBackOvershootThenSettle) {
  float minBackIn = 1, maxBackOut = 0, maxElasticOut = 0;
  // The ends are left out because the curves are exactly 0 and 1 there; the overshoot lies between
  // them.
  for (int i = 1; i < 100; ++i) {
    float t = i / 100.0f;
    minBackIn = std::min(minBackIn, tf::backEaseIn(t));
    maxBackOut = std::max(maxBackOut, tf::backEaseOut(t));
    maxElasticOut = std::max(maxElasticOut, tf::elasticEaseOut(t));
  }
  EXPECT_LT(minBackIn, 0.0f);
  EXPECT_GT(maxBackOut, 1.0f);
  EXPECT_GT(maxElasticOut, 1.0f);
  // A longer period swings less often: fewer sign changes of (value - 1).
  auto crossings = [](float period) {
    int n = 0;
    float prev = tf::elasticEaseOut(0.01f, period) - 1;
    for (int i = 2; i < 100; ++i) {
      float v = tf::elasticEaseOut(i / 100.0f, period) - 1;
      // Counts how often the value passes from one side of 1 to the other.
      if ((v > 0) != (prev > 0)) ++n;
      prev = v;
    }
    return n;
  };
  EXPECT_GT(crossings(0.1f), crossings(0.5f));
}

TEST(Tween, CustomCurveFollowsTheCurveByItsX) {
  // Control points on the diagonal make the identity.
  const std::vector<float> diagonal = {0, 0, 1.0f / 3, 1.0f / 3, 2.0f / 3, 2.0f / 3, 1, 1};
  for (float t : {0.1f, 0.5f, 0.9f}) EXPECT_NEAR(tf::tweenTo(t, tf::CUSTOM_EASING, diagonal), t, 1e-4f);
  // A steep start: y is read at the curve's x, not at its parameter (which would give 0.5 at 0.5).
  EXPECT_NEAR(tf::tweenTo(0.25f, tf::CUSTOM_EASING, kCustom), 0.4085f, 1e-3f);
  // The curve's x reaches 0.5 near the parameter 0.7, where its y is about 0.80.
  EXPECT_NEAR(tf::tweenTo(0.5f, tf::CUSTOM_EASING, kCustom), 0.8024f, 1e-3f);
  // Monotone in, monotone out.
  float prev = 0;
  // Steps of 0.05 must never fall back, although the curve's x is steepened by its control points.
  for (int i = 1; i <= 20; ++i) {
    float v = tf::tweenTo(i / 20.0f, tf::CUSTOM_EASING, kCustom);
    EXPECT_GE(v, prev);
    prev = v;
  }
}

TEST(Tween, MissingParametersAndUnknownTypesStayLinear) {
  // The custom type needs eight numbers for its four points. With none, or with only four, the
  // time comes back unchanged.
  EXPECT_EQ(tf::tweenTo(0.3f, tf::CUSTOM_EASING), 0.3f);
  EXPECT_EQ(tf::tweenTo(0.3f, tf::CUSTOM_EASING, std::vector<float>{0, 0, 1, 1}), 0.3f);
  // 31 lies above the known types and -2 below CUSTOM_EASING. Both give the time back instead of
  // failing.
  EXPECT_EQ(tf::tweenTo(0.3f, 31), 0.3f);
  EXPECT_EQ(tf::tweenTo(0.3f, -2), 0.3f);
  EXPECT_FALSE(tf::isValidType(31));
  EXPECT_TRUE(tf::isValidType(tf::CUSTOM_EASING));
}

TEST(Tween, RateEasesAndLerpEnds) {
  EXPECT_NEAR(tf::easeIn(0.5f, 2), 0.25f, 1e-6f);
  // easeOut raises t to 1 / rate, so 0.25 becomes its square root.
  EXPECT_NEAR(tf::easeOut(0.25f, 2), 0.5f, 1e-6f);
  // Each half is a scaled copy of the power curve: 0.5 * 0.5^2 = 0.125 here, and 1 - 0.125 = 0.875
  // at 0.75.
  EXPECT_NEAR(tf::easeInOut(0.25f, 2), 0.125f, 1e-6f);
  EXPECT_NEAR(tf::easeInOut(0.75f, 2), 0.875f, 1e-6f);
  EXPECT_EQ(tf::easeIn(0.37f, 1), 0.37f);  // a rate of 1 is linear
  for (float rate : {0.5f, 1.0f, 3.0f}) {
    EXPECT_EQ(tf::easeInOut(1, rate), 1.0f);
    EXPECT_EQ(tf::easeOut(1, rate), 1.0f);
  }
  // 0.1 + (0.3 - 0.1) * 1 is not 0.3 in single precision; lerp lands on it.
  EXPECT_EQ(tf::lerp(0.1f, 0.3f, 1.0f), 0.3f);
  EXPECT_EQ(tf::lerp(0.1f, 0.3f, 0.0f), 0.1f);
}
