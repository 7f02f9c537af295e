/*
 * Keeps one textured quad in step with the sprite's texture, rectangle, trim offset, flips and
 * colour. The init methods lead to the three-argument initWithTexture(), which resets the state
 * and ends in setTextureRect(). Geometry and colour are recomputed at once by updateQuad() and
 * updateColor() rather than at draw time, so draw() only tests visibility and submits the quad.
 * The shader program follows the texture until a caller sets one, which _customProgram remembers.
 */
#include "engine/nodes/Sprite.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {
// Each factory keeps the new sprite only when its initialisation succeeds.
#define ENGINE_SPRITE_CREATE(initCall) \
  auto* s = new Sprite();              \
  if (s->initCall) {                   \
    s->autorelease();                  \
    return s;                          \
  }                                    \
  delete s;                            \
  return nullptr

Sprite* Sprite::create() { ENGINE_SPRITE_CREATE(init()); }
Sprite* Sprite::create(const std::string& filename) { ENGINE_SPRITE_CREATE(initWithFile(filename)); }
Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
  ENGINE_SPRITE_CREATE(initWithFile(filename, rect));
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
  // Null has to be refused here, because initWithTexture() accepts it and would produce a sprite
  // without a texture.
  if (!texture) return nullptr;
  ENGINE_SPRITE_CREATE(initWithTexture(texture));
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  if (!texture) return nullptr;
  ENGINE_SPRITE_CREATE(initWithTexture(texture, rect, rotated));
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) return nullptr;
  ENGINE_SPRITE_CREATE(initWithSpriteFrame(frame));
}
#undef ENGINE_SPRITE_CREATE
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  return frame ? createWithSpriteFrame(frame) : nullptr;
}

Sprite::~Sprite() {
  if (_texture) _texture->release();
  if (_spriteFrame) _spriteFrame->release();
}

// The empty rectangle keeps draw() from submitting anything until a texture rectangle or frame is
// set.
bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO, false); }

bool Sprite::initWithFile(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) return false;
  Rect rect(0, 0, texture->getContentSize().width, texture->getContentSize().height);
  return initWithTexture(texture, rect, false);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) return false;
  return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
  Rect rect;
  if (texture) rect.size = texture->getContentSize();
  return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) { return initWithTexture(texture, rect, false); }

// Also works on a sprite already in use: the old frame, flips and trim offset are dropped, while a
// program set by the caller stays.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  if (!Node::init()) return false;
  // The member is cleared before the release, so it never points to a freed frame.
  if (_spriteFrame) std::exchange(_spriteFrame, nullptr)->release();
  _flippedX = _flippedY = false;
  _unflippedOffsetPositionFromCenter = Vec2::ZERO;
  _offsetPosition = Vec2::ZERO;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  // Retaining first matters when the same texture is passed again, as releasing it first could
  // free it.
  if (texture) texture->retain();
  if (_texture) _texture->release();
  _texture = texture;
  updateBlendFunc();
  if (!_customProgram) useDefaultProgram();
  // This comes last because it computes the quad from the offset, flips and texture set above.
  setTextureRect(rect, rotated, rect.size);
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) return false;
  // initWithTexture() releases the frame the sprite holds. If that is the very frame passed in,
  // this extra reference keeps it alive for setSpriteFrame() below.
  RefPtr<SpriteFrame> keep(frame);
  if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
  // The call above took the rectangle as the full content; this one adds the trim offset and the
  // untrimmed size.
  setSpriteFrame(frame);
  return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  return frame && initWithSpriteFrame(frame);
}

void Sprite::useDefaultProgram() {
  GLProgram* program = _texture ? _texture->getGLProgram() : nullptr;
  GLProgramState* state =
      program ? GLProgramState::getOrCreateWithGLProgram(program)
              : GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
  // While this flag is up, the overridden setters leave _customProgram alone, so a default program
  // is not mistaken for one chosen by the caller.
  _settingProgram = true;
  Node::setGLProgramState(state);
  _settingProgram = false;
}

