// Cost of the skeleton runtime for a generated character of 40 bones, 30 slots and 10
// animations: reading its JSON, one frame of 7 such skeletons (update, pose, world transforms),
// and the same 7 drawn through the renderer into a headless framebuffer. The "frame_share"
// counter is the part of a 16.7 ms frame one iteration takes ("120m" is 12%).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/OffscreenFramebuffer.h"
#include "engine/render/OffscreenGLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/AnimationStateData.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/NamedTextureRegistry.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonJson.h"

using namespace engine;
using namespace engine::skeleton;

namespace {

// Slot i hangs on bone kBones - kSlots + i, so kBones must not be below kSlots. Skeleton i starts
// on animation i, so kSkeletons must not exceed kAnimations.
constexpr int kBones = 40, kSlots = 30, kAnimations = 10, kSkeletons = 7;
constexpr double kFrameSeconds = 1.0 / 60;

// Call after the timed loop, when iterations() is the full count. Rate divides by the elapsed time
// and invert flips the result, leaving time per iteration over 1/60 s: 2 ms an iteration gives
// 0.002 * 60 = 0.12, shown as "120m".
void frameShare(benchmark::State& state) {
  state.counters["frame_share"] =
      benchmark::Counter(kFrameSeconds * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::string atlasText() {
  std::string t = "\nbench.png\nsize: 512, 512\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
  // Two regions per slot, 12 to a row on a 40-pixel grid. The last, i = 59, sits at 440, 160 and
  // still fits the 512-pixel page. Every fifth is stored rotated, and the 36-pixel original size
  // with a 2-pixel offset makes each region a trimmed one.
  for (int i = 0; i < kSlots * 2; ++i) {
    t += "r" + std::to_string(i) + "\n  rotate: " + (i % 5 == 0 ? "true" : "false") + "\n  xy: " +
         std::to_string(i % 12 * 40) + ", " + std::to_string(i / 12 * 40) + "\n  size: 32, 32\n  orig: 36, 36\n" +
         "  offset: 2, 2\n  index: -1\n";
  }
  return t;
}

// A tree of bones, one region slot per bone from the tenth on (each with a second image), and
// animations that turn every bone along Bezier curves, move and scale some, tint and swap some
// slots and fire events.
std::string skeletonJson() {
  auto f = [](double v) { return std::to_string(v); };
  std::string j = "{\"skeleton\": {\"spine\": \"3.8.99\"}, \"bones\": [{\"name\": \"b0\"}";
  // Parent (i - 1) / 2 gives a binary tree, in which b39 hangs on b19 and b19 on b9. A parent's
  // index is always lower than its child's, so parents are listed first.
  for (int i = 1; i < kBones; ++i)
    j += ",{\"name\": \"b" + std::to_string(i) + "\", \"parent\": \"b" + std::to_string((i - 1) / 2) +
         "\", \"length\": 20, \"x\": " + f(10 + i % 7) + ", \"y\": " + f(i % 3) + ", \"rotation\": " + f(i * 13 % 90) + "}";
  j += "], \"slots\": [";
  // Slot 0 goes on b10 and slot 29 on b39. The attachment named here must exist for the same slot
  // in the skin below.
  for (int i = 0; i < kSlots; ++i)
    j += std::string(i ? "," : "") + "{\"name\": \"s" + std::to_string(i) + "\", \"bone\": \"b" +
         std::to_string(kBones - kSlots + i) + "\", \"attachment\": \"a" + std::to_string(i) + "\"}";
  j += "], \"skins\": {\"default\": {";
  // Attachment "a" of slot i uses region r(i) and attachment "b" uses r(i + 30), so a swap also
  // changes the region drawn. Attachment names such as "b3" look like bone names but are looked up
  // separately.
  for (int i = 0; i < kSlots; ++i) {
    j += std::string(i ? "," : "") + "\"s" + std::to_string(i) + "\": {\"a" + std::to_string(i) + "\": {\"path\": \"r" +
         std::to_string(i) + "\", \"width\": 36, \"height\": 36, \"rotation\": 10}, \"b" + std::to_string(i) +
         "\": {\"path\": \"r" + std::to_string(i + kSlots) + "\", \"width\": 36, \"height\": 36}}";
  }
  j += "}}, \"events\": {\"step\": {\"int\": 1}}, \"animations\": {";
  for (int a = 0; a < kAnimations; ++a) {
    j += std::string(a ? "," : "") + "\"anim" + std::to_string(a) + "\": {\"bones\": {";
    for (int b = 0; b < kBones; ++b) {
      j += std::string(b ? "," : "") + "\"b" + std::to_string(b) + "\": {\"rotate\": [";
      // Keys at 0, 0.4, 0.8 and 1.2 s. The angle stays within -20 to 19 degrees and differs by
      // bone and animation: k = 2, b = 5, a = 1 gives 50 % 40 - 20 = -10.
      for (int k = 0; k < 4; ++k)
        j += std::string(k ? "," : "") + "{\"time\": " + f(k * 0.4) + ", \"angle\": " + f((k * 17 + b * 3 + a) % 40 - 20) +
             ", \"curve\": 0.25, \"c2\": 0.1, \"c3\": 0.75, \"c4\": 0.9}";
      j += "]";
      // Ten bones move and five of them also scale. Some keys leave out the time or an axis, so
      // the reader has to fill in its defaults.
      if (b % 4 == 0) j += ", \"translate\": [{\"x\": 0, \"y\": 0}, {\"time\": 0.6, \"x\": 5, \"y\": -3}, {\"time\": 1.2, \"x\": 0}]";
      if (b % 8 == 0) j += ", \"scale\": [{\"x\": 1}, {\"time\": 0.6, \"x\": 1.2, \"y\": 0.9}, {\"time\": 1.2}]";
      j += "}";
    }
    j += "}, \"slots\": {";
    // Tints s0, s3 and so on up to s27. The even steps (s0, s6, s12, s18, s24) also show their "b"
    // image from 0.3 s to 0.9 s, then return to "a".
    for (int s = 0; s < 10; ++s) {
      j += std::string(s ? "," : "") + "\"s" + std::to_string(s * 3) +
           "\": {\"color\": [{\"color\": \"ffffffff\"}, {\"time\": 0.6, \"color\": \"ff8080c0\"}, {\"time\": 1.2, \"color\": \"ffffffff\"}]";
      if (s % 2 == 0)
        j += ", \"attachment\": [{\"time\": 0.3, \"name\": \"b" + std::to_string(s * 3) + "\"}, {\"time\": 0.9, \"name\": \"a" +
             std::to_string(s * 3) + "\"}]";
      j += "}";
    }
    // The name must match the event declared ahead of the animations. Both times lie within the
    // 1.2 s of the bone keys, so each loop passes both.
    j += "}, \"events\": [{\"time\": 0.2, \"name\": \"step\"}, {\"time\": 0.8, \"name\": \"step\"}]}";
  }
  j += "}}";
  return j;
}

const std::string& sharedJson() {
  // Built once, on the first call, and then shared, so the cost of composing the text stays out of
  // the timed loops as long as callers fetch it before they start.
  static const std::string json = skeletonJson();
  return json;
}

void BM_SkeletonReadJson(benchmark::State& state) {
  auto atlas = Atlas::createFromText(atlasText(), "");
  const std::string& json = sharedJson();
  for (auto _ : state) {
    // A new reader per pass, so its setup and the freeing of the previous result's memory are
    // timed along with the parsing.
    SkeletonJson reader(atlas.get());
    auto data = reader.readSkeletonData(json);
    if (!data) {
      state.SkipWithError(reader.getError().c_str());
      return;
    }
    benchmark::DoNotOptimize(data.get());
  }
  state.counters["json_kb"] = static_cast<double>(json.size()) / 1024.0;
  frameShare(state);
}
BENCHMARK(BM_SkeletonReadJson)->Unit(benchmark::kMillisecond);

// Update, pose and world transforms of 7 skeletons, each on its own animation, mixing into
// the next one every second.
void BM_SkeletonFrame7(benchmark::State& state) {
  auto atlas = Atlas::createFromText(atlasText(), "");
  SkeletonJson reader(atlas.get());
  auto data = reader.readSkeletonData(sharedJson());
  if (!data) {
    state.SkipWithError(reader.getError().c_str());
    return;
  }
  // Declared after the data and before the states, so on return the states go first, then the
  // mixes, then the data.
  AnimationStateData mixes(*data);
  mixes.setDefaultMix(0.2f);
  std::vector<std::unique_ptr<Skeleton>> skeletons;
  std::vector<std::unique_ptr<AnimationState>> states;
  for (int i = 0; i < kSkeletons; ++i) {
    skeletons.push_back(std::make_unique<Skeleton>(*data));
    states.push_back(std::make_unique<AnimationState>(mixes));
    states.back()->setAnimation(0, data->getAnimations()[static_cast<size_t>(i)].get(), true);
  }
  int frame = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSkeletons; ++i) {
      // frame counts skeleton updates, seven per iteration, not iterations. As 60 and 7 share no
      // factor, the switches take turns: update 60 falls on skeleton 3, update 120 on skeleton 0.
      // Each skeleton thus switches once in 420 updates, which is 60 iterations or one second.
      if (++frame % 60 == 0) states[static_cast<size_t>(i)]->setAnimation(0, data->getAnimations()[static_cast<size_t>(frame / 60 % kAnimations)].get(), true);
      // The order matters: update moves the animation time on, apply writes the pose for that time
      // into the bones, and the world transforms are then computed from that pose.
      states[static_cast<size_t>(i)]->update(static_cast<float>(kFrameSeconds));
      states[static_cast<size_t>(i)]->apply(*skeletons[static_cast<size_t>(i)]);
      skeletons[static_cast<size_t>(i)]->updateWorldTransform();
    }
    benchmark::DoNotOptimize(skeletons.back()->getBones().back()->worldX);
  }
  frameShare(state);
}
BENCHMARK(BM_SkeletonFrame7)->Unit(benchmark::kMicrosecond);

// The pose of the same 7 skeletons (as BM_SkeletonFrame7) against a plain loop of 2x3 matrix
// products, timed in turn within each iteration: "pose_share" is bone-frames per second over
// matrix products per second.
void BM_SkeletonPoseRatio(benchmark::State& state) {
  auto atlas = Atlas::createFromText(atlasText(), "");
  SkeletonJson reader(atlas.get());
  auto data = reader.readSkeletonData(sharedJson());
  if (!data) {
    state.SkipWithError(reader.getError().c_str());
    return;
  }
  AnimationStateData mixes(*data);
  mixes.setDefaultMix(0.2f);
  std::vector<std::unique_ptr<Skeleton>> skeletons;
  std::vector<std::unique_ptr<AnimationState>> states;
  for (int i = 0; i < kSkeletons; ++i) {
    skeletons.push_back(std::make_unique<Skeleton>(*data));
    states.push_back(std::make_unique<AnimationState>(mixes));
    states.back()->setAnimation(0, data->getAnimations()[static_cast<size_t>(i)].get(), true);
  }
  struct Affine {
    float a, b, c, d, x, y;
  };
  std::vector<Affine> chain(kBones, Affine{0.99f, 0.01f, -0.01f, 0.99f, 1.5f, 0.5f});
  // Keep this a multiple of kBones: the loop below runs kProducts / kBones rounds over the chain,
  // here 500 rounds of 40, and the final ratio counts exactly kProducts per iteration.
  constexpr int kProducts = 20000;
  using Clock = std::chrono::steady_clock;
  // Summed from separate clock readings, because the benchmark's own time covers both the pose and
  // the matrix loop.
  double poseSeconds = 0, matrixSeconds = 0;
  long boneFrames = 0;
  int frame = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kSkeletons; ++i) {
      auto index = static_cast<size_t>(i);
      if (++frame % 60 == 0) states[index]->setAnimation(0, data->getAnimations()[static_cast<size_t>(frame / 60 % kAnimations)].get(), true);
      states[index]->update(static_cast<float>(kFrameSeconds));
      states[index]->apply(*skeletons[index]);
      skeletons[index]->updateWorldTransform();
    }
    benchmark::DoNotOptimize(skeletons.back()->getBones().back()->worldX);
    auto t1 = Clock::now();
    // Starts again from the identity in each iteration, so each one does the same work. Every
    // product needs the one before it, which keeps the loop a true chain.
    Affine m{1, 0, 0, 1, 0, 0};
    for (int r = 0; r < kProducts / kBones; ++r) {
      for (const Affine& p : chain)
        m = Affine{p.a * m.a + p.b * m.c, p.a * m.b + p.b * m.d, p.c * m.a + p.d * m.c, p.c * m.b + p.d * m.d,
                   p.a * m.x + p.b * m.y + p.x, p.c * m.x + p.d * m.y + p.y};
      benchmark::DoNotOptimize(m);
    }
    auto t2 = Clock::now();
    poseSeconds += std::chrono::duration<double>(t1 - t0).count();
    matrixSeconds += std::chrono::duration<double>(t2 - t1).count();
    boneFrames += kBones * kSkeletons;
  }
  double products = static_cast<double>(kProducts) * static_cast<double>(state.iterations());
  // For example, 280 bone-frames in 20 us against 20,000 products in 40 us is 14 million over 500
  // million per second, or 0.028. A higher value means posing a bone costs closer to one bare
  // matrix product.
  state.counters["pose_share"] = (static_cast<double>(boneFrames) / poseSeconds) / (products / matrixSeconds);
}
BENCHMARK(BM_SkeletonPoseRatio)->Unit(benchmark::kMicrosecond);

