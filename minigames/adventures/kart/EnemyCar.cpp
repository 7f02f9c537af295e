/*
 * Steers a computer kart along the track's edge and varies its top speed. CarSprite::runProps
 * calls updateAngleInfo in the effects that allow steering, and rayCast then turns the body.
 * runAccelerateAI only sets maxVelocity; the base class moves velocity towards it.
 */
#include "minigames/adventures/kart/EnemyCar.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "minigames/adventures/kart/b2RayCastCallbackImpl.h"

namespace {
void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "EnemyCar", message.c_str());
}

// A draw from [min, min + trunc(max - min)); a range narrower than 1 gives min.
float drawSpeed(float min, float max) {
  // A range of 10 to 13.7 has width 3 and gives 10, 11 or 12.
  const long width = static_cast<long>(max - min);
  if (width <= 0) {
    logLine("a top-speed range narrower than 1");
    return min;
  }
  return min + static_cast<float>(lrand48() % width);
}
}  // namespace

EnemyCar* EnemyCar::create(const std::string& name, int npcId, b2World* world) {
  auto* car = new EnemyCar();
  if (!car->init(name, npcId, world)) {
    delete car;
    return nullptr;
  }
  car->setCarType(kCarEnemy);
  car->autorelease();
  return car;
}

void EnemyCar::updateAngleInfo() { rayCast(); }

bool EnemyCar::rayCast() {
  if (!world || !body) return false;
  const b2Vec2 p = body->GetPosition();
  const float reach = winSize.width / 32.0f;
  const b2Vec2 end1(p.x - reach, p.y);
  // Both rays go left, the second tilted by velocity, and the line between their hits is the
  // edge's direction. Hits straight above each other give pi/2 - pi/2 = 0, straight up. At
  // velocity 0 the rays coincide and the heading is kept.
  const b2Vec2 end2(p.x - reach, p.y + velocity);
  if ((end1 - p).LengthSquared() <= 0 || (end2 - p).LengthSquared() <= 0) {
    logLine("a ray of length 0 is skipped");
    return false;
  }
  b2RayCastCallbackImpl first(rayTarget), second(rayTarget);
  world->RayCast(&first, p, end1);
  world->RayCast(&second, p, end2);
  if (!first.fixture || !second.fixture) return false;
  const b2Vec2 d = second.point - first.point;
  if (d.LengthSquared() <= 0) return false;
  setRotationFormPhysics(std::atan2(d.y, d.x) - static_cast<float>(M_PI) / 2);
  return true;
}

void EnemyCar::setAccelerateData(const accelerateData& data) {
  min1 = data.min1;
  min2 = data.min2;
  min3 = data.min3;
  max1 = data.max1;
  max2 = data.max2;
  max3 = data.max3;
}

void EnemyCar::runAccelerateAI(float dy, float dt) {
  // The three-second count pauses during an effect.
  if (effect != 0) return;
  aiTimer += dt;
  if (aiTimer < 3) return;
  aiTimer = 0;
  const float h = winSize.height;
  if (dy > h)
    maxVelocity = drawSpeed(min1, max1);
  else if (dy >= -h / 2)
    maxVelocity = drawSpeed(min2, max2);
  else
    maxVelocity = drawSpeed(min3, max3);
}
