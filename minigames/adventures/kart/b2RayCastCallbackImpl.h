#pragma once
// The computer karts' ray cast: records every fixture it meets and stops at the first
// fixture of the target body.
#include <box2d/box2d.h>

class b2RayCastCallbackImpl : public b2RayCastCallback {
 public:
  explicit b2RayCastCallbackImpl(const b2Body* target) : target(target) {}
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

  b2Fixture* fixture = nullptr;
  b2Vec2 point{0, 0};
  b2Vec2 normal{0, 0};
  const b2Body* target = nullptr;
};