void Sprite::setGLProgram(GLProgram* program) {
  // Any program set from outside counts as custom and survives texture changes; null gives up that
  // choice, and the default is restored below.
  if (!_settingProgram) _customProgram = program != nullptr;
  _settingProgram = true;
  Node::setGLProgram(program);
  _settingProgram = false;
  if (!program) useDefaultProgram();
}

void Sprite::setGLProgramState(GLProgramState* state) {
  if (!_settingProgram) _customProgram = state != nullptr;
  Node::setGLProgramState(state);
  if (!state && !_settingProgram) useDefaultProgram();
}

void Sprite::setTexture(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) return;
  setTexture(texture);
  // A texture loaded by name is shown whole, whereas the overload taking a texture keeps the
  // current rectangle.
  setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

void Sprite::setTexture(Texture2D* texture) {
  if (texture == _texture) return;
  if (texture) texture->retain();
  if (_texture) _texture->release();
  _texture = texture;
  updateBlendFunc();
  if (!_customProgram) useDefaultProgram();
  // The rectangle is unchanged, but texture coordinates are fractions of the texture's pixel size,
  // so they must be recomputed for the new one.
  updateQuad();
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
  _rect = rect;
  _rectRotated = rotated;
  // The content size must be set before updateQuad(), which centres the rectangle in it.
  setContentSize(untrimmedSize);
  updateQuad();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) return;
  frame->retain();
  if (_spriteFrame) _spriteFrame->release();
  _spriteFrame = frame;
  // The offset is stored before the final setTextureRect(), whose updateQuad() reads it. If
  // setTexture() runs in between, it computes a quad with the old rectangle, which that last call
  // overwrites.
  _unflippedOffsetPositionFromCenter = frame->getOffset();
  Texture2D* texture = frame->getTexture();
  if (texture != _texture) setTexture(texture);
  _rectRotated = frame->isRotated();
  setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
  if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) setSpriteFrame(f);
}

SpriteFrame* Sprite::getSpriteFrame() const {
  if (_spriteFrame) return _spriteFrame;
  if (!_texture) return nullptr;
  // Without a frame of its own, the sprite describes its current state as a new one; the result is
  // not stored, so each such call builds another.
  return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffsetPositionFromCenter,
                                        _contentSize);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
  if (!frame) return false;
  // Compares what is shown, not the pointer: another frame object with the same texture, rectangle
  // and rotation also matches. The trim offset plays no part.
  return frame->getTexture() == _texture && frame->getRect() == _rect && frame->isRotated() == _rectRotated;
}

void Sprite::setFlippedX(bool flipped) {
  if (_flippedX == flipped) return;
  _flippedX = flipped;
  updateQuad();
}

void Sprite::setFlippedY(bool flipped) {
  if (_flippedY == flipped) return;
  _flippedY = flipped;
  updateQuad();
}

void Sprite::setOpacityModifyRGB(bool modify) {
  if (_opacityModifyRGB == modify) return;
  _opacityModifyRGB = modify;
  updateColor();
}

// Matches blending to how the texture stores its colours; no texture counts as premultiplied.
// Since it runs on each texture change, it overrides an earlier setOpacityModifyRGB().
void Sprite::updateBlendFunc() {
  if (!_texture || _texture->hasPremultipliedAlpha()) {
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _opacityModifyRGB = true;
  } else {
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _opacityModifyRGB = false;
  }
  updateColor();
}

void Sprite::updateColor() {
  Color4B c(_displayedColor, _displayedOpacity);
  // With premultiplied blending the opacity must scale the colour too: 200 at opacity 128 becomes
  // 100. Otherwise a faded sprite would look too bright.
  if (_opacityModifyRGB) {
    c.r = static_cast<uint8_t>(c.r * _displayedOpacity / 255);
    c.g = static_cast<uint8_t>(c.g * _displayedOpacity / 255);
    c.b = static_cast<uint8_t>(c.b * _displayedOpacity / 255);
  }
  _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = c;
}

