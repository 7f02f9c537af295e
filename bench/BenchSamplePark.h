#pragma once
// The set-up the attractions' benchmarks share: the headless view, the sample park as the
// asset root, a recording host, fresh sound and progress, and one scene built by its own
// factory and running on its own (entered), frames stepped at 60 a second.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/BenchView.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "tests/support/RecordingHost.h"

namespace bench {

inline void steps(int frames) { engine::Director::getInstance()->stepFrames(frames, 1.0f / 60.0f); }

class SamplePark {
 public:
  // The scene `create(data)` makes, shown and entered; null (the benchmark skipped with its
  // reason) without GL or when the scene cannot be made.
  template <class Scene>
  Scene* show(benchmark::State& state, engine::Node* (*create)(void*), void* data = nullptr) {
    if (!setUpView()) {
      state.SkipWithError("no headless GL");
      return nullptr;
    }
    engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_SOURCE_DIR) + "/assets/", true);
    _host = testing_support::RecordingHost::install();
    ZKUtils::start();
    Common::sound.resetForTests();
    GameManager::destroyInstance();
    auto* scene = dynamic_cast<Scene*>(create(data));
    if (!scene) {
      state.SkipWithError("no scene");
      return nullptr;
    }
    engine::Scene* holder = engine::Scene::create();
    holder->addChild(scene);
    engine::Director::getInstance()->replaceScene(holder);
    steps(2);
    return scene;
  }

 private:
  std::shared_ptr<testing_support::RecordingHost> _host;
};

}  // namespace bench
