/*
 * Turns UTF-8 text into glyph positions from a font atlas and draws them as textured quads,
 * batched by effect layer and atlas page. The factories fetch an atlas, pass it to initWithAtlas,
 * store alignment and widths straight into the fields, then let setString lay out the text. Later
 * setters either run layout, which recomputes positions, lines, content size and letter sprites,
 * or just mark the quads stale. draw rebuilds stale quads before queueing them, so several changes
 * between two draws cost one rebuild. Letters handed out by getLetter become child sprites, which
 * the fill layer leaves out.
 */
#include "engine/nodes/Label.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/Log.h"
#include "engine/nodes/FontAtlas.h"
#include "engine/nodes/FontFreeType.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
// Into `out`, whose storage is kept: a label's text is set again and again.
void utf8ToUtf32(const std::string& s, std::u32string& out) {
  const size_t n = s.size();
  out.resize(n);  // never more characters than bytes
  size_t o = 0;
  size_t i = 0;
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out[o++] = c;
      ++i;
      continue;
    }
    // The lead byte's top bits give the number of continuation bytes: 110 means one, 1110 two,
    // 11110 three. Anything else, such as a lone continuation byte, gives -1.
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // i + extra is the index of the sequence's last byte, so it must stay below n before the loop
    // below may read that far.
    if (extra < 0 || i + extra >= n) {  // a stray or cut byte stands for one replacement character
      out[o++] = 0xFFFD;
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte; the loop then appends six bits per continuation
    // byte. E4 B8 AD gives 0x4, then 0x138, then 0x4E2D.
    char32_t cp = extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out[o++] = 0xFFFD;
      // Skips the lead byte alone, so the byte that broke the sequence is decoded afresh and a
      // valid character right after a broken one survives.
      ++i;
      continue;
    }
    out[o++] = cp;
    i += extra + 1;
  }
  out.resize(o);
}

