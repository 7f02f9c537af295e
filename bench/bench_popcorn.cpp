// The swiping scene's frame at its fullest wave (ten kernels in the air, popcorn of the waves
// before still falling, a held swipe through five of them with its markers and dotted line):
// the world step, the scene's update (line drawing, checks, the clock), the visit and the
// command building. The waves before are played by the swiping player; the kernels' bodies are
// put back every 30 frames so the wave stays in the air.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchSamplePark.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/utils/ZKUtils.h"
#include "minigames/stalls/popcorn/Box2dP0104.h"
#include "minigames/stalls/popcorn/P0104.h"
#include "tests/minigames/stalls/popcorn/SwipingPlay.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
using bench::steps;

struct BodyState {
  b2Body* body;
  b2Vec2 position, velocity;
  float angle;
};

void BM_PopcornSwipingFrameAtTheFullestWave(benchmark::State& state) {
  bench::SamplePark park;
  auto* scene = park.show<P0104>(state, P0104::createSceneNode);
  if (!scene) return;
  engine::Director* d = engine::Director::getInstance();
  popcorn_play::SwipingPlayer play(scene, steps);
  play.batch = 5;
  if (!play.guided()) {
    state.SkipWithError("no guided swipe");
    return;
  }
  // The waves up to the seventh (ten kernels) are popped; the seventh is let rise.
  for (int i = 0; i < 60 * 30 && scene->getPathIndex() < 7; ++i) {
    steps(1);
    play.swipeInSight();
  }
  std::vector<ZKSprite*> inSight;
  for (int i = 0; i < 60 * 3 && (inSight = play.kernelsInSight()).size() < 10; ++i) steps(1);
  if (inSight.size() < 10) {
    state.SkipWithError("the fullest wave was not reached");
    return;
  }
  inSight.resize(5);
  play.swipe(inSight, false);
  steps(1);
  scene->setElapsed(10);
  std::vector<BodyState> saved;
  for (b2Body* b = scene->getWorld()->getB2dWorld()->GetBodyList(); b; b = b->GetNext())
    saved.push_back({b, b->GetPosition(), b->GetLinearVelocity(), b->GetAngle()});
  engine::Renderer* r = d->getRenderer();
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 30 == 0) {
      state.PauseTiming();
      for (const BodyState& s : saved) {
        s.body->SetTransform(s.position, s.angle);
        s.body->SetLinearVelocity(s.velocity);
      }
      scene->setElapsed(10);
      state.ResumeTiming();
    }
    scene->update(kDt);
    d->getRunningScene()->visit(r, engine::Mat4::IDENTITY, 0);
    r->clean();
  }
  state.counters["kernels"] = static_cast<double>(scene->getKernels().size());
  state.counters["swiped"] = static_cast<double>(scene->getSwipeList().size());
  play.touches.release(0, engine::Vec2(10, 10));
  d->replaceScene(engine::Scene::create());
  steps(2);
}
BENCHMARK(BM_PopcornSwipingFrameAtTheFullestWave)->Unit(benchmark::kMicrosecond);

}  // namespace
