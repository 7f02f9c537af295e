/*
 * Reads time either from the steady clock, counted from gStart, or from a microsecond counter that
 * moves only through setVirtual and advance.
 */
#include "engine/base/Clock.h"

#include <atomic>
#include <chrono>

namespace engine {
namespace {
std::atomic<bool> gVirtual{false};
// Virtual time is kept in microseconds so that 1/60 s steps do not drift.
std::atomic<int64_t> gVirtualMicros{0};
const std::chrono::steady_clock::time_point gStart = std::chrono::steady_clock::now();
}  // namespace

int64_t Clock::nowMillis() {
  if (gVirtual.load()) return gVirtualMicros.load() / 1000;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gStart).count();
}

double Clock::nowSeconds() {
  if (gVirtual.load()) return static_cast<double>(gVirtualMicros.load()) / 1e6;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - gStart).count();
}

void Clock::setVirtual(bool isVirtual, int64_t startMillis) {
  // Stored before the flag, so a thread that sees the switch to virtual time also sees its new
  // start.
  gVirtualMicros.store(startMillis * 1000);
  gVirtual.store(isVirtual);
}

bool Clock::isVirtual() { return gVirtual.load(); }

void Clock::advance(double seconds) {
  if (!gVirtual.load() || seconds <= 0) return;
  // Adding 0.5 rounds to the nearest microsecond: 1/60 s adds 16667.
  gVirtualMicros.fetch_add(static_cast<int64_t>(seconds * 1e6 + 0.5));
}

}  // namespace engine
