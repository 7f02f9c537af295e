#pragma once
// The drawing set-up the benchmarks share: a fresh director on a 1363 x 768 headless view
// (Mesa's software renderer) with an empty running scene, on the virtual clock.
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "engine/base/Clock.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/platform/HeadlessView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace bench {

// True when frames are drawn through GL. Without a GL context, `drawlessFallback` runs the
// frames on a view that draws nothing (for benchmarks that measure no drawing).
inline bool setUpView(bool drawlessFallback = false) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("EGL_PLATFORM", "surfaceless", 0);
  engine::Clock::setVirtual(true, 0);
  engine::Director* d = engine::Director::getInstance();
  d->reset();
  engine::GLView* view = engine::HeadlessGLView::create(engine::Size(1363, 768));
  if (!view && drawlessFallback) view = engine::HeadlessView::create(engine::Size(1363, 768));
  if (!view) return false;
  d->setOpenGLView(view);
  d->runWithScene(engine::Scene::create());
  return d->getRenderer() != nullptr;
}

// The last drawn frame's batches and vertices as the benchmark's counters.
inline void reportDrawing(benchmark::State& state) {
  const engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
  if (!renderer) return;
  state.counters["draw_calls"] = static_cast<double>(renderer->getDrawnBatches());
  state.counters["vertices"] = static_cast<double>(renderer->getDrawnVertices());
}

}  // namespace bench
