#pragma once
// One TrueType face at one pixel size, rasterised through FreeType, with an optional outline
// (a stroke of `outlineSize` pixels around each glyph). Glyphs the face lacks are taken from the
// installed fallback faces (a CJK-capable face first, then DejaVu Sans), so Chinese text shows
// whatever font the game names. System font names map to an installed face. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class FontFreeType : public Ref {
 public:
  // A glyph's coverage bitmap (one byte per pixel, rows from the top) and where it sits:
  // `left` right of the pen, `top` above the baseline.
  struct GlyphBitmap {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    int left = 0, top = 0;
  };
  struct Glyph {
    GlyphBitmap fill;
    GlyphBitmap outline;  // empty without an outline
    float advance = 0;
    bool found = false;   // some face (the own or a fallback) has it
  };

  // Autoreleased; null with one log line when the file is missing or is not a font, or the size
  // is not positive. `fontPath` goes through FileUtils; absolute paths are read as they are.
  static FontFreeType* create(const std::string& fontPath, float fontSize, int outlineSize = 0);

  // The installed font file for a system font name: an existing font file name is answered as
  // it is; every other name maps to the CJK-capable face, or DejaVu Sans where that is missing.
  // "" when no face is installed at all.
  static std::string systemFontPath(const std::string& fontName);
  // The fallback faces consulted for missing glyphs, in order (installed ones only).
  static const std::vector<std::string>& fallbackFontPaths();

  ~FontFreeType() override;

  // Rasterises one code point; a glyph no face has gives the own face's missing-glyph box.
  Glyph renderGlyph(char32_t codePoint);
  // Horizontal kerning between two code points of the own face, in pixels (0 when none).
  float getKerning(char32_t left, char32_t right) const;
  // False when getKerning is 0 for every pair.
  bool hasKerning() const;
  bool hasGlyph(char32_t codePoint) const;

  // Line metrics in pixels of the own face: baseline-to-baseline, above and below the baseline.
  float getLineHeight() const { return _lineHeight; }
  float getAscender() const { return _ascender; }
  float getDescender() const { return _descender; }
  float getFontSize() const { return _fontSize; }
  int getOutlineSize() const { return _outlineSize; }
  const std::string& getFontPath() const { return _fontPath; }

 private:
  struct Face;
  FontFreeType() = default;
  bool init(const std::string& fontPath, float fontSize, int outlineSize);
  bool rasterise(Face& face, unsigned glyphIndex, Glyph* out);

  std::unique_ptr<Face> _face;
  std::vector<std::unique_ptr<Face>> _fallbacks;  // opened on first need, same size
  bool _fallbacksOpened = false;
  std::string _fontPath;
  float _fontSize = 0;
  int _outlineSize = 0;
  float _lineHeight = 0, _ascender = 0, _descender = 0;
};

}  // namespace engine
