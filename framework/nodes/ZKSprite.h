#pragma once
// ZKSprite: the engine's sprite combined with ZKBase, the picture node of every screen.
// It remembers the file (or sprite-frame name) its image comes from, so the image can be
// loaded at once, later (the placeholder "base/none.png" shows meanwhile), in the
// background through the texture cache, or swapped for a suffixed variant (pressed,
// selected, disabled pictures). A background load keeps the sprite alive through its own
// reference until the cache answers; an answer that arrives after the sprite was unloaded
// or given another picture is dropped. Like the layer it has one protected child node.
// Opacity and colour cascade from construction on. Main thread only.
#include <string>

#include "engine/nodes/Sprite.h"
#include "framework/nodes/ZKProtectedNode.h"
#include "framework/touch/ZKBase.h"

namespace engine {
class SpriteFrame;
class Texture2D;
}  // namespace engine

class ZKSprite : public ZKProtectedNode<engine::Sprite>, public ZKBase {
 public:
  static constexpr const char* kPlaceholderFile = "base/none.png";

  // Each returns an autoreleased sprite, or null when the engine cannot initialise it.
  static ZKSprite* create();
  static ZKSprite* create(const std::string& file, bool premultipliedAlpha = true);
  static ZKSprite* spriteWithFile(const std::string& file);
  // Shows the placeholder until loadSpriteTexture brings `file`. Never null.
  static ZKSprite* spriteWithoutLoad(const std::string& file);
  static ZKSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
  // An empty sprite whose file name will name a sprite frame.
  static ZKSprite* createWithSpriteFrame();
  static ZKSprite* createWithSpriteFrameName(const std::string& name);
  static ZKSprite* createWithTexture(engine::Texture2D* texture, const std::string& name = "");

  ZKSprite();
  ~ZKSprite() override;

  // Applies a loaded texture, keeping anchor, opacity, colour and flips; with `release`
  // gives back the reference a background load took (the sprite may die in this call).
  virtual void asyncLoadCallback(engine::Texture2D* texture, bool release);
  // Gives back the background load's reference.
  virtual void asyncLoadFailCallback();
  // Shows the placeholder; the image is no longer loaded.
  virtual void loadLazySpriteTexture();
  // Records the file; without premultiplied alpha the image loader keeps straight colours
  // for this one load.
  virtual bool initWithFile(const std::string& file, bool premultipliedAlpha);
  virtual bool initWithFile(const std::string& file, const engine::Rect& rect, bool premultipliedAlpha);
  bool initWithFile(const std::string& file) override { return initWithFile(file, true); }
  bool initWithFile(const std::string& file, const engine::Rect& rect) override { return initWithFile(file, rect, true); }
  bool initWithSpriteFrameName(const std::string& name) override;
  bool initWithSpriteFrame(engine::SpriteFrame* frame) override;
  // Loads the recorded image unless it is loaded already.
  void loadSpriteTexture(bool async) override;
  virtual void loadSpriteTexture(const std::string& file, bool async, bool premultipliedAlpha);
  void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& tail, bool async) override;
  void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) override;
  // Shows the placeholder again (keeping the anchor) when the image is loaded.
  void unloadSpriteTexture() override;
  // Content size times the sprite's own scale.
  engine::Size getContentScaleSize() override;
  engine::Rect getContentRectInWorld() override;
  engine::Rect getContentRectInNode() override;
  // Also swaps the disabled picture when a disabled suffix is set.
  void setEnabled(bool enabled, bool recursive = false) override;
  // Autoreleased copy; returns its mixin.
  ZKBase* clone(bool withCallbacks, bool clonePlainNodes) override;
  int getZKInstanceType() const override { return 1; }

  bool isSpriteLoaded() const { return spriteLoaded; }
  const std::string& getSpriteFileName() const { return spriteFileName; }
  // Only records the name.
  void setSpriteFileName(const std::string& file) { spriteFileName = file; }

  // --- Engine node overrides ---
  void onEnter() override { doOnEnter(); ZKProtectedNode::onEnter(); }
  void onExit() override { doOnExit(); ZKProtectedNode::onExit(); }
  void update(float dt) override;

 protected:
  // Re-initialises with `texture` keeping anchor, opacity, colour and flips.
  void applyTexture(engine::Texture2D* texture);

  std::string spriteFileName;
  bool spriteLoaded = true;
  bool frameNamed = false;
  // Counts the picture changes, so a background answer can tell it is stale.
  unsigned loadGeneration = 0;
};