// 0x3000, the ideographic space, also lies inside the range isCJK accepts, so layout has to test
// for spaces first.
bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Scripts written without spaces: a line may break before and after each of their characters.
bool isCJK(char32_t c) {
  if (c < 0x2E80) return false;
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// The file of a system font; for the default name, which nearly every label keeps, the first
// fallback face itself rather than a copy (labels are made by the hundred).
const std::string& systemFontFile(const std::string& name, std::string& scratch) {
  if (name.empty()) {
    static const std::string none;
    const std::vector<std::string>& fallbacks = FontFreeType::fallbackFontPaths();
    return fallbacks.empty() ? none : fallbacks.front();
  }
  scratch = FontFreeType::systemFontPath(name);
  return scratch;
}

GLProgramState* stateFor(bool alphaOnly) {
  return GLProgramState::getOrCreateWithGLProgramName(alphaOnly ? GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR
                                                                : GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}
}  // namespace

Label::Label() {
  _anchorPoint = Vec2(0.5f, 0.5f);
  _cascadeColorEnabled = true;
  _cascadeOpacityEnabled = true;
}

Label::~Label() {
  // The map holds its own reference to each sprite, including one that has since left the label,
  // so each entry is released once here.
  for (auto& [i, s] : _letterSprites) s->release();
  if (_atlas) _atlas->release();
}

Label* Label::create() {
  auto* l = new Label();
  std::string scratch;
  const std::string& path = systemFontFile("", scratch);
  const bool none = path.empty();
  FontAtlas* atlas = none ? nullptr : l->atlasForTTF(path, l->_systemFontSize, 0);
  if (!atlas || !l->initWithAtlas(atlas, LabelType::STRING_TEXTURE)) {
    if (none) log(LogPriority::Error, "engine", "Label: no system font is installed");
    // Plain delete is right here because the label has not been autoreleased yet; the same holds
    // for the failure paths of the other factories.
    delete l;
    return nullptr;
  }
  l->autorelease();
  return l;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
  auto* l = new Label();
  l->_systemFont = font;
  l->_systemFontSize = fontSize;
  std::string path = FontFreeType::systemFontPath(font);
  FontAtlas* atlas = path.empty() ? nullptr : l->atlasForTTF(TTFConfig(path, fontSize));
  if (!atlas || !l->initWithAtlas(atlas, LabelType::STRING_TEXTURE)) {
    if (path.empty()) log(LogPriority::Error, "engine", "Label: no system font for %s", font.c_str());
    delete l;
    return nullptr;
  }
  // Written to the fields rather than through the setters, each of which would run a layout of its
  // own; setString below applies them all in one pass.
  l->_hAlignment = hAlignment;
  l->_vAlignment = vAlignment;
  l->_dimensions = dimensions;
  l->setString(text);
  l->autorelease();
  return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
  auto* l = new Label();
  TTFConfig config(fontFile, fontSize);
  FontAtlas* atlas = l->atlasForTTF(config);
  if (!atlas || !l->initWithAtlas(atlas, LabelType::TTF)) {
    delete l;
    return nullptr;
  }
  l->_ttfConfig = config;
  l->_hAlignment = hAlignment;
  l->_vAlignment = vAlignment;
  l->_dimensions = dimensions;
  l->setString(text);
  l->autorelease();
  return l;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            float maxLineWidth) {
  auto* l = new Label();
  FontAtlas* atlas = l->atlasForTTF(config);
  if (!atlas || !l->initWithAtlas(atlas, LabelType::TTF)) {
    delete l;
    return nullptr;
  }
  // Kept for later: enableOutline and disableEffect build their next atlas request from this
  // config.
  l->_ttfConfig = config;
  l->_outlineEnabled = config.outlineSize > 0;
  l->_hAlignment = hAlignment;
  l->_maxLineWidth = maxLineWidth;
  l->setString(text);
  l->autorelease();
  return l;
}

Label* Label::createWithBMFont(const std::string& bmfontPath, const std::string& text, TextHAlignment hAlignment,
                               float maxLineWidth, const Vec2& imageOffset) {
  auto* l = new Label();
  FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(bmfontPath, imageOffset);
  if (!atlas || !l->initWithAtlas(atlas, LabelType::BMFONT)) {
    delete l;
    return nullptr;
  }
  l->_bmFontPath = bmfontPath;
  l->_bmImageOffset = imageOffset;
  l->_hAlignment = hAlignment;
  l->_maxLineWidth = maxLineWidth;
  l->setString(text);
  l->autorelease();
  return l;
}

bool Label::initWithAtlas(FontAtlas* atlas, LabelType type) {
  if (!Node::init()) return false;
  setAtlas(atlas, type);
  layout();
  return true;
}

FontAtlas* Label::atlasForTTF(const std::string& path, float size, int outline) const {
  return FontAtlasCache::getFontAtlasTTF(path, size, outline);
}

// Takes its own reference to the atlas. Letter positions still belong to the old one afterwards,
// so callers follow up with layout().
void Label::setAtlas(FontAtlas* atlas, LabelType type) {
  // Retained before the old one is released, so that setting the same atlas again cannot drop its
  // last reference in between.
  if (atlas) atlas->retain();
  if (_atlas) _atlas->release();
  _atlas = atlas;
  _type = type;
  _quadsDirty = true;
}

bool Label::applyTTF(const std::string& path, float size, int outline, LabelType type) {
  // The outline size counts only while _outlineEnabled is on, so callers must bring that flag up
  // to date before calling. The atlas is fetched before anything changes, which leaves the label
  // as it was on failure.
  FontAtlas* atlas = atlasForTTF(path, size, _outlineEnabled ? outline : 0);
  if (!atlas) return false;
  setAtlas(atlas, type);
  layout();
  return true;
}

bool Label::setTTFConfig(const TTFConfig& config) {
  bool wasOutlined = _outlineEnabled;
  // Set ahead of applyTTF, which reads the flag to decide whether to ask for an outlined atlas;
  // put back below if the font fails.
  _outlineEnabled = config.outlineSize > 0;
  if (!applyTTF(config, LabelType::TTF)) {
    _outlineEnabled = wasOutlined;
    return false;
  }
  _ttfConfig = config;
  return true;
}

bool Label::setBMFontFilePath(const std::string& bmfontPath, const Vec2& imageOffset) {
  FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(bmfontPath, imageOffset);
  if (!atlas) return false;
  _bmFontPath = bmfontPath;
  _bmImageOffset = imageOffset;
  setAtlas(atlas, LabelType::BMFONT);
  layout();
  return true;
}

void Label::setSystemFontName(const std::string& font) {
  std::string path = FontFreeType::systemFontPath(font);
  if (path.empty()) {
    log(LogPriority::Error, "engine", "Label: no system font for %s", font.c_str());
    return;
  }
  _systemFont = font;
  // Switches the label to the system font whatever type it was before. The outline size lives in
  // _ttfConfig for system fonts too.
  applyTTF(path, _systemFontSize, _ttfConfig.outlineSize, LabelType::STRING_TEXTURE);
}

void Label::setSystemFontSize(float size) {
  // Written as a negation so that NaN is refused along with zero and negative sizes.
  if (!(size > 0)) {
    log(LogPriority::Warn, "engine", "Label: system font size %g ignored", size);
    return;
  }
  _systemFontSize = size;
  // For a TrueType or bitmap label the size is just remembered, and takes effect when
  // setSystemFontName switches the font.
  if (_type != LabelType::STRING_TEXTURE) return;
  std::string scratch;
  const std::string& path = systemFontFile(_systemFont, scratch);
  if (!path.empty()) applyTTF(path, size, _ttfConfig.outlineSize, LabelType::STRING_TEXTURE);
}

void Label::setString(const std::string& text) {
  // An empty text on an empty label still goes through: a factory called with "" relies on this to
  // have its dimensions turned into a content size.
  if (text == _utf8 && !_letters.empty()) return;
  _utf8 = text;
  utf8ToUtf32(text, _utf32);
  layout();
}

void Label::setTextColor(const Color4B& color) {
  _textColor = color;
  _quadsDirty = true;
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize) {
  _outlineColor = outlineColor;
  if (_type == LabelType::BMFONT) {
    log(LogPriority::Warn, "engine", "Label: bitmap fonts draw no outline");
    return;
  }
  // Zero or a negative argument falls back to the size in use. If there is none either, just the
  // colour is stored and no outline is switched on.
  int size = outlineSize > 0 ? outlineSize : _ttfConfig.outlineSize;
  if (size <= 0) {
    _quadsDirty = true;
    return;
  }
  // A new atlas is needed when the outline was off or its size differs; a mere colour change
  // reuses the atlas and rebuilds the quads.
  bool changed = !_outlineEnabled || size != _ttfConfig.outlineSize;
  _outlineEnabled = true;
  _ttfConfig.outlineSize = size;
  if (changed) {
    TTFConfig c = _ttfConfig;
    // For a system font the file path in _ttfConfig is not the one in use, so a config is made
    // from the system font's name and size.
    if (_type == LabelType::STRING_TEXTURE) c = TTFConfig(FontFreeType::systemFontPath(_systemFont), _systemFontSize, size);
    applyTTF(c, _type);
  }
  _quadsDirty = true;
}

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int /*blurRadius*/) {
  _shadowEnabled = true;
  _shadowColor = shadowColor;
  _shadowOffset = Vec2(offset.width, offset.height);
  _quadsDirty = true;
}

