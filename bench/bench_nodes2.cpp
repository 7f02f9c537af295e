// Text and particle costs on the headless software renderer: frames of 200 labels (static, and
// with every text changing each frame, as counters do), laying out 200 label texts without
// drawing, and frames of 20 running particle systems. GL work runs on the renderer's own
// threads, so frames are measured in wall time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/nodes/FontAtlasCache.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "bench/BenchView.h"

using namespace engine;

namespace {
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string asset(const char* name) { return std::string(PARK_TEST_ASSETS "/nodes2/") + name; }

void tearDownView() {
  Director::getInstance()->reset();
  AutoreleasePool::getInstance().clear();
  FontAtlasCache::purgeCachedData();
  TextureCache::destroyInstance();
}

// 200 labels of a few words each in one font, spread over the screen; every fourth one wraps
// at a maximum width and every fifth one has an outline.
std::vector<Label*> addLabels(Scene* scene) {
  std::vector<Label*> labels;
  for (int i = 0; i < 200; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "Score %d of the park %d", i * 37, i);
    Label* l = Label::createWithTTF(text, kFont, 18 + static_cast<float>(i % 3) * 4);
    if (i % 4 == 0) l->setMaxLineWidth(120);
    if (i % 5 == 0) l->enableOutline(Color4B::BLACK, 2);
    l->setPosition(static_cast<float>((i * 97) % 1300) + 30, static_cast<float>((i * 59) % 740) + 14);
    scene->addChild(l);
    labels.push_back(l);
  }
  return labels;
}

void BM_Frame200Labels(benchmark::State& state) {
  if (!bench::setUpView()) {
    state.SkipWithError("no headless GL");
    return;
  }
  Director* d = Director::getInstance();
  addLabels(d->getRunningScene());
  d->stepFrames(1);
  for (auto _ : state) {
    d->stepFrames(1);
    glFinish();
  }
  bench::reportDrawing(state);
  tearDownView();
}
BENCHMARK(BM_Frame200Labels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Frame200ChangingLabels(benchmark::State& state) {
  if (!bench::setUpView()) {
    state.SkipWithError("no headless GL");
    return;
  }
  Director* d = Director::getInstance();
  std::vector<Label*> labels = addLabels(d->getRunningScene());
  d->stepFrames(1);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < labels.size(); ++i) labels[i]->setString(std::to_string(frame * 7 + static_cast<int>(i)));
    d->stepFrames(1);
    glFinish();
  }
  tearDownView();
}
BENCHMARK(BM_Frame200ChangingLabels)->Unit(benchmark::kMillisecond)->UseRealTime();

// Layout alone: 200 texts set (two lines each with wrapping), no drawing.
void BM_Layout200LabelTexts(benchmark::State& state) {
  if (!bench::setUpView()) {
    state.SkipWithError("no headless GL");
    return;
  }
  std::vector<Label*> labels = addLabels(Director::getInstance()->getRunningScene());
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (size_t i = 0; i < labels.size(); ++i)
      labels[i]->setString((round & 1) ? "The carousel turns until the music ends" : "Tickets for the big wheel");
    benchmark::DoNotOptimize(labels.back()->getContentSize());
  }
  state.SetItemsProcessed(state.iterations() * 200);
  tearDownView();
}
BENCHMARK(BM_Layout200LabelTexts)->Unit(benchmark::kMicrosecond);

// 20 endless systems of 200 particles each, warmed up until full, in the three position types.
void BM_Frame20ParticleSystems(benchmark::State& state) {
  if (!bench::setUpView()) {
    state.SkipWithError("no headless GL");
    return;
  }
  Director* d = Director::getInstance();
  for (int i = 0; i < 20; ++i) {
    ParticleSystemQuad* p = ParticleSystemQuad::create(asset("swirl.plist"));
    if (!p) {
      state.SkipWithError("no particle list");
      tearDownView();
      return;
    }
    p->setTotalParticles(200);
    p->setEmissionRate(800);
    p->setPositionType(static_cast<ParticleSystem::PositionType>(i % 3));
    p->setPosition(static_cast<float>(60 + (i % 5) * 260), static_cast<float>(100 + (i / 5) * 180));
    d->getRunningScene()->addChild(p);
  }
  d->stepFrames(30);
  for (auto _ : state) {
    d->stepFrames(1);
    glFinish();
  }
  bench::reportDrawing(state);
  tearDownView();
}
BENCHMARK(BM_Frame20ParticleSystems)->Unit(benchmark::kMillisecond)->UseRealTime();

// The simulation alone: 20 systems of 200 particles stepped one frame, no drawing.
void BM_Update20ParticleSystems(benchmark::State& state) {
  if (!bench::setUpView()) {
    state.SkipWithError("no headless GL");
    return;
  }
  std::vector<ParticleSystemQuad*> systems;
  for (int i = 0; i < 20; ++i) {
    ParticleSystemQuad* p = ParticleSystemQuad::create(asset("swirl.plist"));
    p->setTotalParticles(200);
    p->setEmissionRate(800);
    Director::getInstance()->getRunningScene()->addChild(p);
    systems.push_back(p);
  }
  for (int f = 0; f < 30; ++f)
    for (auto* p : systems) p->update(1.0f / 60);
  for (auto _ : state)
    for (auto* p : systems) p->update(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 20 * 200);
  tearDownView();
}
BENCHMARK(BM_Update20ParticleSystems)->Unit(benchmark::kMicrosecond);
}  // namespace
