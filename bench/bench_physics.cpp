// The physics kit's hot path: one frame of a world of 200 dynamic bodies made from a shape
// file (the kit's 32 px per metre, gravity (0, -50), sleeping off), piled inside the
// screen's frame: the world's step and the copy of every body's position onto its sprite.
// The pile is settled for two seconds before measuring, as in play. The kit makes every
// body a bullet (continuous collision against moving bodies too), which dominates the step.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchView.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZKLayerJson.h"
#include "game/toolkit/physics/Box2dHandlerHelper.h"
#include "game/toolkit/physics/PhysicsLoader.h"

namespace {

constexpr int kBodies = 200;

void BM_PhysicsStepAndCopy200Bodies(benchmark::State& state) {
  const bool stepOnly = state.range(0) == 1;
  const bool bullets = state.range(1) == 1;
  bench::setUpView(true);
  engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_TEST_ASSETS) + "/game/toolkit/", true);
  PhysicsLoader::getInstance()->reset();
  ZKLayerJson* layout = ZKLayerJson::create("physics/layout.json");
  if (!layout) {
    state.SkipWithError("no layout");
    return;
  }
  engine::Director::getInstance()->getRunningScene()->addChild(layout);
  auto* handler = new Box2dHandlerHelper();
  handler->initWordByJson(layout, true, "physics/shapes.plist");
  handler->setContactListner();
  handler->createStaticThreeEdgeShapeBody(engine::Vec2(0, 0), false, engine::Size());
  handler->setPreFixString("ball");
  for (int i = 0; i < kBodies; ++i) {
    b2Body* body = handler->createBodyByShapeListId(-1, 0, false, b2_dynamicBody, true, i + 1, 9, 0.2f);
    if (!body) {
      state.SkipWithError("no body from the shape file");
      return;
    }
    if (!bullets) body->SetBullet(false);  // the comparison only: the kit makes bullets
    // A grid over the screen, 20 across.
    body->SetTransform(b2Vec2((60.0f + 60.0f * (i % 20)) / 32, (150.0f + 50.0f * (i / 20)) / 32), 0);
  }
  for (int frame = 0; frame < 120; ++frame) handler->update(1.0f / 60);
  for (auto _ : state) {
    if (stepOnly) handler->getB2dWorld()->Step(1.0f / 60, 8, 1);
    else handler->update(1.0f / 60);
    benchmark::ClobberMemory();
  }
  state.counters["bodies"] = static_cast<double>(handler->getB2dWorld()->GetBodyCount());
  state.counters["contacts"] = static_cast<double>(handler->getB2dWorld()->GetContactCount());
  handler->release();
  engine::Director::getInstance()->reset();
}
// step_only:0/bullets:1 is the kit's frame (step and copy); step_only:1 the world's step
// alone (the copy's share); bullets:0 the same world without the kit's bullet flag (its share).
BENCHMARK(BM_PhysicsStepAndCopy200Bodies)
    ->ArgNames({"step_only", "bullets"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
