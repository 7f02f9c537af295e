// The scale handle: the ratio of distances scales the frame and toy within 0.5 to 1.5 of the
// toy's scale, and the turn about the centre rotates both even when the scale is refused.
#include <gtest/gtest.h>

#include <cmath>

#include "game/toy_stage/P032ScaleHandle.h"

namespace {

using engine::Vec2;

TEST(P032ScaleHandleTest, ScalesWithinTheLimitsAndRefusesBeyond) {
  const Vec2 centre(100, 100);
  const P032ScaleHandle::Start start{Vec2(200, 100), 2.0f, 4.0f, 0};  // 100 from the centre
  struct Case {
    float distance;
    bool scaled;
    float toyScale;
  };
  // Toy saved at 1 with the box saved at scale 2: toy scale = distance / 100.
  const Case cases[] = {{100, true, 1.0f}, {50, true, 0.5f},   {150, true, 1.5f},
                        {49, false, 1.0f}, {151, false, 1.0f}, {0, false, 1.0f}};
  for (const Case& c : cases) {
    const auto step = P032ScaleHandle::step(start, centre + Vec2(c.distance, 0), centre, 1.0f, 2.0f);
    EXPECT_EQ(step.scaled, c.scaled) << c.distance;
    EXPECT_NEAR(step.toyScale, c.toyScale, 1e-5f) << c.distance;
    EXPECT_NEAR(step.boxScaleX, c.scaled ? 2.0f * c.distance / 100 : 2.0f, 1e-5f) << c.distance;
    EXPECT_NEAR(step.boxScaleY, c.scaled ? 4.0f * c.distance / 100 : 4.0f, 1e-5f) << c.distance;
  }
}

TEST(P032ScaleHandleTest, RotationFollowsTheTurnEvenWhenTheScaleIsRefused) {
  const Vec2 centre(0, 0);
  const P032ScaleHandle::Start start{Vec2(100, 0), 1.0f, 1.0f, 10.0f};
  // A quarter turn anticlockwise at the same distance: 360 - 90 + 10.
  EXPECT_NEAR(P032ScaleHandle::step(start, Vec2(0, 100), centre, 1.0f, 1.0f).rotation, 280.0f, 1e-3f);
  // Twice as far out: scale refused (toy 2.0), the rotation still follows.
  const auto far = P032ScaleHandle::step(start, Vec2(0, 200), centre, 1.0f, 1.0f);
  EXPECT_FALSE(far.scaled);
  EXPECT_NEAR(far.rotation, 280.0f, 1e-3f);
}

TEST(P032ScaleHandleTest, ADragBegunOnTheCentreOrAZeroSavedBoxOnlyRotates) {
  const P032ScaleHandle::Start onCentre{Vec2(0, 0), 1.0f, 1.0f, 0};
  const auto a = P032ScaleHandle::step(onCentre, Vec2(50, 0), Vec2(0, 0), 1.0f, 1.0f);
  EXPECT_FALSE(a.scaled);
  EXPECT_TRUE(std::isfinite(a.rotation));
  const P032ScaleHandle::Start start{Vec2(100, 0), 1.0f, 1.0f, 0};
  EXPECT_FALSE(P032ScaleHandle::step(start, Vec2(100, 0), Vec2(0, 0), 1.0f, 0.0f).scaled);
}

}  // namespace
