#pragma once
// The ticket booth on the sample park: the real layouts, skeletons and sounds, the scene
// registry and the loading screen on the virtual clock, a recording host, and a hub stand-in
// under 25 to come back to. Touches go to the world positions of the layout's nodes.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/UserDefault.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostChannel.h"
#include "engine/render/CaptureNode.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "framework/touch/ZKBase.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/Loading.h"
#include "game/PLoader.h"
#include "tests/support/AppFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingHost.h"
#include "uikit/TQToolbar.h"

namespace booth_test {

// What the hub is for these tests: a plain layer under 25.
class HubStandIn : public engine::Layer {
 public:
  static engine::Node* create(void*) {
    auto* hub = new HubStandIn();
    hub->init();
    hub->autorelease();
    return hub;
  }
};

class BoothTest : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_SOURCE_DIR) + "/assets/"});
    ZKUtils::resetHostBridgeForTests();
    ZKUtils::resetSoundChannelForTests();
    ZKUtils::resetClickDebounce();
    host = testing_support::RecordingHost::install();
    ZKUtils::start();
    ZKUtils::installSoundHooks();
    Common::sound.resetForTests();
    TQToolbar::resetForTests();
    Loading::resetForTests();
    GameManager::destroyInstance();
    auto& map = PLoader::s_loaderMap();
    auto it = map.find(25);
    _savedHub = it == map.end() ? nullptr : it->second;
    map[25] = &_hubEntry;
  }
  void TearDown() override {
    auto& map = PLoader::s_loaderMap();
    if (_savedHub) map[25] = _savedHub;
    else map.erase(25);
    ZKLayerJsonPreload::getInstance()->waitForWorkersIdle();
    ZKLayerJsonPreload::getInstance()->resetForTests();
    Loading::resetForTests();
    TQToolbar::resetForTests();
    GameManager::destroyInstance();
    Common::sound.resetForTests();
    ZKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    AppFixture::TearDown();
    ZKUtils::resetHostBridgeForTests();
    ZKUtils::resetSoundChannelForTests();
    engine::HostChannel::destroyInstance();
    engine::FileUtils::getInstance()->setSearchPaths({});
  }

  engine::UserDefault* store() const { return engine::UserDefault::getInstance(); }

  // Frames until `done` holds, letting the preloader's workers finish what is queued first.
  bool stepUntil(const std::function<bool()>& done, int maxFrames = 1800) {
    for (int i = 0; i < maxFrames; ++i) {
      ZKLayerJsonPreload::getInstance()->waitForWorkersIdle();
      stepFrames(1);
      if (done()) return true;
    }
    return false;
  }
  void stepSeconds(float seconds) { stepFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  // The first child of the running scene of type T, once no fade runs.
  template <class T>
  T* shown() const {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* s = director->getRunningScene();
    if (!s || director->isTransitionRunning()) return nullptr;
    for (engine::Node* child : s->getChildren())
      if (auto* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
  }
  // Switches to `number` the way the hub does and runs until that scene is shown.
  template <class T>
  T* enter(int number, void* data = nullptr) {
    EXPECT_NE(Loading::gotoScene(number, data), nullptr);
    T* scene = nullptr;
    stepUntil([&] { return (scene = shown<T>()) != nullptr && !Loading::s_isLoading; });
    stepFrames(1);
    return scene;
  }

  static engine::Vec2 world(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
  }
  static engine::Vec2 centre(engine::Node* node) {
    ZKBase* base = ZKBase::convertToZKBase(node);
    return base ? base->getContentRectInWorld().origin + engine::Vec2(base->getContentRectInWorld().size.width / 2,
                                                                       base->getContentRectInWorld().size.height / 2)
                : world(node);
  }

  // A drag that first pulls sideways by `pull` (a stub or stamp pulled out), lets the pull's
  // actions run, then carries the finger to `to` and lifts it there.
  void pullAndDrop(const engine::Vec2& from, const engine::Vec2& pull, const engine::Vec2& to) {
    press(0, from);
    stepFrames(1);
    for (int i = 1; i <= 4; ++i) {
      move(0, from + pull * (i / 4.0f));
      stepFrames(1);
    }
    stepFrames(12);
    const engine::Vec2 start = from + pull;
    for (int i = 1; i <= 8; ++i) {
      move(0, start + (to - start) * (i / 8.0f));
      stepFrames(1);
    }
    release(0, to);
    stepFrames(1);
  }
  void dragTo(const engine::Vec2& from, const engine::Vec2& to) {
    press(0, from);
    stepFrames(1);
    for (int i = 1; i <= 8; ++i) {
      move(0, from + (to - from) * (i / 8.0f));
      stepFrames(1);
    }
    release(0, to);
    stepFrames(1);
  }

  // Saves the running scene as test-artifacts/ticket_booth/<name>.png in the build tree.
  void screenshot(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::current_path() / "test-artifacts" / "ticket_booth";
    fs::create_directories(folder);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (engine::Image* image = engine::utils::captureNode(scene)) {
      image->saveToFile((folder / (name + ".png")).string());
    }
  }

  std::shared_ptr<testing_support::RecordingHost> host;

 private:
  PLoader* _savedHub = nullptr;
  PLoader _hubEntry{static_cast<GameNumber>(100025), &HubStandIn::create, nullptr};
};

}  // namespace booth_test
