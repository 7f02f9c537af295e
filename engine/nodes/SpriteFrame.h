#pragma once
// A rectangle of a texture that a sprite shows: where it lies in the texture, whether it is
// stored turned a quarter clockwise, and how it was trimmed (offset of its centre and the size
// before trimming). Sizes are in points, which equal texture pixels. Main thread only.
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
 public:
  // Autoreleased. The texture of a file is loaded through the TextureCache on first use.
  static SpriteFrame* create(const std::string& filename, const Rect& rect);
  static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                             const Size& originalSize);
  // Autoreleased; the texture is retained. Null for a null texture.
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                        const Size& originalSize);

  ~SpriteFrame() override;
  // A new frame with the same values; autoreleased.
  SpriteFrame* clone() const;

  // The rectangle in the texture with the picture's own (unturned) width and height.
  const Rect& getRect() const { return _rect; }
  void setRect(const Rect& rect) { _rect = rect; }
  const Rect& getRectInPixels() const { return _rect; }
  bool isRotated() const { return _rotated; }
  void setRotated(bool rotated) { _rotated = rotated; }
  // Offset of the trimmed rectangle's centre from the untrimmed picture's centre (y up).
  const Vec2& getOffset() const { return _offset; }
  void setOffset(const Vec2& offset) { _offset = offset; }
  const Vec2& getOffsetInPixels() const { return _offset; }
  // The picture's size before trimming.
  const Size& getOriginalSize() const { return _originalSize; }
  void setOriginalSize(const Size& size) { _originalSize = size; }
  const Size& getOriginalSizeInPixels() const { return _originalSize; }

  // Borrowed; loads the file's texture when needed; null (logged by the cache) when it cannot.
  Texture2D* getTexture();
  // Retained.
  void setTexture(Texture2D* texture);
  const std::string& getTextureFilename() const { return _textureFilename; }

 private:
  SpriteFrame() = default;

  Texture2D* _texture = nullptr;  // retained
  std::string _textureFilename;
  Rect _rect;
  bool _rotated = false;
  Vec2 _offset;
  Size _originalSize;
};

}  // namespace engine