void Label::disableEffect() { disableEffect(LabelEffect::ALL); }

void Label::disableEffect(LabelEffect effect) {
  if (effect == LabelEffect::SHADOW || effect == LabelEffect::ALL) _shadowEnabled = false;
  if ((effect == LabelEffect::OUTLINE || effect == LabelEffect::ALL) && _outlineEnabled) {
    _outlineEnabled = false;
    // With the size cleared, a later enableOutline without a size finds nothing to keep and stores
    // its colour alone.
    _ttfConfig.outlineSize = 0;
    if (_type == LabelType::TTF) applyTTF(_ttfConfig, _type);
    else if (_type == LabelType::STRING_TEXTURE)
      applyTTF(TTFConfig(FontFreeType::systemFontPath(_systemFont), _systemFontSize), _type);
  }
  _quadsDirty = true;
}

void Label::setBlendFunc(const BlendFunc& blend) {
  _blendFunc = blend;
  // From now on draw uses this blend instead of choosing one from the atlas. Letter sprites are
  // not affected.
  _blendSet = true;
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
  if (hAlignment == _hAlignment && vAlignment == _vAlignment) return;
  _hAlignment = hAlignment;
  _vAlignment = vAlignment;
  layout();
}

void Label::setDimensions(float width, float height) {
  Size d(std::max(0.0f, width), std::max(0.0f, height));
  if (d == _dimensions) return;
  _dimensions = d;
  layout();
}

