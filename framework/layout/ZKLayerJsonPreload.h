#pragma once
// ZKLayerJsonPreload: the one background loader of layouts and of the images, skeletons and
// nested layouts they name. Two worker threads read and parse the files and decode the
// pictures (a record's pictures and skeletons are shared out among the active workers); the
// main thread uploads the textures (through the texture cache, one record at a time), hands
// skeletons back to the workers for the cache, and calls the requester back. Every request posts
// "AsyncPreloadStartNotification" when made and "AsyncPreloadCompleteNotification" once done,
// right after its callback, both with the request's user data.
//
// Threads: the request queue is guarded by the request lock and waited on with a condition
// variable; results come back through the result queue under the result lock; the two locks
// are never held together, nor while the skeleton cache's mutex is taken. Workers never touch
// GL or shared reference counts (the pictures they decode pass to the main thread with their
// one reference). Everything else (the calls below, the scheduled steps, the texture
// callbacks, the user callbacks and both events) runs on the main thread. Each frame the main
// thread takes at most one record; records are handled one at a time.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "framework/layout/PreloadInfo.h"
#include "framework/layout/PreloadJsonResourceInfo.h"

namespace engine {
class Texture2D;
}

class ZKLayerJsonPreload : public engine::Ref {
 public:
  static constexpr const char* kStartEvent = "AsyncPreloadStartNotification";
  static constexpr const char* kCompleteEvent = "AsyncPreloadCompleteNotification";

  // Main thread. The singleton; the first call starts both workers. Never destroyed.
  static ZKLayerJsonPreload* getInstance();

  // Main thread. Posts the start event at once, then queues the layout. `callback` may be empty;
  // it is called on the main thread before the completion event, even when nothing could be read.
  void asyncPreload(const std::string& file, void* userData, PreloadInfo::Callback callback);
  // Main thread. The same for one skeleton: its atlas's page images, then its data into the cache.
  void asyncPreloadSpine(const std::string& json, const std::string& atlas, void* userData,
                         PreloadInfo::Callback callback);
  // Main thread. Requests queued whose result the main thread has not taken yet.
  int getTaskCount() const { return taskCount; }

  // --- Steps (main thread) ---
  void onCheckPreloadTimer(float dt);
  void onAsyncLoadImageCallback(engine::Texture2D* texture);
  void onAsyncLoadImageFailCallback(const std::string& file);
  void onAsyncLoadImageAllCompleted(float dt);
  // Calls the request's callback, posts the completion event and frees the record.
  void doCallback(PreloadJsonResourceInfo* record);

  // --- Worker side (any thread; no GL, no reference counts) ---
  // Collects what the record's layout or skeleton request names.
  static void parseJson(PreloadJsonResourceInfo& record);
  // Loads the record's skeletons into the skeleton cache.
  static void parseSpineJson(PreloadJsonResourceInfo& record);
  // Adds the page images of an atlas file (a page name follows an empty line; the first line
  // never counts and a last line without a line feed is not read).
  static void parseAtlasFile(const std::string& atlas, PreloadJsonResourceInfo& record);

  // Benchmarks: how many of the two workers take requests (1 or 2; the others stay idle).
  void setActiveWorkers(int count);
  // Tests and benchmarks: blocks until the workers have finished everything queued so far.
  void waitForWorkersIdle();
  // Tests: drops every queued request and record without callbacks or events, forgets the
  // record loading now and unschedules the steps. Main thread.
  void resetForTests();

 private:
  ZKLayerJsonPreload();
  ~ZKLayerJsonPreload() override;

  // Appends to the request queue, wakes a worker and counts the task (scheduling the frame
  // step when the count was 0).
  void queue(std::unique_ptr<PreloadInfo> request);
  void parseJsonThreadRun(int index);
  // Worker side: decodes the record's pictures, and loads its skeletons, sharing the pieces
  // out among the active workers.
  void decodeImages(PreloadJsonResourceInfo& record);
  void loadSkeletons(PreloadJsonResourceInfo& record);
  // Runs every piece, on this worker and on any other active one free to help; returns when
  // all have finished.
  void shareOut(std::vector<std::function<void()>> pieces);
  struct SharedJob;
  struct SharedTask {
    SharedJob* job;
    std::function<void()> work;
  };
  // Runs the first queued piece; takes `lock` (on requestLock) held and returns it held.
  void runSharedTask(std::unique_lock<std::mutex>& lock);
  void imageDone(unsigned generation);

  // Guarded by requestLock.
  std::deque<PreloadInfo*> requests;
  int workInFlight = 0;  // queued or being parsed
  int activeWorkers = 2;
  std::deque<SharedTask> sharedTasks;
  std::condition_variable sharedProgress;
  // Guarded by resultLock.
  std::deque<PreloadJsonResourceInfo*> results;
  std::mutex requestLock;
  std::mutex resultLock;
  std::condition_variable requestAvailable;
  std::condition_variable workersIdle;
  std::vector<std::thread> workers;

  // Main thread only.
  int taskCount = 0;
  bool busy = false;
  size_t loadedCount = 0;
  bool completionScheduled = false;
  PreloadJsonResourceInfo* currentRecord = nullptr;
  // Tells a texture answer meant for an earlier record from one for the current record.
  unsigned loadGeneration = 0;
};
