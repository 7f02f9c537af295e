#include "engine/nodes/FontAtlasCache.h"

#include <cmath>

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

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config) {
  // An absolute name makes the same key whether or not the file is there: a cached atlas needs
  // no look-up.
  const bool absolute = FileUtils::isAbsolutePath(config.fontFilePath);
  std::string full = absolute ? std::string() : FileUtils::getInstance()->fullPathForFilename(config.fontFilePath);
  int size = static_cast<int>(std::lround(config.fontSize));
  // Built in one buffer: every label asks, often twice while a layout is built.
  const std::string& file = full.empty() ? config.fontFilePath : full;
  std::string key;
  key.reserve(file.size() + 32);
  key.append("ttf|").append(file).append("|").append(std::to_string(size)).append("|");
  key.append(std::to_string(config.outlineSize > 0 ? config.outlineSize : 0));
  auto& map = atlases();
  auto it = map.find(key);
  if (it != map.end()) return it->second;
  if (absolute) full = FileUtils::getInstance()->fullPathForFilename(config.fontFilePath);
  FontFreeType* font = FontFreeType::create(full.empty() ? config.fontFilePath : full, float(size), config.outlineSize);
  if (!font) return nullptr;
  FontAtlas* atlas = FontAtlas::createWithTTF(font);
  atlas->retain();
  map[key] = atlas;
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
  auto& map = atlases();
  for (auto& [key, atlas] : map) atlas->release();
  map.clear();
}

size_t FontAtlasCache::getAtlasCount() { return atlases().size(); }

}  // namespace engine
