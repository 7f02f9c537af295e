#pragma once
// A skeleton atlas: pages (images) and the regions packed into them, read from the
// line-based atlas text. Parsing is reentrant and touches no GL and no global state,
// so atlases may be read on worker threads.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/AtlasPage.h"
#include "engine/skeleton/AtlasRegion.h"

namespace engine::skeleton {

class Atlas {
 public:
  // Any thread. Page paths are `folder` joined with the page name. Null with `error` set
  // (when given) when the text holds no page or a value cannot be read.
  static std::unique_ptr<Atlas> createFromText(std::string_view text, const std::string& folder,
                                               std::string* error = nullptr);
  // Any thread. Reads a file from the plain filesystem; pages resolve next to it.
  static std::unique_ptr<Atlas> createFromFile(const std::string& path, std::string* error = nullptr);

  ~Atlas();
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;

  // Borrowed (owned by the atlas); the first region of that name, null when none.
  AtlasRegion* findRegion(std::string_view name) const;
  const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return _pages; }
  const std::vector<std::unique_ptr<AtlasRegion>>& getRegions() const { return _regions; }
  // Sets a page's pixel size (when the atlas gave none, its texture's) and recomputes its regions' UVs.
  void setPageSize(AtlasPage& page, float width, float height);

 private:
  Atlas() = default;
  std::vector<std::unique_ptr<AtlasPage>> _pages;
  std::vector<std::unique_ptr<AtlasRegion>> _regions;
};

}  // namespace engine::skeleton
