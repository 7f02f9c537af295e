/*
 * Maps full file paths and caller-chosen keys to textures, holding one reference to each, and
 * loads missing ones at once or through a single worker thread. For an async request the worker
 * reads and decodes the file, then finishAsync() makes the GL texture on the main thread and
 * answers everyone waiting for that path. _mutex guards the texture map and the name lookup beside
 * it; _queueMutex guards the request queue with its stop and busy flags. _inFlight has no lock, so
 * addImageAsync must be called on the main thread. Returned textures are borrowed.
 */
#include "engine/render/TextureCache.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/ResourceFile.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {
// Work posted to the main thread tests this pointer, so an image that arrives after
// destroyInstance() is released instead of reaching a deleted cache.
TextureCache* gInstance = nullptr;
}  // namespace

TextureCache* TextureCache::getInstance() {
  if (!gInstance) gInstance = new TextureCache();
  return gInstance;
}

void TextureCache::destroyInstance() {
  delete gInstance;
  gInstance = nullptr;
}

TextureCache::~TextureCache() {
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    // Set under the lock so that the worker cannot find it false and then sleep through the
    // notification.
    _stop = true;
    _queue.clear();
  }
  _queueCv.notify_all();
  // A decode already under way is finished first, so this may block for that long.
  if (_worker.joinable()) _worker.join();
  removeAllTextures();
}

std::string TextureCache::keyFor(const std::string& path) const { return resolveResourcePath(path); }

Texture2D* TextureCache::addImage(const std::string& path) {
  if (Texture2D* cached = getTextureForKey(path)) return cached;
  std::string full = keyFor(path);
  if (full.empty()) {
    log(LogPriority::Error, "engine", "TextureCache: file not found: %s", path.c_str());
    return nullptr;
  }
  auto* image = new Image();
  Texture2D* texture = nullptr;
  if (image->initWithImageFile(full)) {
    // The reference from new becomes the cache's own; on failure it is released and nothing is
    // stored.
    auto* t = new Texture2D();
    if (t->initWithImage(image)) {
      std::lock_guard<std::mutex> lock(_mutex);
      _textures[full] = t;
      texturesChangedLocked();
      texture = t;
    } else {
      t->release();
    }
  }
  image->release();
  return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
  // A texture already found under the key wins, and the image is then not looked at. The image
  // remains the caller's to release.
  if (Texture2D* cached = getTextureForKey(key)) return cached;
  if (!image) {
    log(LogPriority::Error, "engine", "TextureCache: no image for key %s", key.c_str());
    return nullptr;
  }
  auto* t = new Texture2D();
  if (!t->initWithImage(image)) {
    t->release();
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(_mutex);
  _textures[key] = t;
  texturesChangedLocked();
  return t;
}

void TextureCache::addImageAsync(const std::string& path, LoadedCallback onLoaded, FailedCallback onFailed) {
  std::string full = keyFor(path);
  // A name without a file may still be a key stored through addImage(image, key), so it is looked
  // up as given.
  Texture2D* cached = full.empty() ? getTextureForKey(path) : getTextureForKey(full);
  if (cached) {
    // Held until the callback has run, since the cache may drop the texture before then.
    cached->retain();
    runOnMainThread([cached, onLoaded = std::move(onLoaded)] {
      if (onLoaded) onLoaded(cached);
      cached->release();
    });
    return;
  }
  if (full.empty()) {
    log(LogPriority::Error, "engine", "TextureCache: file not found: %s", path.c_str());
    runOnMainThread([path, onFailed = std::move(onFailed)] {
      if (onFailed) onFailed(path);
    });
    return;
  }
  // One decode serves all requests for a path: of three calls made before it finishes, the first
  // queues the work and the other two only add a Waiter.
  auto& waiters = _inFlight[full];
  bool first = waiters.empty();
  waiters.push_back(Waiter{path, std::move(onLoaded), std::move(onFailed)});
  if (!first) return;
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    // The PNG setting is read now, so changing it before the worker reaches this file does not
    // affect the request.
    _queue.push_back(Request{full, Image::isPNGPremultipliedAlphaEnabled()});
    if (!_worker.joinable()) _worker = std::thread(&TextureCache::workerLoop, this);
  }
  _queueCv.notify_one();
}

// Uses neither cache members nor GL, which lets the worker call it. The caller owns the returned
// image.
Image* TextureCache::decodeFile(const std::string& fullPath, bool premultiplyPNG) {
  auto bytes = readResourceFile(fullPath);
  if (bytes.empty()) {
    log(LogPriority::Error, "engine", "TextureCache: cannot read %s", fullPath.c_str());
    return nullptr;
  }
  auto* image = new Image();
  // The decoder logs its own failure line.
  if (image->initWithImageData(bytes.data(), bytes.size(), premultiplyPNG, fullPath)) return image;
  image->release();
  return nullptr;
}

void TextureCache::addImageAsync(const std::string& path, Image* decoded, bool decodedPremultiplyPNG,
                                 LoadedCallback onLoaded, FailedCallback onFailed) {
  // Takes over the caller's reference to decoded. The image is used only if it matches the current
  // PNG setting and the path is neither cached nor in flight; otherwise it is released and the
  // request takes the ordinary route. A null image that passes these tests ends in onFailed,
  // unless the texture has been cached in the meantime.
  std::string full = keyFor(path);
  bool usable = !full.empty() && decodedPremultiplyPNG == Image::isPNGPremultipliedAlphaEnabled() &&
                !getTextureForKey(full) && _inFlight.find(full) == _inFlight.end();
  if (!usable) {
    if (decoded) decoded->release();
    addImageAsync(path, std::move(onLoaded), std::move(onFailed));
    return;
  }
  // Registered before the work is posted, because finishAsync() finds its waiters here and later
  // requests for the path can join.
  _inFlight[full].push_back(Waiter{path, std::move(onLoaded), std::move(onFailed)});
  runOnMainThread([full, decoded] {
    if (gInstance) {
      gInstance->finishAsync(full, decoded);
    } else if (decoded) {
      decoded->release();
    }
  });
}

