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
#include "tests/game/loading/SceneSwitchFixture.h"
#include "uikit/TQModalDialogEx.h"

namespace roller_test {

class RollerTest : public scene_test::SceneSwitchTest {
 protected:
  void SetUp() override {
    SceneSwitchTest::SetUp();
    engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_SOURCE_DIR) + "/assets/"});
    srand48(11);
    ZKUtils::reseedRandomEngine(11);
    registerStub(25, scene_test::Stub::withoutPreload());  // the hub
  }
  void TearDown() override {
    setDrawing(true);
    SceneSwitchTest::TearDown();
  }

  // A scene built and shown without the loading screen, its entering handled.
  template <class Scene>
  Scene* show(int number) {
    engine::Node* node = PLoader::getLoader(number)->getCreateSceneSelector()(nullptr);
    auto* scene = dynamic_cast<Scene*>(node);
    EXPECT_NE(scene, nullptr);
    if (!scene) return nullptr;
    engine::Scene* holder = engine::Scene::create();
    holder->addChild(scene);
    engine::Director::getInstance()->replaceScene(holder);
    stepFrames(2);
    return scene;
  }

  void setDrawing(bool on) {
    engine::Director* director = engine::Director::getInstance();
    if (!on && director->getRenderer()) {
      _renderer = director->getRenderer();
      director->setRenderer(nullptr);
    } else if (on && _renderer) {
      director->setRenderer(_renderer);
      _renderer = nullptr;
    }
  }

  void shot(const std::string& name) {
    const bool drawing = _renderer == nullptr;
    setDrawing(true);
    stepFrames(1);
    const std::filesystem::path folder = std::filesystem::current_path() / "test-artifacts" / "roller_coaster";
    std::filesystem::create_directories(folder);
    if (engine::Image* image = engine::utils::captureNode(runningScene())) image->saveToFile((folder / name).string());
    setDrawing(drawing);
  }

  static engine::Vec2 worldOf(const engine::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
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

 private:
  engine::Renderer* _renderer = nullptr;
};

}  // namespace roller_test
