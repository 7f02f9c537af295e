/*
 * Turns a font into rectangles on texture pages, either by rasterising TrueType glyphs on demand
 * or by taking over the pictures and character table of a bitmap font. For TrueType,
 * prepareLetters renders a character, store copies its coverage into the page memory that place
 * picked, and getTexture later uploads that memory, so characters have to be prepared before they
 * are looked up or drawn. Bitmap fonts are complete once created, and both kinds answer look-ups
 * from the same tables.
 */
#include "engine/nodes/FontAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/nodes/BMFontConfiguration.h"
#include "engine/nodes/FontFreeType.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
constexpr int kPageSize = 512;
constexpr int kMaxPageSize = 2048;
constexpr int kPadding = 2;  // empty pixels around each glyph, against filtering bleed

// An alpha-only texture of a page's coverage: its brightness, or its alpha when it has one and
// the glyph is not in the colour. Owned by the caller; null when it cannot be made.
Texture2D* coverageTexture(Image* image, bool glyphInColour) {
  RefPtr<Image> opaque;
  // With the glyph in the colour, the alpha is constant and would turn into uniform rectangles.
  // Dropping it leaves the A8 conversion only the brightness to take the coverage from.
  if (glyphInColour && image->hasAlpha()) {
    size_t pixels = static_cast<size_t>(image->getWidth()) * image->getHeight();
    std::vector<unsigned char> rgb(pixels * 3);
    for (size_t i = 0; i < pixels; ++i)
      for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = image->getData()[i * 4 + c];
    auto* stripped = new Image();
    opaque = stripped;
    stripped->release();
    if (!stripped->initWithRawData(rgb.data(), rgb.size(), image->getWidth(), image->getHeight(), 8)) return nullptr;
    image = stripped;
  }
  auto* t = new Texture2D();
  if (!t->initWithImage(image, Texture2D::PixelFormat::A8)) {
    t->release();
    return nullptr;
  }
  return t;
}
}  // namespace

FontAtlas* FontAtlas::createWithTTF(FontFreeType* font) {
  if (!font) return nullptr;
  auto* a = new FontAtlas();
  a->_font = font;
  a->_alphaOnly = true;
  a->_kerning = font->hasKerning();
  font->retain();
  a->_outlineSize = font->getOutlineSize();
  // The outline widens the line above and below, but only the part above moves the baseline. With
  // an outline of 2, a line height of 23.5 becomes 24 + 4 = 28 and an ascender of 18.25 becomes 19
  // + 2 = 21.
  a->_lineHeight = std::ceil(font->getLineHeight()) + 2.0f * a->_outlineSize;
  a->_baseline = std::ceil(font->getAscender()) + a->_outlineSize;
  a->autorelease();
  return a;
}

