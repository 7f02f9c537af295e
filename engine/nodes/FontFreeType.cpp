/*
 * Opens font files through FreeType at a fixed pixel size and turns code points into coverage
 * bitmaps with their metrics. A font is usable once init has opened its face and read the line
 * metrics; renderGlyph then picks the face that has the character, rasterise draws fill and
 * outline, and copyBitmap brings FreeType's bitmap into plain rows. All faces share one library
 * handle, started on first use. FreeType's metrics and distances come in 1/64 pixel, hence the
 * divisions by 64.
 */
#include "engine/nodes/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <unistd.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
FT_Library g_library = nullptr;

// A failed start leaves the handle null, so the next call tries again.
FT_Library library() {
  if (!g_library && FT_Init_FreeType(&g_library) != 0) {
    log(LogPriority::Error, "engine", "FontFreeType: FreeType cannot start");
    g_library = nullptr;
  }
  return g_library;
}

bool fileExists(const std::string& path) { return !path.empty() && access(path.c_str(), R_OK) == 0; }

const char* const kCjkFace = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const char* const kLatinFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool isFontFileName(const std::string& name) {
  std::string ext = FileUtils::getFileExtension(name);
  return ext == ".ttf" || ext == ".ttc" || ext == ".otf";
}

// A negative pitch means the rows lie bottom up in memory: with 3 rows and pitch -8, the top row
// starts at byte 16. In mono bitmaps the leftmost pixel is the highest bit, so pixel 10 is bit
// 0x20 of byte 1.
void copyBitmap(const FT_Bitmap& bm, int left, int top, FontFreeType::GlyphBitmap* out) {
  out->width = static_cast<int>(bm.width);
  out->height = static_cast<int>(bm.rows);
  out->left = left;
  out->top = top;
  out->pixels.assign(static_cast<size_t>(out->width) * out->height, 0);
  if (!bm.buffer) return;
  for (int y = 0; y < out->height; ++y) {
    const unsigned char* row = bm.pitch >= 0 ? bm.buffer + y * bm.pitch
                                             : bm.buffer + (out->height - 1 - y) * -bm.pitch;
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
      for (int x = 0; x < out->width; ++x)
        out->pixels[static_cast<size_t>(y) * out->width + x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    } else {
      for (int x = 0; x < out->width; ++x) out->pixels[static_cast<size_t>(y) * out->width + x] = row[x];
    }
  }
}
}  // namespace

struct FontFreeType::Face {
  FT_Face face = nullptr;
  FT_Stroker stroker = nullptr;
  ~Face() {
    if (stroker) FT_Stroker_Done(stroker);
    if (face) FT_Done_Face(face);
  }
  // Opens `fullPath` at `size` pixels; false when FreeType refuses it.
  bool open(const std::string& fullPath, float size, int outline) {
    FT_Library lib = library();
    if (!lib) return false;
    // Index 0 takes the first face of a .ttc collection. On failure the handle is nulled so that
    // the destructor does not close it.
    if (FT_New_Face(lib, fullPath.c_str(), 0, &face) != 0) {
      face = nullptr;
      return false;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(size))) != 0) return false;
    if (outline > 0) {
      if (FT_Stroker_New(lib, &stroker) != 0) {
        stroker = nullptr;
        return false;
      }
      // The radius is in 1/64 pixel too: an outline of 2 is passed as 128.
      FT_Stroker_Set(stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
    return true;
  }
};

FontFreeType* FontFreeType::create(const std::string& fontPath, float fontSize, int outlineSize) {
  auto* f = new FontFreeType();
  if (!f->init(fontPath, fontSize, outlineSize)) {
    delete f;
    return nullptr;
  }
  f->autorelease();
  return f;
}

bool FontFreeType::init(const std::string& fontPath, float fontSize, int outlineSize) {
  // Written as a negation so that NaN is refused as well.
  if (!(fontSize > 0)) {
    log(LogPriority::Error, "engine", "FontFreeType: font size %g of %s is not positive", fontSize, fontPath.c_str());
    return false;
  }
  std::string full = FileUtils::getInstance()->fullPathForFilename(fontPath);
  if (full.empty()) {
    log(LogPriority::Error, "engine", "FontFreeType: font file not found: %s", fontPath.c_str());
    return false;
  }
  _face = std::make_unique<Face>();
  if (!_face->open(full, fontSize, outlineSize)) {
    log(LogPriority::Error, "engine", "FontFreeType: not a usable font: %s", full.c_str());
    return false;
  }
  // The resolved path, because renderGlyph compares it with the fallback paths to avoid opening
  // the same file twice.
  _fontPath = full;
  _fontSize = fontSize;
  _outlineSize = outlineSize > 0 ? outlineSize : 0;
  const FT_Size_Metrics& m = _face->face->size->metrics;
  _lineHeight = static_cast<float>(m.height) / 64.0f;
  _ascender = static_cast<float>(m.ascender) / 64.0f;
  _descender = static_cast<float>(m.descender) / 64.0f;
  if (_lineHeight <= 0) _lineHeight = fontSize;
  return true;
}

