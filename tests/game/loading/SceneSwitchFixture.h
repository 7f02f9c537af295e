#pragma once
// Scene switches on the virtual clock: the app fixture with the test assets as resource
// root, a fresh store, the host bridge on a recording host, the sound channel, and stand-in
// scenes put into the scene registry under any game number for the length of a test (the
// numbers' own entries, if any, come back afterwards).
//
// A stand-in's preload function posts the preloader's start events itself, and the test
// posts the completions when it wants them, so the timing of a preload is the test's.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/UserDefault.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostChannel.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "framework/touch/ZKBase.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/Loading.h"
#include "game/PLoader.h"
#include "tests/support/AppFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingHost.h"
#include "uikit/TQToolbar.h"

namespace scene_test {

inline const char* const kStartEvent = "AsyncPreloadStartNotification";
inline const char* const kCompleteEvent = "AsyncPreloadCompleteNotification";

// A plain layer standing in for a scene; it notes when its entering fade has finished.
class StubScene : public engine::Layer {
 public:
  static StubScene* create(int number, void* data, std::function<void(StubScene*)> onShown) {
    auto* s = new StubScene();
    s->init();
    s->number = number;
    s->data = data;
    s->onShown = std::move(onShown);
    s->autorelease();
    return s;
  }
  void onEnterTransitionDidFinish() override {
    engine::Layer::onEnterTransitionDidFinish();
    if (onShown) onShown(this);
  }
  int number = 0;
  void* data = nullptr;
  std::function<void(StubScene*)> onShown;
};

// What a stand-in does when the loading screen calls it.
struct Stub {
  // Requests its preload function starts (one start event each); -1: no preload function.
  int requests = 1;
  // Completions posted from inside the preload call, right after the starts.
  int completeInside = 0;
  // The create function; empty: a StubScene that records itself.
  std::function<engine::Node*(void*)> create;
  // Layouts the preload function hands to the real preloader (instead of posting events).
  std::vector<std::string> layouts;

  static Stub preloading(int requests, int completeInside = 0) {
    Stub s;
    s.requests = requests;
    s.completeInside = completeInside;
    return s;
  }
  static Stub withoutPreload() { return preloading(-1); }
  static Stub preloadingLayouts(std::vector<std::string> files) {
    Stub s = preloading(0);
    s.layouts = std::move(files);
    return s;
  }
  Stub& creating(std::function<engine::Node*(void*)> f) {
    create = std::move(f);
    return *this;
  }
};

class SceneSwitchTest : public testing_support::AppFixture {
 public:
  explicit SceneSwitchTest(engine::Size frame = engine::Size(1363, 768)) : AppFixture(frame) {}

  struct Created {
    int number;
    void* data;
    int64_t ms;  // since the test began
  };

