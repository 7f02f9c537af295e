// One frame of the wipeout course on its longest sample course (the cannon course, 18 steps):
// every stick, leaf and bobbing step moving and every pipe on its clock, the scene's update and
// the frame's visit with its commands, with and without the software renderer's drawing.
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
#include "minigames/adventures/wipeout/P014.h"

namespace {

// The scene picks one of three courses at random; the seed is advanced until it picks the
// longest one.
P014* openLongestCourse() {
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_SOURCE_DIR) + "/assets/"});
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_wipeout";
  std::filesystem::create_directories(folder);
  engine::FileUtils::getInstance()->setWritablePath(folder.string() + "/");
  ZKUtils::start();
  for (int seed = 1; seed < 50; ++seed) {
    ZKUtils::reseedRandomEngine(seed);
    srand48(seed);
    auto* course = dynamic_cast<P014*>(PLoader::getLoader(22)->getCreateSceneSelector()(nullptr));
    if (!course) return nullptr;
    if (course->getConfigNumber() != 3) continue;
    engine::Scene* holder = engine::Scene::create();
    holder->addChild(course);
    engine::Director::getInstance()->replaceScene(holder);
    engine::Director::getInstance()->stepFrames(2);
    return course;
  }
  return nullptr;
}

void frames(benchmark::State& state, bool draw) {
  if (!bench::setUpView(true)) {
    state.SkipWithError("no view");
    return;
  }
  engine::Director::getInstance()->startAnimation();
  P014* course = openLongestCourse();
  if (!course) {
    state.SkipWithError("the course could not be built");
    return;
  }
  course->retain();
  engine::Director* d = engine::Director::getInstance();
  engine::Renderer* renderer = d->getRenderer();
  if (!draw) d->setRenderer(nullptr);
  state.counters["steps"] = course->getConfig().stepNum;
  state.counters["sticks"] = static_cast<double>(course->getSticks().size());
  state.counters["leaves"] = static_cast<double>(course->getLeaves().size());
  state.counters["updown"] = static_cast<double>(course->getUpDownSteps().size());
  state.counters["pipes"] = static_cast<double>(course->getPipes().size());
  // The runner waits on the start step: no tap, so every obstacle keeps its own motion.
  for (auto _ : state) d->stepFrames(1);
  if (!draw) d->setRenderer(renderer);
  bench::reportDrawing(state);
  course->release();
}

void BM_WipeoutFrame(benchmark::State& state) { frames(state, true); }
void BM_WipeoutFrameNoDrawing(benchmark::State& state) { frames(state, false); }

}  // namespace

BENCHMARK(BM_WipeoutFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_WipeoutFrameNoDrawing)->Unit(benchmark::kMicrosecond)->Iterations(600);
