#pragma once
// EnemyCar: a computer kart. It heads along the left road edge found by two ray casts and
// draws a new top speed every 3 s from one of three ranges, by how far it is from the
// player's kart.
#include "minigames/adventures/kart/CarSprite.h"

class EnemyCar : public CarSprite {
 public:
  // Null (logged) when the kart picture or its layout is missing.
  static EnemyCar* create(const std::string& name, int npcId, b2World* world);
  void updateAngleInfo() override;
  void turnTyre() override {}

  virtual void setRayCastInfo(b2Body* target) { rayTarget = target; }
  // False when a ray has equal end points (skipped: Box2D asserts on it) or nothing was hit.
  virtual bool rayCast();
  virtual void setAccelerateData(const accelerateData& data);
  virtual void runAccelerateAI(float dy, float dt);

  float getAiTimer() const { return aiTimer; }

 protected:
  EnemyCar() = default;

  float aiTimer = 0;
  float min1 = 0, min2 = 0, min3 = 0, max1 = 0, max2 = 0, max3 = 0;
  b2Body* rayTarget = nullptr;
};
