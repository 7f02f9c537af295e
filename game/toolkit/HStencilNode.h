#pragma once
// HStencilNode: background sprites with holes cut in the shape of stencil sprites, composed
// into a render texture the node shows as its child (z 100, centred on the node). Sprites are
// placed in the composition's own space (0, 0 at its bottom-left); the lists retain them and
// callers move, add and remove them.
//
// Mode 0, live: every frame the texture is cleared and recomposed: the stencils' solid pixels
// (alpha above 0.1, through the alpha-test program) mark the stencil buffer without drawing
// colour, then the backgrounds are drawn where nothing is marked, so a moving stencil carries
// its hole along. Any other mode, one-off erase: at creation the background is drawn and the
// stencil, blended to erase what lies under its solid pixels, over it; the picture then stays.
// Main thread only, with a current GL context.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/CustomCommand.h"
#include "engine/scene/Node.h"

namespace engine {
class GLProgramState;
class RenderTexture;
class Sprite;
}  // namespace engine

class HStencilNode : public engine::Node {
 public:
  using SpriteList = std::vector<engine::RefPtr<engine::Sprite>>;

  // Autoreleased; null with a log line for a missing sprite, a size below one pixel, or a
  // render texture GL refuses.
  static HStencilNode* createStencil(float width, float height, engine::Sprite* background, engine::Sprite* stencil,
                                     int mode);
  ~HStencilNode() override;

  // Appends a background at a position. Null: a new sprite of the first background's texture,
  // tagged with the list's size plus one (nothing, with a log line, when there is none).
  void setBgSprite(engine::Sprite* sprite, const engine::Vec2& position);
  // Appends a stencil at a position. Null: a new sprite of the first stencil's texture and
  // blending (nothing, with a log line, when there is none).
  void setStencil(engine::Sprite* sprite, const engine::Vec2& position);

  // Borrowed.
  engine::RenderTexture* getRenderTexture() const { return _renderTexture.get(); }
  SpriteList& getStencilList() { return _stencilList; }
  SpriteList& getBgList() { return _bgList; }
  int getMode() const { return _mode; }
  const engine::Size& getCompositionSize() const { return _size; }

  // Drawing into the render texture by hand (queued for the frame's rendering).
  void drawBegin();
  void drawBeginClear();
  void drawEnd();
  void drawStencilList() {}

  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;
  void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

 protected:
  HStencilNode() = default;
  bool initStencil(float width, float height, engine::Sprite* background, engine::Sprite* stencil, int mode);

 private:
  void useAlphaTest(engine::Node* node);

  int _mode = 0;
  engine::RefPtr<engine::Sprite> _background;
  engine::RefPtr<engine::RenderTexture> _renderTexture;  // also a child
  engine::Size _size;
  SpriteList _bgList;
  SpriteList _stencilList;
  engine::RefPtr<engine::GLProgramState> _alphaTest;
  // Marking the stencils, drawing the backgrounds, switching the test off.
  engine::CustomCommand _markCommand, _backgroundCommand, _offCommand;
};
