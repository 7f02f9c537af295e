#pragma once
// The harness that the attractions' tests on the sample park share, so that each attraction's
// fixture adds only its own player: the switch fixture with the real assets as the only search
// path, seeded chance, a stand-in hub, scenes shown directly or entered through the loading
// screen, drawing that long plays may skip, and screenshots under test-artifacts/<attraction>/.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/platform/FileUtils.h"
#include "engine/render/CaptureNode.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/utils/ZKUtils.h"
#include "game/Loading.h"
#include "game/PLoader.h"
#include "game/result/P034.h"
#include "tests/game/loading/SceneSwitchFixture.h"
#include "uikit/TQModalDialogEx.h"

namespace minigame_test {

class SampleParkTest : public scene_test::SceneSwitchTest {
 protected:
  // `attraction` names the screenshots' folder; `seed` makes each run draw the same chances.
  SampleParkTest(std::string attraction, uint32_t seed) : _attraction(std::move(attraction)), _seed(seed) {}

  void SetUp() override {
    SceneSwitchTest::SetUp();
    engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_SOURCE_DIR) + "/assets/"});
    srand48(_seed);
    ZKUtils::reseedRandomEngine(_seed);
  }
  void TearDown() override {
    setDrawing(true);
    SceneSwitchTest::TearDown();
  }

  // A plain stand-in under the hub's number, for the games that go back to it.
  void registerHubStandIn() { registerStub(25, scene_test::Stub::withoutPreload()); }

  // A scene built by its registry entry and shown without the loading screen, its entering handled.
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
  // The scene through the loading screen, as the hub opens it (no scene data).
  template <class Scene>
  Scene* enter(int number) {
    EXPECT_NE(Loading::gotoScene(number, nullptr), nullptr);
    Scene* scene = nullptr;
    EXPECT_TRUE(stepWithPreloaderUntil([&] { return (scene = shown<Scene>()) && !Loading::s_isLoading; }));
    return scene;
  }

  static engine::Vec2 worldOf(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
  }

  // The result dialog over the scene, once it is open.
  P034* resultOver(engine::Node* scene) {
    for (engine::Node* child : scene->getChildren())
      if (auto* dialog = dynamic_cast<TQModalDialogEx*>(child)) return dynamic_cast<P034*>(dialog->getContentNode());
    return nullptr;
  }

  // Long plays skip the drawing of their frames (screenshots draw one).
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
  // The running scene, drawn one frame, as test-artifacts/<attraction>/<name> in the build tree.
  void shot(const std::string& name) {
    const bool drawing = _renderer == nullptr;
    setDrawing(true);
    stepFrames(1);
    const std::filesystem::path folder = std::filesystem::current_path() / "test-artifacts" / _attraction;
    std::filesystem::create_directories(folder);
    if (engine::Image* image = engine::utils::captureNode(runningScene())) image->saveToFile((folder / name).string());
    setDrawing(drawing);
  }

 private:
  std::string _attraction;
  uint32_t _seed;
  engine::Renderer* _renderer = nullptr;
};

}  // namespace minigame_test
