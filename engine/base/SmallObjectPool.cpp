#include "engine/base/SmallObjectPool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

namespace engine {
namespace {

constexpr std::size_t kGrain = 16;  // keeps every block aligned as operator new would
constexpr std::size_t kClasses = SmallObjectPool::kMaxSize / kGrain;

// Sanitized builds hand every object to the global allocator, so that use after free
// and leaks of engine objects are still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

struct FreeBlock {
  FreeBlock* next;
};

// Held for a few instructions at a time, and nearly always by the main thread alone: a
// spin lock costs a fraction of a mutex's lock and unlock.
class SpinLock {
 public:
  void lock() {
    while (_held.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  void unlock() { _held.clear(std::memory_order_release); }

 private:
  std::atomic_flag _held = ATOMIC_FLAG_INIT;
};

struct Pool {
  SpinLock lock;
  std::array<FreeBlock*, kClasses> free{};

  // Carves a fresh slab into blocks of one class: a few dozen blocks, at least a page.
  FreeBlock* refill(std::size_t cls) {
    const std::size_t block = (cls + 1) * kGrain;
    const std::size_t count = std::max<std::size_t>(32, 4096 / block);
    auto* slab = static_cast<unsigned char*>(std::malloc(block * count));
    if (!slab) return nullptr;
    for (std::size_t i = 1; i + 1 < count; ++i)
      reinterpret_cast<FreeBlock*>(slab + i * block)->next = reinterpret_cast<FreeBlock*>(slab + (i + 1) * block);
    reinterpret_cast<FreeBlock*>(slab + (count - 1) * block)->next = nullptr;
    free[cls] = count > 1 ? reinterpret_cast<FreeBlock*>(slab + block) : nullptr;
    return reinterpret_cast<FreeBlock*>(slab);
  }
};

// Never destroyed: objects may be released during static destruction.
Pool& pool() {
  static Pool* p = new Pool();
  return *p;
}

}  // namespace

void* SmallObjectPool::allocate(std::size_t size) {
  if (!kPooled || size == 0 || size > kMaxSize) return ::operator new(size);
  const std::size_t cls = (size - 1) / kGrain;
  Pool& p = pool();
  FreeBlock* block;
  {
    std::lock_guard<SpinLock> held(p.lock);
    block = p.free[cls];
    if (block) p.free[cls] = block->next;
    else block = p.refill(cls);
  }
  if (!block) throw std::bad_alloc();
  return block;
}

bool SmallObjectPool::recycles() { return kPooled; }

void SmallObjectPool::deallocate(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (!kPooled || size == 0 || size > kMaxSize) {
    ::operator delete(block);
    return;
  }
  const std::size_t cls = (size - 1) / kGrain;
  Pool& p = pool();
  auto* freed = static_cast<FreeBlock*>(block);
  std::lock_guard<SpinLock> held(p.lock);
  freed->next = p.free[cls];
  p.free[cls] = freed;
}

}  // namespace engine
