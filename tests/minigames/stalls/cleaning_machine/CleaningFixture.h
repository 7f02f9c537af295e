#pragma once
// The cleaning machine on the real sample park: the app fixture with the park's assets first
// in the search path, the host bridge on a recording host, the sound channel, a fresh game
// state, and a plain stand-in hub under 25 when no hub is linked in (the road ends there).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/UserDefault.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostChannel.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "framework/touch/ZKBase.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/Loading.h"
#include "game/PBase.h"
#include "game/PLoader.h"
#include "game/result/P034.h"
#include "tests/support/AppFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingHost.h"
#include "uikit/TQModalDialogEx.h"

namespace cleaning_test {

// The hub the road returns to, when the program's own is not linked into these tests.
class HubStandIn : public PBase {
 public:
  static engine::Node* create(void* data) { return PBase::createInitialised<HubStandIn>(data); }
  GameNumber getGameNumber() override { return kGameNumberP031; }
};

class CleaningTest : public testing_support::AppFixture {
 public:
  // A half-size frame under the game's design resolution: the same game, a quarter of the
  // pixels for the software rasteriser to fill on each of the road's many frames.
  CleaningTest() : AppFixture(engine::Size(682, 384)) {}

  // What the player (CleaningDriver.h) uses.
  void fingerDown(const engine::Vec2& p) { press(0, p); }
  void fingerUp(const engine::Vec2& p) { release(0, p); }
  void oneFrame() { stepFrames(1); }
  static engine::Vec2 worldOf(const engine::Node* node) { return world(node); }

 protected:
  void SetUp() override {
    AppFixture::SetUp();
    setDesignResolution(1363, 768, engine::ResolutionPolicy::FIXED_HEIGHT);
    _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
    engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_SOURCE_DIR) + "/assets/", true);
    ZKUtils::resetHostBridgeForTests();
    ZKUtils::resetSoundChannelForTests();
    ZKUtils::resetClickDebounce();
    host = testing_support::RecordingHost::install();
    ZKUtils::start();
    ZKUtils::installSoundHooks();
    Common::sound.resetForTests();
    Loading::resetForTests();
    GameManager::destroyInstance();
    srand48(5);
    ZKUtils::reseedRandomEngine(5);
    if (!PLoader::getLoader(kGameNumberP031)) hub = std::make_unique<PLoader>(kGameNumberP031, &HubStandIn::create, nullptr);
  }
  void TearDown() override {
    setDrawing(true);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    stepFrames(2);
    hub.reset();
    ZKLayerJsonPreload::getInstance()->waitForWorkersIdle();
    ZKLayerJsonPreload::getInstance()->resetForTests();
    Loading::resetForTests();
    GameManager::destroyInstance();
    Common::sound.resetForTests();
    ZKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    AppFixture::TearDown();
    ZKUtils::resetHostBridgeForTests();
    ZKUtils::resetSoundChannelForTests();
    engine::HostChannel::destroyInstance();
    engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
  }

  // A scene made by its registered create function, shown without a fade.
  template <class Scene>
  Scene* show(int number, void* data = nullptr) {
    auto* scene = dynamic_cast<Scene*>(PLoader::getLoader(number)->getCreateSceneSelector()(data));
    EXPECT_NE(scene, nullptr);
    if (!scene) return nullptr;
    engine::Scene* running = engine::Scene::create();
    running->addChild(scene);
    engine::Director::getInstance()->replaceScene(running);
    stepFrames(2);
    return scene;
  }

  // The running scene's layer of type T once the switch to it has ended.
  template <class T>
  T* running() const {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || Loading::s_isLoading) return nullptr;
    for (engine::Node* child : scene->getChildren())
      if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
  }
  template <class T>
  T* until(int maxFrames = 1200) {
    T* found = nullptr;
    stepUntil([&] { return (found = running<T>()) != nullptr; }, maxFrames);
    return found;
  }
  // Frames until `done` holds, letting the preloader's workers (real threads) finish what is
  // queued first: the virtual clock runs far ahead of them.
  bool stepUntil(const std::function<bool()>& done, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      ZKLayerJsonPreload::getInstance()->waitForWorkersIdle();
      engine::TextureCache::getInstance()->waitForAsyncIdle();
      stepFrames(1);
    }
    return done();
  }
  static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
  void stepSeconds(float seconds) { stepFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  static engine::Vec2 world(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
  }

  // The result dialog over `scene`, once it is there.
  P034* resultOver(engine::Node* scene) {
    P034* result = nullptr;
    stepUntil([&] {
      for (engine::Node* child : scene->getChildren())
        if (auto* dialog = dynamic_cast<TQModalDialogEx*>(child)) result = dynamic_cast<P034*>(dialog->getContentNode());
      return result != nullptr;
    });
    return result;
  }

  // Long plays skip the drawing of their frames (the screenshots draw one).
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

  // The running scene as "test-artifacts/cleaning_machine/<name>.png" in the build tree.
  void screenshot(const std::string& name) {
    const bool drawing = _renderer == nullptr;
    setDrawing(true);
    stepFrames(1);
    std::filesystem::create_directories("test-artifacts/cleaning_machine");
    if (ZKUtils::captureScreen(engine::Director::getInstance()->getRunningScene(), false))
      ZKUtils::saveLastScreenShot("test-artifacts/cleaning_machine/" + name + ".png", false, true);
    setDrawing(drawing);
  }

  std::shared_ptr<testing_support::RecordingHost> host;
  std::unique_ptr<PLoader> hub;

 private:
  std::vector<std::string> _searchPaths;
  engine::Renderer* _renderer = nullptr;
};

}  // namespace cleaning_test