void Label::setMaxLineWidth(float width) {
  if (width == _maxLineWidth) return;
  _maxLineWidth = std::max(0.0f, width);
  layout();
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
  if (breakWithoutSpace == _breakWithoutSpace) return;
  _breakWithoutSpace = breakWithoutSpace;
  layout();
}

void Label::setLineHeight(float height) {
  _lineHeightOverride = height > 0 ? height : 0;
  layout();
}

float Label::getLineHeight() const {
  if (_lineHeightOverride > 0) return _lineHeightOverride;
  return _atlas ? _atlas->getLineHeight() : 0;
}

void Label::setAdditionalKerning(float space) {
  _additionalKerning = space;
  layout();
}

int Label::getLetterLine(int index) const {
  if (index < 0 || index >= static_cast<int>(_letters.size())) return -1;
  return _letters[index].line;
}

Rect Label::getLetterRect(int index) const {
  if (index < 0 || index >= static_cast<int>(_letters.size()) || !_letters[index].visible) return Rect::ZERO;
  return _letters[index].rect;
}

// Works in passes: look up a glyph and an advance for each letter, place the letters on lines
// while recording line widths, then shift them for alignment and derive their rectangles.
// Alignment has to come last because it needs the final width of each line and of the whole block.
void Label::layout() {
  _letters.clear();
  _lineWidths.clear();
  _numLines = 0;
  _quadsDirty = true;
  if (!_atlas) {
    setContentSize(_dimensions);
    return;
  }
  if (_utf32.empty()) {
    // As the full pass below comes out for no letters; a label is laid out empty several times
    // while it is being made.
    setContentSize(Size(_dimensions.width > 0 ? _dimensions.width : 0, _dimensions.height > 0 ? _dimensions.height : 0));
    updateLetterSprites();
    return;
  }
  const float lineH = getLineHeight();
  const float limit = _dimensions.width > 0 ? _dimensions.width : _maxLineWidth;
  const int n = static_cast<int>(_utf32.size());
  // The vector was cleared above, so each entry starts from its defaults; newlines rely on this to
  // stay invisible, as nothing below sets their flag.
  _letters.resize(n);
  // Scratch kept between layouts (main thread; nothing below lays a label out again before
  // they are last read): labels are laid out by the hundred while a layout is built.
  // The atlas's own definitions, which nothing below changes.
  static const FontLetterDefinition kNoGlyph;  // newlines, and letters a bitmap font lacks: no room
  thread_local std::vector<const FontLetterDefinition*> defs;
  thread_local std::vector<float> advances;
  thread_local std::vector<float> widths;
  defs.resize(n);
  advances.resize(n);
  widths.assign(1, 0.0f);
  auto findLetters = [&] {
    bool missing = false;
    for (int i = 0; i < n; ++i) {
      const char32_t c = _utf32[i];
      _letters[i].ch = c;
      const FontLetterDefinition* def = c == U'\n' ? nullptr : _atlas->findLetter(c);
      defs[i] = def ? def : &kNoGlyph;
      advances[i] = def ? def->xAdvance + _additionalKerning : 0.0f;
      missing = missing || (!def && c != U'\n');
    }
    return missing;
  };
  // A TrueType atlas draws the letters it lacks first; mostly it has them all from earlier labels.
  if (findLetters() && _atlas->isTrueType()) {
    _atlas->prepareLetters(_utf32);
    // Looks everything up again, because the first pass left kNoGlyph and a zero advance for the
    // letters just drawn.
    findLetters();
  }
  const bool kerning = _atlas->hasKerning();

  float penX = 0;
  int line = 0;
  int prev = -1;  // previous letter on the current line, for kerning
  auto newLine = [&] {
    ++line;
    penX = 0;
    // Forgetting the previous letter keeps kerning from pulling the first letter of a line towards
    // the last one of the line before.
    prev = -1;
    widths.push_back(0.0f);
  };
  auto place = [&](int i) {
    if (kerning && prev >= 0) penX += _atlas->getKerning(_utf32[prev], _utf32[i]);
    LetterInfo& l = _letters[i];
    l.x = penX;
    l.line = line;
    l.visible = defs[i]->page >= 0;
    penX += advances[i];
    // The pen moves over spaces but they do not widen the line, so trailing spaces do not upset
    // alignment. With advances 10, 10 and 5 for "ab ", the pen ends at 25 and the width stays 20.
    if (!isSpace(_utf32[i])) widths[line] = std::max(widths[line], penX);
    prev = i;
  };

  // Without a width to keep to, lines end at newlines only: the letters go one after another.
  const bool wrap = limit > 0;
  for (int i = 0; !wrap && i < n; ++i) {
    if (_utf32[i] != U'\n') {
      place(i);
      continue;
    }
    _letters[i].x = penX;
    _letters[i].line = line;
    newLine();
  }
  for (int i = 0; wrap && i < n;) {
    char32_t c = _utf32[i];
    if (c == U'\n') {
      _letters[i].x = penX;
      _letters[i].line = line;
      newLine();
      ++i;
      continue;
    }
    // From here [i, j) is the unit that is kept together: a run of spaces, a single CJK character,
    // a word, or a single letter when breaking without spaces is on.
    int j = i + 1;
    if (isSpace(c)) {
      while (j < n && isSpace(_utf32[j])) ++j;
      // Spaces are placed without a check against the limit, so they hang over the line's end
      // instead of opening the next line.
      for (int k = i; k < j; ++k) place(k);
      i = j;
      continue;
    }
    if (!_breakWithoutSpace && !isCJK(c))
      while (j < n && _utf32[j] != U'\n' && !isSpace(_utf32[j]) && !isCJK(_utf32[j])) ++j;
    float unitWidth = 0;
    for (int k = i; k < j; ++k) unitWidth += advances[k];
    constexpr float kSlack = 0.001f;
    // With a limit of 100 and the pen at 80, a word 30 wide moves to a new line. The test on penX
    // avoids leaving an empty line before a word that is too wide anyway, and the slack lets text
    // that fits exactly survive float rounding.
    if (penX > 0 && penX + unitWidth > limit + kSlack) newLine();
    bool splitWord = unitWidth > limit + kSlack;
    for (int k = i; k < j; ++k) {
      // A word of 25 letters, each 10 wide, under a limit of 100 becomes lines of 100, 100 and 50.
      // A letter wider than the limit still gets placed, since no break happens at the line's
      // start.
      if (splitWord && penX > 0 && penX + advances[k] > limit + kSlack) newLine();
      place(k);
    }
    i = j;
  }

  // A trailing newline counts as opening another line: "a\n" has two lines, the second of them
  // empty.
  _numLines = n == 0 ? 0 : line + 1;
  float textWidth = 0;
  for (float w : widths) textWidth = std::max(textWidth, w);
  float textHeight = lineH * _numLines;
  Size content(_dimensions.width > 0 ? _dimensions.width : textWidth,
               _dimensions.height > 0 ? _dimensions.height : textHeight);
  float top = 0;  // distance of the first line's top below the content's top
  if (_dimensions.height > 0) {
    // For a height of 100 and two lines of 20, CENTER gives 30 and BOTTOM 60. Text taller than the
    // box gives a negative value and so starts above it.
    if (_vAlignment == TextVAlignment::CENTER) top = (content.height - textHeight) / 2;
    else if (_vAlignment == TextVAlignment::BOTTOM) top = content.height - textHeight;
  }
  _lineWidths.assign(widths.begin(), widths.begin() + std::max(_numLines, 0));
  for (int i = 0; i < n; ++i) {
    LetterInfo& l = _letters[i];
    float lw = widths[l.line];
    // Measured against the content width, which is the widest line when no width is set. With a
    // width of 200 and a line of 120, the shift is 40 for CENTER and 80 for RIGHT.
    float shift = _hAlignment == TextHAlignment::CENTER ? (content.width - lw) / 2
                  : _hAlignment == TextHAlignment::RIGHT ? content.width - lw
                                                         : 0;
    l.x += shift;
    // Node space has y pointing up, so later lines get smaller values: height 100, top 30 and line
    // height 20 put the second line's top at 50.
    float lineTop = content.height - top - l.line * lineH;
    const FontLetterDefinition& d = *defs[i];
    l.origin = Vec2(l.x, lineTop);
    // offsetY runs down from the line's top to the glyph's top, while the rectangle is given by
    // its lower edge: line top 50, offset 4 and height 12 give y 34.
    l.rect = l.visible ? Rect(l.x + d.offsetX, lineTop - d.offsetY - d.height, d.width, d.height) : Rect::ZERO;
  }
  setContentSize(content);
  // Must follow the loop above, since the sprites take their places from the finished origins and
  // rectangles.
  updateLetterSprites();
}

