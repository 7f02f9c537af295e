#pragma once
// ZKSpriteImageView: a framework sprite whose picture is drawn by an engine scale-9 sprite
// held in the protected node (anchor (0, 0)), stretched or nine-sliced to the view's content
// size. With keepContentSize the first non-zero size given stays through later loads and
// sizes. It always loads at once. Base of the button. Main thread only.
#include "framework/nodes/ZKSprite.h"

namespace engine {
class Scale9Sprite;
}

class ZKSpriteImageView : public ZKSprite {
 public:
  // Autoreleased; an image view with a fresh scale-9 sprite and no picture.
  static ZKSpriteImageView* create();
  // Autoreleased; null when the file cannot be loaded.
  static ZKSpriteImageView* create(const std::string& file, bool premultipliedAlpha = true);

  // Records `file` as loaded and takes the scale-9 sprite's size (or the kept one).
  virtual void loadTextureAfter(const std::string& file);
  // The scale-9 sprite's grey state, then the mixin's grey mode.
  void setGrayEnabled(bool gray, bool recursive = false) override;

  bool init() override;
  void setContentSize(const engine::Size& size) override;
  // The picture's blend function (the scale-9 sprite's).
  void setBlendFunc(const engine::BlendFunc& blend);
  const engine::BlendFunc& getBlendFunc() const;
  // Does nothing: the image view never loads in the background.
  void asyncLoadCallback(engine::Texture2D* texture, bool release) override;
  void loadLazySpriteTexture() override;
  bool initWithFile(const std::string& file, bool premultipliedAlpha) override;
  bool initWithFile(const std::string& file, const engine::Rect& rect, bool premultipliedAlpha) override;
  using ZKSprite::initWithFile;
  void loadSpriteTexture(bool async) override;
  void loadSpriteTexture(const std::string& file, bool async, bool premultipliedAlpha) override;
  ZKBase* clone(bool withCallbacks, bool clonePlainNodes) override;
  // The view itself draws nothing: its picture is the scale-9 sprite.
  void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

  // Replaces the scale-9 sprite with a fresh one carrying the view's nine-slice settings.
  void initScale9Sprite();
  void setScale9Enabled(bool on);
  bool isScale9Enabled() const { return scale9Enabled; }
  void setCapInsets(const engine::Rect& insets);
  const engine::Rect& getCapInsets() const { return capInsets; }
  void keepContentSize(bool on) { keepContentSizeEnabled = on; }
  bool isKeepContentSize() const { return keepContentSizeEnabled; }
  // Borrowed.
  engine::Scale9Sprite* getScale9Sprite() const { return scale9Sprite; }

 protected:
  ZKSpriteImageView() = default;
  // Scale and size of the scale-9 sprite for the view's content size.
  void refreshScale9Sprite();

  engine::Scale9Sprite* scale9Sprite = nullptr;  // owned by the protected node
  bool scale9Enabled = false;
  engine::Rect capInsets;
  bool keepContentSizeEnabled = false;
  engine::Size keptContentSize;
};
