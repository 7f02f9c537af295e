// One frame of the kart race in full flight on the longer of the two roads the configuration
// can generate: the world step with four karts, the scene's update (karts, computer karts'
// rays, camera, ground strips, obstacles, ranks, ruler) and the visit that builds the draw
// commands (not drawn).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchView.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/utils/ZKUtils.h"
#include "game/GameManager.h"
#include "minigames/adventures/kart/CarSprite.h"
#include "minigames/adventures/kart/EnemyCar.h"
#include "minigames/adventures/kart/HeroCar.h"
#include "minigames/adventures/kart/P012.h"

namespace {

P012* buildRace(uint32_t seed) {
  ZKUtils::reseedRandomEngine(seed);
  srand48(seed);
  return dynamic_cast<P012*>(P012::createSceneNode(nullptr));
}

// The seed whose race draws the road that ends highest.
uint32_t longestRoadSeed() {
  uint32_t best = 0;
  float bestEnd = -1;
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    if (P012* race = buildRace(seed); race && race->getRoadPoints().back().y > bestEnd) {
      bestEnd = race->getRoadPoints().back().y;
      best = seed;
    }
    engine::Director::getInstance()->stepFrames(1);  // frees the race before the next is built
  }
  return best;
}

// On the start line, lights over.
P012* startRace(engine::Scene* scene, uint32_t seed) {
  P012* race = buildRace(seed);
  if (!race) return nullptr;
  scene->addChild(race);
  for (CarSprite* car : race->getCars()) car->setPositionFormPhysics(car->getStartPoint().x, car->getStartPoint().y);
  for (EnemyCar* enemy : race->getEnemies()) enemy->setAccelerateData({9, 9, 9, 10, 10, 10});
  race->startGame();
  return race;
}

void BM_KartFrameFourKartsLongestRoad(benchmark::State& state) {
  bench::setUpView(true);
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_SOURCE_DIR) + "/assets/"});
  ZKUtils::start();
  ZKUtils::installSoundHooks();
  GameManager::getInstance()->currentPlayInfo.modelNo = 2;
  engine::Director* d = engine::Director::getInstance();
  d->startAnimation();
  d->stepFrames(1);  // the new scene becomes the running one
  engine::Scene* scene = d->getRunningScene();
  const uint32_t seed = longestRoadSeed();
  P012* race = seed ? startRace(scene, seed) : nullptr;
  if (!race) {
    state.SkipWithError("the race cannot be built");
    return;
  }
  const float roadEnd = race->getRoadPoints().back().y;
  engine::Renderer* renderer = d->getRenderer();
  int restarts = 0;
  for (auto _ : state) {
    race->update(1.0f / 60);
    if (renderer) {
      scene->visit(renderer, engine::Mat4::IDENTITY, 0);
      renderer->clean();  // the commands are built, not drawn
    }
    benchmark::ClobberMemory();
    if (race->getHero()->isFinished()) {  // a new race once the player's kart is in
      state.PauseTiming();
      race->removeFromParent();
      race = startRace(scene, seed);
      ++restarts;
      state.ResumeTiming();
      if (!race) {
        state.SkipWithError("the race cannot be rebuilt");
        return;
      }
    }
  }
  state.counters["road_end_y"] = roadEnd;
  state.counters["road_points"] = static_cast<double>(race->getRoadPoints().size());
  state.counters["bodies"] = static_cast<double>(race->getWorld()->GetBodyCount());
  state.counters["restarts"] = restarts;
  race->removeFromParent();
  d->reset();
}
BENCHMARK(BM_KartFrameFourKartsLongestRoad)->Unit(benchmark::kMicrosecond);

}  // namespace
