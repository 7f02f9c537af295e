#pragma once
// targetConfig: the user object of every shooting-gallery target sprite (and of the cuckoo
// bird): what kind it is, its score and where it stands in its life: shown, hit, gone. A
// target takes a hit only while shown, not gone and not hit. Main thread only.
#include "engine/base/Ref.h"

// The target kinds; 1 and 10 are configuration rows without a target.
enum P006GoodType : int {
  kP006GoodNone = 1,
  kP006GoodCrow = 2,
  kP006GoodStick = 3,
  kP006GoodVulture = 4,
  kP006GoodPendulum = 5,
  kP006GoodMouse = 6,
  kP006GoodRabbit = 7,
  kP006GoodHorse = 8,
  kP006GoodCar = 9,
  kP006GoodSpare = 10,
  kP006GoodSwitch1 = 11,
  kP006GoodSwitch2 = 12,
  kP006GoodRooster = 13,
};

class targetConfig : public engine::Ref {
 public:
  // Autoreleased.
  static targetConfig* create(int id, P006GoodType kind, int score);

  bool canBeHit() const { return shown && !gone && !hit; }

  int id = 0;
  bool hit = false;
  bool shown = false;
  bool gone = false;
  P006GoodType kind = kP006GoodNone;
  bool hitSinceShown = false;
  int score = 0;

 protected:
  targetConfig() = default;
};
