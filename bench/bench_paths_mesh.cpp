// Path files and meshes: reading and sampling a path file of 40 curves (spacing 10, 8 steps,
// as the wipeout course reads its slide), and frames of 200 2 x 2 mesh sprites whose corners
// move every frame, as the rides' rails do. Frames run on the headless software renderer and
// are measured in wall time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchView.h"
#include "engine/base/Ref.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/MeshSprite.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

namespace {

// 40 curves of 6 nodes each over 240 nodes, each segment some 200 units long.
std::string writePathFile() {
  // The name is fixed, so two runs at the same time would share one file in the temp directory.
  const std::string path = (std::filesystem::temp_directory_path() / "bench_paths_40.plist").string();
  std::ofstream out(path);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>points</key>\n<array>\n";
  for (int i = 0; i < 240; ++i) {
    // Within a curve x steps from 0 to 1000, y climbs 20 per curve and odd nodes sit 60 higher,
    // which gives a zigzag. Node 7 is the second node of curve 1, so it lands at (200, 80) and is
    // written as {200,80}|{140,120}|{260,40}.
    const float x = static_cast<float>((i % 6) * 200), y = static_cast<float>((i / 6) * 20 + (i % 2) * 60);
    char node[160];
    std::snprintf(node, sizeof node, "<string>{%g,%g}|{%g,%g}|{%g,%g}</string>\n", x, y, x - 60, y + 40, x + 60,
                  y - 40);
    out << node;
  }
  out << "</array>\n<key>curves</key>\n<array>\n";
  for (int c = 0; c < 40; ++c) {
    out << "<string>";
    // Curve c takes nodes c * 6 to c * 6 + 5, so curve 39 ends at node 239, the last one written
    // above. The two loop bounds have to change together.
    for (int k = 0; k < 6; ++k) out << (k ? "," : "") << c * 6 + k;
    out << "</string>\n";
  }
  out << "</array>\n</dict>\n</plist>\n";
  // The stream is destroyed on return, which flushes and closes the file before the caller opens
  // it.
  return path;
}

void BM_Sample40CurvePathFile(benchmark::State& state) {
  const std::string path = writePathFile();
  size_t points = 0;
  for (auto _ : state) {
    auto lists = ZKUtils::readBezierPonitsFromPlist(path, 10, 8);
    // Reset on each pass, so the counter shows the points of one reading and not a sum over the
    // iterations.
    points = 0;
    for (const auto& l : lists) points += l.size();
    benchmark::DoNotOptimize(lists.data());
  }
  state.counters["points"] = static_cast<double>(points);
  std::filesystem::remove(path);
}
BENCHMARK(BM_Sample40CurvePathFile)->Unit(benchmark::kMicrosecond);

void BM_Frame200Meshes2x2(benchmark::State& state) {
  if (!bench::setUpView()) {
    state.SkipWithError("no headless GL");
    return;
  }
  Director* d = Director::getInstance();
  Texture2D* texture = TextureCache::getInstance()->addImage(PARK_TEST_ASSETS "/framework/stripe.png");
  std::vector<MeshSprite*> meshes;
  for (int i = 0; i < 200; ++i) {
    MeshSprite* mesh = MeshSprite::create(2, 2, texture);
    if (!mesh) {
      state.SkipWithError("no mesh");
      return;
    }
    // The first index picks v and the second u, matching the corners below, where the first index
    // moves y and the second x.
    mesh->setTexCoord(0, 0, Vec2(0, 1));
    mesh->setTexCoord(0, 1, Vec2(1, 1));
    mesh->setTexCoord(1, 0, Vec2(0, 0));
    mesh->setTexCoord(1, 1, Vec2(1, 0));
    mesh->setPosition(static_cast<float>((i * 97) % 1300), static_cast<float>((i * 59) % 720));
    d->getRunningScene()->addChild(mesh);
    meshes.push_back(mesh);
  }
  d->stepFrames(1);
  int frame = 0;
  for (auto _ : state) {
    // The wave swings between -10 and 10 and repeats about every 63 frames.
    const float wave = 10 * std::sin(static_cast<float>(++frame) * 0.1f);
    for (MeshSprite* mesh : meshes) {
      mesh->setVertice(0, 0, Vec2(0, 0));
      mesh->setVertice(0, 1, Vec2(40, wave));
      mesh->setVertice(1, 0, Vec2(wave, 30));
      mesh->setVertice(1, 1, Vec2(40 + wave, 30 + wave));
    }
    d->stepFrames(1);
  }
  bench::reportDrawing(state);
  // The texture cache goes last, so whatever the director and the pool release still finds it
  // there.
  d->reset();
  AutoreleasePool::getInstance().clear();
  TextureCache::destroyInstance();
}
BENCHMARK(BM_Frame200Meshes2x2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