void TextureCache::workerLoop() {
  for (;;) {
    Request request;
    {
      std::unique_lock<std::mutex> lock(_queueMutex);
      // By now the previous result has been handed to runOnMainThread, so threads waiting for idle
      // may be woken.
      _workerBusy = false;
      _idleCv.notify_all();
      _queueCv.wait(lock, [this] { return _stop || !_queue.empty(); });
      if (_stop) return;
      request = std::move(_queue.front());
      _queue.pop_front();
      // Set under the same lock as the pop, so an empty queue does not look idle while its last
      // request is being decoded.
      _workerBusy = true;
    }
    Image* image = decodeFile(request.fullPath, request.premultiplyPNG);
    std::string fullPath = request.fullPath;
    // The image passes to the main thread with its one reference.
    runOnMainThread([fullPath, image] {
      if (gInstance) {
        gInstance->finishAsync(fullPath, image);
      } else if (image) {
        image->release();
      }
    });
  }
}

void TextureCache::finishAsync(const std::string& fullPath, Image* image) {
  std::vector<Waiter> waiters;
  // The waiters are taken out before any callback runs, so a callback that requests the same path
  // again cannot change the list being walked.
  auto it = _inFlight.find(fullPath);
  if (it != _inFlight.end()) {
    waiters = std::move(it->second);
    _inFlight.erase(it);
  }
  // A synchronous addImage may have cached the path during the decode. That texture then wins,
  // even if the decode failed.
  Texture2D* texture = getTextureForKey(fullPath);
  if (!texture && image) {
    auto* t = new Texture2D();
    if (t->initWithImage(image)) {
      std::lock_guard<std::mutex> lock(_mutex);
      _textures[fullPath] = t;
      texturesChangedLocked();
      texture = t;
    } else {
      t->release();
    }
  }
  if (image) image->release();
  // Callbacks may remove the texture; keep it alive until every waiter has seen it.
  if (texture) texture->retain();
  for (auto& w : waiters) {
    if (texture) {
      if (w.onLoaded) w.onLoaded(texture);
    } else if (w.onFailed) {
      w.onFailed(w.path);
    }
  }
  if (texture) texture->release();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
  // Read before the name is resolved. If the search paths change meanwhile, a result remembered
  // under this older number is thrown away by the next lookup.
  const std::uint64_t generation = FileUtils::getInstance()->resolutionGeneration();
  {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    if (_byNameGeneration != generation) {
      _byName.clear();
      _byNameGeneration = generation;
    }
    auto known = _byName.find(key);
    if (known != _byName.end()) return known->second;
  }
  // Resolved without holding the lock, so the map has to be searched again afterwards.
  std::string full = keyFor(key);
  if (full.empty() || full == key) return nullptr;
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _textures.find(full);
  if (it == _textures.end()) return nullptr;
  // Remembered only if no search path changed while the name was resolved.
  if (_byNameGeneration == generation) _byName.emplace(key, it->second);
  return it->second;
}

std::string TextureCache::getTextureFilePath(Texture2D* texture) const {
  std::lock_guard<std::mutex> lock(_mutex);
  // Searches by pointer through the whole map. For a texture added from an image, the result is
  // the caller's key, not necessarily a path.
  for (auto& [key, t] : _textures)
    if (t == texture) return key;
  return {};
}

void TextureCache::removeTexture(Texture2D* texture) {
  if (!texture) return;
  Texture2D* released = nullptr;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
      if (it->second == texture) {
        released = it->second;
        _textures.erase(it);
        texturesChangedLocked();
        break;
      }
    }
  }
  // Released after unlocking, because this may destroy the texture and with it the GL object. The
  // other remove methods do the same.
  if (released) released->release();
}

void TextureCache::removeTextureForKey(const std::string& key) {
  Texture2D* released = nullptr;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _textures.find(key);
    if (it == _textures.end()) {
      // Not a stored key as written, so it is tried as a file name.
      std::string full = keyFor(key);
      if (!full.empty()) it = _textures.find(full);
    }
    if (it != _textures.end()) {
      released = it->second;
      _textures.erase(it);
      texturesChangedLocked();
    }
  }
  if (released) released->release();
}

void TextureCache::removeUnusedTextures() {
  std::vector<Texture2D*> released;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _textures.begin(); it != _textures.end();) {
      // A count of 1 is the cache's own reference; a texture retained elsewhere has at least 2 and
      // stays.
      if (it->second->getReferenceCount() == 1) {
        released.push_back(it->second);
        it = _textures.erase(it);
        texturesChangedLocked();
      } else {
        ++it;
      }
    }
  }
  for (auto* t : released) t->release();
}

void TextureCache::removeAllTextures() {
  std::unordered_map<std::string, Texture2D*> all;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    // Swapping empties the map in one short step and leaves the releases for after the lock.
    all.swap(_textures);
    texturesChangedLocked();
  }
  for (auto& [key, t] : all) t->release();
}

size_t TextureCache::getTextureCount() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _textures.size();
}

void TextureCache::waitForAsyncIdle() {
  std::unique_lock<std::mutex> lock(_queueMutex);
  // Idle means decoded and handed over; the callbacks may still have to run on the main thread. If
  // no worker was ever started, this returns at once.
  _idleCv.wait(lock, [this] { return _stop || (_queue.empty() && !_workerBusy) || !_worker.joinable(); });
}

}  // namespace engine
