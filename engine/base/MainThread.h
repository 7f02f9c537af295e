#pragma once
// Hands work from worker threads to the main thread. The queue is drained at the
// start of each frame by the Director (and by tests through stepFrames).
#include <functional>

namespace engine {

// Any thread. `fn` runs later on the main thread, in posting order.
void runOnMainThread(std::function<void()> fn);
// Main thread. Runs everything queued so far (work queued while draining waits for the next drain).
void drainMainThreadQueue();
// Main thread, tests only. Drops everything queued without running it.
void clearMainThreadQueue();
// Marks the calling thread as the main thread (done once by the Director's owner).
void setMainThread();
bool isMainThread();

}  // namespace engine
