// Background preload of one layout naming 40 pictures (256 x 256 PNGs) and 5 skeletons (50
// bones and slots, 5 animations keyed on every bone), from the request to the completion
// event, with one and with two preloader workers. Wall time: the work runs on the workers, the
// texture decoder and the main thread's frame steps (undrawn: see World). Caches are emptied between iterations.
// "separate" queues the 5 skeletons as requests of their own beside the layout, which is where
// a second worker can take a share.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/platform/HeadlessView.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "bench/BenchView.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"

using namespace engine;

namespace {

constexpr int kImages = 40;
constexpr int kSkeletons = 5;
constexpr int kBones = 50;
constexpr int kPicture = 256;

void writePicture(const std::string& path, int seed) {
  std::vector<unsigned char> pixels(static_cast<size_t>(kPicture) * kPicture * 4);
  for (int y = 0; y < kPicture; ++y)
    for (int x = 0; x < kPicture; ++x) {
      unsigned char* p = &pixels[(static_cast<size_t>(y) * kPicture + x) * 4];
      p[0] = static_cast<unsigned char>(x * 7 + seed * 13);
      p[1] = static_cast<unsigned char>(y * 5 + x * y % 17);
      p[2] = static_cast<unsigned char>((x ^ y) + seed);
      p[3] = 255;
    }
  RefPtr<Image> image(new Image());
  image->release();
  image->initWithRawData(pixels.data(), pixels.size(), kPicture, kPicture, 8);
  image->saveToFile(path, false);
}

std::string atlasText(const std::string& page) {
  std::string text = "\n" + page + "\nsize: 256, 256\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
  for (int i = 0; i < kBones; ++i) {
    text += "r" + std::to_string(i) + "\n  rotate: false\n  xy: " + std::to_string(i % 8 * 32) + ", " +
            std::to_string(i / 8 * 32) + "\n  size: 32, 32\n  orig: 32, 32\n  offset: 0, 0\n  index: -1\n";
  }
  return text;
}

std::string skeletonJson() {
  std::string bones = "{\"name\": \"root\"}";
  std::string slots, attachments, animations;
  for (int i = 0; i < kBones; ++i) {
    std::string b = "b" + std::to_string(i);
    std::string parent = i == 0 ? "root" : "b" + std::to_string(i - 1);
    bones += ", {\"name\": \"" + b + "\", \"parent\": \"" + parent + "\", \"x\": 3.5, \"y\": 1.25, \"rotation\": 2}";
    slots += std::string(i ? ", " : "") + "{\"name\": \"s" + std::to_string(i) + "\", \"bone\": \"" + b +
             "\", \"attachment\": \"r" + std::to_string(i) + "\"}";
    attachments += std::string(i ? ", " : "") + "\"s" + std::to_string(i) + "\": {\"r" + std::to_string(i) +
                   "\": {\"width\": 32, \"height\": 32}}";
  }
  for (int a = 0; a < 5; ++a) {
    std::string timelines;
    for (int i = 0; i < kBones; ++i) {
      std::string keys;
      for (int k = 0; k <= 30; ++k)
        keys += std::string(k ? ", " : "") + "{\"time\": " + std::to_string(k / 30.0) + ", \"angle\": " +
                std::to_string((k * 7 + i + a) % 40 - 20) + "}";
      timelines += std::string(i ? ", " : "") + "\"b" + std::to_string(i) + "\": {\"rotate\": [" + keys + "]}";
    }
    animations += std::string(a ? ", " : "") + "\"anim" + std::to_string(a) + "\": {\"bones\": {" + timelines + "}}";
  }
  return "{\"skeleton\": {\"spine\": \"3.8.99\"}, \"bones\": [" + bones + "], \"slots\": [" + slots +
         "], \"skins\": {\"default\": {" + attachments + "}}, \"animations\": {" + animations + "}}";
}

std::string layoutJson() {
  std::string children;
  for (int i = 0; i < kImages; ++i)
    children += std::string(i ? ", " : "") + "{\"ctype\": \"SpriteObjectData\", \"Name\": \"p" + std::to_string(i) +
                "\", \"FileData\": {\"Type\": \"Normal\", \"Path\": \"p" + std::to_string(i) + ".png\"}}";
  for (int s = 0; s < kSkeletons; ++s)
    children += ", {\"ctype\": \"TQSpineObjectData\", \"Name\": \"k" + std::to_string(s) +
                "\", \"JsonFile\": {\"Path\": \"k" + std::to_string(s) + ".json\"}}";
  return "{\"Content\": {\"Content\": {\"ObjectData\": {\"ctype\": \"GameLayerObjectData\", \"Children\": [" +
         children + "]}}}}";
}

std::string layoutWithoutSkeletons() {
  std::string children;
  for (int i = 0; i < kImages; ++i)
    children += std::string(i ? ", " : "") + "{\"ctype\": \"SpriteObjectData\", \"Name\": \"p" + std::to_string(i) +
                "\", \"FileData\": {\"Path\": \"p" + std::to_string(i) + ".png\"}}";
  return "{\"Content\": {\"Content\": {\"ObjectData\": {\"ctype\": \"GameLayerObjectData\", \"Children\": [" +
         children + "]}}}}";
}

struct World {
  std::string folder;
  std::vector<std::string> files;
  Renderer* renderer = nullptr;
  World() {
    bench::setUpView(true);
    // The frames step as fast as they can here, not once a display refresh: drawn, each would
    // set Mesa's software renderer's threads on a full screen and take cores from the workers
    // being measured. Textures still upload through the view's GL context.
    renderer = Director::getInstance()->getRenderer();
    Director::getInstance()->setRenderer(nullptr);
    char pattern[] = "/tmp/bench_preload_XXXXXX";
    folder = std::string(mkdtemp(pattern)) + "/";
    for (int i = 0; i < kImages; ++i) writePicture(add("p" + std::to_string(i) + ".png"), i);
    std::string skeleton = skeletonJson();
    for (int s = 0; s < kSkeletons; ++s) {
      std::string k = "k" + std::to_string(s);
      writePicture(add(k + ".png"), 100 + s);
      std::ofstream(add(k + ".atlas")) << atlasText(k + ".png");
      std::ofstream(add(k + ".json")) << skeleton;
    }
    std::ofstream(add("layout.json")) << layoutJson();
    std::ofstream(add("pictures.json")) << layoutWithoutSkeletons();
    FileUtils::getInstance()->setSearchPaths({folder});
  }
  ~World() {
    for (const std::string& file : files) FileUtils::getInstance()->removeFile(file);
    ZKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    Director::getInstance()->setRenderer(renderer);
    Director::getInstance()->reset();
  }
  std::string add(const std::string& name) {
    files.push_back(folder + name);
    return files.back();
  }
  // Back to a cold start: no textures, no skeletons.
  void empty() {
    ZKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    TextureCache::getInstance()->removeAllTextures();
    AutoreleasePool::getInstance().clear();
  }
};

World& world() {
  static World w;
  return w;
}

// Frames until `pending` requests have completed.
void run(int& pending) {
  while (pending > 0) Director::getInstance()->stepFrames(1);
}

void BM_PreloadLayout(benchmark::State& state) {
  World& w = world();
  ZKLayerJsonPreload* preload = ZKLayerJsonPreload::getInstance();
  preload->setActiveWorkers(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    w.empty();
    state.ResumeTiming();
    int pending = 1;
    preload->asyncPreload("layout.json", nullptr, [&](const std::string&, void*) { --pending; });
    run(pending);
  }
  if (!ZKSkeletonDataCache::getInstance()->getSkeletonData("k4.json")) state.SkipWithError("skeleton not loaded");
  state.counters["textures"] = static_cast<double>(TextureCache::getInstance()->getTextureCount());
}

void BM_PreloadSeparate(benchmark::State& state) {
  World& w = world();
  ZKLayerJsonPreload* preload = ZKLayerJsonPreload::getInstance();
  preload->setActiveWorkers(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    w.empty();
    state.ResumeTiming();
    int pending = 1 + kSkeletons;
    preload->asyncPreload("pictures.json", nullptr, [&](const std::string&, void*) { --pending; });
    for (int s = 0; s < kSkeletons; ++s) {
      std::string k = "k" + std::to_string(s);
      ZKSkeletonDataCache::getInstance()->addSkeletonDataAsync(
          k + ".json", k + ".atlas", nullptr, [&](const std::string&, const std::string&, void*) { --pending; });
    }
    run(pending);
  }
  if (!ZKSkeletonDataCache::getInstance()->getSkeletonData("k4.json")) state.SkipWithError("skeleton not loaded");
}

// One worker and two in turn within each iteration: "speedup" is the one-worker time over the
// two-worker time, for the layout naming everything and for the separate requests. The machine
// may be shared: the figure holds only while two cores are free for the workers.
void BM_PreloadWorkersRatio(benchmark::State& state) {
  World& w = world();
  ZKLayerJsonPreload* preload = ZKLayerJsonPreload::getInstance();
  const bool separate = state.range(0) != 0;
  using Clock = std::chrono::steady_clock;
  double seconds[2] = {0, 0};
  bool twoFirst = false;
  for (auto _ : state) {
    // Every other iteration the other way round, so neither count always runs right after the
    // other one's work.
    twoFirst = !twoFirst;
    for (int turn = 0; turn < 2; ++turn) {
      const int workers = twoFirst ? 2 - turn : 1 + turn;
      w.empty();
      preload->setActiveWorkers(workers);
      auto start = Clock::now();
      int pending = separate ? 1 + kSkeletons : 1;
      preload->asyncPreload(separate ? "pictures.json" : "layout.json", nullptr,
                            [&](const std::string&, void*) { --pending; });
      for (int s = 0; separate && s < kSkeletons; ++s) {
        std::string k = "k" + std::to_string(s);
        ZKSkeletonDataCache::getInstance()->addSkeletonDataAsync(
            k + ".json", k + ".atlas", nullptr, [&](const std::string&, const std::string&, void*) { --pending; });
      }
      run(pending);
      seconds[workers - 1] += std::chrono::duration<double>(Clock::now() - start).count();
    }
  }
  state.counters["speedup"] = seconds[0] / seconds[1];
  state.counters["one_ms"] = seconds[0] * 1000 / static_cast<double>(state.iterations());
  state.counters["two_ms"] = seconds[1] * 1000 / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_PreloadWorkersRatio)->Name("PreloadWorkersRatio/separate")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreloadLayout)->Name("PreloadLayout/workers")->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreloadSeparate)
    ->Name("PreloadSeparate/workers")
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
