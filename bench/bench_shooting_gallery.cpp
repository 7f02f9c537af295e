// One frame of the shooting gallery in its last seconds on the sample park, with every can
// thrown since the last 15 s began still in the air: the world step, the scene's update and
// the visit that builds the draw commands (not drawn). Budget: 2 ms a frame.
#include <benchmark/benchmark.h>

#include <string>

#include <box2d/box2d.h>

#include "bench/BenchView.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "minigames/stalls/shooting_gallery/Box2dP006.h"
#include "minigames/stalls/shooting_gallery/P006.h"

namespace {

// The clock keeps running while frames are measured, so the warm-up stops where enough
// play is left for every measured frame to be one of the game, not of its end.
constexpr int kMeasuredFrames = 150;
constexpr float kWarmUpUntil = P006::kGameSeconds - 3.0f;

void BM_ShootingGalleryFrameWithEveryCanInTheAir(benchmark::State& state) {
  bench::setUpView(true);
  ZKUtils::start();  // the game's calls to the host (the ads at the end of the tutorial) need it
  engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_SOURCE_DIR) + "/assets/", true);
  auto* gallery = dynamic_cast<P006*>(P006::createSceneNode(nullptr));
  if (!gallery) {
    state.SkipWithError("no shooting gallery scene");
    return;
  }
  engine::Director* director = engine::Director::getInstance();
  engine::Scene* scene = director->getRunningScene();
  scene->addChild(gallery);
  // The warm-up draws nothing: only the measured frames build commands.
  engine::Renderer* renderer = director->getRenderer();
  director->setRenderer(nullptr);
  auto stepUntil = [&](auto done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) director->stepFrames(1);
    return done();
  };
  const bool started = stepUntil([&] { return !gallery->isInputLocked(); }, 600) &&
                       (gallery->onCansTouchAbe(gallery->getCans().front(), nullptr), true) &&
                       stepUntil([&] { return gallery->isClockRunning(); }, 600) &&
                       stepUntil([&] { return gallery->getElapsed() >= kWarmUpUntil; }, 60 * 90);
  director->setRenderer(renderer);
  if (!started || !gallery->isLast15()) {
    state.SkipWithError("the play did not reach its last seconds");
    return;
  }
  for (auto _ : state) {
    gallery->update(1.0f / 60);
    if (renderer) {
      scene->visit(renderer, engine::Mat4::IDENTITY, 0);
      renderer->clear();
    }
    benchmark::ClobberMemory();
  }
  if (gallery->isGameOver()) state.SkipWithError("the clock ran out while measuring");
  int flying = 0;
  for (ZKSprite* can : gallery->getCans()) {
    auto* body = static_cast<b2Body*>(can->getUserData());
    if (body && body->IsEnabled() && body->IsAwake()) ++flying;
  }
  state.counters["cans"] = static_cast<double>(gallery->getCans().size());
  state.counters["cans_flying"] = static_cast<double>(flying);
  state.counters["commands_built"] = renderer ? 1 : 0;  // 0: no GL context, the visit alone
  state.counters["bodies"] = static_cast<double>(gallery->getPhysics()->getB2dWorld()->GetBodyCount());
  gallery->removeFromParent();
  director->reset();
}
BENCHMARK(BM_ShootingGalleryFrameWithEveryCanInTheAir)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
