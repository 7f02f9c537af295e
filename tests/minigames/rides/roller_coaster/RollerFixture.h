#pragma once
// The roller coaster on the sample park: the switch fixture with the real assets, a stand-in hub
// to come back to, seeded chance, drawing that long plays may skip, and a ride player that holds
// the screen by a rule of the head's pitch.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/render/CaptureNode.h"
#include "engine/render/Image.h"
#include "framework/nodes/ZKLayer.h"
#include "game/GameManager.h"
#include "game/result/P034.h"
#include "minigames/rides/roller_coaster/P002.h"
#include "minigames/rides/roller_coaster/P00201.h"
#include "tests/minigames/MinigameFixture.h"
#include "uikit/TQModalDialogEx.h"

namespace roller_test {

class RollerTest : public minigame_test::SampleParkTest {
 protected:
  RollerTest() : SampleParkTest("roller_coaster", 11) {}

  void SetUp() override {
    SampleParkTest::SetUp();
    registerHubStandIn();
  }

  static P034* resultOver(engine::Node* scene) {
    for (engine::Node* child : scene->getChildren())
      if (auto* dialog = dynamic_cast<TQModalDialogEx*>(child)) {
        if (auto* result = dynamic_cast<P034*>(dialog->getContentNode())) return result;
      }
    return nullptr;
  }

  // A point of the screen on the car layer, clear of the overlays' buttons.
  static engine::Vec2 screenPoint() { return engine::Vec2(680, 300); }

  // Plays the ride to its result dialog, holding while `hold(pitch)` says so once the clock
  // runs; null when no result came within `maxSeconds`.
  P034* ride(P00201* scene, const std::function<bool(float)>& hold, const std::string& shots = "",
             int maxSeconds = 240) {
    bool pressed = false, runShot = false;
    for (int frame = 0; frame < 60 * maxSeconds; ++frame) {
      if (scene->isRunning() && !scene->isGameFinished()) {
        const bool want = hold(scene->getPitch());
        if (want && !pressed) press(1, screenPoint());
        if (!want && pressed) release(1, screenPoint());
        pressed = want;
        if (!shots.empty() && !runShot && frame % 60 == 0 && scene->getSpeed() > 15) {
          runShot = true;
          shot(shots + "_05_ride_fast.png");
        }
      } else if (pressed) {
        release(1, screenPoint());
        pressed = false;
      }
      stepFrames(1);
      if (scene->isHolding()) ++heldFrames;
      maxSpeed = std::max(maxSpeed, scene->getSpeed());
      if (P034* result = resultOver(scene)) return result;
    }
    return nullptr;
  }

 public:
  int heldFrames = 0;
  float maxSpeed = 0;
};

}  // namespace roller_test
