// One frame of the toy train in play on the larger sample map: the train with all four cars
// running at full speed, the per-frame checks, visit and command building (no rasterisation).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchView.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "framework/utils/ZKUtils.h"
#include "game/PLoader.h"
#include "minigames/stalls/toy_train/P009.h"

namespace {

void BM_ToyTrainFrame(benchmark::State& state) {
  bench::setUpView(true);
  engine::Director::getInstance()->mainLoop();  // the first scene becomes the running one
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_SOURCE_DIR) + "/assets/"});
  ZKUtils::reseedRandomEngine(7);
  P009::setForcedVariant(1);
  auto* train = dynamic_cast<P009*>(PLoader::getLoader(14)->getCreateSceneSelector()(nullptr));
  if (!train) {
    state.SkipWithError("the toy train could not be built");
    return;
  }
  train->retain();
  engine::Director* director = engine::Director::getInstance();
  director->getRunningScene()->addChild(train);
  for (int i = 0; i < 240; ++i) director->mainLoop();  // drive-in and intro voices
  train->onCountDownActionFinish();
  train->turnSpeedHandleOn(true);
  for (int i = 0; i < 120; ++i) director->mainLoop();
  engine::Renderer* renderer = director->getRenderer();
  for (auto _ : state) {
    train->update(1.0f / 60.0f);
    if (renderer) {
      train->visit(renderer, engine::Mat4::IDENTITY, 0);
      renderer->clean();
    } else {
      static_cast<engine::Node*>(train)->visit();
    }
  }
  state.counters["speed"] = train->getSpeed();
  train->removeFromParent();
  train->release();
  P009::setForcedVariant(0);
}
BENCHMARK(BM_ToyTrainFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
