#pragma once
// A textured rectangle: a whole texture, a rectangle of it, or an atlas frame (trimmed or stored
// turned a quarter clockwise). It draws one quad through the renderer, batched with neighbours of
// the same texture, program and blend function. A sprite may be initialised again while it is in
// a running scene (its node state, children and program stay); without a texture it draws its
// rectangle in its colour. Main thread only.
#include <string>

#include "engine/base/Types.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/VertexTypes.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;

class Sprite : public Node {
 public:
  // Each returns an autoreleased sprite, or null when the file, frame or texture is missing.
  static Sprite* create();
  static Sprite* create(const std::string& filename);
  static Sprite* create(const std::string& filename, const Rect& rect);
  static Sprite* createWithTexture(Texture2D* texture);
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  static Sprite* createWithSpriteFrameName(const std::string& name);

  ~Sprite() override;

  // An empty sprite (no texture, zero rectangle).
  bool init() override;
  // False (with the cache's log line) when the file cannot be loaded; the sprite is then unchanged.
  virtual bool initWithFile(const std::string& filename);
  virtual bool initWithFile(const std::string& filename, const Rect& rect);
  // Resets the rectangle, flips, anchor (0.5, 0.5) and blend function; keeps a program that was
  // set on purpose. A null texture gives a texture-less sprite.
  virtual bool initWithTexture(Texture2D* texture);
  virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
  virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
  // False for a null frame.
  virtual bool initWithSpriteFrame(SpriteFrame* frame);
  virtual bool initWithSpriteFrameName(const std::string& name);

  // --- Texture and rectangle ---
  // Keeps the current texture when the file cannot be loaded.
  virtual void setTexture(const std::string& filename);
  // Retained; null switches to the texture-less look. The rectangle is kept.
  virtual void setTexture(Texture2D* texture);
  // Borrowed; null when texture-less.
  Texture2D* getTexture() const { return _texture; }
  // The content size becomes the rectangle's size.
  virtual void setTextureRect(const Rect& rect);
  virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
  const Rect& getTextureRect() const { return _rect; }
  bool isTextureRectRotated() const { return _rectRotated; }
  // Shows the frame (texture, rectangle, trim offset); the frame is retained.
  virtual void setSpriteFrame(SpriteFrame* frame);
  void setSpriteFrame(const std::string& frameName);
  // The frame shown: the one set, or a new autoreleased one of the texture and rectangle. Borrowed.
  SpriteFrame* getSpriteFrame() const;
  bool isFrameDisplayed(SpriteFrame* frame) const;

  // --- Look ---
  void setFlippedX(bool flipped);
  bool isFlippedX() const { return _flippedX; }
  void setFlippedY(bool flipped);
  bool isFlippedY() const { return _flippedY; }
  void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
  const BlendFunc& getBlendFunc() const { return _blendFunc; }
  // With it on, colours are multiplied by the opacity (premultiplied textures need it).
  void setOpacityModifyRGB(bool modify) override;
  bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
  void setGLProgram(GLProgram* program) override;
  void setGLProgramState(GLProgramState* state) override;

  // Node-space corners as drawn (after trimming offsets and flips).
  const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }
  const Vec2& getOffsetPosition() const { return _offsetPosition; }

  // The batch node this sprite belongs to (borrowed), set by SpriteBatchNode.
  SpriteBatchNode* getBatchNode() const { return _batchNode; }
  void setBatchNode(SpriteBatchNode* batchNode) { _batchNode = batchNode; }

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  Sprite() = default;
  void updateColor() override;
  void updateBlendFunc();
  void updateQuad();
  void useDefaultProgram();

  Texture2D* _texture = nullptr;        // retained
  SpriteFrame* _spriteFrame = nullptr;  // retained
  SpriteBatchNode* _batchNode = nullptr;
  Rect _rect;
  bool _rectRotated = false;
  Vec2 _unflippedOffsetPositionFromCenter;
  Vec2 _offsetPosition;
  bool _flippedX = false, _flippedY = false;
  bool _opacityModifyRGB = true;
  bool _customProgram = false;
  bool _settingProgram = false;
  BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
  V3F_C4B_T2F_Quad _quad;
  QuadCommand _quadCommand;
};

}  // namespace engine
