// One frame of the roller coaster's ride in play on the sample park's track: the world step,
// the scene's update (nodes, wheels, riders, camera, parallax, markers), and the frame's
// visit with its commands, with and without the software renderer's drawing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchView.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/utils/ZKUtils.h"
#include "game/PLoader.h"
#include "minigames/rides/roller_coaster/P00201.h"

namespace {

P00201* openRide() {
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_SOURCE_DIR) + "/assets/"});
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_roller_coaster";
  std::filesystem::create_directories(folder);
  engine::FileUtils::getInstance()->setWritablePath(folder.string() + "/");
  ZKUtils::start();
  srand48(3);
  auto* ride = dynamic_cast<P00201*>(P00201::createSceneNode(nullptr));
  if (!ride) return nullptr;
  engine::Scene* holder = engine::Scene::create();
  holder->addChild(ride);
  engine::Director::getInstance()->replaceScene(holder);
  engine::Director::getInstance()->stepFrames(2);
  // Past the count-down, into the ride proper.
  for (int i = 0; i < 60 * 30 && !ride->isRunning(); ++i) engine::Director::getInstance()->stepFrames(1);
  return ride;
}

void frames(benchmark::State& state, bool draw) {
  if (!bench::setUpView(true)) {
    state.SkipWithError("no view");
    return;
  }
  engine::Director::getInstance()->startAnimation();
  P00201* ride = openRide();
  if (!ride) {
    state.SkipWithError("the ride could not be built");
    return;
  }
  ride->retain();
  engine::Director* d = engine::Director::getInstance();
  engine::Renderer* renderer = d->getRenderer();
  if (!draw) d->setRenderer(nullptr);
  state.counters["running"] = ride->isRunning() ? 1 : 0;
  state.counters["track_points"] = static_cast<double>(ride->getTrack()->getPoints().size());
  // 600 frames stay well inside the ride (10 s of a ride of over 30 s).
  for (auto _ : state) d->stepFrames(1);
  if (!draw) d->setRenderer(renderer);
  bench::reportDrawing(state);
  ride->release();
}

void BM_RollerCoasterFrame(benchmark::State& state) { frames(state, true); }
void BM_RollerCoasterFrameNoDrawing(benchmark::State& state) { frames(state, false); }

}  // namespace

BENCHMARK(BM_RollerCoasterFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_RollerCoasterFrameNoDrawing)->Unit(benchmark::kMicrosecond)->Iterations(600);
