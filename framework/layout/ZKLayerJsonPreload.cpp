/*
 * Loads the pictures and skeleton data of a layout ahead of use, split between worker threads and
 * the main thread. A request passes through queue() to a worker, which parses the file, decodes
 * its pictures and puts a record into results. A main-thread timer takes the records one by one
 * and gives their pictures to the texture cache; when all have answered, the request either ends
 * or goes back to a worker for its skeletons. requestLock guards the request queue, the shared
 * pieces and the in-flight count, resultLock guards results. The record passes from stage to stage
 * as a raw pointer until doCallback() deletes it.
 */
#include "framework/layout/ZKLayerJsonPreload.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJson1x.h"
#include "framework/layout/ZKLayerJson2x.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "framework/utils/ZKUtils.h"

namespace {

constexpr const char* kCheckKey = "onCheckPreloadTimer";
constexpr const char* kAllCompletedKey = "onAsyncLoadImageAllCompleted";
constexpr int kWorkerCount = 2;

engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }

void post(const char* event, void* userData) {
  engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(event, userData);
}

}  // namespace

ZKLayerJsonPreload* ZKLayerJsonPreload::getInstance() {
  static ZKLayerJsonPreload* instance = new ZKLayerJsonPreload();
  return instance;
}

ZKLayerJsonPreload::ZKLayerJsonPreload() {
  // The workers' skeleton pass needs the cache; make it here, on the main thread.
  ZKSkeletonDataCache::getInstance();
  for (int i = 0; i < kWorkerCount; ++i) workers.emplace_back([this, i] { parseJsonThreadRun(i); });
}

// Never runs: the singleton and its workers live for the whole process.
ZKLayerJsonPreload::~ZKLayerJsonPreload() {
  // Destroying a std::thread that is still joinable terminates the process, hence the detach.
  for (std::thread& worker : workers) worker.detach();
}

// --- Requests (main thread) ---

void ZKLayerJsonPreload::asyncPreload(const std::string& file, void* userData, PreloadInfo::Callback callback) {
  post(kStartEvent, userData);
  auto request = std::make_unique<PreloadInfo>();
  request->fileName = file;
  request->userData = userData;
  request->callback = std::move(callback);
  queue(std::move(request));
}

void ZKLayerJsonPreload::asyncPreloadSpine(const std::string& json, const std::string& atlas, void* userData,
                                           PreloadInfo::Callback callback) {
  post(kStartEvent, userData);
  auto request = std::make_unique<PreloadInfo>();
  request->fileName = json;
  // A non-empty atlas name is what marks a skeleton request: parseJson() tests it and then reads
  // no layout.
  request->atlasFileName = atlas;
  request->userData = userData;
  request->callback = std::move(callback);
  queue(std::move(request));
}

void ZKLayerJsonPreload::queue(std::unique_ptr<PreloadInfo> request) {
  bool allActive = true;
  {
    std::lock_guard<std::mutex> lock(requestLock);
    // The deque holds raw pointers; the worker that pops one takes ownership again.
    requests.push_back(request.release());
    // Raised under the same lock as the append, so waitForWorkersIdle() cannot see 0 while a
    // request is still queued.
    ++workInFlight;
    allActive = activeWorkers == kWorkerCount;
  }
  // An idle-by-choice worker would swallow a single wake-up.
  if (allActive)
    requestAvailable.notify_one();
  else
    requestAvailable.notify_all();
  // Also when a second pass comes back to a count that had already fallen to 0.
  if (taskCount++ == 0) scheduler()->schedule([this](float dt) { onCheckPreloadTimer(dt); }, this, 0, false, kCheckKey);
}

// --- Workers ---