// The same 7 skeletons as nodes, updated, visited and rendered (software GL, 1024 x 768) each
// frame; glFinish makes the drawing part of the time.
void BM_SkeletonFrame7Drawn(benchmark::State& state) {
  // Set before the context is requested, since Mesa reads these variables when it sets up its
  // display and driver.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("EGL_PLATFORM", "surfaceless", 1);
  auto* context = OffscreenGLContext::shared();
  if (!context || !context->makeCurrent()) {
    state.SkipWithError("no GL context");
    return;
  }
  OffscreenFramebuffer fb;
  if (!fb.create(1024, 768)) {
    state.SkipWithError("no framebuffer");
    return;
  }
  fb.bind();
  glViewport(0, 0, 1024, 768);
  // The direct GL calls above bypass the state cache, so it must forget what it holds before the
  // renderer relies on it.
  GLStateCache::invalidate();
  MatrixStack::getInstance().load(MatrixStack::Type::PROJECTION, Mat4::orthographic(0, 1024, 0, 768, -1024, 1024));
  Renderer renderer;
  renderer.initGLView();

  std::vector<uint8_t> pixels(512 * 512 * 4, 200);
  RefPtr<Texture2D> texture(new Texture2D());
  // Drops the reference that came with new, leaving the RefPtr as owner until the function
  // returns.
  texture->release();
  texture->initWithData(pixels.data(), pixels.size(), Texture2D::PixelFormat::RGBA8888, 512, 512, Size(512, 512));
  // The name must equal the page name in atlasText(). It is registered just while the atlas is
  // created, so no entry is left behind for later users of the registry.
  NamedTextureRegistry::add("bench.png", texture.get());
  auto atlas = Atlas::createFromText(atlasText(), "", AtlasTextureLoader::getDefault());
  NamedTextureRegistry::remove("bench.png");
  SkeletonJson reader(atlas.get());
  auto data = reader.readSkeletonData(sharedJson());
  if (!atlas || !data) {
    state.SkipWithError("skeleton did not load");
    return;
  }
  RefPtr<Node> root(Node::create());
  std::vector<SkeletonAnimation*> nodes;
  for (int i = 0; i < kSkeletons; ++i) {
    SkeletonAnimation* node = SkeletonAnimation::createWithData(data.get());
    node->setPosition(120.0f + 130.0f * static_cast<float>(i), 300);
    node->setAnimation(0, "anim" + std::to_string(i), true);
    root->addChild(node);
    nodes.push_back(node);
  }
  // No main loop runs here to empty the pool. This must come after the addChild calls: from then
  // on root alone keeps the skeleton nodes alive, and the RefPtr keeps root.
  AutoreleasePool::getInstance().clear();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    for (SkeletonAnimation* node : nodes) node->update(static_cast<float>(kFrameSeconds));
    // The visit queues the draw commands and render() issues them, so the nodes must be updated
    // first for the frame to show the new pose.
    root->visit(&renderer, Mat4::IDENTITY, 0);
    renderer.render();
    glFinish();
  }
  state.counters["draw_calls"] = static_cast<double>(renderer.getDrawnBatches()) / static_cast<double>(state.iterations());
  frameShare(state);
  // Releases the skeleton nodes while their data and atlas still exist. The raw pointers in nodes
  // must not be used after this.
  root->removeAllChildren();
}
// Wall time: the software rasteriser works on threads of its own.
BENCHMARK(BM_SkeletonFrame7Drawn)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
