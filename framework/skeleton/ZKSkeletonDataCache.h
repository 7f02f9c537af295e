#pragma once
// ZKSkeletonDataCache: the process-wide map from a skeleton's JSON file name (exactly as
// given) to its loaded ZKSkeletonData, so that every node of one skeleton shares one copy.
// The map is guarded by a mutex because the layout preloader's workers add entries; all
// reference counting (node creation, releases, the remove operations) stays on the main
// thread. No call takes another lock while the cache's mutex is held.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "framework/skeleton/ZKSkeletonData.h"

class ZKSkeletonDataCache {
 public:
  using AsyncCallback = std::function<void(const std::string& json, const std::string& atlas, void* userData)>;

  // The singleton, made on first use (main thread first) and never destroyed.
  static ZKSkeletonDataCache* getInstance();

  // Any thread. Borrowed: the cached entry, or null; adds no reference.
  ZKSkeletonData* getSkeletonData(const std::string& json);
  // Any thread. Borrowed: the cached entry, else loads the pair (outside the mutex) and stores
  // it; null (logged) when it cannot be loaded. When another thread stored the same name
  // meanwhile, that entry is kept and the new load is dropped on the main thread.
  ZKSkeletonData* addSkeletonData(const std::string& json, const std::string& atlas);
  // Main thread. False when the name is cached; otherwise takes both over as a new entry.
  bool addSkeletonData(const std::string& json, std::unique_ptr<engine::skeleton::SkeletonData> data,
                       std::unique_ptr<engine::skeleton::Atlas> atlas);
  // Main thread. Loads the atlas's page images and then the pair in the background through the
  // layout preloader (with its start and completion events); `callback` (may be empty) runs on
  // the main thread when done, whether the pair could be loaded or not.
  void addSkeletonDataAsync(const std::string& json, const std::string& atlas, void* userData,
                            AsyncCallback callback);
  // Main thread. Releases the entry and forgets it; nothing when absent.
  void removeSkeletonData(const std::string& json);
  // Main thread. Releases and forgets every entry only the cache holds.
  void removeUnusedSkeletonData();
  // Main thread. Releases and forgets every entry (nodes keep theirs alive).
  void removeAllSkeletonData();
  // Any thread. How many skeletons are cached: for leak checks.
  size_t getEntryCount();

 private:
  ZKSkeletonDataCache() = default;
  ~ZKSkeletonDataCache();
  ZKSkeletonDataCache(const ZKSkeletonDataCache&) = delete;
  ZKSkeletonDataCache& operator=(const ZKSkeletonDataCache&) = delete;

  std::mutex _mutex;
  std::map<std::string, ZKSkeletonData*> _entries;  // each holds the cache's reference
};
