/*
 * Collects callbacks under a mutex and runs them in batches on the thread that drains them.
 */
#include "engine/base/MainThread.h"

#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {
std::mutex gMutex;
std::vector<std::function<void()>> gQueue;
std::thread::id gMainId = std::this_thread::get_id();
}  // namespace

void runOnMainThread(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard<std::mutex> lock(gMutex);
  gQueue.push_back(std::move(fn));
}

void drainMainThreadQueue() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    // Taking the whole batch lets callbacks run unlocked, so they may post more work without
    // deadlock.
    batch.swap(gQueue);
  }
  for (auto& fn : batch) fn();
}

void clearMainThreadQueue() {
  // Declared outside the locked block so the callbacks are destroyed after the mutex is released.
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    dropped.swap(gQueue);
  }
}

void setMainThread() { gMainId = std::this_thread::get_id(); }
bool isMainThread() { return std::this_thread::get_id() == gMainId; }

}  // namespace engine
