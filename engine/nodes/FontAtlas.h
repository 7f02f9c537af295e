#pragma once
// The glyphs of one font as rectangles of texture pages, in one coordinate frame for both kinds:
// a glyph's offsets run from the pen on the line's top edge to its bitmap's top-left corner, y
// down. TrueType atlases rasterise glyphs on first use into alpha-only pages that are uploaded
// when drawn (so layout needs no GL); bitmap-font atlases show the font's page pictures.
// Main thread only.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class BMFontConfiguration;
class FontFreeType;
class Texture2D;

struct FontLetterDefinition {
  float u = 0, v = 0;          // top-left in the page, pixels
  float width = 0, height = 0;
  float offsetX = 0, offsetY = 0;
  float xAdvance = 0;
  int page = -1;               // -1: nothing to draw (a space)
};

class FontAtlas : public Ref {
 public:
  // Autoreleased; the font is retained.
  static FontAtlas* createWithTTF(FontFreeType* font);
  // Autoreleased; the page pictures are loaded now, through the TextureCache unless they hold
  // coverage only (see isAlphaOnly). Null with one log line when a page picture cannot be
  // loaded. `imageOffset` shifts every glyph rectangle.
  static FontAtlas* createWithBMFont(BMFontConfiguration* config, const Vec2& imageOffset);
  ~FontAtlas() override;

  // Rasterises the glyphs of `text` not yet present (TrueType; bitmap fonts have all they have).
  void prepareLetters(const std::u32string& text);
  // False when the font has no such character (bitmap fonts) or it was never prepared.
  bool getLetter(char32_t c, FontLetterDefinition* out) const;
  // The same without a copy (borrowed: the atlas keeps it while it lives); null where getLetter is false.
  const FontLetterDefinition* findLetter(char32_t c) const { return _letters.find(c); }
  // The outline glyph of an outlined TrueType font; false otherwise.
  bool getOutlineLetter(char32_t c, FontLetterDefinition* out) const;
  float getKerning(char32_t left, char32_t right) const;
  // False when getKerning is 0 for every pair (known for TrueType fonts).
  bool hasKerning() const { return _kerning; }

  // Line height (with the outline on both sides) and the baseline's distance from the line's top.
  float getLineHeight() const { return _lineHeight; }
  float getBaseline() const { return _baseline; }
  int getOutlineSize() const { return _outlineSize; }
  bool isTrueType() const { return _font != nullptr; }
  // Pages that hold coverage only, drawn tinted by the vertex colour: TrueType pages, and the
  // pages of a bitmap font whose pictures are grayscale or whose channel settings put the glyph
  // in the colour under a constant alpha.
  bool isAlphaOnly() const { return _alphaOnly; }

  int getPageCount() const { return static_cast<int>(_pages.size()); }
  // The page's texture, uploaded now when glyphs were added since (needs a GL context). Borrowed.
  Texture2D* getTexture(int page);
  // Pixel size of a page.
  Size getPageSize(int page) const;

 private:
  struct Page {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // alpha, rows from the top (TrueType only)
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    Texture2D* texture = nullptr;  // retained
    bool dirty = false;
  };
  FontAtlas() = default;
  bool place(int w, int h, int* page, int* x, int* y);
  void store(const std::vector<uint8_t>& pixels, int w, int h, FontLetterDefinition* def);

  FontFreeType* _font = nullptr;  // retained
  BMFontConfiguration* _config = nullptr;  // retained
  std::vector<Page> _pages;
  // Glyphs by code point, ASCII in a plain table: every letter of every label is looked up
  // while it is laid out, and most text is ASCII.
  struct Letters {
    const FontLetterDefinition* find(char32_t c) const {
      if (c < kTable) return present[c] ? &table[c] : nullptr;
      auto it = others.find(c);
      return it == others.end() ? nullptr : &it->second;
    }
    void set(char32_t c, const FontLetterDefinition& def);

    static constexpr char32_t kTable = 128;
    std::array<FontLetterDefinition, kTable> table;
    std::array<bool, kTable> present{};
    std::unordered_map<char32_t, FontLetterDefinition> others;
  };
  Letters _letters;
  Letters _outlines;
  float _lineHeight = 0, _baseline = 0;
  int _outlineSize = 0;
  bool _alphaOnly = false;
  bool _kerning = true;
};

}  // namespace engine