void ZKLayerJsonPreload::parseJsonThreadRun(int index) {
  for (;;) {
    PreloadInfo* taken = nullptr;
    {
      std::unique_lock<std::mutex> lock(requestLock);
      // Tested under the same lock the producer appends with, so no request is missed.
      requestAvailable.wait(lock, [this, index] {
        // The index acts as a rank: with activeWorkers at 1, worker 1 sleeps even when work is
        // waiting and worker 0 does it all.
        return index < activeWorkers && (!requests.empty() || !sharedTasks.empty());
      });
      // Another worker's pictures come first: its record is waiting for them.
      if (!sharedTasks.empty()) {
        runSharedTask(lock);
        continue;
      }
      taken = requests.front();
      requests.pop_front();
    }
    std::unique_ptr<PreloadInfo> request(taken);
    PreloadJsonResourceInfo* record = nullptr;
    // A set resource means the second pass: the record has been through the texture cache and now
    // needs its skeletons.
    if (request->resource != nullptr) {
      record = request->resource;
      loadSkeletons(*record);
      // Sends the record straight to doCallback() when the timer takes it. Without the flag its
      // pictures would be loaded again and the skeleton pass queued again, without end.
      record->skeletonsLoaded = true;
      request.reset();  // the record keeps the request it answers
    } else {
      record = new PreloadJsonResourceInfo();
      record->request = std::move(request);
      parseJson(*record);
      decodeImages(*record);
    }
    {
      // The result is stored before the in-flight count falls, so once waitForWorkersIdle()
      // returns, results holds what the workers produced.
      std::lock_guard<std::mutex> lock(resultLock);
      results.push_back(record);
    }
    {
      std::lock_guard<std::mutex> lock(requestLock);
      if (--workInFlight == 0) workersIdle.notify_all();
    }
  }
}

struct ZKLayerJsonPreload::SharedJob {
  size_t pending = 0;  // guarded by requestLock
};

// Runs the pieces on whichever workers are free and returns when the last has finished, so pieces
// may refer to the caller's locals, and the job can live on this stack. The caller works through
// the queue itself, so a single active worker still gets to the end. It may also run pieces of
// another worker's job.
void ZKLayerJsonPreload::shareOut(std::vector<std::function<void()>> pieces) {
  if (pieces.empty()) return;
  SharedJob job;
  std::unique_lock<std::mutex> lock(requestLock);
  for (auto& piece : pieces) sharedTasks.push_back(SharedTask{&job, std::move(piece)});
  job.pending = pieces.size();
  // A lone piece is run by the caller, so waking another worker would gain nothing.
  if (job.pending > 1) requestAvailable.notify_all();
  while (job.pending > 0) {
    if (!sharedTasks.empty())
      runSharedTask(lock);
    else
      sharedProgress.wait(lock);
  }
}

// Needs the lock held and sharedTasks non-empty. The lock is released while the piece runs and is
// held again on return.
void ZKLayerJsonPreload::runSharedTask(std::unique_lock<std::mutex>& lock) {
  SharedTask task = std::move(sharedTasks.front());
  sharedTasks.pop_front();
  lock.unlock();
  task.work();
  // The captures refer to the waiting caller's locals, so they are dropped before the count falls
  // and lets that caller return.
  task.work = nullptr;
  lock.lock();
  if (--task.job->pending == 0) sharedProgress.notify_all();
}

void ZKLayerJsonPreload::decodeImages(PreloadJsonResourceInfo& record) {
  // Read once, so that all pictures of the record are decoded alike; the value travels with them
  // to the texture cache.
  const bool premultiply = engine::Image::isPNGPremultipliedAlphaEnabled();
  record.decodedPremultiplyPNG = premultiply;
  std::vector<std::string> wanted;
  for (const std::string& image : record.images)
    if (!engine::TextureCache::getInstance()->getTextureForKey(image)) wanted.push_back(image);
  // One slot per picture: each piece writes only its own. Null: failed, or left to the cache.
  std::vector<engine::Image*> pictures(wanted.size(), nullptr);
  // Not vector<bool>, which packs its elements into shared bits: workers writing neighbouring
  // entries would then race.
  std::vector<char> found(wanted.size(), 0);
  std::vector<std::function<void()>> pieces;
  for (size_t i = 0; i < wanted.size(); ++i) {
    pieces.push_back([&, i, premultiply] {
      const std::string full = engine::FileUtils::getInstance()->fullPathForFilename(wanted[i]);
      if (full.empty()) return;  // gone since the parse: the texture cache reports it
      found[i] = 1;
      pictures[i] = engine::TextureCache::decodeFile(full, premultiply);
    });
  }
  shareOut(std::move(pieces));
  // A picture whose file was not found gets no entry, and the cache is later asked for it by name.
  // One that was found but not decoded gets an entry holding null.
  for (size_t i = 0; i < wanted.size(); ++i)
    if (found[i]) record.decoded[wanted[i]] = pictures[i];
}