bool Label::letterHasSprite(int index) const {
  auto it = _letterSprites.find(index);
  // The parent is checked because a sprite can leave the label while its map entry remains; such a
  // letter counts as the label's own again.
  return it != _letterSprites.end() && it->second->getParent() == this;
}

void Label::placeLetterSprite(int index, Sprite* sprite) {
  const LetterInfo& l = _letters[index];
  FontLetterDefinition d;
  Texture2D* page = nullptr;
  if (l.visible && _atlas->getLetter(l.ch, &d)) page = _atlas->getTexture(d.page);
  if (!page) {
    sprite->setTexture(static_cast<Texture2D*>(nullptr));
    sprite->setTextureRect(Rect::ZERO);
    sprite->setPosition(l.origin);
    sprite->setVisible(false);
    return;
  }
  if (sprite->getTexture() != page) sprite->setTexture(page);
  sprite->setTextureRect(Rect(d.u, d.v, d.width, d.height));
  sprite->setPosition(Vec2(l.rect.getMidX(), l.rect.getMidY()));
  // Pages that are not alpha-only hold premultiplied pictures, so their sprites need the matching
  // blend.
  if (!_atlas->isAlphaOnly()) sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
}

Sprite* Label::getLetter(int index) {
  if (index < 0 || index >= static_cast<int>(_letters.size()) || !_atlas) return nullptr;
  auto it = _letterSprites.find(index);
  if (it != _letterSprites.end()) {
    if (it->second->getParent() == this) return it->second;
    // The sprite under this index was detached from the label, so its reference is dropped and a
    // fresh sprite takes its place.
    it->second->release();
    _letterSprites.erase(it);
  }
  Sprite* sprite = Sprite::create();
  if (!sprite) return nullptr;
  placeLetterSprite(index, sprite);
  sprite->setColor(Color3B(_textColor.r, _textColor.g, _textColor.b));
  sprite->setOpacity(_textColor.a);
  // A reference for the map, separate from the one the child list holds, so the stored pointer
  // stays valid after the sprite is removed from the label.
  sprite->retain();
  _letterSprites[index] = sprite;
  addChild(sprite);
  // The next rebuild must leave this letter out of the fill layer, or it would be drawn twice.
  _quadsDirty = true;
  return sprite;
}

