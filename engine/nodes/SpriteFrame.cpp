/*
 * Holds the placement values of one atlas picture together with its texture, which is either given
 * at creation or loaded from a file name when first asked for. The setters only store values, so
 * nothing is checked against the texture's size.
 */
#include "engine/nodes/SpriteFrame.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
  // An untrimmed frame: no offset, and the original size equals the rectangle's.
  return create(filename, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
  auto* f = new SpriteFrame();
  f->_textureFilename = filename;
  f->_rect = rect;
  f->_rotated = rotated;
  f->_offset = offset;
  f->_originalSize = originalSize;
  f->autorelease();
  return f;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
  return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
  if (!texture) return nullptr;
  auto* f = new SpriteFrame();
  f->setTexture(texture);
  f->_rect = rect;
  f->_rotated = rotated;
  f->_offset = offset;
  f->_originalSize = originalSize;
  f->autorelease();
  return f;
}

SpriteFrame::~SpriteFrame() {
  if (_texture) _texture->release();
}

SpriteFrame* SpriteFrame::clone() const {
  auto* f = new SpriteFrame();
  // Copies share the texture, each with its own reference; a texture not loaded yet stays unloaded
  // in the copy.
  f->setTexture(_texture);
  f->_textureFilename = _textureFilename;
  f->_rect = _rect;
  f->_rotated = _rotated;
  f->_offset = _offset;
  f->_originalSize = _originalSize;
  f->autorelease();
  return f;
}

Texture2D* SpriteFrame::getTexture() {
  // A failed load leaves _texture null, so the next call tries again.
  if (!_texture && !_textureFilename.empty()) setTexture(TextureCache::getInstance()->addImage(_textureFilename));
  return _texture;
}

void SpriteFrame::setTexture(Texture2D* texture) {
  // Returning early also keeps the reference count unchanged for the same texture.
  if (texture == _texture) return;
  if (texture) texture->retain();
  if (_texture) _texture->release();
  _texture = texture;
}

}  // namespace engine
