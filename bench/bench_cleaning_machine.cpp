// The cleaning machine's frame in its fullest room (two screens tall: six pieces of rubbish,
// three walls, a column, the room's edges, the pointers): the world step, the scene's update
// (driving, camera, rays, suction, pointers, energy, clock), the visit and the command
// building, without rasterising. The sample park's first room is cleaned and left by hand
// before measuring, and the machine is kept driving.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSamplePark.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "game/Loading.h"
#include "minigames/stalls/cleaning_machine/Box2dP007.h"
#include "minigames/stalls/cleaning_machine/GoodRef.h"
#include "minigames/stalls/cleaning_machine/P007.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using bench::steps;

void BM_CleaningMachineFrameInTheTallRoom(benchmark::State& state) {
  bench::SamplePark park;
  auto* scene = park.show<P007>(state, P007::createSceneNode);
  if (!scene) return;
  engine::Director* d = engine::Director::getInstance();
  for (int i = 0; i < 900 && scene->getGameState() != 0; ++i) steps(1);
  scene->onSceneTouchAbe(nullptr, nullptr);
  scene->onSceneTouchEnded(nullptr, nullptr);
  for (int i = 0; i < 300 && scene->getGameState() != 2; ++i) steps(1);
  // The first room's piece marked, pulled in and taken; then the machine put in the door zone.
  for (ZKSprite* piece : scene->getRubbish())
    if (auto* ref = dynamic_cast<GoodRef*>(piece->getUserObject())) ref->state = GoodRef::kMarked;
  for (int i = 0; i < 600 && !scene->isExitOpen(); ++i) steps(1);
  engine::Node* zone = scene->getDoorZone();
  const engine::Vec2 centre = zone->getPosition() + engine::Vec2(zone->getContentSize().width / 2, 20);
  scene->getMachineBody()->SetTransform(b2Vec2(centre.x / 32, centre.y / 32), 0);
  for (int i = 0; i < 900 && scene->getGatesStarted() < 2; ++i) steps(1);
  for (int i = 0; i < 300 && !scene->isRoomActive(); ++i) steps(1);
  steps(30);
  if (scene->getGatesStarted() != 2 || !scene->isRoomActive()) {
    state.SkipWithError("the tall room was not reached");
    return;
  }
  scene->onSceneTouchAbe(nullptr, nullptr);
  engine::Renderer* r = d->getRenderer();
  for (auto _ : state) {
    scene->setEnergy(100);
    scene->update(kDt);
    d->getRunningScene()->visit(r, engine::Mat4::IDENTITY, 0);
    r->clean();
  }
  state.counters["rubbish"] = static_cast<double>(scene->getRubbish().size());
  d->replaceScene(engine::Scene::create());
  steps(2);
}
BENCHMARK(BM_CleaningMachineFrameInTheTallRoom)->Unit(benchmark::kMicrosecond);

}  // namespace
