#pragma once
// The wild-water ride on the sample park: the switch fixture with the real assets, a stand-in
// hub to come back to, seeded chance, drawing that long plays may skip, and a player that turns
// the crank with one finger and presses the speed-up button a given number of times.
#include <cmath>
#include <string>

#include "engine/nodes/ProgressTimer.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKButton.h"
#include "game/GameManager.h"
#include "game/Loading.h"
#include "game/result/P034.h"
#include "minigames/adventures/wild_water/P015.h"
#include "tests/minigames/MinigameFixture.h"
#include "tests/support/LogCapture.h"

namespace wild_water_test {

class WildWaterTest : public minigame_test::SampleParkTest {
 protected:
  testing_support::LogCapture logs;

  WildWaterTest() : SampleParkTest("wild_water", 7) {}
  void SetUp() override {
    SampleParkTest::SetUp();
    registerHubStandIn();
  }
  void TearDown() override {
    if (HasFailure())
      for (const auto& line : logs.lines()) std::fprintf(stderr, "log: %s\n", line.message.c_str());
    SampleParkTest::TearDown();
  }

  // The ride entered as the hub enters it, for the visitor of `model`.
  P015* open(int model) {
    GameManager::getInstance()->currentPlayInfo.modelNo = model;
    if (!Loading::gotoScene(23, nullptr)) return nullptr;
    P015* scene = nullptr;
    stepWithPreloaderUntil([&] { return (scene = shown<P015>()) && !Loading::s_isLoading; });
    return scene;
  }

  // Taps boat icon `n` once the board has come down; true when the boat has arrived (state 1).
  bool chooseBoat(P015* scene, int n) {
    engine::Node* icon = scene->sceneJson->getSubNode(n < 10 ? "cargo0" + std::to_string(n) : "cargo");
    if (!stepUntil([&] { return icon->getNumberOfRunningActions() == 0 && worldOf(icon).y < 700; }, 300)) return false;
    stepFrames(100);  // the list has glided to its place
    tap(worldOf(icon));
    return stepUntil([&] { return scene->getState() == P015::kLift; }, 400);
  }

  // The winch panel has swung in.
  bool panelIn(P015* scene) {
    return stepUntil([&] {
      engine::Node* panel = scene->getWinchPanel();
      return std::fabs(panel->getRotation() + 90) < 0.01f && panel->getNumberOfRunningActions() == 0;
    }, 1200);
  }

  // Holds the crank and circles it clockwise by `degreesPerFrame` until the boat is at the top
  // (or `maxFrames` pass); the finger lets go at the end.
  bool crankToTop(P015* scene, float degreesPerFrame = 9, int maxFrames = 60 * 60) {
    if (!panelIn(scene)) return false;
    const engine::Vec2 c = worldOf(scene->getCrank());
    const float r = 80;
    // The finger starts on the crank's handle (straight up on screen while the panel stands at
    // -90 degrees); turns count from below the centre on (the last accepted angle is 0).
    float angle = 1.5f;
    auto at = [&](float a) { return c + engine::Vec2(std::cos(a), std::sin(a)) * r; };
    press(1, at(angle));
    stepFrames(1);
    if (!scene->isCrankHeld()) return false;
    for (int frame = 0; frame < maxFrames && scene->getState() == P015::kLift; ++frame) {
      angle -= degreesPerFrame / 57.29578f;
      if (angle < -3.14159265f) angle += 2 * 3.14159265f;
      move(1, at(angle));
      stepFrames(1);
    }
    release(1, at(angle));
    stepFrames(1);
    return scene->getState() == P015::kTop;
  }

  // Waits for the speed-up button to swing in, then presses it `presses` times, one every
  // `gap` frames; then plays on to the result dialog (null when none came in time).
  P034* launchAndRide(P015* scene, int presses, int gap = 6, int maxFrames = 60 * 90) {
    if (!panelIn(scene) || !scene->getSpeedUpButton()->isVisible()) return nullptr;
    const engine::Vec2 button = worldOf(scene->getSpeedUpButton());
    for (int i = 0; i < presses; ++i) {
      press(1, button);
      stepFrames(1);
      release(1, button);
      stepFrames(gap - 1);
    }
    for (int frame = 0; frame < maxFrames; ++frame) {
      if (P034* result = resultOver(scene)) return result;
      stepFrames(1);
    }
    return nullptr;
  }

  bool noMissingFile() const {
    for (const auto& line : logs.lines())
      if (line.message.find("not found") != std::string::npos || line.message.find("could not") != std::string::npos ||
          line.message.find("lacks") != std::string::npos)
        return false;
    return true;
  }
};

}  // namespace wild_water_test
