/*
 * Drives the background preload of layouts from request to completion. A request posts its start
 * event at once, a worker prepares a record, a later frame takes that record, and when its images
 * and skeletons are done the callback runs, followed by the complete event. The fixture writes all
 * three kinds of notice into one text log, so tests can compare order and number. Its frame helper
 * lets background work finish before stepping, which makes frame counts repeatable. Other tests
 * call the layout and atlas parsers directly and look at the resources they name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "framework/layout/LayoutJson.h"
#include "framework/layout/ZKLayerJson1x.h"
#include "framework/layout/ZKLayerJson2x.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "tests/support/AppFixture.h"

namespace {

using Strings = std::set<std::string>;

class ZKLayerJsonPreloadTest : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // Copied before the test assets are added, so that TearDown can put back the list without
    // them.
    _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
    engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_TEST_ASSETS) + "/", true);
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    _listeners.push_back(events->addCustomEventListener(ZKLayerJsonPreload::kStartEvent, [this](engine::EventCustom* e) {
      log.push_back("start " + name(e->getUserData()));
    }));
    _listeners.push_back(
        events->addCustomEventListener(ZKLayerJsonPreload::kCompleteEvent, [this](engine::EventCustom* e) {
          log.push_back("complete " + name(e->getUserData()));
        }));
  }
  void TearDown() override {
    preload()->resetForTests();
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    // The listeners capture this fixture. Left registered, they would write into a destroyed log
    // when a later test posts the same events.
    for (auto* listener : _listeners) events->removeEventListener(listener);
    ZKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    AppFixture::TearDown();
    engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
  }

  static ZKLayerJsonPreload* preload() { return ZKLayerJsonPreload::getInstance(); }
  // User data of the requests: the address of one of these names.
  std::string name(void* userData) const { return userData ? *static_cast<const std::string*>(userData) : "null"; }
  // The returned callback captures the fixture and writes "callback", the file and the user data's
  // name, in the same log as the events, so their relative order can be checked.
  PreloadInfo::Callback recorder() {
    return [this](const std::string& file, void* userData) { log.push_back("callback " + file + " " + name(userData)); };
  }
  // One frame once the workers and the texture decoder have caught up.
  void frame() {
    // Waiting does not complete anything by itself: the task count stays at 1 after the workers
    // are idle, and falls when the stepped frame takes the record.
    preload()->waitForWorkersIdle();
    engine::TextureCache::getInstance()->waitForAsyncIdle();
    stepFrames(1);
  }
  // Frames until `done` (at most `limit`); how many it took.
  int framesUntil(const std::function<bool()>& done, int limit = 120) {
    // The condition is tested before the first frame, so one that already holds gives 0. Reaching
    // the limit is not reported as a failure; callers have to check the condition or the returned
    // number afterwards.
    int frames = 0;
    while (!done() && frames < limit) {
      frame();
      ++frames;
    }
    return frames;
  }
  // Matches whole lines, so "complete first" does not count "callback preload/empty.json first".
  int count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
  static bool cached(const std::string& file) {
    return engine::TextureCache::getInstance()->getTextureForKey(file) != nullptr;
  }

  std::vector<std::string> log;
  // Requests carry the address of these strings as user data, so they have to live as long as the
  // requests do. The const_cast at the calls is there because user data is a plain void*; name()
  // just reads through it.
  const std::string first = "first";
  const std::string second = "second";

 private:
  std::vector<std::string> _searchPaths;
  std::vector<engine::EventListenerCustom*> _listeners;
};

// Traces the counter as well as the log: 1 from the request until a frame takes the record, then
// 0, one frame before the completion is announced. A task count of 0 therefore does not mean that
// the request is finished.
TEST_F(ZKLayerJsonPreloadTest, LayoutWithoutImagesCompletesTwoFramesAfterItsWorker) {
  preload()->asyncPreload("preload/empty.json", const_cast<std::string*>(&first), recorder());
  EXPECT_EQ(log, std::vector<std::string>{"start first"});  // at once, before anything is queued
  EXPECT_EQ(preload()->getTaskCount(), 1);
  preload()->waitForWorkersIdle();
  EXPECT_EQ(preload()->getTaskCount(), 1);
  frame();  // the record is taken
  EXPECT_EQ(preload()->getTaskCount(), 0);
  EXPECT_EQ(log.size(), 1u);
  frame();  // all of its (no) images are done
  EXPECT_EQ(log, (std::vector<std::string>{"start first", "callback preload/empty.json first", "complete first"}));
  // Extra frames give a repeated callback or event the chance to show up.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(log.size(), 3u);  // exactly once
}

TEST_F(ZKLayerJsonPreloadTest, MissingLayoutStillCompletes) {
  // Both user data and callback may be null: the events are still posted, and a listener sees null
  // user data.
  preload()->asyncPreload("preload/none.json", nullptr, nullptr);
  framesUntil([&] { return count("complete null") == 1; });
  EXPECT_EQ(log, (std::vector<std::string>{"start null", "complete null"}));
}

// Parses on the test's own thread, without workers. The broken picture is listed because the file
// exists; that it cannot be decoded shows up when it is loaded, in the next test.
TEST_F(ZKLayerJsonPreloadTest, NewerLayoutNamesEachExistingImageOnce) {
  LayoutJson::DocumentPtr document(LayoutJson::readJsonFromFile("preload/images.json"));
  ASSERT_NE(document, nullptr);
  PreloadJsonResourceInfo record;
  ZKLayerJson2x::parseJsonPreloadRoot(*document, record);
  // Once each, with the bitmap font's picture; not the missing pressed picture or the
  // editor-only subtree.
  EXPECT_EQ(record.images, (Strings{"preload/broken.png", "scroll/dot.png", "scroll/dot_on.png",
                                    "scroll/frame_01.png", "scroll/frame_03.png", "scroll/item.png"}));
  EXPECT_TRUE(record.skeletons.empty());
  EXPECT_TRUE(record.layouts.empty());
}

TEST_F(ZKLayerJsonPreloadTest, ImagesLoadAndAFailedOneStillCounts) {
  preload()->asyncPreload("preload/images.json", const_cast<std::string*>(&first), recorder());
  int frames = framesUntil([&] { return count("complete first") == 1; });
  // Fewer frames than the limit proves that the wait ended because the completion came.
  EXPECT_LT(frames, 120);
  EXPECT_EQ(log, (std::vector<std::string>{"start first", "callback preload/images.json first", "complete first"}));
  for (const char* file : {"scroll/dot.png", "scroll/dot_on.png", "scroll/frame_01.png", "scroll/item.png"})
    EXPECT_TRUE(cached(file)) << file;
  // The failed picture leaves no texture, yet it has to be counted as done, or the request would
  // wait for it forever.
  EXPECT_FALSE(cached("preload/broken.png"));
  EXPECT_FALSE(cached("scroll/tile.png"));  // editor only
}

TEST_F(ZKLayerJsonPreloadTest, SkeletonIsCachedBeforeTheCompletion) {
  bool cachedAtCallback = false;
  // The lambda refers to a local variable, which is still alive because the test steps frames
  // until the request completes.
  preload()->asyncPreload("preload/skeleton.json", const_cast<std::string*>(&first),
                          [&](const std::string&, void*) {
                            cachedAtCallback = ZKSkeletonDataCache::getInstance()->getSkeletonData("spine/hero.json");
                          });
  // The task count falls to 0 when the record is taken; the skeleton pass must come back anyway.
  framesUntil([&] { return count("complete first") == 1; });
  EXPECT_EQ(count("complete first"), 1);
  EXPECT_TRUE(cachedAtCallback);
  EXPECT_TRUE(cached("spine/hero.png"));
  EXPECT_EQ(ZKSkeletonDataCache::getInstance()->getSkeletonData("spine/flag.json"), nullptr);  // layout only
  EXPECT_EQ(preload()->getTaskCount(), 0);
}

TEST_F(ZKLayerJsonPreloadTest, SkeletonRequestsThroughTheCache) {
  std::vector<std::string> answers;
  // Asks the skeleton cache directly, not the preloader, and still gets the same start and
  // complete events.
  ZKSkeletonDataCache::getInstance()->addSkeletonDataAsync(
      "spine/flag.json", "spine/flag.atlas", const_cast<std::string*>(&second),
      [&](const std::string& json, const std::string& atlas, void* userData) {
        answers.push_back(json + " " + atlas + " " + name(userData));
      });
  ZKSkeletonDataCache::getInstance()->addSkeletonDataAsync("spine/missing.json", "spine/missing.atlas", nullptr,
                                                           nullptr);
  // Waits for both, since the order in which the two requests finish is not part of the check.
  framesUntil([&] { return count("complete second") == 1 && count("complete null") == 1; });
  // One answer for two requests: the missing skeleton was asked for without a callback, and its
  // end shows in the log alone.
  EXPECT_EQ(answers, std::vector<std::string>{"spine/flag.json spine/flag.atlas second"});
  EXPECT_NE(ZKSkeletonDataCache::getInstance()->getSkeletonData("spine/flag.json"), nullptr);
  EXPECT_EQ(ZKSkeletonDataCache::getInstance()->getSkeletonData("spine/missing.json"), nullptr);
  EXPECT_EQ(count("start second"), 1);
}

// The nested layout becomes a request with null user data and no callback of the caller's. The
// five log lines are two starts, two completions and one callback.
TEST_F(ZKLayerJsonPreloadTest, NestedLayoutsAreRequestsOfTheirOwn) {
  preload()->asyncPreload("preload/nested.json", const_cast<std::string*>(&first), recorder());
  framesUntil([&] { return count("complete first") == 1 && count("complete null") == 1; });
  EXPECT_EQ(count("start first"), 1);
  EXPECT_EQ(count("start null"), 1);  // posted by the preloader itself
  EXPECT_EQ(count("complete first"), 1);
  EXPECT_EQ(count("complete null"), 1);
  EXPECT_EQ(count("callback preload/nested.json first"), 1);
  EXPECT_EQ(log.size(), 5u);
}

TEST_F(ZKLayerJsonPreloadTest, RequestsOfOneFrameAreAllHandledOneRecordPerFrame) {
  preload()->asyncPreload("preload/empty.json", const_cast<std::string*>(&first), recorder());
  preload()->asyncPreload("preload/empty.json", const_cast<std::string*>(&second), recorder());
  EXPECT_EQ(preload()->getTaskCount(), 2);
  frame();
  // Both workers' results may be ready by now, but a frame takes a single record, so the count
  // goes from 2 to 1 and not to 0.
  EXPECT_EQ(preload()->getTaskCount(), 1);  // one record taken this frame
  framesUntil([&] { return count("complete first") + count("complete second") == 2; });
  EXPECT_EQ(count("complete first"), 1);
  EXPECT_EQ(count("complete second"), 1);
  // Each callback comes right before its own completion.
  for (size_t i = 0; i < log.size(); ++i) {
    // rfind() with position 0 can match at the very beginning only, which makes it a "starts with"
    // test.
    if (log[i].rfind("complete", 0) == 0) {
      // Must stop the test here: with i at 0 the unsigned i - 1 would wrap round and read far
      // outside the log.
      ASSERT_GT(i, 0u);
      EXPECT_EQ(log[i - 1].rfind("callback", 0), 0u) << log[i];
    }
  }
}

TEST_F(ZKLayerJsonPreloadTest, AtlasPagesFollowAnEmptyLine) {
  PreloadJsonResourceInfo record;
  // The first line never counts; the last one has no line feed and is not read.
  ZKLayerJsonPreload::parseAtlasFile("spine/firstline.atlas", record);
  EXPECT_EQ(record.images, Strings{"spine/flag.png"});
  // Used for two atlases in turn: the missing one must leave it empty, so that what it holds
  // afterwards comes from the second.
  PreloadJsonResourceInfo none;
  ZKLayerJsonPreload::parseAtlasFile("spine/missing.atlas", none);
  EXPECT_TRUE(none.images.empty());
  ZKLayerJsonPreload::parseAtlasFile("spine/hero.atlas", none);
  EXPECT_EQ(none.images, Strings{"spine/hero.png"});
}

TEST_F(ZKLayerJsonPreloadTest, OlderLayoutNamesAtlasPicturesOrNodePictures) {
  struct Case {
    const char* file;
    Strings images;
    std::map<std::string, std::string> skeletons;
  };
  const Case cases[] = {
      // Paired atlases: their pictures (from the layout's folder) and no node pictures.
      {"preload/older.json", {"preload/../scroll/tile.png", "spine/flag.png"}, {{"spine/flag.json", "spine/flag.atlas"}}},
      {"preload/older_plain.json", {"scroll/dot.png", "scroll/dot_on.png", "scroll/frame_01.png", "scroll/item.png"}, {}},
  };
  for (const Case& c : cases) {
    // Adds the file name to any failure below, which would otherwise not say which case it belongs
    // to.
    SCOPED_TRACE(c.file);
    LayoutJson::DocumentPtr document(LayoutJson::readJsonFromFile(c.file));
    ASSERT_NE(document, nullptr);
    PreloadJsonResourceInfo record;
    // The older parser also needs the layout's path, to find atlas pictures from its folder. For
    // preload/older.json that gives "preload/../scroll/tile.png", with the ".." left in.
    ZKLayerJson1x::parseJsonPreloadRoot(*document, c.file, record);
    EXPECT_EQ(record.images, c.images);
    EXPECT_EQ(record.skeletons, c.skeletons);
  }
}

TEST_F(ZKLayerJsonPreloadTest, OneActiveWorkerStillTakesEveryRequest) {
  preload()->setActiveWorkers(1);
  // Four requests for the same file are not merged: each has to give its own completion, even with
  // one worker to take them in turn.
  for (int i = 0; i < 4; ++i) preload()->asyncPreload("preload/empty.json", const_cast<std::string*>(&first), nullptr);
  framesUntil([&] { return count("complete first") == 4; });
  EXPECT_EQ(count("complete first"), 4);
}

}  // namespace