// Sprites belong to an index, not to a character: after a text change, the sprite for letter 2
// shows whatever now stands at 2. Sprites past the new end are removed, as are entries whose
// sprite has left the label.
void Label::updateLetterSprites() {
  for (auto it = _letterSprites.begin(); it != _letterSprites.end();) {
    Sprite* s = it->second;
    if (s->getParent() != this || it->first >= static_cast<int>(_letters.size())) {
      if (s->getParent() == this) Node::removeChild(s, true);
      s->release();
      it = _letterSprites.erase(it);
    } else {
      placeLetterSprite(it->first, s);
      ++it;
    }
  }
}

void Label::removeChild(Node* child, bool cleanup) {
  Node::removeChild(child, cleanup);
  // The letter of a removed sprite has to return to the batched quads; the map entry itself is
  // cleared by the next layout or getLetter call.
  _quadsDirty = true;
}

void Label::removeAllChildrenWithCleanup(bool cleanup) {
  Node::removeAllChildrenWithCleanup(cleanup);
  _quadsDirty = true;
}

Color4B Label::shownColor(const Color4B& c, bool tinted) const {
  // Multiplies two 0..255 values as fractions, rounded to nearest, so 255 leaves the other value
  // unchanged: 200 by 128 gives 100.
  auto mul = [](int a, int b) { return static_cast<uint8_t>((a * b + 127) / 255); };
  uint8_t a = mul(c.a, _displayedOpacity);
  Color3B tint = tinted ? _displayedColor : Color3B::WHITE;
  Color4B out(mul(c.r, tint.r), mul(c.g, tint.g), mul(c.b, tint.b), a);
  if (!_atlas || _atlas->isAlphaOnly()) return out;
  // Bitmap-font pages are premultiplied pictures: so are the vertex colours.
  return Color4B(mul(out.r, a), mul(out.g, a), mul(out.b, a), a);
}

