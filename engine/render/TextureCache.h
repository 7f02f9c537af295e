#pragma once
// Textures by key: files by their full path (resolved through the search paths), images by the
// key they were added under. The cache retains what it holds. Background loads decode on a
// worker thread and upload on the main thread; each request is answered exactly once, through
// its success or its failure callback, on the main thread (at the next drain of the main-thread
// queue, never inside addImageAsync). Lookups may come from any thread; everything else is
// main thread only, with a current GL context.
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine {

class Image;
class Texture2D;

class TextureCache {
 public:
  using LoadedCallback = std::function<void(Texture2D* texture)>;
  using FailedCallback = std::function<void(const std::string& path)>;

  static TextureCache* getInstance();
  // Stops the worker and releases every texture (tests; the end of a run).
  static void destroyInstance();

  // Loads at once. Borrowed (held by the cache); null with one log line when the file is
  // missing or is not a picture.
  Texture2D* addImage(const std::string& path);
  // The texture already under `key`, or a new one from `image` stored under it. Borrowed.
  Texture2D* addImage(Image* image, const std::string& key);
  // Loads in the background. `onLoaded` gets the cached texture (borrowed); `onFailed` the path
  // as given. Either may be empty. Callbacks may start further loads.
  void addImageAsync(const std::string& path, LoadedCallback onLoaded, FailedCallback onFailed = nullptr);
  // The same with the picture decoded beforehand by decodeFile (so callers with threads of
  // their own can decode in parallel); the upload and the answers still come at the next drain
  // of the main-thread queue. Takes `decoded`'s reference; null answers the failure. A
  // picture decoded under another premultiply setting than today's is decoded again.
  void addImageAsync(const std::string& path, Image* decoded, bool decodedPremultiplyPNG, LoadedCallback onLoaded,
                     FailedCallback onFailed = nullptr);
  // Any thread. Reads and decodes a resolved file as a background load does (logging the same
  // failures): the image with one reference for the caller, or null.
  static Image* decodeFile(const std::string& fullPath, bool premultiplyPNG);

  // Borrowed; null when absent. `key` as added, or a file name that resolves to a cached path.
  Texture2D* getTextureForKey(const std::string& key) const;
  // The key a texture is stored under, or "".
  std::string getTextureFilePath(Texture2D* texture) const;
  void removeTexture(Texture2D* texture);
  void removeTextureForKey(const std::string& key);
  // Drops every texture nothing else holds.
  void removeUnusedTextures();
  void removeAllTextures();
  size_t getTextureCount() const;

  // Tests: blocks until the worker has decoded everything asked for so far (results are then
  // waiting in the main-thread queue).
  void waitForAsyncIdle();

  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

 private:
  TextureCache() = default;
  ~TextureCache();

  struct Request {
    std::string fullPath;
    bool premultiplyPNG = true;
  };
  struct Waiter {
    std::string path;  // as given
    LoadedCallback onLoaded;
    FailedCallback onFailed;
  };
  void workerLoop();
  void finishAsync(const std::string& fullPath, Image* image);
  std::string keyFor(const std::string& path) const;

  // Forgets the names remembered in _byName; called, under _mutex, wherever _textures changes.
  void texturesChangedLocked() const { _byName.clear(); }

  mutable std::mutex _mutex;  // guards _textures and _byName
  std::unordered_map<std::string, Texture2D*> _textures;
  // Textures by the name they were asked for, while names resolve as they did
  // (_byNameGeneration): every sprite of a layout asks by a relative name, and resolving it
  // again cost more than the rest of the lookup.
  mutable std::unordered_map<std::string, Texture2D*> _byName;
  mutable std::uint64_t _byNameGeneration = 0;

  // Main thread only: waiters per full path of a load in flight.
  std::unordered_map<std::string, std::vector<Waiter>> _inFlight;

  std::mutex _queueMutex;  // guards the worker's queue and flags
  std::condition_variable _queueCv;
  std::condition_variable _idleCv;
  std::deque<Request> _queue;
  bool _workerBusy = false;
  bool _stop = false;
  std::thread _worker;
};

}  // namespace engine