 protected:
  void SetUp() override {
    AppFixture::SetUp();
    s_current = this;
    engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_TEST_ASSETS) + "/game/scenes/"});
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
    t0 = ZKUtils::millisecond();
  }

  void TearDown() override {
    for (auto& [number, previous] : _saved) {
      if (previous) PLoader::s_loaderMap()[number] = previous;
      else PLoader::s_loaderMap().erase(number);
    }
    _saved.clear();
    _entries.clear();
    if (_usedPreloader) {
      ZKLayerJsonPreload::getInstance()->waitForWorkersIdle();
      ZKLayerJsonPreload::getInstance()->resetForTests();
    }
    Loading::resetForTests();
    TQToolbar::resetForTests();
    GameManager::destroyInstance();
    Common::sound.resetForTests();
    AppFixture::TearDown();
    ZKUtils::resetHostBridgeForTests();
    ZKUtils::resetSoundChannelForTests();
    engine::HostChannel::destroyInstance();
    engine::FileUtils::getInstance()->setSearchPaths({});
    s_current = nullptr;
  }

  // Puts a stand-in under `number` for this test.
  void registerStub(int number, Stub stub = Stub()) {
    auto& map = PLoader::s_loaderMap();
    if (!_saved.count(number)) {
      auto it = map.find(number);
      _saved[number] = it == map.end() ? nullptr : it->second;
    }
    _stubs[number] = std::move(stub);
    // Entries are made under a number of their own (never a game's) and then lent to `number`.
    auto entry = std::make_unique<PLoader>(static_cast<GameNumber>(100000 + number), &createStub,
                                           _stubs[number].requests >= 0 ? &preloadStub : nullptr);
    map[number] = entry.get();
    _entries.push_back(std::move(entry));
  }
  // Takes `number` out of the registry for this test.
  void unregister(int number) {
    auto& map = PLoader::s_loaderMap();
    if (!_saved.count(number)) {
      auto it = map.find(number);
      _saved[number] = it == map.end() ? nullptr : it->second;
    }
    map.erase(number);
  }

  // The preloader's events, as it posts them.
  static void postStart() { engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kStartEvent); }
  static void postComplete() {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kCompleteEvent);
  }

  int64_t now() const { return ZKUtils::millisecond() - t0; }
  // Frames of 1/60 s until `done` holds (checked after each frame) or `maxFrames` ran; true when it held.
  // The same, letting the preloader's workers finish what is queued before each frame, so
  // that a background preload takes the same frames on every run.
  bool stepWithPreloaderUntil(const std::function<bool()>& done, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames; ++i) {
      ZKLayerJsonPreload::getInstance()->waitForWorkersIdle();
      stepFrames(1);
      if (done()) return true;
    }
    return false;
  }
  bool stepUntil(const std::function<bool()>& done, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames; ++i) {
      stepFrames(1);
      if (done()) return true;
    }
    return false;
  }
  void stepSeconds(float seconds) { stepFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  engine::Scene* runningScene() const { return engine::Director::getInstance()->getRunningScene(); }
  bool inTransition() const { return engine::Director::getInstance()->isTransitionRunning(); }
  // The first child of the running scene of type T (after a fade: the shown one).
  template <class T>
  T* shown() const {
    engine::Scene* s = runningScene();
    if (!s || inTransition()) return nullptr;
    for (engine::Node* child : s->getChildren())
      if (auto* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
  }
  // Runs frames until the fade into the loading screen has finished and returns its layer.
  Loading* untilLoadingShown() {
    Loading* layer = nullptr;
    stepUntil([&] {
      layer = shown<Loading>();
      return layer && layer->getLoadStart() != 0;
    });
    return layer;
  }

  static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

  std::shared_ptr<testing_support::RecordingHost> host;
  int64_t t0 = 0;
  std::vector<Created> created;
  std::vector<std::pair<int, int64_t>> shownAt;  // stand-in number, ms its entering fade finished
  std::vector<int64_t> preloadCalls;             // ms of each preload call

 private:
  static engine::Node* createStub(void* data);
  static void preloadStub();

  inline static SceneSwitchTest* s_current = nullptr;
  // The number the loading screen is building, found from its running layer.
  static int currentTarget() {
    engine::Scene* s = engine::Director::getInstance()->getRunningScene();
    if (auto* t = dynamic_cast<engine::TransitionScene*>(s)) s = t->getInScene();
    if (!s) return 0;
    for (engine::Node* child : s->getChildren())
      if (auto* loading = dynamic_cast<Loading*>(child)) return loading->getTarget();
    return 0;
  }

  bool _usedPreloader = false;
  std::map<int, Stub> _stubs;
  std::map<int, PLoader*> _saved;
  std::vector<std::unique_ptr<PLoader>> _entries;
};

inline engine::Node* SceneSwitchTest::createStub(void* data) {
  SceneSwitchTest* t = s_current;
  const int number = currentTarget();
  t->created.push_back({number, data, t->now()});
  Stub& stub = t->_stubs[number];
  if (stub.create) return stub.create(data);
  return StubScene::create(number, data, [t](StubScene* s) { t->shownAt.push_back({s->number, t->now()}); });
}

inline void SceneSwitchTest::preloadStub() {
  SceneSwitchTest* t = s_current;
  t->preloadCalls.push_back(t->now());
  Stub& stub = t->_stubs[currentTarget()];
  for (int i = 0; i < stub.requests; ++i) postStart();
  for (int i = 0; i < stub.completeInside; ++i) postComplete();
  for (const std::string& file : stub.layouts) {
    t->_usedPreloader = true;
    ZKLayerJsonPreload::getInstance()->asyncPreload(file, nullptr, nullptr);
  }
}

}  // namespace scene_test