FontAtlas* FontAtlas::createWithBMFont(BMFontConfiguration* config, const Vec2& imageOffset) {
  if (!config) return nullptr;
  auto* a = new FontAtlas();
  a->_config = config;
  config->retain();
  std::vector<RefPtr<Image>> images;
  for (const std::string& file : config->getPageFiles()) {
    if (!FileUtils::getInstance()->isFileExist(file)) {
      log(LogPriority::Error, "engine", "FontAtlas: page picture %s of %s not found", file.c_str(),
          config->getFilePath().c_str());
      delete a;
      return nullptr;
    }
    auto* image = new Image();
    images.emplace_back(image);
    image->release();
    if (!image->initWithImageFile(file)) {  // the image said why
      delete a;
      return nullptr;
    }
  }
  // Pages that hold coverage only (grayscale pictures, or the glyph in the colour under a constant
  // alpha as the channel settings say) draw like TrueType pages, tinted by the label's colour;
  // one such page makes every page so, since a label draws all its pages alike.
  const BMFontConfiguration::Channels& ch = config->getChannels();
  bool glyphInColour = (ch.alpha == 3 || ch.alpha == 4) && (ch.red == 0 || ch.red == 2);
  a->_alphaOnly = glyphInColour;
  for (const RefPtr<Image>& image : images) a->_alphaOnly = a->_alphaOnly || image->isGrayscale();
  // A separate loop, because one grayscale picture changes how the textures of all pages are made.
  for (size_t i = 0; i < images.size(); ++i) {
    Image* image = images[i].get();
    Texture2D* t = nullptr;
    if (a->_alphaOnly) {
      t = coverageTexture(image, glyphInColour);
    } else {
      t = TextureCache::getInstance()->addImage(image, FileUtils::getInstance()->fullPathForFilename(
                                                           config->getPageFiles()[i]));
      // The cache's texture is borrowed, while coverageTexture hands over a reference; with this
      // the destructor can release both alike.
      if (t) t->retain();
    }
    if (!t) {  // the texture said why
      // Not autoreleased yet, so it is deleted directly; the destructor gives back the config and
      // the textures of the pages added so far.
      delete a;
      return nullptr;
    }
    Page p;
    p.width = t->getPixelsWide();
    p.height = t->getPixelsHigh();
    p.texture = t;
    a->_pages.push_back(std::move(p));
  }
  a->_lineHeight = config->getCommonHeight();
  a->_baseline = config->getBase();
  for (auto& [c, d] : config->getCharacters()) {
    FontLetterDefinition def;
    def.u = d.rect.origin.x + imageOffset.x;
    def.v = d.rect.origin.y + imageOffset.y;
    def.width = d.rect.size.width;
    def.height = d.rect.size.height;
    def.offsetX = d.xOffset;
    def.offsetY = d.yOffset;
    def.xAdvance = d.xAdvance;
    def.page = (def.width > 0 && def.height > 0) ? d.page : -1;
    a->_letters.set(c, def);
  }
  a->autorelease();
  return a;
}

FontAtlas::~FontAtlas() {
  for (Page& p : _pages)
    if (p.texture) p.texture->release();
  if (_font) _font->release();
  if (_config) _config->release();
}

// Packs cells on shelves: left to right along a row as high as its tallest cell, then a new row
// below. A 20x30 glyph takes a 22x32 cell and starts one pixel inside it. On a 512 page 23 such
// cells fill a shelf; for the next, 506 + 22 exceeds 512, so shelfY becomes 32 and shelfX 0.
bool FontAtlas::place(int w, int h, int* page, int* x, int* y) {
  int pw = w + kPadding, ph = h + kPadding;
  for (size_t i = 0; i < _pages.size(); ++i) {
    Page& p = _pages[i];
    if (p.shelfX + pw > p.width) {  // next shelf
      p.shelfY += p.shelfHeight;
      p.shelfX = 0;
      p.shelfHeight = 0;
    }
    if (p.shelfX + pw <= p.width && p.shelfY + ph <= p.height) {
      *page = static_cast<int>(i);
      *x = p.shelfX + kPadding / 2;
      *y = p.shelfY + kPadding / 2;
      p.shelfX += pw;
      p.shelfHeight = std::max(p.shelfHeight, ph);
      return true;
    }
  }
  int side = kPageSize;
  while (side < std::max(pw, ph) && side < kMaxPageSize) side *= 2;
  // The side doubles from 512 to at most 2048, so with padding the largest glyph side is 2046.
  // Anything larger fails here, before a page is added.
  if (pw > side || ph > side) return false;
  Page p;
  p.width = p.height = side;
  p.pixels.assign(static_cast<size_t>(side) * side, 0);
  _pages.push_back(std::move(p));
  return place(w, h, page, x, y);
}

