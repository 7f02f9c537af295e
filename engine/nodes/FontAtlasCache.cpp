#include "engine/nodes/FontAtlasCache.h"

#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nodes/BMFontConfiguration.h"
#include "engine/nodes/FontAtlas.h"
#include "engine/nodes/FontFreeType.h"
#include "engine/platform/FileUtils.h"

namespace engine {

std::unordered_map<std::string, FontAtlas*>& FontAtlasCache::atlases() {
  // Never destroyed: atlases still cached at exit stay reachable instead of being torn down
  // after the GL context is gone.
  static auto* map = new std::unordered_map<std::string, FontAtlas*>();
  return *map;
}

namespace {

// The atlases last found for absolute font paths, ahead of the map: every label asks, often
// twice while a layout is built, and the map's key is a string made for each question. Only
// absolute paths: a relative one names another file once the search paths change. Emptied
// whenever the map drops an atlas, so that it never holds one the map no longer does.
struct RecentTTF {
  std::string file;
  int size = 0;
  int outline = 0;
  FontAtlas* atlas = nullptr;  // held by the map
};
constexpr size_t kRecentTTFs = 16;
std::vector<RecentTTF>& recentTTFs() {
  static auto* recent = new std::vector<RecentTTF>();
  return *recent;
}
size_t gNextRecent = 0;  // the slot a new entry takes once all are used

void forgetRecentTTFs() {
  recentTTFs().clear();
  gNextRecent = 0;
}

}  // namespace

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config) {
  return getFontAtlasTTF(config.fontFilePath, config.fontSize, config.outlineSize);
}

FontAtlas* FontAtlasCache::getFontAtlasTTF(const std::string& fontFilePath, float fontSize, int outlineSize) {
  // An absolute name makes the same key whether or not the file is there: a cached atlas needs
  // no look-up.
  const bool absolute = FileUtils::isAbsolutePath(fontFilePath);
  const int size = static_cast<int>(std::lround(fontSize));
  const int outline = outlineSize > 0 ? outlineSize : 0;
  std::vector<RecentTTF>& recent = recentTTFs();
  if (absolute)
    for (const RecentTTF& r : recent)
      if (r.size == size && r.outline == outline && r.file == fontFilePath) return r.atlas;
  std::string full = absolute ? std::string() : FileUtils::getInstance()->fullPathForFilename(fontFilePath);
  const std::string& file = full.empty() ? fontFilePath : full;
  std::string key;
  key.reserve(file.size() + 32);
  key.append("ttf|").append(file).append("|").append(std::to_string(size)).append("|");
  key.append(std::to_string(outline));
  auto& map = atlases();
  auto it = map.find(key);
  FontAtlas* atlas = nullptr;
  if (it != map.end()) {
    atlas = it->second;
  } else {
    if (absolute) full = FileUtils::getInstance()->fullPathForFilename(fontFilePath);
    FontFreeType* font =
        FontFreeType::create(full.empty() ? fontFilePath : full, float(size), outlineSize);
    if (!font) return nullptr;
    atlas = FontAtlas::createWithTTF(font);
    atlas->retain();
    map[key] = atlas;
  }
  if (absolute) {
    RecentTTF entry{fontFilePath, size, outline, atlas};
    if (recent.size() < kRecentTTFs) {
      recent.push_back(std::move(entry));
    } else {
      recent[gNextRecent] = std::move(entry);
      gNextRecent = (gNextRecent + 1) % kRecentTTFs;
    }
  }
  return atlas;
}

FontAtlas* FontAtlasCache::getFontAtlasFNT(const std::string& fntFile, const Vec2& imageOffset) {
  std::string full = FileUtils::getInstance()->fullPathForFilename(fntFile);
  std::string key = formatString("fnt|%s|%g|%g", full.empty() ? fntFile.c_str() : full.c_str(), imageOffset.x,
                                 imageOffset.y);
  auto& map = atlases();
  auto it = map.find(key);
  if (it != map.end()) return it->second;
  BMFontConfiguration* config = BMFontConfiguration::create(fntFile);
  if (!config) return nullptr;
  FontAtlas* atlas = FontAtlas::createWithBMFont(config, imageOffset);
  if (!atlas) return nullptr;
  atlas->retain();
  map[key] = atlas;
  return atlas;
}

void FontAtlasCache::removeUnusedFontAtlases() {
  forgetRecentTTFs();
  auto& map = atlases();
  for (auto it = map.begin(); it != map.end();) {
    if (it->second->getReferenceCount() == 1) {
      it->second->release();
      it = map.erase(it);
    } else {
      ++it;
    }
  }
}

void FontAtlasCache::purgeCachedData() {
  forgetRecentTTFs();
  auto& map = atlases();
  for (auto& [key, atlas] : map) atlas->release();
  map.clear();
}

size_t FontAtlasCache::getAtlasCount() { return atlases().size(); }

}  // namespace engine
