/*
 * Checks a cache of skeleton data that is keyed by the JSON name: one load per name, one shared
 * entry for later callers, removal, storage of ready-made data, failed loads and loads racing on
 * two threads. Reference counts are the main evidence. A count of 1 means the cache alone holds an
 * entry, and a retain in a test stands for an outside user. The cache is a single instance reached
 * through getInstance(), so a test that expects a name to be absent depends on no earlier entry
 * being left under it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/base/MainThread.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonJson.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "tests/framework/skeleton/SpineFixture.h"
#include "tests/support/LogCapture.h"

namespace {

class ZKSkeletonDataCacheTest : public spine_tests::SpineFixture {
 protected:
  ZKSkeletonDataCache* cache() { return ZKSkeletonDataCache::getInstance(); }
};

TEST_F(ZKSkeletonDataCacheTest, LoadsOnceAndSharesByJsonName) {
  EXPECT_EQ(cache()->getSkeletonData("hero.json"), nullptr);  // looking up loads nothing
  ZKSkeletonData* first = cache()->addSkeletonData("hero.json", "hero.atlas");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getReferenceCount(), 1u);  // the cache's own
  ASSERT_NE(first->getSkeletonData(), nullptr);
  EXPECT_NE(first->getSkeletonData()->findAnimation("walk"), nullptr);
  ASSERT_NE(first->getAtlas(), nullptr);
  EXPECT_NE(first->getAtlas()->findRegion("arm"), nullptr);

  // The atlas name is not part of the key; names are not normalised.
  EXPECT_EQ(cache()->addSkeletonData("hero.json", "hero_copy.atlas"), first);
  EXPECT_EQ(cache()->getSkeletonData("hero.json"), first);
  EXPECT_EQ(cache()->getSkeletonData("./hero.json"), nullptr);
  EXPECT_EQ(first->getReferenceCount(), 1u);
}

// The purge decides by reference count. The retained hero entry stands at 2 and stays, while the
// flag entry stands at 1 and goes.
TEST_F(ZKSkeletonDataCacheTest, PurgeFreesOnlyEntriesNobodyHolds) {
  ZKSkeletonData* held = cache()->addSkeletonData("hero.json", "hero.atlas");
  ZKSkeletonData* unused = cache()->addSkeletonData("flag.json", "flag.atlas");
  ASSERT_NE(held, nullptr);
  ASSERT_NE(unused, nullptr);
  held->retain();  // as a skeleton node does

  // From here on "unused" points to freed data, so the test asks the cache by name and does not
  // touch that pointer again.
  cache()->removeUnusedSkeletonData();
  EXPECT_EQ(cache()->getSkeletonData("hero.json"), held);
  EXPECT_EQ(cache()->getSkeletonData("flag.json"), nullptr);
  EXPECT_EQ(held->getReferenceCount(), 2u);

  // Brings the count from 2 back to 1, which makes the entry eligible for the second purge.
  held->release();  // the node is gone
  cache()->removeUnusedSkeletonData();
  EXPECT_EQ(cache()->getSkeletonData("hero.json"), nullptr);
}

TEST_F(ZKSkeletonDataCacheTest, RemoveOperationsLeaveHeldEntriesAlive) {
  ZKSkeletonData* data = cache()->addSkeletonData("hero.json", "hero.atlas");
  ASSERT_NE(data, nullptr);
  // Without this retain the removal below would drop the last reference, and the reads through
  // "data" would touch freed memory.
  data->retain();
  cache()->removeSkeletonData("hero.json");
  cache()->removeSkeletonData("never.json");  // absent: nothing
  EXPECT_EQ(cache()->getSkeletonData("hero.json"), nullptr);
  // The count was 2, and the cache gave up its share, so only the reference taken by this test is
  // left.
  EXPECT_EQ(data->getReferenceCount(), 1u);
  EXPECT_NE(data->getSkeletonData()->findBone("arm"), nullptr);

  // The old entry is still alive here, so its address cannot be reused. A different pointer
  // therefore proves a new load.
  ASSERT_NE(cache()->addSkeletonData("hero.json", "hero.atlas"), data);  // loaded afresh
  cache()->removeAllSkeletonData();
  EXPECT_EQ(cache()->getSkeletonData("hero.json"), nullptr);
  // Gives back the retain from above. The cache dropped its own reference long before, so this is
  // the last one.
  data->release();
}

TEST_F(ZKSkeletonDataCacheTest, GivenDataIsStoredUnlessTheNameIsTaken) {
  // The atlas is kept as a raw pointer because the reader needs it first. Ownership passes to a
  // unique_ptr only in the call that stores it.
  auto* atlas = engine::skeleton::Atlas::createFromText("\nhero.png\narm\n  xy: 0, 0\n  size: 4, 4\n", "").release();
  ASSERT_NE(atlas, nullptr);
  engine::skeleton::SkeletonJson reader(atlas);
  auto data = reader.readSkeletonData(R"({"bones":[{"name":"root"}]})");
  ASSERT_NE(data, nullptr);
  // Remembered before the move below empties "data", so that the stored object can be compared by
  // address.
  auto* rawData = data.get();
  EXPECT_TRUE(cache()->addSkeletonData("given.json", std::move(data), std::unique_ptr<engine::skeleton::Atlas>(atlas)));
  ASSERT_NE(cache()->getSkeletonData("given.json"), nullptr);
  EXPECT_EQ(cache()->getSkeletonData("given.json")->getSkeletonData(), rawData);

  auto again = std::make_unique<engine::skeleton::SkeletonData>();
  // The name is taken, so the call returns false and the first data stays in place. A null atlas
  // does no harm on this path.
  EXPECT_FALSE(cache()->addSkeletonData("given.json", std::move(again), nullptr));
  EXPECT_EQ(cache()->getSkeletonData("given.json")->getSkeletonData(), rawData);
}

TEST_F(ZKSkeletonDataCacheTest, FailuresAreLoggedAndNothingIsStored) {
  // One failing pair of files, with the fragments that must all appear in the log. A reader error
  // is given as two fragments around the reader's own message, so the wording of that message is
  // not tested.
  struct Case {
    const char* json;
    const char* atlas;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"hero.json", "missing.atlas", {"create spine atlas failed: hero.json, missing.atlas"}},
      {"hero.json", "nopage.atlas", {"create spine atlas failed: hero.json, nopage.atlas"}},  // no page image
      {"missing.json", "hero.atlas",
       {"create spine read skeleton data file error: ", ", missing.json, hero.atlas",
        "create spine data failed: missing.json, hero.atlas"}},
      {"broken.json", "hero.atlas",
       {"create spine read skeleton data file error: ", ", broken.json, hero.atlas",
        "create spine data failed: broken.json, hero.atlas"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json + std::string(" + ") + c.atlas);
    // A new capture for each case, so a line logged by an earlier case cannot satisfy this one.
    testing_support::LogCapture log;
    EXPECT_EQ(cache()->addSkeletonData(c.json, c.atlas), nullptr);
    EXPECT_EQ(cache()->getSkeletonData(c.json), nullptr);
    for (const std::string& line : c.lines) EXPECT_TRUE(log.contains(line)) << line;
    for (const auto& line : log.lines()) {
      // rfind with position 0 matches only at the start of the message. Lines logged by other code
      // are skipped, and their tag and priority are not checked.
      if (line.message.rfind("create spine", 0) != 0) continue;
      EXPECT_EQ(line.tag, "ZKUtils");
      EXPECT_EQ(line.priority, engine::LogPriority::Debug);
    }
  }
  // A failure is not remembered: the files are tried again.
  ASSERT_NE(cache()->addSkeletonData("hero.json", "hero.atlas"), nullptr);
}

// Two threads loading one name: the first stored entry stays, the later load is dropped on the
// main thread (a worker never changes a reference count).
TEST_F(ZKSkeletonDataCacheTest, ConcurrentLoadsKeepTheFirstEntry) {
  ZKSkeletonData* fromWorkers[2] = {nullptr, nullptr};
  for (int round = 0; round < 5; ++round) {
    // Each round has to start empty. Otherwise the threads would find the entry of the previous
    // round and never race to load it.
    cache()->removeAllSkeletonData();
    std::thread a([&] { fromWorkers[0] = cache()->addSkeletonData("hero.json", "hero.atlas"); });
    std::thread b([&] { fromWorkers[1] = cache()->addSkeletonData("hero.json", "hero.atlas"); });
    // Both joins come before the results are read, so the main thread sees the finished writes to
    // fromWorkers.
    a.join();
    b.join();
    ZKSkeletonData* kept = cache()->getSkeletonData("hero.json");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(fromWorkers[0], kept);
    EXPECT_EQ(fromWorkers[1], kept);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    engine::drainMainThreadQueue();  // frees a dropped duplicate, if the loads overlapped
    // Draining the queue may free a duplicate, but it must leave the stored entry alone.
    EXPECT_EQ(cache()->getSkeletonData("hero.json"), kept);
  }
}

}  // namespace
