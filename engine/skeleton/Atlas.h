#pragma once
// A skeleton atlas: pages (images) and the regions packed into them, read from the
// line-based atlas text. Reading is reentrant and makes no GL call away from the main
// thread, so atlases may be read on worker threads; an atlas whose pages hold textures
// is destroyed on the main thread.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/AtlasPage.h"
#include "engine/skeleton/AtlasRegion.h"
#include "engine/skeleton/AtlasTextureLoader.h"

namespace engine::skeleton {

class Atlas {
 public:
  // Any thread. Page paths are `folder` joined with the page name; pages get no textures.
  // Null with `error` set (when given) when the text holds no page or a value cannot be read.
  static std::unique_ptr<Atlas> createFromText(std::string_view text, const std::string& folder,
                                               std::string* error = nullptr);
  // The same, with page textures from `loader`: on the main thread every page gets its texture
  // at once; elsewhere pages are only checked to exist and get their textures on first use on
  // the main thread. Null (with `error`) also when a page's image is missing.
  static std::unique_ptr<Atlas> createFromText(std::string_view text, const std::string& folder,
                                               std::shared_ptr<AtlasTextureLoader> loader,
                                               std::string* error = nullptr);
  // Any thread. Reads the file through FileUtils; pages resolve in the file's folder as given.
  static std::unique_ptr<Atlas> createFromFile(const std::string& path, std::string* error = nullptr);
  static std::unique_ptr<Atlas> createFromFile(const std::string& path, std::shared_ptr<AtlasTextureLoader> loader,
                                               std::string* error = nullptr);

  ~Atlas();
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;

  // Borrowed (owned by the atlas); the first region of that name, null when none.
  AtlasRegion* findRegion(std::string_view name) const;
  const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return _pages; }
  const std::vector<std::unique_ptr<AtlasRegion>>& getRegions() const { return _regions; }
  // Sets a page's pixel size (when the atlas gave none, its texture's) and recomputes its regions' UVs.
  void setPageSize(AtlasPage& page, float width, float height);
  // Main thread. Gives the page its texture from the loader (size, filters and wrap taken over);
  // false with `error` when there is no loader or no texture.
  bool bindTexture(AtlasPage& page, std::string* error = nullptr);
  bool hasTextureLoader() const { return _loader != nullptr; }

 private:
  Atlas() = default;
  std::shared_ptr<AtlasTextureLoader> _loader;
  std::vector<std::unique_ptr<AtlasPage>> _pages;
  std::vector<std::unique_ptr<AtlasRegion>> _regions;
};

}  // namespace engine::skeleton
