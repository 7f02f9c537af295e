#include "engine/skeleton/KeyframeCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using engine::skeleton::KeyframeCurves;

namespace {

// y where x is `x` on the Bezier (0,0) (x1,y1) (x2,y2) (1,1), by bisection in double precision.
double exactBezier(double x1, double y1, double x2, double y2, double x) {
  auto b = [](double p1, double p2, double t) {
    return 3 * (1 - t) * (1 - t) * t * p1 + 3 * (1 - t) * t * t * p2 + t * t * t;
  };
  double lo = 0, hi = 1;
  for (int i = 0; i < 80; ++i) {
    double mid = (lo + hi) / 2;
    (b(x1, x2, mid) < x ? lo : hi) = mid;
  }
  return b(y1, y2, (lo + hi) / 2);
}

}  // namespace

// Ordinary eases, curves flat at an end (x' = 0 there), flat in the middle, overshooting in y
// and near-steps: the looked-up value must match the exact curve everywhere.
TEST(SkeletonKeyframeCurves, BezierLookupMatchesTheExactCurve) {
  struct Case {
    float x1, y1, x2, y2;
  } cases[] = {
      {0.25f, 0.1f, 0.75f, 0.9f}, {0.5f, 0, 1, 0.5f},   {0, 0, 0, 1},       {1, 0, 1, 1},
      {0, 1, 1, 0},               {1, 0, 0, 1},         {0.3f, -0.8f, 0.7f, 1.9f},
      {0.01f, 0.99f, 0.02f, 1},   {1.0f / 3, 0, 2.0f / 3, 1}, {0.9f, 0.1f, 0.95f, 0.05f},
  };
  for (const Case& c : cases) {
    KeyframeCurves curves(3);
    curves.setBezier(1, c.x1, c.y1, c.x2, c.y2);
    double worst = 0;
    for (int i = 0; i <= 2000; ++i) {
      float x = static_cast<float>(i) / 2000;
      // Where the curve is flat in x, a float time pins y down only to the spread of the exact
      // curve over a couple of float steps of x; outside that spread is the error.
      double lo = 1e9, hi = -1e9;
      for (double d : {-1.2e-7, 0.0, 1.2e-7}) {
        double y = exactBezier(c.x1, c.y1, c.x2, c.y2, std::clamp(x + d, 0.0, 1.0));
        lo = std::min(lo, y);
        hi = std::max(hi, y);
      }
      double got = curves.apply(1, x);
      worst = std::max({worst, lo - got, got - hi});
    }
    EXPECT_LT(worst, 2e-6) << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2;
    EXPECT_NEAR(curves.apply(1, 0), 0, 1e-6);
    EXPECT_FLOAT_EQ(curves.apply(0, 0.3f), 0.3f);  // neighbours stay linear
    EXPECT_FLOAT_EQ(curves.apply(2, 0.3f), 0.3f);
  }
}

// A key curved, made linear or stepped, then curved again follows its latest curve only, and
// other keys' curves are untouched by it.
TEST(SkeletonKeyframeCurves, ReassignedKeysFollowTheirLatestCurve) {
  KeyframeCurves curves(2);
  curves.setBezier(0, 0.5f, 0, 1, 0.5f);
  curves.setBezier(1, 0, 1, 0, 1);
  curves.setStepped(0);
  EXPECT_TRUE(curves.isStepped(0));
  EXPECT_EQ(curves.apply(0, 0.7f), 0);
  curves.setLinear(0);
  EXPECT_FLOAT_EQ(curves.apply(0, 0.7f), 0.7f);
  curves.setBezier(0, 1.0f / 3, 0, 2.0f / 3, 1);
  EXPECT_NEAR(curves.apply(0, 0.5f), 0.5, 1e-6);
  EXPECT_NEAR(curves.apply(1, 0.5f), exactBezier(0, 1, 0, 1, 0.5), 2e-6);
  curves.setBezier(1, 0.25f, 0.1f, 0.75f, 0.9f);
  EXPECT_NEAR(curves.apply(1, 0.4f), exactBezier(0.25, 0.1, 0.75, 0.9, 0.4), 2e-6);
  EXPECT_NEAR(curves.apply(0, 0.5f), 0.5, 1e-6);
}
