// One frame of the claw crane in play on the sample park: the rig's world step with a full
// pile of eight prizes, the sprite copy, the scene's update, and the visit that builds the
// draw commands (not drawn).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchView.h"
#include "engine/base/UserDefault.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "minigames/adventures/claw_crane/P011.h"

namespace {

void BM_ClawCraneFrameWithAFullPile(benchmark::State& state) {
  bench::setUpView(true);
  engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_SOURCE_DIR) + "/assets/", true);
  engine::UserDefault::getInstance()->setIntegerForKey("P011Stage", -1);
  auto* crane = dynamic_cast<P011*>(P011::createSceneNode(nullptr));
  if (!crane) {
    state.SkipWithError("no claw crane scene");
    return;
  }
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  scene->addChild(crane);  // entering a running scene: the pile is built here
  // The pile falls and settles; the frames measured are those of a turn: the claw going down.
  for (int frame = 0; frame < 180; ++frame) crane->update(1.0f / 60);
  crane->getDropJoint()->SetMotorSpeed(-4);
  engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
  for (auto _ : state) {
    crane->update(1.0f / 60);
    if (renderer) {
      scene->visit(renderer, engine::Mat4::IDENTITY, 0);
      renderer->clear();
    }
    benchmark::ClobberMemory();
  }
  state.counters["prizes"] = static_cast<double>(crane->getPrizeBodies().size());
  state.counters["bodies"] = static_cast<double>(crane->getWorld()->GetBodyCount());
  crane->removeFromParent();
  engine::Director::getInstance()->reset();
}
BENCHMARK(BM_ClawCraneFrameWithAFullPile)->Unit(benchmark::kMicrosecond);

}  // namespace