void ZKLayerJsonPreload::loadSkeletons(PreloadJsonResourceInfo& record) {
  std::vector<std::function<void()>> pieces;
  // Before C++20 a lambda cannot capture structured bindings directly, hence the init captures.
  // They refer to the record's own entries, which stay in place until shareOut() returns.
  for (const auto& [json, atlas] : record.skeletons)
    pieces.push_back([&json = json, &atlas = atlas] { ZKSkeletonDataCache::getInstance()->addSkeletonData(json, atlas); });
  shareOut(std::move(pieces));
}

void ZKLayerJsonPreload::parseJson(PreloadJsonResourceInfo& record) {
  const PreloadInfo& request = *record.request;
  if (!request.atlasFileName.empty()) {
    parseAtlasFile(request.atlasFileName, record);
    record.addSkeleton(request.fileName, request.atlasFileName);
    return;
  }
  LayoutJson::DocumentPtr document(ZKLayerJson::readJsonFromFile(request.fileName));
  // The empty record still goes through results, so the caller gets its callback and completion
  // event for an unreadable file too.
  if (!document) return;  // contributes nothing
  if (ZKLayerJson::isJson1x(*document))
    ZKLayerJson1x::parseJsonPreloadRoot(*document, request.fileName, record);
  else
    ZKLayerJson2x::parseJsonPreloadRoot(*document, record);
}

void ZKLayerJsonPreload::parseSpineJson(PreloadJsonResourceInfo& record) {
  for (const auto& [json, atlas] : record.skeletons) ZKSkeletonDataCache::getInstance()->addSkeletonData(json, atlas);
}

// Records the page pictures of an atlas. A page name is a non-empty line right after an empty one:
// in "\nhero.png\nsize: 64,64\n" the second line is taken, while "size" follows a non-empty line
// and is passed over.
void ZKLayerJsonPreload::parseAtlasFile(const std::string& atlas, PreloadJsonResourceInfo& record) {
  auto* files = engine::FileUtils::getInstance();
  if (atlas.empty() || !files->isFileExist(atlas)) return;
  const std::string text = files->getStringFromFile(atlas);
  const std::string folder = ZKUtils::getFilePath(atlas);
  bool previousEmpty = false;
  bool first = true;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start)) {
    std::string line = text.substr(start, end - start);
    // With Windows line ends a blank line would otherwise hold "\r", not count as empty, and hide
    // the page name after it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!first && previousEmpty && !line.empty()) record.addImage(folder + line);
    previousEmpty = line.empty();
    first = false;
  }
}

void ZKLayerJsonPreload::setActiveWorkers(int count) {
  {
    std::lock_guard<std::mutex> lock(requestLock);
    // At least one worker stays active so that queued requests keep moving: 0 becomes 1, and 5
    // becomes 2.
    activeWorkers = std::clamp(count, 1, kWorkerCount);
  }
  requestAvailable.notify_all();
}

// Blocks the calling thread until requests are worked off; their records may still be waiting in
// results for the timer.
void ZKLayerJsonPreload::waitForWorkersIdle() {
  std::unique_lock<std::mutex> lock(requestLock);
  workersIdle.wait(lock, [this] { return workInFlight == 0; });
}

// --- Main-thread steps ---

