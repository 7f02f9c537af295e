#include "framework/skeleton/ZKSkeletonDataCache.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/skeleton/SkeletonJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"

using engine::LogPriority;
namespace sk = engine::skeleton;

namespace {

constexpr const char* kTag = "ZKUtils";

// The atlas of a skeleton. Its page images come from the named-texture registry or the
// texture cache: at once on the main thread, on first use there when read by a worker.
std::unique_ptr<sk::Atlas> readAtlas(const std::string& atlasFile) {
  return sk::Atlas::createFromFile(atlasFile, sk::AtlasTextureLoader::getDefault());
}

// Releases on the main thread: a worker never touches a reference count.
void releaseOnMainThread(ZKSkeletonData* data) {
  if (engine::isMainThread())
    data->release();
  else
    engine::runOnMainThread([data] { data->release(); });
}

}  // namespace

ZKSkeletonDataCache* ZKSkeletonDataCache::getInstance() {
  static ZKSkeletonDataCache* instance = new ZKSkeletonDataCache();
  return instance;
}

ZKSkeletonDataCache::~ZKSkeletonDataCache() { removeUnusedSkeletonData(); }

ZKSkeletonData* ZKSkeletonDataCache::getSkeletonData(const std::string& json) {
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _entries.find(json);
  return it == _entries.end() ? nullptr : it->second;
}

ZKSkeletonData* ZKSkeletonDataCache::addSkeletonData(const std::string& json, const std::string& atlasFile) {
  if (ZKSkeletonData* cached = getSkeletonData(json)) return cached;

  // Read outside the mutex: two threads loading one file both read it.
  std::unique_ptr<sk::Atlas> atlas = readAtlas(atlasFile);
  if (!atlas) {
    engine::log(LogPriority::Debug, kTag, "create spine atlas failed: %s, %s", json.c_str(), atlasFile.c_str());
    return nullptr;
  }
  std::unique_ptr<sk::SkeletonData> data;
  {
    sk::SkeletonJson reader(atlas.get());
    data = reader.readSkeletonDataFile(json);
    if (!reader.getError().empty())
      engine::log(LogPriority::Debug, kTag, "create spine read skeleton data file error: %s, %s, %s",
                  reader.getError().c_str(), json.c_str(), atlasFile.c_str());
  }
  if (!data) {
    atlas.reset();
    engine::log(LogPriority::Debug, kTag, "create spine data failed: %s, %s", json.c_str(), atlasFile.c_str());
    return nullptr;
  }

  auto* loaded = new ZKSkeletonData(std::move(data), std::move(atlas));
  ZKSkeletonData* kept = nullptr;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    auto [it, inserted] = _entries.emplace(json, loaded);
    kept = it->second;
    if (inserted) return kept;
  }
  // Another thread stored this name meanwhile: nodes may already hold that entry, so it stays.
  releaseOnMainThread(loaded);
  return kept;
}

bool ZKSkeletonDataCache::addSkeletonData(const std::string& json, std::unique_ptr<sk::SkeletonData> data,
                                          std::unique_ptr<sk::Atlas> atlas) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_entries.count(json)) return false;
  _entries.emplace(json, new ZKSkeletonData(std::move(data), std::move(atlas)));
  return true;
}

void ZKSkeletonDataCache::removeSkeletonData(const std::string& json) {
  ZKSkeletonData* removed = nullptr;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _entries.find(json);
    if (it == _entries.end()) return;
    removed = it->second;
    _entries.erase(it);
  }
  removed->release();
}

void ZKSkeletonDataCache::removeUnusedSkeletonData() {
  std::vector<ZKSkeletonData*> unused;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _entries.begin(); it != _entries.end();) {
      if (it->second->getReferenceCount() == 1) {
        unused.push_back(it->second);
        it = _entries.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Freed outside the mutex: destroying an atlas releases textures, which may take other locks.
  for (ZKSkeletonData* data : unused) data->release();
}

void ZKSkeletonDataCache::removeAllSkeletonData() {
  std::map<std::string, ZKSkeletonData*> all;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    all.swap(_entries);
  }
  for (auto& [name, data] : all) data->release();
}

void ZKSkeletonDataCache::addSkeletonDataAsync(const std::string& json, const std::string& atlas, void* userData,
                                               AsyncCallback callback) {
  ZKLayerJsonPreload::getInstance()->asyncPreloadSpine(
      json, atlas, userData, [callback = std::move(callback), json, atlas](const std::string&, void* data) {
        if (callback) callback(json, atlas, data);
      });
}

size_t ZKSkeletonDataCache::getEntryCount() {
  std::lock_guard<std::mutex> lock(_mutex);
  return _entries.size();
}
