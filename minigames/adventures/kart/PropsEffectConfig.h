#pragma once
// The kart race's shared records: what a prop does to a kart ("propsData" of the race's
// configuration), a computer kart's three top-speed ranges, and the effect a kart runs (the
// same numbers as the road's obstacle kinds).

// The effect a kart runs; the obstacle kinds share these numbers.
#include <vector>

enum propsType : int {
  kPropsNone = 0,
  kPropsBox = 1,
  kPropsSlope = 2,
  kPropsSpeedUp = 3,
  kPropsMud = 4,
  kPropsBanana = 5,
  kPropsLolly = 6,
  kPropsFinish = 7,
  kPropsBumped = 8,
  kPropsBumpInto = 9,
  kPropsEdge = 10,
  kPropsSlope2 = 11,
  kPropsMud2 = 12,
};

enum carType : int { kCarHero = 1, kCarEnemy = 2 };

struct PropsEffectConfig {
  float useTime1 = 0, useTime2 = 0;
  float acceTime = 0, acceRate = 1;
  float deceTime = 0, deceRate = 1, deceRateBanana = 1;
  float impactRate1 = 1, impactTime1 = 0, impactRate2 = 1, impactTime2 = 0;
  float lollyLinearVelocity = 0, lollyAngluarVelocity = 0;
  float springTime = 0, springScale = 1, spriteDeceRate = 1, spriteAcceRate = 1;
};

struct accelerateData {
  float min1 = 0, min2 = 0, min3 = 0, max1 = 1, max2 = 1, max3 = 1;
};

namespace engine {
class Node;
}
class CarSprite;

// One obstacle or prop on the road. The node is borrowed from its layer.
struct propsInfo {
  std::vector<CarSprite*> hitList;  // karts already hit (and the kart that fired it)
  engine::Node* node = nullptr;
  int type = 0;
  float x = 0, y = 0;
  float fx = 0;
  bool hero = false;
};

// One hit waiting to take effect this frame.
struct obstacleImpactInfo {
  CarSprite* car = nullptr;
  propsInfo info;
  bool handled = false;
};