void ZKLayerJsonPreload::onCheckPreloadTimer(float) {
  // One record at a time has pictures loading, because loadedCount and currentRecord describe a
  // single record. The others wait in results.
  if (busy) return;
  PreloadJsonResourceInfo* record = nullptr;
  {
    std::lock_guard<std::mutex> lock(resultLock);
    if (results.empty()) return;
    record = results.front();
    results.pop_front();
  }
  // Nested layouts are requests of their own, with their own start and completion events.
  std::set<std::string> layouts;
  // Swapped out so that the record's second pass does not request the nested layouts again.
  layouts.swap(record->layouts);
  for (const std::string& layout : layouts) asyncPreload(layout, nullptr, nullptr);

  if (record->skeletonsLoaded) {
    doCallback(record);
  } else {
    busy = true;
    loadedCount = 0;
    completionScheduled = false;
    currentRecord = record;
    // Each answer carries this number, which lets imageDone() ignore those that belong to an
    // earlier record.
    const unsigned generation = ++loadGeneration;
    if (record->images.empty()) {
      onAsyncLoadImageCallback(nullptr);
    } else {
      // Copied: an answer may complete the record while the loop still runs.
      std::vector<std::string> images(record->images.begin(), record->images.end());
      std::map<std::string, engine::Image*> decodedImages;
      const bool premultiplied = record->decodedPremultiplyPNG;
      decodedImages.swap(record->decoded);
      for (const std::string& image : images) {
        auto onLoaded = [this, generation](engine::Texture2D*) { imageDone(generation); };
        // A failure counts as an answer like a success, so a missing picture does not hold up the
        // request.
        auto onFailed = [this, generation](const std::string&) { imageDone(generation); };
        auto decoded = decodedImages.find(image);
        if (decoded == decodedImages.end()) {
          engine::TextureCache::getInstance()->addImageAsync(image, onLoaded, onFailed);
        } else {
          engine::Image* picture = decoded->second;
          decodedImages.erase(decoded);  // handed on with its reference
          engine::TextureCache::getInstance()->addImageAsync(image, picture, premultiplied, onLoaded, onFailed);
        }
      }
    }
  }

  // Counts records still to be taken, not completed ones. A layout with skeletons goes from 1 to 0
  // here, back to 1 when its second pass is queued, and to 0 again. The timer stops in between,
  // and queue() restarts it.
  if (--taskCount <= 0) {
    taskCount = 0;
    scheduler()->unschedule(kCheckKey, this);
  }
}

void ZKLayerJsonPreload::onAsyncLoadImageCallback(engine::Texture2D*) { imageDone(loadGeneration); }

void ZKLayerJsonPreload::onAsyncLoadImageFailCallback(const std::string&) { imageDone(loadGeneration); }

void ZKLayerJsonPreload::imageDone(unsigned generation) {
  if (generation != loadGeneration || currentRecord == nullptr) return;
  ++loadedCount;
  // A record without images counts its one immediate call: at least as many as it has.
  if (!completionScheduled && loadedCount >= currentRecord->images.size()) {
    completionScheduled = true;
    // Left to the scheduler rather than called directly: an answer can arrive while the timer is
    // still handing out pictures, and completing there would clear busy and might free the record.
    scheduler()->schedule([this](float dt) { onAsyncLoadImageAllCompleted(dt); }, this, 0, 0, 0, false,
                          kAllCompletedKey);
  }
}

void ZKLayerJsonPreload::onAsyncLoadImageAllCompleted(float) {
  PreloadJsonResourceInfo* record = currentRecord;
  // Cleared before the record moves on, so the timer can start on the next one while this one's
  // skeletons load.
  busy = false;
  currentRecord = nullptr;
  completionScheduled = false;
  if (record == nullptr) return;
  if (!record->skeletons.empty()) {
    // Second pass: the skeletons, now that their page images are loaded. No start event.
    auto request = std::make_unique<PreloadInfo>();
    // This request carries just the pointer; the file name, user data and callback stay in the
    // record's original request.
    request->resource = record;
    queue(std::move(request));
  } else {
    doCallback(record);
  }
}

// Takes ownership of the record and ends the request: the callback runs first, then the completion
// event is posted.
void ZKLayerJsonPreload::doCallback(PreloadJsonResourceInfo* record) {
  std::unique_ptr<PreloadJsonResourceInfo> owned(record);
  if (!owned || !owned->request) return;
  const std::string file = owned->request->fileName;
  void* userData = owned->request->userData;
  PreloadInfo::Callback callback = std::move(owned->request->callback);
  // The record is freed before the callback runs, which is why the name, user data and callback
  // were taken out of it first.
  owned.reset();
  if (callback) callback(file, userData);
  post(kCompleteEvent, userData);
}

void ZKLayerJsonPreload::resetForTests() {
  // Must come first: with no request in flight, no worker can add to results while they are being
  // deleted.
  waitForWorkersIdle();
  setActiveWorkers(kWorkerCount);
  {
    std::lock_guard<std::mutex> lock(resultLock);
    for (PreloadJsonResourceInfo* record : results) delete record;
    results.clear();
  }
  delete currentRecord;
  currentRecord = nullptr;
  busy = false;
  loadedCount = 0;
  completionScheduled = false;
  taskCount = 0;
  // Texture answers still on their way carry the old number and are ignored.
  ++loadGeneration;
  scheduler()->unschedule(kCheckKey, this);
  scheduler()->unschedule(kAllCompletedKey, this);
}
