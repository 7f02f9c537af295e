#pragma once
// ZKLayer: the engine's layer combined with ZKBase. Base of every screen but the splash,
// of every dialog, toolbar and popup. Adds an optional clip rectangle (GL scissor, nested
// inside any clip already drawing: disjoint clips show nothing), one protected child node
// drawn apart from the children (above the layer's own drawing and its negative-z
// children, below the others), and content rectangles made from its framework children.
// Opacity and colour cascade to the children from construction on. Main thread only.
#include "engine/render/CustomCommand.h"
#include "engine/scene/Layer.h"
#include "framework/nodes/ZKProtectedNode.h"
#include "framework/touch/ZKBase.h"

class ZKLayer : public ZKProtectedNode<engine::Layer>, public ZKBase {
 public:
  // A new empty layer, autoreleased; null when the engine's initialisation fails.
  static ZKLayer* create();
  ZKLayer();
  ~ZKLayer() override;
  bool init() override;

  // Clip rectangle in the parent's space (true) or the layer's own; switches the clip on.
  void setClipArea(const engine::Rect& rect, bool inParentSpace);
  void setClipEnabled(bool on) { clipEnabled = on; }
  bool isClipAreaEnabled() const { return clipEnabled; }
  const engine::Rect& getClipArea() const { return clipArea; }
  // The scissor box of the last draw, in framebuffer pixels.
  const engine::Rect& getScissorRect() const { return scissorRect; }

  // Widens the starting edges of getContentRectInWorld; nothing here.
  virtual void initContentRectInWorldEdge(float* minX, float* minY, float* maxX, float* maxY);
  // Shows the layer and loads every direct framework child.
  void loadSpriteTexture(bool async) override;
  // Hides the layer and unloads every direct framework child.
  void unloadSpriteTexture() override;
  engine::Size getContentScaleSize() override;
  // The union of the framework children's world rectangles; the layer's own without any.
  engine::Rect getContentRectInWorld() override;
  engine::Rect getContentRectInNode() override;
  virtual engine::Rect getSelfRectInWorld();
  virtual engine::Rect getSelfRectInNode();
  // Autoreleased copy; returns its mixin.
  ZKBase* clone(bool withCallbacks, bool clonePlainNodes) override;
  // Passed on to every direct framework child.
  void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& tail, bool async) override;
  void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) override;
  // Final: the timeline binder tells layouts from other nodes by it.
  int getZKInstanceType() const final { return 2; }

  // --- Engine node overrides ---
  void onEnter() override { doOnEnter(); ZKProtectedNode::onEnter(); }
  void onExit() override { doOnExit(); ZKProtectedNode::onExit(); }
  void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
  void update(float dt) override;

 protected:
  void spriteTexture(bool load, bool async);
  void onBeforeVisitScissor();
  void onAfterVisitScissor();

  bool clipEnabled = false;
  engine::Rect clipArea;
  bool clipAreaInParent = false;
  engine::Rect scissorRect;
  bool scissorWasEnabled = false;
  engine::Rect previousScissorBox;
  int savedViewport[4] = {0, 0, 0, 0};
  engine::CustomCommand beforeClipCommand;
  engine::CustomCommand afterClipCommand;
};
