#pragma once
// Font atlases shared by every label of one font: TrueType by (file, size, outline), bitmap
// fonts by (file, image offset). The cache retains what it holds; labels retain the atlas they
// draw with, so purging never pulls one from under a label. Main thread only.
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/base/Types.h"

namespace engine {

class FontAtlas;

// A TrueType font as a label asks for it.
struct TTFConfig {
  std::string fontFilePath;
  float fontSize = 12;
  int outlineSize = 0;

  TTFConfig() = default;
  TTFConfig(std::string path, float size = 12, int outline = 0)
      : fontFilePath(std::move(path)), fontSize(size), outlineSize(outline) {}
};

class FontAtlasCache {
 public:
  // Borrowed (held by the cache); null with one log line when the font cannot be opened.
  static FontAtlas* getFontAtlasTTF(const TTFConfig& config);
  // The same for the config's three parts.
  static FontAtlas* getFontAtlasTTF(const std::string& fontFilePath, float fontSize, int outlineSize);
  // Borrowed; null with one log line when the .fnt file or its pictures cannot be read.
  static FontAtlas* getFontAtlasFNT(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO);
  // Drops the atlases no label uses.
  static void removeUnusedFontAtlases();
  // Drops every atlas (tests; labels keep the ones they hold).
  static void purgeCachedData();
  static size_t getAtlasCount();

 private:
  static std::unordered_map<std::string, FontAtlas*>& atlases();
};

}  // namespace engine
