#pragma once
// A line or block of text in a TrueType font (FreeType), a system font (a name mapped to an
// installed face with CJK glyphs) or a bitmap font (.fnt). Layout, in order: explicit newlines;
// then, with a maximum line width (the dimensions' width when set, else setMaxLineWidth), lines
// break at spaces and between CJK characters, and a word longer than a line breaks between
// letters; lines are aligned horizontally inside the content width and the block vertically
// inside the dimensions' height. The content size is the dimensions where set, else the widest
// line by the number of lines times the line height. Every setter lays the text out again at
// once, so getContentSize is always current. Effects: an outline (TrueType and system fonts) and
// a hard shadow (blur is accepted and ignored). Letters can be coloured one by one through
// getLetter. Main thread only.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/nodes/FontAtlasCache.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/VertexTypes.h"
#include "engine/scene/Node.h"

namespace engine {

class FontAtlas;
class Sprite;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };
enum class LabelEffect { NORMAL, OUTLINE, SHADOW, GLOW, ALL };

class Label : public Node {
 public:
  enum class LabelType { TTF, BMFONT, STRING_TEXTURE };

  // Each returns an autoreleased label, or null with one log line when the font cannot be opened.
  // An empty label in the default system font at size 12.
  static Label* create();
  static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                     const Size& dimensions = Size::ZERO,
                                     TextHAlignment hAlignment = TextHAlignment::LEFT,
                                     TextVAlignment vAlignment = TextVAlignment::TOP);
  static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                              const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                              TextVAlignment vAlignment = TextVAlignment::TOP);
  static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                              TextHAlignment hAlignment = TextHAlignment::LEFT, float maxLineWidth = 0);
  static Label* createWithBMFont(const std::string& bmfontPath, const std::string& text,
                                 TextHAlignment hAlignment = TextHAlignment::LEFT, float maxLineWidth = 0,
                                 const Vec2& imageOffset = Vec2::ZERO);
  ~Label() override;

  // --- Font (each returns false with one log line, changing nothing, when the font cannot be opened) ---
  bool setTTFConfig(const TTFConfig& config);
  const TTFConfig& getTTFConfig() const { return _ttfConfig; }
  bool setBMFontFilePath(const std::string& bmfontPath, const Vec2& imageOffset = Vec2::ZERO);
  const std::string& getBMFontFilePath() const { return _bmFontPath; }
  // Switch the label to the system font (its name and size are kept for later switches too).
  void setSystemFontName(const std::string& font);
  const std::string& getSystemFontName() const { return _systemFont; }
  void setSystemFontSize(float size);
  float getSystemFontSize() const { return _systemFontSize; }
  LabelType getLabelType() const { return _type; }

  // --- Text (UTF-8) ---
  void setString(const std::string& text);
  const std::string& getString() const { return _utf8; }
  // Characters (code points), newlines included.
  int getStringLength() const { return static_cast<int>(_utf32.size()); }
  int getStringNumLines() const { return _numLines; }

  // --- Look ---
  // The colour of the letters (multiplied by the node's displayed colour and opacity).
  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return _textColor; }
  // Outline of `outlineSize` pixels (TrueType and system fonts; -1 keeps the current size).
  void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
  // A copy of the letters under them, moved by `offset`; `blurRadius` is ignored.
  void enableShadow(const Color4B& shadowColor = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                    int blurRadius = 0);
  void disableEffect();
  void disableEffect(LabelEffect effect);
  bool isShadowEnabled() const { return _shadowEnabled; }
  const Color4B& getEffectColor() const { return _outlineColor; }
  int getOutlineSize() const { return _outlineEnabled ? _ttfConfig.outlineSize : 0; }
  void setBlendFunc(const BlendFunc& blend);
  const BlendFunc& getBlendFunc() const { return _blendFunc; }

  // --- Layout ---
  void setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
  void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
  void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
  void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_hAlignment, vAlignment); }
  TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
  TextVAlignment getVerticalAlignment() const { return _vAlignment; }
  // Zero parts mean "as the text needs".
  void setDimensions(float width, float height);
  const Size& getDimensions() const { return _dimensions; }
  void setWidth(float width) { setDimensions(width, _dimensions.height); }
  void setHeight(float height) { setDimensions(_dimensions.width, height); }
  float getWidth() const { return _dimensions.width; }
  float getHeight() const { return _dimensions.height; }
  // Used while the dimensions have no width; 0 = no limit.
  void setMaxLineWidth(float width);
  float getMaxLineWidth() const { return _maxLineWidth; }
  // With it on, lines break between any two letters, not only at spaces.
  void setLineBreakWithoutSpace(bool breakWithoutSpace);
  // The font's line height unless set (> 0).
  void setLineHeight(float height);
  float getLineHeight() const;
  void setAdditionalKerning(float space);
  float getAdditionalKerning() const { return _additionalKerning; }

  // --- Letters ---
  // The line of a letter (newlines belong to the line they end); -1 out of range.
  int getLetterLine(int index) const;
  // The node-space rectangle of a letter's glyph; zero for letters that show nothing.
  Rect getLetterRect(int index) const;
  // A sprite child that draws letter `index` from now on, so that it can be coloured, moved or
  // hidden on its own (removing it gives the letter back to the label). It starts in the text
  // colour; later layouts move it with its letter and keep its colour. Letters without a glyph
  // (spaces, newlines) give an empty, invisible sprite. Borrowed; null out of range.
  Sprite* getLetter(int index);

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildrenWithCleanup(bool cleanup) override;

 protected:
  Label();
  bool initWithAtlas(FontAtlas* atlas, LabelType type);
  void updateColor() override;

 private:
  struct LetterInfo {
    char32_t ch = 0;
    float x = 0;        // pen position from the line's left edge
    int line = 0;
    bool visible = false;  // has a glyph to draw
    Vec2 origin;        // node space: the pen on the line's top edge
    Rect rect;          // node space: the glyph
  };
  struct Batch {
    int page = 0;
    int layer = 0;  // 0 shadow, 1 outline, 2 fill
    std::vector<V3F_C4B_T2F_Quad> quads;
    QuadCommand command;
  };

  FontAtlas* atlasForTTF(const std::string& path, float size, int outline) const;
  FontAtlas* atlasForTTF(const TTFConfig& config) const {
    return atlasForTTF(config.fontFilePath, config.fontSize, config.outlineSize);
  }
  void setAtlas(FontAtlas* atlas, LabelType type);
  bool applyTTF(const std::string& path, float size, int outline, LabelType type);
  bool applyTTF(const TTFConfig& config, LabelType type) {
    return applyTTF(config.fontFilePath, config.fontSize, config.outlineSize, type);
  }
  void layout();
  void rebuildQuads();
  Color4B shownColor(const Color4B& c, bool tinted) const;
  void placeLetterSprite(int index, Sprite* sprite);
  void updateLetterSprites();
  bool letterHasSprite(int index) const;

  LabelType _type = LabelType::STRING_TEXTURE;
  FontAtlas* _atlas = nullptr;  // retained
  TTFConfig _ttfConfig;
  std::string _bmFontPath;
  Vec2 _bmImageOffset;
  std::string _systemFont;
  float _systemFontSize = 12;

  std::string _utf8;
  std::u32string _utf32;
  std::vector<LetterInfo> _letters;
  std::vector<float> _lineWidths;
  int _numLines = 0;
  Rect _drawBounds;

  TextHAlignment _hAlignment = TextHAlignment::LEFT;
  TextVAlignment _vAlignment = TextVAlignment::TOP;
  Size _dimensions;
  float _maxLineWidth = 0;
  bool _breakWithoutSpace = false;
  float _lineHeightOverride = 0;
  float _additionalKerning = 0;

  Color4B _textColor = Color4B::WHITE;
  bool _outlineEnabled = false;
  Color4B _outlineColor = Color4B::WHITE;
  bool _shadowEnabled = false;
  Color4B _shadowColor = Color4B::BLACK;
  Vec2 _shadowOffset;
  BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
  bool _blendSet = false;

  std::vector<Batch> _batches;
  bool _quadsDirty = true;
  std::unordered_map<int, Sprite*> _letterSprites;  // retained
};

}  // namespace engine