// Defined here, where Face is complete, as the unique_ptr members need it to delete one.
FontFreeType::~FontFreeType() = default;

std::string FontFreeType::systemFontPath(const std::string& fontName) {
  if (!fontName.empty() && isFontFileName(fontName)) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(fontName);
    if (!full.empty()) return full;
  }
  const std::vector<std::string>& fallbacks = fallbackFontPaths();
  return fallbacks.empty() ? std::string() : fallbacks.front();
}

// Checked once, on the first call; the list stays the same for the rest of the run.
const std::vector<std::string>& FontFreeType::fallbackFontPaths() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> v;
    for (const char* p : {kCjkFace, kLatinFace})
      if (fileExists(p)) v.emplace_back(p);
    return v;
  }();
  return paths;
}

bool FontFreeType::hasGlyph(char32_t codePoint) const {
  return _face && FT_Get_Char_Index(_face->face, codePoint) != 0;
}

bool FontFreeType::hasKerning() const { return _face && FT_HAS_KERNING(_face->face); }

float FontFreeType::getKerning(char32_t left, char32_t right) const {
  if (!hasKerning()) return 0;
  FT_UInt a = FT_Get_Char_Index(_face->face, left), b = FT_Get_Char_Index(_face->face, right);
  // Index 0 means the own face lacks the character, so pairs with a glyph from a fallback face get
  // no kerning.
  if (!a || !b) return 0;
  FT_Vector k;
  if (FT_Get_Kerning(_face->face, a, b, FT_KERNING_DEFAULT, &k) != 0) return 0;
  return static_cast<float>(k.x) / 64.0f;
}

bool FontFreeType::rasterise(Face& face, unsigned glyphIndex, Glyph* out) {
  // Embedded bitmaps are refused because the stroker needs an outline to work on.
  if (FT_Load_Glyph(face.face, glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = face.face->glyph;
  out->advance = static_cast<float>(slot->advance.x) / 64.0f;
  if (face.stroker && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Glyph g = nullptr;
    if (FT_Get_Glyph(slot, &g) == 0) {
      // Has to come before FT_Render_Glyph, which replaces the slot's outline with a bitmap. Both
      // calls swap g for their result and free the old glyph, so one FT_Done_Glyph is enough. If
      // either fails, the outline stays empty and the fill is still drawn.
      if (FT_Glyph_Stroke(&g, face.stroker, 1) == 0 &&
          FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        auto* bg = reinterpret_cast<FT_BitmapGlyph>(g);
        copyBitmap(bg->bitmap, bg->left, bg->top, &out->outline);
      }
      FT_Done_Glyph(g);
    }
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  copyBitmap(slot->bitmap, slot->bitmap_left, slot->bitmap_top, &out->fill);
  return true;
}

FontFreeType::Glyph FontFreeType::renderGlyph(char32_t codePoint) {
  Glyph g;
  if (!_face) return g;
  FT_UInt index = FT_Get_Char_Index(_face->face, codePoint);
  if (index == 0) {
    if (!_fallbacksOpened) {
      // Set before trying, so faces that do not open are not tried again for each missing
      // character.
      _fallbacksOpened = true;
      for (const std::string& path : fallbackFontPaths()) {
        if (path == _fontPath) continue;
        auto f = std::make_unique<Face>();
        if (f->open(path, _fontSize, _outlineSize)) _fallbacks.push_back(std::move(f));
      }
    }
    for (auto& f : _fallbacks) {
      FT_UInt fi = FT_Get_Char_Index(f->face, codePoint);
      if (fi != 0 && rasterise(*f, fi, &g)) {
        g.found = true;
        return g;
      }
    }
  }
  g.found = index != 0;
  // Index 0 draws the missing-glyph box with found false. A failed attempt may already have
  // written the advance or outline, so the result is reset to empty.
  if (!rasterise(*_face, index, &g)) g = Glyph();
  return g;
}

}  // namespace engine