void Sprite::updateQuad() {
  // Vertices: the rectangle inside the untrimmed content, moved by the trim offset (mirrored by flips).
  Vec2 relative = _unflippedOffsetPositionFromCenter;
  if (_flippedX) relative.x = -relative.x;
  if (_flippedY) relative.y = -relative.y;
  // The offset is counted from the centre, so it is converted to the lower-left corner. Content
  // 100 wide, a rectangle of 60 and an offset of 5 give 25; flipped, the offset is -5 and the
  // result 15, the mirror image of the same span.
  _offsetPosition.x = relative.x + (_contentSize.width - _rect.size.width) / 2;
  _offsetPosition.y = relative.y + (_contentSize.height - _rect.size.height) / 2;
  float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
  float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
  _quad.bl.vertices = Vec3(x1, y1, 0);
  _quad.br.vertices = Vec3(x2, y1, 0);
  _quad.tl.vertices = Vec3(x1, y2, 0);
  _quad.tr.vertices = Vec3(x2, y2, 0);

  // Texture coordinates: t grows downwards in the picture; turned frames are stored a quarter clockwise.
  float w = _texture ? static_cast<float>(_texture->getPixelsWide()) : 1.0f;
  float h = _texture ? static_cast<float>(_texture->getPixelsHigh()) : 1.0f;
  if (!_texture) {
    _quad.bl.texCoords = {0, 1};
    _quad.br.texCoords = {1, 1};
    _quad.tl.texCoords = {0, 0};
    _quad.tr.texCoords = {1, 0};
  } else if (_rectRotated) {
    // In the texture a turned frame is as wide as the picture is high, so height and width change
    // places. A 40 x 30 rectangle at (10, 20) in a 100 x 100 texture runs from 0.1 to 0.4 across
    // and from 0.2 to 0.6 down.
    float left = _rect.origin.x / w, right = (_rect.origin.x + _rect.size.height) / w;
    float top = _rect.origin.y / h, bottom = (_rect.origin.y + _rect.size.width) / h;
    // The picture's horizontal axis runs down the texture here, so a horizontal flip exchanges top
    // and bottom, the reverse of the unturned case.
    if (_flippedX) std::swap(top, bottom);
    if (_flippedY) std::swap(left, right);
    _quad.bl.texCoords = {left, top};
    _quad.br.texCoords = {left, bottom};
    _quad.tl.texCoords = {right, top};
    _quad.tr.texCoords = {right, bottom};
  } else {
    float left = _rect.origin.x / w, right = (_rect.origin.x + _rect.size.width) / w;
    float top = _rect.origin.y / h, bottom = (_rect.origin.y + _rect.size.height) / h;
    // Flips exchange texture coordinates and leave the corner order alone, so the quad's winding
    // does not change.
    if (_flippedX) std::swap(left, right);
    if (_flippedY) std::swap(top, bottom);
    _quad.bl.texCoords = {left, bottom};
    _quad.br.texCoords = {right, bottom};
    _quad.tl.texCoords = {left, top};
    _quad.tr.texCoords = {right, top};
  }
  updateColor();
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (!renderer || _rect.size.width <= 0 || _rect.size.height <= 0 || !getGLProgramState()) return;
  Rect box(_offsetPosition.x, _offsetPosition.y, _rect.size.width, _rect.size.height);
  // The visibility test takes only a transform and a size, so the rectangle's corner goes into the
  // transform. The command gets the unshifted one, because the vertices already contain that
  // offset.
  Mat4 shifted = transform * Mat4::translation(box.origin.x, box.origin.y, 0);
  if (!renderer->checkVisibility(shifted, box.size)) return;
  _quadCommand.init(_globalZOrder, _texture, getGLProgramState(), _blendFunc, &_quad, 1, transform, flags);
  renderer->addCommand(&_quadCommand);
}

}  // namespace engine
