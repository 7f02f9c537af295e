/*
 * Shows a picture through a child scale-9 sprite and keeps that child fitted to the view's content
 * size. A file load makes a fresh scale-9 sprite, reads the file into it, then goes through
 * loadTextureAfter, which records the name and settles the size. setContentSize and the nine-slice
 * setters end in refreshScale9Sprite, where the child is either resized or scaled. A lazy view
 * shows the placeholder until loadSpriteTexture finds spriteLoaded false and loads the recorded
 * name.
 */
#include "framework/nodes/ZKSpriteImageView.h"

#include "engine/nodes/Scale9Sprite.h"
#include "engine/render/Image.h"

using engine::Rect;
using engine::Size;

namespace {

// Turns the loader's premultiplying off for the life of the object when asked.
class StraightAlpha {
 public:
  // Active only if premultiplying was on, so the destructor never switches on a setting the caller
  // had off.
  explicit StraightAlpha(bool straight) : _active(straight && engine::Image::isPNGPremultipliedAlphaEnabled()) {
    if (_active) engine::Image::setPNGPremultipliedAlphaEnabled(false);
  }
  ~StraightAlpha() {
    if (_active) engine::Image::setPNGPremultipliedAlphaEnabled(true);
  }
  StraightAlpha(const StraightAlpha&) = delete;
  StraightAlpha& operator=(const StraightAlpha&) = delete;

 private:
  bool _active;
};

}  // namespace

ZKSpriteImageView* ZKSpriteImageView::create() {
  auto* view = new ZKSpriteImageView();
  if (!view->init()) {
    delete view;
    return nullptr;
  }
  view->autorelease();
  return view;
}

ZKSpriteImageView* ZKSpriteImageView::create(const std::string& file, bool premultipliedAlpha) {
  auto* view = new ZKSpriteImageView();
  if (!view->initWithFile(file, premultipliedAlpha)) {
    delete view;
    return nullptr;
  }
  view->autorelease();
  return view;
}

