#pragma once
// HeroCar: the player's kart, the only one that plays engine and effect sounds; its tyres
// turn with the steering.
#include "minigames/adventures/kart/CarSprite.h"

class HeroCar : public CarSprite {
 public:
  // Null (logged) when the kart picture or its layout is missing.
  static HeroCar* create(const std::string& name, int npcId, b2World* world);
  void turnTyre() override;
  void playSound(const std::string& event) override;
  bool isSoundRestartPending() const { return restartSound; }

 protected:
  HeroCar() = default;
};