void FontAtlas::store(const std::vector<uint8_t>& pixels, int w, int h, FontLetterDefinition* def) {
  def->width = float(w);
  def->height = float(h);
  def->page = -1;
  if (w <= 0 || h <= 0) return;
  int page, x, y;
  if (!place(w, h, &page, &x, &y)) {
    log(LogPriority::Warn, "engine", "FontAtlas: a %dx%d glyph does not fit a page", w, h);
    return;
  }
  // Taken only after place, which may grow _pages and move its elements.
  Page& p = _pages[page];
  for (int row = 0; row < h; ++row)
    std::copy_n(&pixels[static_cast<size_t>(row) * w], w, &p.pixels[static_cast<size_t>(y + row) * p.width + x]);
  p.dirty = true;
  def->u = float(x);
  def->v = float(y);
  def->page = page;
}

void FontAtlas::prepareLetters(const std::u32string& text) {
  if (!_font) return;
  for (char32_t c : text) {
    if (c == U'\n' || c == U'\r' || _letters.find(c)) continue;
    FontFreeType::Glyph g = _font->renderGlyph(c);
    FontLetterDefinition fill;
    fill.xAdvance = g.advance;
    fill.offsetX = float(g.fill.left + _outlineSize);
    // FreeType measures top upwards from the baseline, while offsets run down from the line's top:
    // baseline 21 and top 14 give 7. An outline bitmap with top 16 gives 5, so it starts two
    // pixels higher and surrounds the fill.
    fill.offsetY = _baseline - float(g.fill.top);
    store(g.fill.pixels, g.fill.width, g.fill.height, &fill);
    // Stored even when the glyph is empty or fitted no page, so later calls do not render it
    // again.
    _letters.set(c, fill);
    if (_outlineSize > 0) {
      FontLetterDefinition out;
      out.xAdvance = g.advance;
      out.offsetX = float(g.outline.left + _outlineSize);
      out.offsetY = _baseline - float(g.outline.top);
      store(g.outline.pixels, g.outline.width, g.outline.height, &out);
      _outlines.set(c, out);
    }
  }
}

// Replaces an existing entry in place. Neither the array nor unordered_map moves its entries when
// others are added, so pointers from findLetter stay valid while more letters are prepared.
void FontAtlas::Letters::set(char32_t c, const FontLetterDefinition& def) {
  if (c < kTable) {
    table[c] = def;
    present[c] = true;
  } else {
    others[c] = def;
  }
}

bool FontAtlas::getLetter(char32_t c, FontLetterDefinition* out) const {
  const FontLetterDefinition* def = _letters.find(c);
  if (!def) return false;
  *out = *def;
  return true;
}

bool FontAtlas::getOutlineLetter(char32_t c, FontLetterDefinition* out) const {
  const FontLetterDefinition* def = _outlines.find(c);
  if (!def) return false;
  *out = *def;
  return true;
}

float FontAtlas::getKerning(char32_t left, char32_t right) const {
  if (_font) return _font->getKerning(left, right);
  if (_config) return _config->getKerning(left, right);
  return 0;
}

Size FontAtlas::getPageSize(int page) const {
  if (page < 0 || page >= getPageCount()) return Size::ZERO;
  return Size(float(_pages[page].width), float(_pages[page].height));
}

Texture2D* FontAtlas::getTexture(int page) {
  if (page < 0 || page >= getPageCount()) return nullptr;
  Page& p = _pages[page];
  if (!_font) return p.texture;
  if (!p.texture) {
    auto* t = new Texture2D();
    if (!t->initWithData(p.pixels.data(), p.pixels.size(), Texture2D::PixelFormat::A8, p.width, p.height,
                         Size(float(p.width), float(p.height)))) {
      t->release();
      return nullptr;
    }
    t->setPremultipliedAlpha(false);
    p.texture = t;
    p.dirty = false;
  } else if (p.dirty) {
    // The whole page goes up again however few glyphs were added, so preparing a complete text
    // before drawing saves uploads.
    p.texture->updateWithData(p.pixels.data(), 0, 0, p.width, p.height);
    p.dirty = false;
  }
  return p.texture;
}

}  // namespace engine
