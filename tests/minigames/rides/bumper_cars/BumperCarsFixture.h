#pragma once
// The bumper cars on the real sample park: the scene switch fixture with the park's assets as
// the only resource root, a hub stand-in under 25 to come back to, seeded chance, and helpers
// to open the scene directly or the way the hub does.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/CaptureNode.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "framework/utils/ZKUtils.h"
#include "game/PLoader.h"
#include "game/toolkit/physics/PhysicsLoader.h"
#include "minigames/rides/bumper_cars/P003.h"
#include "tests/game/pbase/SceneBaseFixture.h"

namespace bumper_test {

inline const std::string kPark = std::string(PARK_SOURCE_DIR) + "/assets/";

class BumperCarsTest : public scene_test::SceneBaseTest {
 protected:
  void SetUp() override {
    SceneBaseTest::SetUp();
    engine::FileUtils::getInstance()->setSearchPaths({kPark});
    PhysicsLoader::getInstance()->resetForTests();
    srand48(11);
    ZKUtils::reseedRandomEngine(11);
  }
  void TearDown() override {
    ZKLayerJsonPreload::getInstance()->waitForWorkersIdle();
    ZKLayerJsonPreload::getInstance()->resetForTests();
    ZKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    PhysicsLoader::getInstance()->resetForTests();
    SceneBaseTest::TearDown();
  }

  // The scene made by its registry entry and shown at once (no loading screen); null when
  // its create function refused.
  P003* openDirect() {
    PLoader* loader = PLoader::getLoader(5);
    if (!loader) return nullptr;
    auto* game = dynamic_cast<P003*>(loader->getCreateSceneSelector()(nullptr));
    if (!game) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(game);
    engine::Director::getInstance()->replaceScene(scene);
    stepFrames(1);
    return game;
  }
  // Shown and started past the intro: the race runs from here.
  P003* openRacing() {
    P003* game = openDirect();
    if (game) game->onCountDownActionFinish();
    return game;
  }

  // The running scene's picture under the build's test-artifacts/bumper_cars/.
  void screenshot(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::canonical("/proc/self/exe").parent_path().parent_path() / "test-artifacts" / "bumper_cars";
    fs::create_directories(folder);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (engine::Image* image = engine::utils::captureNode(running)) image->saveToFile((folder / name).string());
  }

  static engine::Vec2 worldOf(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
  }
};

}  // namespace bumper_test
