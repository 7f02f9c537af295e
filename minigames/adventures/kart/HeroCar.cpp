/*
 * Builds the player's kart, tilts its tyres to match the steering and turns named driving events
 * into starts and stops of shared sounds. restartSound ties the engine events together:
 * dece_normal sets it, while acce_normal needs it and clears it.
 */
#include "minigames/adventures/kart/HeroCar.h"

#include "game/Common.h"

HeroCar* HeroCar::create(const std::string& name, int npcId, b2World* world) {
  auto* car = new HeroCar();
  if (!car->init(name, npcId, world)) {
    delete car;
    return nullptr;
  }
  car->setCarType(kCarHero);
  car->autorelease();
  return car;
}

void HeroCar::turnTyre() {
  if (!carNode) return;
  // Body angles grow anticlockwise but node rotations clockwise, hence the opposite sign: a left
  // turn at velocity 1 gives the tyres -14 degrees.
  const float r = angleVelocity > 0 ? -14.0f : angleVelocity < 0 ? 14.0f : 0.0f;
  for (engine::Node* child : carNode->getChildren())
    if (child->getName().find("tyre") != std::string::npos) child->setRotation(r);
}

void HeroCar::playSound(const std::string& event) {
  auto& sound = Common::sound;
  if (event == "acce_normal") {
    if (!restartSound) return;
    restartSound = false;
    for (const char* key : {"P012:sfx_17", "P012:sfx_03", "P012:sfx_02", "P012:sfx_01"}) sound.stop(key);
    // Drops a handover still waiting from an earlier start, so that sfx_01 cannot cut in before
    // the new two seconds are over.
    unschedule("acce_normal");
    sound.play("P012:sfx_02");
    scheduleOnce(
        [](float) {
          Common::sound.play("P012:sfx_01");
          Common::sound.stop("P012:sfx_02");
        },
        2.0f, "acce_normal");
  } else if (event == "dece_normal") {
    restartSound = true;
    sound.play("P012:sfx_03");
    for (const char* key : {"P012:sfx_02", "P012:sfx_01", "P012:sfx_17"}) sound.stop(key);
  } else if (event == "impact_road") {
    sound.stop("P012:sfx_17");
    sound.play("P012:sfx_07");
  } else if (event == "impact_car") {
    sound.stop("P012:sfx_17");
    sound.play("P012:sfx_06");
  } else if (event == "dece_banana") {
    for (const char* key : {"P012:sfx_17", "P012:sfx_02", "P012:sfx_01"}) sound.stop(key);
    sound.play("P012:sfx_03");
    sound.play("P012:sfx_13");
  } else if (event == "impact_spring") {
    sound.play("P012:sfx_10");
  } else if (event == "acce_spring" || event == "acce_props") {
    sound.play("P012:sfx_17");
  } else if (event == "impact_box") {
    sound.play("P012:sfx_08");
  }
}
