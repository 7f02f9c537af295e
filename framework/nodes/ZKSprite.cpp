/*
 * Keeps a sprite's picture in step with three fields: the recorded name, a loaded flag and a
 * counter of picture changes. A swap by suffix or by enabled state works out a new name and passes
 * it to loadSpriteTexture, which then uses the frame cache, a background load or a direct load. A
 * background answer is applied only while the counter still has the value it had at the start.
 * Unloading puts in the placeholder but leaves the name, so the same picture can be loaded again.
 */
#include "framework/nodes/ZKSprite.h"

#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "framework/utils/ZKUtils.h"

using engine::Node;
using engine::Rect;

namespace {

// Turns the loader's premultiplying off for the life of the object when asked.
class StraightAlphaScope {
 public:
  // The setting is shared by all image loads, so the scope notes whether it switched it off
  // itself; a setting that was off before stays off afterwards.
  explicit StraightAlphaScope(bool straight) : _active(straight && engine::Image::isPNGPremultipliedAlphaEnabled()) {
    if (_active) engine::Image::setPNGPremultipliedAlphaEnabled(false);
  }
  ~StraightAlphaScope() {
    if (_active) engine::Image::setPNGPremultipliedAlphaEnabled(true);
  }
  StraightAlphaScope(const StraightAlphaScope&) = delete;
  StraightAlphaScope& operator=(const StraightAlphaScope&) = delete;

