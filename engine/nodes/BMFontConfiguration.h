#pragma once
// A bitmap font described by a text .fnt file: the "info", "common", "page", "char" and
// "kerning" lines of key=value pairs. Page pictures are named relative to the .fnt file.
// Coordinates are in page pixels with y down; a glyph's offsets are from the pen position on the
// line's top edge. Main thread only (parsing itself touches no engine state but the file).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class BMFontConfiguration : public Ref {
 public:
  struct CharDef {
    Rect rect;  // in its page, y down
    float xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
  };

  // What the pages' channels hold, as the "common" line's alphaChnl, redChnl, greenChnl and
  // blueChnl say: 0 the glyph, 1 its outline, 2 both, 3 zero, 4 one; -1 where it does not say.
  struct Channels {
    int alpha = -1, red = -1, green = -1, blue = -1;
  };

  // Autoreleased; null with one log line when the file is missing, binary, XML or malformed (no
  // "common" line, a line height that is not positive, no page, a char on a page that does not
  // exist, a number that does not read).
  static BMFontConfiguration* create(const std::string& fntFile);
  // The same from text already read; `fntFullPath` names the folder the pages are in.
  static BMFontConfiguration* createWithString(const std::string& text, const std::string& fntFullPath);

  float getCommonHeight() const { return _lineHeight; }
  float getBase() const { return _base; }
  float getFontSize() const { return _fontSize; }
  const std::string& getFaceName() const { return _face; }
  // Full page file names by page id order (index = page id).
  const std::vector<std::string>& getPageFiles() const { return _pages; }
  const std::unordered_map<char32_t, CharDef>& getCharacters() const { return _chars; }
  // Null when the font has no such character. Borrowed.
  const CharDef* getCharacter(char32_t c) const;
  // Kerning amount in pixels between two characters (0 when none).
  float getKerning(char32_t left, char32_t right) const;
  const std::string& getFilePath() const { return _path; }
  const Channels& getChannels() const { return _channels; }

 private:
  BMFontConfiguration() = default;
  bool parse(const std::string& text, const std::string& fullPath);

  std::string _path;
  std::string _face;
  float _fontSize = 0;
  float _lineHeight = 0;
  float _base = 0;
  Channels _channels;
  std::vector<std::string> _pages;
  std::unordered_map<char32_t, CharDef> _chars;
  std::unordered_map<uint64_t, float> _kerning;
};

}  // namespace engine
