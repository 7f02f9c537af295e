// One frame of the bumper cars in play with a full field: 50 coins and the three cars in the
// arena: the world's step, the scene's update (items, driving, ranking), the visit and the
// drawing commands through the frame loop.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchView.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "minigames/rides/bumper_cars/P003.h"

namespace {

void BM_BumperCarsFrame50Coins(benchmark::State& state) {
  bench::setUpView(true);
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_SOURCE_DIR) + "/assets/"});
  srand48(5);
  ZKUtils::start();
  ZKUtils::installSoundHooks();
  engine::Director* d = engine::Director::getInstance();
  d->startAnimation();
  d->stepFrames(1);  // the new scene becomes the running one
  auto* game = static_cast<P003*>(P003::createSceneNode(nullptr));
  if (!game) {
    state.SkipWithError("the scene cannot be built");
    return;
  }
  d->getRunningScene()->addChild(game);
  game->onCountDownActionFinish();
  for (int i = 0; i < 500 && game->coinBodies.size() < 50; ++i) game->createCoin(engine::Vec2());
  if (game->coinBodies.size() < 50) state.SkipWithError("the field did not fill");
  d->startAnimation();
  for (auto _ : state) {
    game->startTime = ZKUtils::millisecond();
    d->stepFrames(1);
  }
  state.counters["coins"] = static_cast<double>(game->coinBodies.size());
  bench::reportDrawing(state);
}
BENCHMARK(BM_BumperCarsFrame50Coins)->Unit(benchmark::kMillisecond);

}  // namespace