 private:
  bool _active;
};

// What a picture swap keeps of the sprite's look.
struct KeptLook {
  explicit KeptLook(const engine::Sprite* s)
      : anchor(s->getAnchorPoint()),
        color(s->getColor()),
        opacity(s->getOpacity()),
        flippedX(s->isFlippedX()),
        flippedY(s->isFlippedY()) {}
  void applyTo(engine::Sprite* s) const {
    s->setAnchorPoint(anchor);
    s->setColor(color);
    s->setOpacity(opacity);
    s->setFlippedX(flippedX);
    s->setFlippedY(flippedY);
  }
  engine::Vec2 anchor;
  engine::Color3B color;
  uint8_t opacity;
  bool flippedX, flippedY;
};

// Ends the two-step creation: a failed sprite has no other owner yet and is deleted here, a good
// one goes to the autorelease pool.
template <class T>
T* autoreleased(T* sprite, bool ok) {
  if (!ok) {
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

}  // namespace

// --- Creation ---

ZKSprite* ZKSprite::create() {
  auto* s = new ZKSprite();
  return autoreleased(s, s->init());
}

ZKSprite* ZKSprite::create(const std::string& file, bool premultipliedAlpha) {
  auto* s = new ZKSprite();
  return autoreleased(s, s->initWithFile(file, premultipliedAlpha));
}

ZKSprite* ZKSprite::spriteWithFile(const std::string& file) { return create(file, true); }

ZKSprite* ZKSprite::spriteWithoutLoad(const std::string& file) {
  auto* s = new ZKSprite();
  s->init();
  // Leaves spriteLoaded false, so the first loadSpriteTexture call gets past its early return.
  s->loadLazySpriteTexture();
  s->spriteFileName = file;
  s->autorelease();
  return s;
}

ZKSprite* ZKSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
  if (frame == nullptr) return nullptr;
  auto* s = new ZKSprite();
  return autoreleased(s, s->initWithSpriteFrame(frame));
}

ZKSprite* ZKSprite::createWithSpriteFrame() {
  ZKSprite* s = create();
  if (s) s->frameNamed = true;
  return s;
}

ZKSprite* ZKSprite::createWithSpriteFrameName(const std::string& name) {
  engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  ZKSprite* s = createWithSpriteFrame(frame);
  if (s) s->spriteFileName = name;
  return s;
}

ZKSprite* ZKSprite::createWithTexture(engine::Texture2D* texture, const std::string& name) {
  auto* s = new ZKSprite();
  s = autoreleased(s, s->initWithTexture(texture));
  if (s && !name.empty()) s->spriteFileName = name;
  return s;
}

ZKSprite::ZKSprite() : ZKBase(this) {
  // Set without the setters: a node being made has no parent or children to cascade with.
  _cascadeOpacityEnabled = _cascadeColorEnabled = true;
}

ZKSprite::~ZKSprite() = default;

// --- Initialisation ---

bool ZKSprite::initWithFile(const std::string& file, bool premultipliedAlpha) {
  // A background answer still on its way now holds an older number and will be dropped.
  ++loadGeneration;
  spriteLoaded = true;
  spriteFileName = file;
  // The local lives until the return expression has been evaluated, so the engine's load runs with
  // the changed setting.
  StraightAlphaScope straight(!premultipliedAlpha);
  return engine::Sprite::initWithFile(file);
}

bool ZKSprite::initWithFile(const std::string& file, const Rect& rect, bool premultipliedAlpha) {
  ++loadGeneration;
  spriteLoaded = true;
  spriteFileName = file;
  StraightAlphaScope straight(!premultipliedAlpha);
  return engine::Sprite::initWithFile(file, rect);
}

bool ZKSprite::initWithSpriteFrameName(const std::string& name) {
  spriteFileName = name;
  return initWithSpriteFrame(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

bool ZKSprite::initWithSpriteFrame(engine::SpriteFrame* frame) {
  ++loadGeneration;
  spriteLoaded = true;
  // From here on loadSpriteTexture looks the recorded name up in the frame cache instead of the
  // texture cache.
  frameNamed = true;
  return engine::Sprite::initWithSpriteFrame(frame);
}

// --- Loading ---

void ZKSprite::applyTexture(engine::Texture2D* texture) {
  KeptLook look(this);
  initWithTexture(texture);
  look.applyTo(this);
}

void ZKSprite::asyncLoadCallback(engine::Texture2D* texture, bool release) {
  if (texture) applyTexture(texture);
  // Must stay last: this may be the final reference, and no member may be touched after it.
  if (release) this->release();
}

void ZKSprite::asyncLoadFailCallback() { release(); }

void ZKSprite::loadLazySpriteTexture() {
  ++loadGeneration;
  // The qualified call skips this class's initWithFile, which would record the placeholder as
  // spriteFileName and lose the name needed for a later load.
  if (!engine::Sprite::initWithFile(kPlaceholderFile)) {
    // Without the placeholder show nothing rather than the old picture.
    initWithTexture(nullptr);
  }
  spriteLoaded = false;
}

void ZKSprite::loadSpriteTexture(bool async) {
  if (spriteLoaded) return;
  // The background answer compares against this number: a load started as 4 and followed by an
  // unload finds 5, so it passes null and the placeholder stays.
  unsigned generation = ++loadGeneration;
  if (frameNamed) {
    KeptLook look(this);
    initWithSpriteFrameName(spriteFileName);
    look.applyTo(this);
  } else if (async) {
    // Balanced by one release on either path: asyncLoadCallback gives it back even for a stale
    // answer, asyncLoadFailCallback after a failure.
    retain();
    engine::TextureCache::getInstance()->addImageAsync(
        spriteFileName,
        [this, generation](engine::Texture2D* texture) {
          // Unloaded or given another picture meanwhile: keep what it shows now.
          asyncLoadCallback(generation == loadGeneration ? texture : nullptr, true);
        },
        [this](const std::string&) { asyncLoadFailCallback(); });
  } else {
    asyncLoadCallback(engine::TextureCache::getInstance()->addImage(spriteFileName), false);
  }
  // Set when the load is requested, not when the picture arrives, so a second call during a
  // background load does nothing. Unloading or naming a file clears it.
  spriteLoaded = true;
}

void ZKSprite::loadSpriteTexture(const std::string& file, bool async, bool premultipliedAlpha) {
  spriteFileName = file;
  spriteLoaded = false;
  // Applies to direct loads only: the scope ends when this call returns, so it could not cover a
  // background load.
  StraightAlphaScope straight(!async && !premultipliedAlpha);
  loadSpriteTexture(async);
}

void ZKSprite::unloadSpriteTexture() {
  if (!spriteLoaded) return;
  engine::Vec2 anchor = getAnchorPoint();
  loadLazySpriteTexture();
  setAnchorPoint(anchor);
}

void ZKSprite::loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& tail, bool async) {
  // A suffix starting with '|' means replace, not extend: tail is then the complete file name. The
  // remove method answers the same mark by loading normalFileName.
  if (!suffix.empty() && suffix[0] == '|') {
    loadSpriteTexture(std::string(tail), async, true);
    return;
  }
  if (spriteFileName.empty()) return;
  std::string name = ZKUtils::addFileSuffix(spriteFileName, suffix, tail);
  if (name != spriteFileName) loadSpriteTexture(name, async, true);
}

void ZKSprite::loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) {
  if (!suffix.empty() && suffix[0] == '|') {
    loadSpriteTexture(std::string(normalFileName), async, true);
    return;
  }
  if (spriteFileName.empty()) return;
  std::string name = ZKUtils::removeFileSuffix(spriteFileName, suffix);
  if (name != spriteFileName) loadSpriteTexture(name, async, true);
}

void ZKSprite::setEnabled(bool on, bool recursive) {
  ZKBase::setEnabled(on, recursive);
  if (!disabledSuffix) return;
  std::string suffix = *disabledSuffix;
  if (on)
    loadSpriteTextureRemoveSuffix(suffix, false);
  else
    loadSpriteTextureAddSuffix(suffix, std::string(disabledFile), false);
}

// --- Geometry ---

Rect ZKSprite::getContentRectInNode() { return Rect(0, 0, _contentSize.width, _contentSize.height); }

Rect ZKSprite::getContentRectInWorld() { return getNodeToWorldAffineTransform().applyToRect(getContentRectInNode()); }

// Parent scales are left out: 100 x 40 at scale 2 gives 200 x 80 even under a parent scaled by
// 0.5.
engine::Size ZKSprite::getContentScaleSize() { return _contentSize * getScale(); }

// --- Copying ---

ZKBase* ZKSprite::clone(bool withCallbacks, bool clonePlainNodes) {
  ZKSprite* copy = ZKSprite::create();
  if (copy == nullptr) return nullptr;
  // The rectangle too, so a frame of an atlas stays that frame.
  if (_texture) copy->initWithTexture(_texture, _rect, _rectRotated);
  copy->spriteFileName = spriteFileName;
  copy->frameNamed = frameNamed;
  // A copy of an unloaded sprite thus stays unloaded and can load the recorded name itself.
  copy->spriteLoaded = spriteLoaded;
  ZKBase::copyProperties(this, copy, withCallbacks);
  copy->setOpacity(getOpacity());
  copy->setColor(getColor());
  copy->setBlendFunc(getBlendFunc());
  copy->setFlippedX(isFlippedX());
  copy->setFlippedY(isFlippedY());
  // getProtectedNode makes the node on demand, so the copy is asked for one only when the original
  // has it.
  if (protectedNode) cloneSubNodes(protectedNode, copy->getProtectedNode(), withCallbacks, clonePlainNodes);
  cloneSubNodes(this, copy, withCallbacks, clonePlainNodes);
  return copy;
}

// --- Lifecycle ---

void ZKSprite::update(float dt) { engine::Sprite::update(dt); }