// Colour and opacity are baked into the vertices, so a change of either needs new quads though no
// new layout.
void Label::updateColor() { _quadsDirty = true; }

void Label::rebuildQuads() {
  _quadsDirty = false;
  _batches.clear();
  if (!_atlas) return;
  // Holds positions rather than pointers, because _batches may move its elements as it grows.
  std::map<std::pair<int, int>, size_t> index;  // (layer, page) -> batch
  bool first = true;
  auto add = [&](int layer, const FontLetterDefinition& d, const Vec2& origin, const Color4B& color) {
    if (d.page < 0) return;
    auto key = std::make_pair(layer, d.page);
    auto it = index.find(key);
    if (it == index.end()) {
      it = index.emplace(key, _batches.size()).first;
      _batches.emplace_back();
      _batches.back().page = d.page;
      _batches.back().layer = layer;
    }
    Size page = _atlas->getPageSize(d.page);
    if (page.width <= 0 || page.height <= 0) return;
    float x = origin.x + d.offsetX, y = origin.y - d.offsetY - d.height;
    float u0 = d.u / page.width, v0 = d.v / page.height;
    // The definitions give texture places in page pixels: on a page 512 wide, u 64 and width 32
    // become 0.125 to 0.1875.
    float u1 = (d.u + d.width) / page.width, v1 = (d.v + d.height) / page.height;
    V3F_C4B_T2F_Quad q;
    q.tl = {Vec3(x, y + d.height, 0), color, {u0, v0}};
    q.bl = {Vec3(x, y, 0), color, {u0, v1}};
    q.tr = {Vec3(x + d.width, y + d.height, 0), color, {u1, v0}};
    q.br = {Vec3(x + d.width, y, 0), color, {u1, v1}};
    _batches[it->second].quads.push_back(q);
    Rect r(x, y, d.width, d.height);
    // The first quad replaces the old bounds outright; a union would keep the area of the previous
    // text.
    _drawBounds = first ? r : _drawBounds.unionWithRect(r);
    first = false;
  };
  // The atlas is asked as well, since the flag alone can be on while the current atlas carries no
  // outlined glyphs.
  bool outline = _outlineEnabled && _atlas->getOutlineSize() > 0;
  // Batches are created in this order and drawn in it, which puts shadows under outlines and
  // outlines under the fill.
  for (int layer = 0; layer < 3; ++layer) {
    if (layer == 0 && !_shadowEnabled) continue;
    if (layer == 1 && !outline) continue;
    // The node's colour tints the letters; effects keep their own colour and fade with the node.
    Color4B color = layer == 0 ? shownColor(_shadowColor, false)
                    : layer == 1 ? shownColor(_outlineColor, false)
                                 : shownColor(_textColor, true);
    for (size_t i = 0; i < _letters.size(); ++i) {
      const LetterInfo& l = _letters[i];
      // A letter with a sprite loses just its fill here; its shadow and outline are still drawn by
      // the label.
      if (!l.visible || (layer == 2 && letterHasSprite(static_cast<int>(i)))) continue;
      FontLetterDefinition fill;
      if (!_atlas->getLetter(l.ch, &fill)) continue;
      const Vec2& origin = l.origin;
      if (layer == 0) {
        FontLetterDefinition d = fill;
        // With an outline on, the shadow is cast by the wider outlined glyph, so that it matches
        // the shape above it.
        if (outline) _atlas->getOutlineLetter(l.ch, &d);
        add(0, d, origin + _shadowOffset, color);
      } else if (layer == 1) {
        FontLetterDefinition d;
        if (_atlas->getOutlineLetter(l.ch, &d)) add(1, d, origin, color);
      } else {
        add(2, fill, origin, color);
      }
    }
  }
  if (first) _drawBounds = Rect::ZERO;
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (!renderer || !_atlas) return;
  if (_quadsDirty) rebuildQuads();
  if (_batches.empty()) return;
  // The visibility test gets a size and no offset, so the transform is moved to the lower-left
  // corner of the drawn area. That area includes shadow and outline, which may reach beyond the
  // content size.
  Mat4 shifted = transform * Mat4::translation(_drawBounds.origin.x, _drawBounds.origin.y, 0);
  if (!renderer->checkVisibility(shifted, _drawBounds.size)) return;
  GLProgramState* state = stateFor(_atlas->isAlphaOnly());
  if (!state) return;
  BlendFunc blend = _blendFunc;
  if (!_blendSet) {
    Texture2D* t0 = _atlas->getTexture(0);
    // Without a blend set by the caller, the premultiplied one is used just for a coloured atlas
    // whose first page says it is premultiplied.
    blend = (!_atlas->isAlphaOnly() && t0 && t0->hasPremultipliedAlpha()) ? BlendFunc::ALPHA_PREMULTIPLIED
                                                                          : BlendFunc::ALPHA_NON_PREMULTIPLIED;
  }
  for (Batch& b : _batches) {
    if (b.quads.empty()) continue;
    Texture2D* tex = _atlas->getTexture(b.page);
    if (!tex) continue;
    // The command and the quads it is given both live in the batch, so they stay in place after
    // draw returns, until the next rebuild clears _batches.
    b.command.init(_globalZOrder, tex, state, blend, b.quads.data(), static_cast<int>(b.quads.size()), transform,
                   flags);
    renderer->addCommand(&b.command);
  }
}

}  // namespace engine
