// One frame of the popcorn picking in play: thirty pieces in the machine's world, a handful
// of them on the finger (mouse joint and ring of distance joints) swinging to and fro, the
// scene's update (world step, sprites to bodies, cup counting, supply check), the visit and
// the command building, without rasterising. The sample park's scene is cooled down and its
// cup brought in before measuring.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/BenchSamplePark.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/touch/ZKTouchEvent.h"
#include "framework/utils/ZKUtils.h"
#include "game/toolkit/PoppyUnits.h"
#include "minigames/stalls/popcorn/P0103.h"
#include "minigames/stalls/popcorn/PopcornHandOver.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using bench::steps;

void BM_PopcornPickingFrameWithThirtyPieces(benchmark::State& state) {
  PopcornHandOver record{31, 2};
  bench::SamplePark park;
  auto* scene = park.show<P0103>(state, P0103::createSceneNode, &record);
  if (!scene) return;
  engine::Director* d = engine::Director::getInstance();
  for (int i = 0; i < 600 && !scene->isTouchReady(); ++i) steps(1);
  if (!scene->isTouchReady() || scene->getPieces().size() != 30) {
    state.SkipWithError("the cup did not come in");
    return;
  }
  // A finger on the first piece: the scene's own touch-able hook, at the piece's place.
  ZKTouchEvent touch;
  const engine::Vec2 start = scene->getPieces().front()->getParent()->convertToWorldSpace(
      scene->getPieces().front()->getPosition());
  touch.location = start;
  // A seed whose grab takes six pieces (1 + a draw of 0..5).
  for (uint32_t seed = 1; seed < 1000; ++seed) {
    ZKUtils::reseedRandomEngine(seed);
    const bool six = PoppyUnits::RandomInt::getRandomNum(5) == 5;
    ZKUtils::reseedRandomEngine(seed);
    if (six) break;
  }
  scene->onSceneTouchAbe(nullptr, &touch);
  int frame = 0;
  engine::Renderer* r = d->getRenderer();
  for (auto _ : state) {
    touch.location = start + engine::Vec2(150 * std::sin(frame * 0.05f), 120 + 60 * std::cos(frame * 0.07f));
    scene->onSceneWillMoveTo(nullptr, &touch);
    scene->update(kDt);
    d->getRunningScene()->visit(r, engine::Mat4::IDENTITY, 0);
    r->clean();
    ++frame;
  }
  state.counters["pieces"] = static_cast<double>(scene->getPieces().size());
  state.counters["on_finger"] = static_cast<double>(scene->getFingerPieces().size());
  d->replaceScene(engine::Scene::create());
  steps(2);
}
BENCHMARK(BM_PopcornPickingFrameWithThirtyPieces)->Unit(benchmark::kMicrosecond);

}  // namespace