bool ZKSpriteImageView::init() {
  if (!engine::Sprite::init()) return false;
  initScale9Sprite();
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

void ZKSpriteImageView::initScale9Sprite() {
  // The protected node owns the old sprite, so removing it comes before the pointer is
  // overwritten.
  if (scale9Sprite) scale9Sprite->removeFromParentAndCleanup(true);
  scale9Sprite = engine::Scale9Sprite::create();
  scale9Sprite->setAnchorPoint(engine::Vec2(0, 0));
  scale9Sprite->setScale9Enabled(scale9Enabled);
  scale9Sprite->setCapInsets(capInsets);
  scale9Sprite->setCascadeColorEnabled(true);
  scale9Sprite->setCascadeOpacityEnabled(true);
  getProtectedNode()->addChild(scale9Sprite);
}

bool ZKSpriteImageView::initWithFile(const std::string& file, bool premultipliedAlpha) {
  if (!init()) return false;
  bool loaded;
  {
    // The inner scope ends the change to this global loader setting right after the load, also
    // when the load fails.
    StraightAlpha straight(!premultipliedAlpha);
    loaded = scale9Sprite->initWithFile(file);
  }
  if (!loaded) return false;
  loadTextureAfter(file);
  return true;
}

bool ZKSpriteImageView::initWithFile(const std::string& file, const Rect& rect, bool premultipliedAlpha) {
  if (!init()) return false;
  bool loaded;
  {
    StraightAlpha straight(!premultipliedAlpha);
    loaded = scale9Sprite->initWithFile(file, rect);
  }
  if (!loaded) return false;
  loadTextureAfter(file);
  return true;
}

void ZKSpriteImageView::loadTextureAfter(const std::string& file) {
  ++loadGeneration;
  spriteLoaded = true;
  spriteFileName = file;
  // A kept size wins over the picture's own: with 100 x 50 kept, a 300 x 200 picture is still
  // shown at 100 x 50.
  if (keepContentSizeEnabled && keptContentSize.width != 0 && keptContentSize.height != 0)
    setContentSize(keptContentSize);
  else
    setContentSize(scale9Sprite->getOriginalSize());
  scale9Sprite->setColor(engine::Color3B::WHITE);
  scale9Sprite->setOpacity(255);
}

void ZKSpriteImageView::loadSpriteTexture(bool) {
  if (spriteLoaded) return;
  initScale9Sprite();
  if (!scale9Sprite->initWithFile(spriteFileName)) {
    // The file cannot be read: the placeholder stays, and the name counts as loaded.
    ++loadGeneration;
    spriteLoaded = true;
    // Refreshing instead of calling loadTextureAfter fits the placeholder to the present content
    // size and leaves that size unchanged.
    if (scale9Sprite->initWithFile(kPlaceholderFile)) refreshScale9Sprite();
    return;
  }
  loadTextureAfter(spriteFileName);
}

void ZKSpriteImageView::loadSpriteTexture(const std::string& file, bool async, bool premultipliedAlpha) {
  ZKSprite::loadSpriteTexture(file, async, premultipliedAlpha);
}

void ZKSpriteImageView::loadLazySpriteTexture() {
  ++loadGeneration;
  scale9Sprite->initWithFile(kPlaceholderFile);
  setContentSize(scale9Sprite->getOriginalSize());
  // Lets the next loadSpriteTexture load the file named in spriteFileName, which this method
  // leaves alone.
  spriteLoaded = false;
}

void ZKSpriteImageView::asyncLoadCallback(engine::Texture2D*, bool) {}

void ZKSpriteImageView::setContentSize(const Size& size) {
  // With keeping off, keptContentSize follows each new size, so turning it on later freezes the
  // current one. A kept size with a zero side can still be replaced.
  if (!keepContentSizeEnabled || keptContentSize.width == 0 || keptContentSize.height == 0) {
    keptContentSize = size;
    engine::Sprite::setContentSize(size);
  }
  refreshScale9Sprite();
}

void ZKSpriteImageView::refreshScale9Sprite() {
  // Null until initScale9Sprite has run; a size set earlier is stored and applied by a later
  // refresh.
  if (scale9Sprite == nullptr) return;
  if (scale9Enabled) {
    // Drops the factors a plain stretch may have left, as nine-slicing changes the size and not
    // the scale.
    scale9Sprite->setScale(1);
    scale9Sprite->setContentSize(_contentSize);
    return;
  }
  const Size& natural = scale9Sprite->getOriginalSize();
  scale9Sprite->setContentSize(natural);
  // Guards the divisions. A 50 x 20 picture in a 100 x 60 view gets scales 2 and 3.
  if (natural.width != 0 && natural.height != 0) {
    scale9Sprite->setScaleX(_contentSize.width / natural.width);
    scale9Sprite->setScaleY(_contentSize.height / natural.height);
  }
}

void ZKSpriteImageView::setScale9Enabled(bool on) {
  scale9Enabled = on;
  if (scale9Sprite) scale9Sprite->setScale9Enabled(on);
  refreshScale9Sprite();
}

void ZKSpriteImageView::setCapInsets(const Rect& insets) {
  capInsets = insets;
  if (scale9Sprite) scale9Sprite->setCapInsets(insets);
  refreshScale9Sprite();
}

void ZKSpriteImageView::setBlendFunc(const engine::BlendFunc& blend) {
  if (scale9Sprite) scale9Sprite->setBlendFunc(blend);
}

const engine::BlendFunc& ZKSpriteImageView::getBlendFunc() const {
  return scale9Sprite ? scale9Sprite->getBlendFunc() : engine::Sprite::getBlendFunc();
}

void ZKSpriteImageView::setGrayEnabled(bool gray, bool recursive) {
  if (scale9Sprite)
    scale9Sprite->setState(gray ? engine::Scale9Sprite::State::GRAY : engine::Scale9Sprite::State::NORMAL);
  ZKBase::setGrayEnabled(gray, recursive);
}

void ZKSpriteImageView::draw(engine::Renderer*, const engine::Mat4&, uint32_t) {}

ZKBase* ZKSpriteImageView::clone(bool withCallbacks, bool clonePlainNodes) {
  ZKSpriteImageView* copy = nullptr;
  if (spriteFileName.empty()) {
    copy = ZKSpriteImageView::create();
  } else if (spriteLoaded) {
    copy = ZKSpriteImageView::create(spriteFileName, true);
  } else {
    copy = ZKSpriteImageView::create();
    if (copy) {
      copy->loadLazySpriteTexture();
      copy->spriteFileName = spriteFileName;
    }
  }
  if (copy == nullptr) return nullptr;
  // Must come before keepContentSizeEnabled is copied: once that is on, the size create took from
  // the picture would stay and this one would be ignored.
  copy->setContentSize(keptContentSize);
  ZKBase::copyProperties(this, copy, withCallbacks);
  copy->setOpacity(getOpacity());
  copy->setColor(getColor());
  copy->setBlendFunc(getBlendFunc());
  copy->keepContentSizeEnabled = keepContentSizeEnabled;
  copy->setCapInsets(capInsets);
  copy->setScale9Enabled(scale9Enabled);
  cloneSubNodes(this, copy, withCallbacks, clonePlainNodes);
  return copy;
}
