#pragma once
// A picture cut into nine parts by its cap insets (a rectangle in the picture, origin top-left):
// drawn at any preferred size, the corners keep their size, the edges stretch along one axis and
// the centre along both. When the size is smaller than the two caps of an axis together, the
// caps shrink in proportion and the centre vanishes. Zero insets cut the picture in thirds.
// With nine-slice drawing off, the whole picture is stretched over the content size. The grey
// state draws through a program that turns every pixel into its luminance
// (0.299 r + 0.587 g + 0.114 b). Main thread only.
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/VertexTypes.h"
#include "engine/scene/Node.h"

namespace engine {

class GLProgramState;
class SpriteFrame;
class Texture2D;

class Scale9Sprite : public Node {
 public:
  enum class State { NORMAL, GRAY };

  // Each returns an autoreleased node, or null (with the cache's log line) when the picture
  // cannot be loaded.
  static Scale9Sprite* create();
  static Scale9Sprite* create(const std::string& file);
  static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
  static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
  static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
  static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);
  ~Scale9Sprite() override;

  // An empty node without a picture.
  bool init() override;
  // (Re)loads the picture; cap insets, state and the switch stay; the content size becomes the
  // picture's size. False (nothing changed) when it cannot be loaded.
  virtual bool initWithFile(const std::string& file);
  virtual bool initWithFile(const std::string& file, const Rect& rect);
  virtual bool initWithFile(const Rect& capInsets, const std::string& file);
  virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
  virtual bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);

  void setCapInsets(const Rect& capInsets);
  const Rect& getCapInsets() const { return _capInsets; }
  void setInsetLeft(float v);
  void setInsetTop(float v);
  void setInsetRight(float v);
  void setInsetBottom(float v);
  float getInsetLeft() const { return _capInsets.origin.x; }
  float getInsetTop() const { return _capInsets.origin.y; }
  float getInsetRight() const { return _originalSize.width - _capInsets.origin.x - _capInsets.size.width; }
  float getInsetBottom() const { return _originalSize.height - _capInsets.origin.y - _capInsets.size.height; }

  // The size it is drawn at (its content size).
  void setPreferredSize(const Size& size) { setContentSize(size); }
  Size getPreferredSize() const { return _contentSize; }
  // The picture's own size.
  const Size& getOriginalSize() const { return _originalSize; }
  void setContentSize(const Size& size) override;

  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return _scale9Enabled; }
  void setState(State state);
  State getState() const { return _state; }
  void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
  const BlendFunc& getBlendFunc() const { return _blendFunc; }
  // Borrowed; null without a picture.
  Texture2D* getTexture() const { return _texture; }
  SpriteFrame* getSpriteFrame() const { return _frame; }

  // The quads as drawn (node space), for inspection.
  const std::vector<V3F_C4B_T2F_Quad>& getQuads();

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

  // The engine's luminance program, built on first use and kept in the program cache. Borrowed.
  static GLProgramState* grayProgramState();

 protected:
  Scale9Sprite() = default;
  void updateColor() override { _dirty = true; }

 private:
  bool setFrame(SpriteFrame* frame, const Rect& capInsets, bool keepInsets);
  void rebuild();
  Vec2 texturePoint(float px, float py) const;

  SpriteFrame* _frame = nullptr;  // retained
  Texture2D* _texture = nullptr;  // retained
  Rect _rect;                     // in the texture, the picture's own (unturned) size
  bool _rotated = false;
  Size _originalSize;
  Rect _capInsets;                // as set; zero = thirds
  bool _scale9Enabled = true;
  State _state = State::NORMAL;
  BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
  std::vector<V3F_C4B_T2F_Quad> _quads;
  QuadCommand _command;
  bool _dirty = true;
};

}  // namespace engine
