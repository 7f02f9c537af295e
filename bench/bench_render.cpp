// Drawing costs on the headless software renderer: a frame of 2,000 atlas sprites (the
// "draw_calls" counter shows the batching), and decoding plus uploading pictures. GL work runs
// on the renderer's own threads, so these measure wall time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "bench/BenchView.h"

using namespace engine;

namespace {
std::string asset(const char* name) { return std::string(PARK_TEST_ASSETS "/render/") + name; }

void tearDownView() {
  Director::getInstance()->reset();
  AutoreleasePool::getInstance().clear();
  SpriteFrameCache::getInstance()->removeSpriteFrames();
}

// 2,000 sprites of three frames of one atlas, spread over the screen, some rotated and scaled.
void addAtlasSprites(Scene* scene, int count) {
  const char* frames[] = {"quad.png", "wide.png", "trimmed.png"};
  for (int i = 0; i < count; ++i) {
    Sprite* s = Sprite::createWithSpriteFrameName(frames[i % 3]);
    // Neither step shares a factor with its modulus, so no two of the 2,000 sprites get the same
    // position. Sprite 40 lands at (1480 % 1363, 2120 % 768) = (117, 584).
    s->setPosition(static_cast<float>((i * 37) % 1363), static_cast<float>((i * 53) % 768));
    s->setScale(4 + static_cast<float>(i % 5));
    s->setRotation(static_cast<float>(i % 360));
    // The z order cycles through 0 to 6 as sprites are added, so the drawing order differs from
    // the order of adding.
    scene->addChild(s, i % 7);
  }
}

void BM_Frame2000AtlasSprites(benchmark::State& state) {
  // The view comes first because the atlas texture needs its GL context; if the view fails, the
  // atlas is not tried.
  if (!bench::setUpView() || !SpriteFrameCache::getInstance()->addSpriteFramesWithFile(asset("atlas2.plist"))) {
    state.SkipWithError("no headless GL or atlas");
    return;
  }
  Director* d = Director::getInstance();
  addAtlasSprites(d->getRunningScene(), 2000);
  // One frame outside the timing takes the first-draw work out of the measurement.
  d->stepFrames(1);
  for (auto _ : state) {
    d->stepFrames(1);
    // Waits for the GL work to end; without it the loop could stop the clock while frames are
    // still being rasterised.
    glFinish();
  }
  bench::reportDrawing(state);
  // A rate counter is divided by the elapsed time, so 100 iterations in 2 seconds show as 50.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  tearDownView();
}
BENCHMARK(BM_Frame2000AtlasSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same scene visited and queued, without rasterising (the engine's own share of a frame).
void BM_Visit2000AtlasSprites(benchmark::State& state) {
  if (!bench::setUpView() || !SpriteFrameCache::getInstance()->addSpriteFramesWithFile(asset("atlas2.plist"))) {
    state.SkipWithError("no headless GL or atlas");
    return;
  }
  Director* d = Director::getInstance();
  addAtlasSprites(d->getRunningScene(), 2000);
  Renderer* r = d->getRenderer();
  for (auto _ : state) {
    d->getRunningScene()->visit(r, Mat4::IDENTITY, 0);
    // Drops the commands the visit queued, since nothing renders them here and they would pile up
    // from one iteration to the next.
    r->clean();
  }
  tearDownView();
}
BENCHMARK(BM_Visit2000AtlasSprites)->Unit(benchmark::kMicrosecond);

// A 512x512 picture with detail in every channel, encoded once per format.
std::vector<unsigned char> encodedPicture(const char* extension) {
  const int w = 512, h = 512;
  std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows of four-byte pixels, with the casts keeping the low eight bits. Pixel (300, 10)
      // starts at byte 21680 and gets 38, 142, 93 and 182.
      unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<unsigned char>(x ^ y);
      p[1] = static_cast<unsigned char>(x * 3 + y);
      p[2] = static_cast<unsigned char>((x * y) >> 5);
      p[3] = static_cast<unsigned char>(128 + ((x + y) & 127));
    }
  RefPtr<Image> image(new Image());
  // The RefPtr holds its own reference, so the one from new is given up here and the image is
  // freed with the pointer.
  image->release();
  image->initWithRawData(px.data(), px.size(), w, h, 8, false);
  // The extension is all that differs between the formats, so it alone selects the encoder.
  std::string path = std::string("/tmp/bench_render_picture") + extension;
  // An empty result stands for failure, here and when the file can't be reopened; the caller tests
  // for it.
  if (!image->saveToFile(path, false)) return {};
  std::vector<unsigned char> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    // An int, so that a byte of 255 stays distinct from EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
  }
  std::remove(path.c_str());
  return bytes;
}

void BM_DecodeAndUpload(benchmark::State& state, const char* extension) {
  if (!bench::setUpView()) {
    state.SkipWithError("no headless GL");
    return;
  }
  // Encoding happens once before the loop, so only decoding, uploading and freeing the two objects
  // are timed.
  std::vector<unsigned char> bytes = encodedPicture(extension);
  if (bytes.empty()) {
    state.SkipWithError("could not encode the picture");
    return;
  }
  for (auto _ : state) {
    RefPtr<Image> image(new Image());
    image->release();
    if (!image->initWithImageData(bytes.data(), bytes.size())) {
      state.SkipWithError("decode failed");
      // SkipWithError does not leave the loop by itself, and a break instead of a return still
      // reaches tearDownView.
      break;
    }
    RefPtr<Texture2D> texture(new Texture2D());
    texture->release();
    texture->initWithImage(image.get());
    glFinish();
  }
  // The 512s repeat the width and height in encodedPicture and must change with them.
  state.counters["pixels_per_s"] =
      benchmark::Counter(512.0 * 512.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["file_kb"] = static_cast<double>(bytes.size()) / 1024.0;
  tearDownView();
}
BENCHMARK_CAPTURE(BM_DecodeAndUpload, png_512, ".png")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DecodeAndUpload, jpeg_512, ".jpg")->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
