// One frame of the wild-water boat running down the sample park's flume: the world step with the
// boat on its four wheels, the scene's update (spray, camera, parallax tiles, pointer), and the
// visit that builds the draw commands (not drawn). The boat is chosen, winched up and launched
// by touches first, as a child would.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "bench/BenchView.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKButton.h"
#include "framework/utils/ZKUtils.h"
#include "game/GameManager.h"
#include "game/PLoader.h"
#include "minigames/adventures/wild_water/P015.h"
#include "tests/support/TouchHelpers.h"

namespace {

engine::Vec2 worldOf(const engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

template <typename F>
bool loopUntil(F done, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    engine::Director::getInstance()->stepFrames(1);
  }
  return done();
}

bool panelIn(P015* ride) {
  return loopUntil([&] {
    engine::Node* panel = ride->getWinchPanel();
    return std::fabs(panel->getRotation() + 90) < 0.01f && panel->getNumberOfRunningActions() == 0;
  }, 1200);
}

// The boat chosen, cranked to the top and launched with three presses; false when a step did
// not come.
bool launch(P015* ride) {
  testing_support::Touches touches;
  ride->onCarIconClick(ride->sceneJson->getSubNode("cargo01"), nullptr);
  if (!loopUntil([&] { return ride->getState() == P015::kLift; }, 400) || !panelIn(ride)) return false;
  const engine::Vec2 c = worldOf(ride->getCrank());
  auto at = [&](float a) { return c + engine::Vec2(std::cos(a), std::sin(a)) * 80; };
  float angle = 1.5f;
  touches.press(1, at(angle));
  engine::Director::getInstance()->stepFrames(1);
  for (int frame = 0; frame < 60 * 60 && ride->getState() == P015::kLift; ++frame) {
    angle -= 9 / 57.29578f;
    if (angle < -3.14159265f) angle += 2 * 3.14159265f;
    touches.move(1, at(angle));
    engine::Director::getInstance()->stepFrames(1);
  }
  touches.release(1, at(angle));
  if (ride->getState() != P015::kTop || !panelIn(ride)) return false;
  const engine::Vec2 button = worldOf(ride->getSpeedUpButton());
  for (int i = 0; i < 3; ++i) touches.tap(button, 1);
  return ride->getState() == P015::kDescent;
}

void BM_WildWaterBoatOnTheFlume(benchmark::State& state) {
  bench::setUpView(true);
  engine::Director* director = engine::Director::getInstance();
  director->startAnimation();
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_SOURCE_DIR) + "/assets/"});
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_wild_water";
  std::filesystem::create_directories(folder);
  engine::FileUtils::getInstance()->setWritablePath(folder.string() + "/");
  ZKUtils::start();
  srand48(7);
  ZKUtils::reseedRandomEngine(7);
  GameManager::getInstance()->currentPlayInfo.modelNo = 3;
  auto* ride = dynamic_cast<P015*>(PLoader::getLoader(23)->getCreateSceneSelector()(nullptr));
  if (!ride) {
    state.SkipWithError("the wild-water ride could not be built");
    return;
  }
  ride->retain();
  engine::Scene* holder = engine::Scene::create();
  holder->addChild(ride);
  director->replaceScene(holder);
  director->stepFrames(2);
  if (!launch(ride)) {
    state.SkipWithError("the boat was not launched");
    ride->removeFromParent();
    ride->release();
    return;
  }
  engine::Renderer* renderer = director->getRenderer();
  // The frames measured are the plunge and the run through the water: the finish line, which
  // ends the ride, lies further on than the iterations reach.
  for (auto _ : state) {
    ride->update(1.0f / 60);
    if (renderer) {
      ride->visit(renderer, engine::Mat4::IDENTITY, 0);
      renderer->clean();
    } else {
      static_cast<engine::Node*>(ride)->visit();
    }
    benchmark::ClobberMemory();
  }
  state.counters["state"] = ride->getState();
  state.counters["max_speed"] = ride->getMaxSpeed();
  state.counters["bodies"] = static_cast<double>(ride->getWorld()->GetBodyCount());
  ride->removeFromParent();
  ride->release();
  director->reset();
}
BENCHMARK(BM_WildWaterBoatOnTheFlume)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
