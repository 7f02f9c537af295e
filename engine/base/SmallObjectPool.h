#pragma once
// Recycles the memory of engine objects by size class. Scenes make and drop nodes by
// the hundred, and most nodes are over 1 KB: glibc serves those from its sorted bins,
// consolidating its fast bins first, which made allocation a quarter of a layout build.
// Freed blocks stay in the pool for the next object of their class; memory is never
// handed back, so the pool holds the peak of each class. Thread-safe (images are
// made on the loading workers).
#include <cstddef>

namespace engine {

class SmallObjectPool {
 public:
  // Larger requests go straight to the global allocator.
  static constexpr std::size_t kMaxSize = 2048;

  static void* allocate(std::size_t size);
  // `size` must be the size given to `allocate`.
  static void deallocate(void* block, std::size_t size) noexcept;
  // False in sanitized builds, where every object goes to the global allocator.
  static bool recycles();
};

}  // namespace engine
