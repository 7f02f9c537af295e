#include "engine/base/SmallObjectPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"

using engine::SmallObjectPool;

namespace {

bool aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t) == 0; }

struct Big : engine::Ref {
  unsigned char payload[1400] = {};
};

}  // namespace

TEST(SmallObjectPoolTest, BlocksAreAlignedDistinctAndRecycledWithinTheirClass) {
  for (std::size_t size : {std::size_t(1), std::size_t(16), std::size_t(17), std::size_t(80), std::size_t(1496),
                           SmallObjectPool::kMaxSize, SmallObjectPool::kMaxSize + 1}) {
    SCOPED_TRACE(size);
    std::vector<void*> blocks;
    std::set<void*> seen;
    for (int i = 0; i < 40; ++i) {  // past one slab of the largest class
      void* p = SmallObjectPool::allocate(size);
      ASSERT_TRUE(aligned(p));
      std::memset(p, 0xab, size);  // a block too small for its class would be caught by ASan or here
      EXPECT_TRUE(seen.insert(p).second);
      blocks.push_back(p);
    }
    for (void* p : blocks) SmallObjectPool::deallocate(p, size);
    void* again = SmallObjectPool::allocate(size);
    if (SmallObjectPool::recycles() && size <= SmallObjectPool::kMaxSize) {
      EXPECT_EQ(again, blocks.back());  // the last block freed is the first given again
    }
    SmallObjectPool::deallocate(again, size);
  }
}

TEST(SmallObjectPoolTest, EngineObjectsOfOneSizeShareBlocksAcrossThreads) {
  // Images are made on the loading workers while the main thread makes nodes.
  auto churn = [] {
    for (int round = 0; round < 200; ++round) {
      std::vector<Big*> objects;
      for (int i = 0; i < 20; ++i) objects.push_back(new Big());
      for (Big* b : objects) {
        EXPECT_EQ(b->payload[0], 0);
        b->release();
      }
    }
  };
  std::thread other(churn);
  churn();
  other.join();
}
