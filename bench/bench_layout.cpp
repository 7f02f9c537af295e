// Cost of loading a layout of 500 nodes in each file generation: reading the JSON into the
// layout description, building the node tree from it, and the whole ZKLayerJson::create from
// a file. The layouts mix panels, sprites of one picture, labels and plain layers in groups of
// ten, and animate a fifth of their nodes (60-frame timelines; key-frame lists in the older
// generation). Runs on a headless GL view so sprites get their textures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/nodes/FontAtlasCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/platform/HeadlessView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "bench/BenchView.h"
#include "framework/layout/LayoutDocument1x.h"
#include "framework/layout/LayoutDocument2x.h"
#include "framework/layout/LayoutJson.h"
#include "framework/layout/ZKLayerJson1x.h"
#include "framework/layout/ZKLayerJson2x.h"

using namespace engine;

namespace {

// Generates one 500-node shape as text in both file formats and times the steps that turn it into
// a node tree. Each benchmark first calls world(), which puts up the view, writes the layouts to a
// temporary folder and sets the search paths. LayoutParse and LayoutBuild time one step each,
// LayoutCreate goes through the file, and LayoutRatio measures the steps side by side. The
// template flag picks the generator, the description class and the layer class together, and these
// have to match.
constexpr int kGroups = 50;  // each a panel with 9 children: 500 nodes

// to_string writes six decimals, so 12.345 becomes "12.345000".
std::string num(double v) { return std::to_string(v); }

// Builds the newer format's text. Children are collected per group, while timelines from all the
// groups go into one list at the end of the document.
std::string newer() {
  std::string nodes, timelines;
  int tag = 0;
  for (int g = 0; g < kGroups; ++g) {
    std::string children;
    for (int i = 0; i < 9; ++i) {
      // Group and index make the name unique, and g * 10 + i does the same for the tag: group 3,
      // child 4 is "n3_4" with tag 34.
      std::string name = "n" + std::to_string(g) + "_" + std::to_string(i);
      std::string common = "\"Name\": \"" + name + "\", \"Position\": {\"X\": " + num(i * 12.345) + ", \"Y\": " +
                           num(g * 3.21) + "}, \"Scale\": {\"ScaleX\": 1, \"ScaleY\": 1}, \"AnchorPoint\": " +
                           "{\"ScaleX\": 0.5, \"ScaleY\": 0.5}, \"CColor\": {\"R\": 255, \"G\": 255, \"B\": 255}, " +
                           "\"Tag\": " + std::to_string(g * 10 + i);
      // The even children 0, 2, 4, 6 and 8 are animated, five a group and 250 in all. The same
      // ActionTag, counted from 1, goes into the node and its timeline, as it is what ties the two
      // together.
      if (i % 2 == 0) {
        common += ", \"ActionTag\": " + std::to_string(++tag);
        // The comma depends on the list being empty, not on i, because the list carries on from
        // one group to the next.
        timelines += std::string(timelines.empty() ? "" : ",") + "{\"ActionTag\": " + std::to_string(tag) +
                     ", \"Property\": \"Position\", \"Frames\": [{\"FrameIndex\": 0, \"X\": 0, \"Y\": 0}, " +
                     "{\"FrameIndex\": 60, \"X\": 100, \"Y\": 10}]}";
      }
      std::string node;
      // Children 0 to 3 are sprites, 4 and 5 labels, 6 to 8 plain layers. The shared text has no
      // closing brace, so each branch adds its own fields and closes the object.
      if (i < 4)
        node = "{\"ctype\": \"SpriteObjectData\", " + common +
               ", \"FileData\": {\"Type\": \"Normal\", \"Path\": \"framework/red.png\"}}";
      else if (i < 6)
        node = "{\"ctype\": \"TextObjectData\", " + common + ", \"LabelText\": \"Score " + name +
               "\", \"FontSize\": 24, \"HorizontalAlignmentType\": \"HT_Center\"}";
      else
        node = "{\"ctype\": \"LayerObjectData\", " + common + ", \"Size\": {\"X\": 40, \"Y\": 40}}";
      children += (i ? "," : "") + node;
    }
    nodes += std::string(g ? "," : "") + "{\"ctype\": \"PanelObjectData\", \"Name\": \"g" + std::to_string(g) +
             "\", \"Size\": {\"X\": 200, \"Y\": 100}, \"ClipAble\": true, \"Children\": [" + children + "]}";
  }
  // The timelines last 60 frames, and the "open" animation covers the first 30 of them.
  return "{\"Content\": {\"Content\": {\"ObjectData\": {\"ctype\": \"GameLayerObjectData\", \"Children\": [" + nodes +
         "]}, \"Animation\": {\"Duration\": 60, \"Speed\": 1.0, \"Timelines\": [" + timelines +
         "]}, \"AnimationList\": [{\"Name\": \"open\", \"StartIndex\": 0, \"EndIndex\": 30}]}}}";
}

// The same groups, names, positions and tags in the older format, so the two generations can be
// compared. Key frames hang on an action list here, whose entries carry both the node's name and
// its tag.
std::string older() {
  std::string nodes, actions;
  for (int g = 0; g < kGroups; ++g) {
    std::string children;
    for (int i = 0; i < 9; ++i) {
      std::string name = "n" + std::to_string(g) + "_" + std::to_string(i);
      // The same split as in newer(): four pictures, two labels and three panels in each group.
      const char* kind = i < 4 ? "ImageView" : i < 6 ? "Label" : "Panel";
      std::string options = "{\"classname\": \"" + std::string(kind) + "\", \"name\": \"" + name + "\", \"x\": " +
                            num(i * 12.345) + ", \"y\": " + num(g * 3.21) + ", \"tag\": " +
                            std::to_string(g * 10 + i) + ", \"width\": 40, \"height\": 40";
      if (i < 4) options += ", \"fileNameData\": {\"path\": \"framework/red.png\"}";
      if (i >= 4 && i < 6) options += ", \"text\": \"Score " + name + "\", \"fontSize\": 24";
      // The first closing brace ends the options, left open so the lines above could add to them,
      // and the second ends the node.
      children += std::string(i ? "," : "") + "{\"classname\": \"" + kind + "\", \"options\": " + options + "}}";
      // The same even children are animated as in newer(), again 250, but with key frames at 0 and
      // 30.
      if (i % 2 == 0)
        actions += std::string(actions.empty() ? "" : ",") + "{\"name\": \"" + name + "\", \"ActionTag\": " +
                   std::to_string(g * 10 + i) + ", \"actionframelist\": [{\"frameid\": 0}, {\"frameid\": 30, " +
                   "\"positionx\": 100, \"tweenType\": 2}]}";
    }
    nodes += std::string(g ? "," : "") + "{\"classname\": \"Panel\", \"options\": {\"classname\": \"Panel\", " +
             "\"name\": \"g" + std::to_string(g) + "\", \"width\": 200, \"height\": 100}, \"children\": [" +
             children + "]}";
  }
  return "{\"widgetTree\": {\"classname\": \"Panel\", \"options\": {\"classname\": \"Panel\", \"width\": 1363, "
         "\"height\": 768}, \"children\": [" +
         nodes + "]}, \"animation\": {\"actionlist\": [{\"name\": \"open\", \"actionnodelist\": [" + actions + "]}]}}";
}

// Set-up shared by all the layout benchmarks: the constructor puts up the view and writes the four
// files, and the destructor removes them and resets the engine.
struct World {
  std::string folder;
  World() {
    bench::setUpView(true);
    char pattern[] = "/tmp/bench_layout_XXXXXX";
    folder = std::string(mkdtemp(pattern)) + "/";
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // anything loads it.
    std::ofstream(folder + "v2.json") << newer();
    std::ofstream(folder + "v1.json") << older();
    // Tiny layouts of each generation: fresh layers for the builds to fill.
    std::ofstream(folder + "e2.json") << R"({"Content": {"Content": {"ObjectData": {"ctype": "GameLayerObjectData"}}}})";
    std::ofstream(folder + "e1.json") << R"({"widgetTree": {"classname": "Panel", "options": {}}})";
    // The folder lets the benchmarks name their files without a path; the test assets are there
    // for framework/red.png, which the layouts refer to and the folder does not hold.
    FileUtils::getInstance()->setSearchPaths({folder, PARK_TEST_ASSETS});
  }
  ~World() {
    FileUtils::getInstance()->removeFile(folder + "v2.json");
    FileUtils::getInstance()->removeFile(folder + "v1.json");
    FileUtils::getInstance()->removeFile(folder + "e2.json");
    FileUtils::getInstance()->removeFile(folder + "e1.json");
    Director::getInstance()->reset();
    FontAtlasCache::purgeCachedData();
  }
};

// Built on the first call and kept until the program exits, so later benchmarks reuse the files.
// Call it before the timed loop, or the first iteration would pay for the set-up.
World& world() {
  static World w;
  return w;
}

// A layer of the generation that has built nothing yet, as ZKLayerJson::create starts from, so
// that a build is timed without taking down the one before it.
RefPtr<ZKLayerJson> freshLayer(bool newer) { return RefPtr<ZKLayerJson>(ZKLayerJson::create(newer ? "e2.json" : "e1.json")); }

// Times the text in memory, with no file reading. Freeing the document and the description falls
// inside the iteration, so it is part of the reported time.
template <bool Newer>
void BM_LayoutParse(benchmark::State& state) {
  world();
  std::string text = Newer ? newer() : older();
  for (auto _ : state) {
    LayoutJson::DocumentPtr doc(LayoutJson::readJsonFromData(text.data(), text.size(), "bench"));
    if constexpr (Newer) {
      LayoutDocument2x description;
      benchmark::DoNotOptimize(description.read(*doc, "bench"));
    } else {
      LayoutDocument1x description;
      benchmark::DoNotOptimize(description.read(*doc, "bench"));
    }
  }
  // Lets the library report bytes per second, which allows for the two formats' texts differing in
  // length.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Times the whole path from file name to finished tree, with the file read again in each
// iteration.
template <bool Newer>
void BM_LayoutCreate(benchmark::State& state) {
  world();
  const char* file = Newer ? "v2.json" : "v1.json";
  int nodes = 0;
  for (auto _ : state) {
    ZKLayerJson* layout = ZKLayerJson::create(file);
    if (!layout) {
      state.SkipWithError("layout failed");
      break;
    }
    // Read before the pool is cleared, since the layout is held by nothing here and may be gone
    // afterwards.
    nodes = layout->getSubNodeCount();
    state.PauseTiming();
    // Clearing while the clock is paused keeps the teardown out of the result and stops layouts
    // from piling up across iterations.
    AutoreleasePool::getInstance().clear();
    state.ResumeTiming();
  }
  state.counters["nodes"] = nodes;
}

// Times only the building of nodes: the text is parsed and described once, before the loop, and
// each iteration fills an empty layer from that description.
template <bool Newer>
void BM_LayoutBuild(benchmark::State& state) {
  world();
  std::string text = Newer ? newer() : older();
  // Declared before the descriptions, so it is destroyed after them and stays alive for as long as
  // they are in use.
  LayoutJson::DocumentPtr doc(LayoutJson::readJsonFromData(text.data(), text.size(), "bench"));
  LayoutDocument2x newerDescription;
  LayoutDocument1x olderDescription;
  // A fresh layer for every build; the old tree is taken down outside the timing.
  RefPtr<ZKLayerJson> layout = freshLayer(Newer);
  // The check also does the reading: only the description of the chosen generation is filled, and
  // the other stays empty.
  if (!layout || (Newer ? !newerDescription.read(*doc, "bench") : !olderDescription.read(*doc, "bench"))) {
    state.SkipWithError("layout failed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    // The assignment lets go of the previous tree. The new layer has to be in the RefPtr before
    // the pool is cleared, because that reference keeps it alive.
    layout = freshLayer(Newer);
    AutoreleasePool::getInstance().clear();
    state.ResumeTiming();
    // The cast is unchecked and relies on freshLayer() having loaded the tiny file of the same
    // generation.
    if constexpr (Newer)
      benchmark::DoNotOptimize(static_cast<ZKLayerJson2x*>(layout.get())->initFromDocument(newerDescription, "bench"));
    else
      benchmark::DoNotOptimize(static_cast<ZKLayerJson1x*>(layout.get())->initFromDocument(olderDescription, "bench"));
  }
  state.counters["nodes"] = layout->getSubNodeCount();
}

// Within each iteration, in turn: the raw JSON parse alone; the parse with the layout
// description read from it; the node tree built from a description kept aside, into a fresh
// layer (the previous tree is taken down untimed, as a loaded layout is not rebuilt in place). Counters are
// each step's time over the raw parse's: "describe" and "build" (and "total", their sum with
// the parse, as ZKLayerJson::create spends it).
template <bool Newer>
void BM_LayoutRatio(benchmark::State& state) {
  // Measured with its own clock readings, because the library's timer gives one figure for the
  // whole iteration and cannot split it into steps.
  world();
  std::string text = Newer ? newer() : older();
  LayoutJson::DocumentPtr kept(LayoutJson::readJsonFromData(text.data(), text.size(), "bench"));
  LayoutDocument2x newerDescription;
  LayoutDocument1x olderDescription;
  RefPtr<ZKLayerJson> layout = freshLayer(Newer);
  if (!layout || (Newer ? !newerDescription.read(*kept, "bench") : !olderDescription.read(*kept, "bench"))) {
    state.SkipWithError("layout failed");
    return;
  }
  using Clock = std::chrono::steady_clock;
  double parse = 0, describe = 0, build = 0;
  for (auto _ : state) {
    // The inner block frees the document before t1. The next step frees its own document before t2
    // as well, so that cost cancels out when the parse is subtracted.
    auto t0 = Clock::now();
    {
      LayoutJson::DocumentPtr doc(LayoutJson::readJsonFromData(text.data(), text.size(), "bench"));
      benchmark::DoNotOptimize(doc.get());
    }
    auto t1 = Clock::now();
    {
      LayoutJson::DocumentPtr doc(LayoutJson::readJsonFromData(text.data(), text.size(), "bench"));
      if constexpr (Newer) {
        LayoutDocument2x description;
        benchmark::DoNotOptimize(description.read(*doc, "bench"));
      } else {
        LayoutDocument1x description;
        benchmark::DoNotOptimize(description.read(*doc, "bench"));
      }
    }
    auto t2 = Clock::now();
    // Runs between t2 and t3, which no sum covers, so replacing the old tree counts towards none
    // of the steps.
    layout = freshLayer(Newer);
    AutoreleasePool::getInstance().clear();
    auto t3 = Clock::now();
    if constexpr (Newer)
      benchmark::DoNotOptimize(static_cast<ZKLayerJson2x*>(layout.get())->initFromDocument(newerDescription, "bench"));
    else
      benchmark::DoNotOptimize(static_cast<ZKLayerJson1x*>(layout.get())->initFromDocument(olderDescription, "bench"));
    auto t4 = Clock::now();
    parse += std::chrono::duration<double>(t1 - t0).count();
    // The second interval parses again before describing, so the first is taken off: 5 ms less a 2
    // ms parse leaves 3 ms.
    describe += std::chrono::duration<double>(t2 - t1).count() - std::chrono::duration<double>(t1 - t0).count();
    build += std::chrono::duration<double>(t4 - t3).count();
  }
  // With sums of 2 ms for parsing, 3 for describing and 4 for building, the counters are 1.5, 2
  // and 4.5; the total is always 1 plus the other two.
  state.counters["describe"] = describe / parse;
  state.counters["build"] = build / parse;
  state.counters["total"] = (parse + describe + build) / parse;
}

}  // namespace

// For the ratio pair the counters are the result; the time printed beside them covers the whole
// iteration, including both parses and the swap of layers.
BENCHMARK(BM_LayoutRatio<true>)->Name("LayoutRatio/newer")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutRatio<false>)->Name("LayoutRatio/older")->Unit(benchmark::kMicrosecond);
// The names give each generation a readable label, so one step can be picked with a filter such as
// LayoutParse.
BENCHMARK(BM_LayoutParse<true>)->Name("LayoutParse/newer")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutParse<false>)->Name("LayoutParse/older")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutBuild<true>)->Name("LayoutBuild/newer")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutBuild<false>)->Name("LayoutBuild/older")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutCreate<true>)->Name("LayoutCreate/newer")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutCreate<false>)->Name("LayoutCreate/older")->Unit(benchmark::kMicrosecond);
