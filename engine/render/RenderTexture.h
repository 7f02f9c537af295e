#pragma once
// A texture that can be drawn into. Between begin() and end() the nodes visited draw into the
// texture instead of the screen, with a projection of one unit per texture pixel (origin at the
// bottom-left) and culling off. The texture's rows are stored bottom-up, as GL draws them: its
// sprite (getSprite) is flipped so it shows the picture upright, while a plain sprite of the
// texture shows it upside down. The node shows its sprite over its content size (the texture's
// size), anchored at its centre by default.
//
// In queue mode (the default) begin, clear and end are render commands: the drawing happens
// when the renderer renders (at the end of the frame, or at once through Renderer::render()).
// With queue mode off they act on GL immediately and the commands visited in between stay in
// the renderer's current queue. Main thread only, with a current GL context.
#include <deque>
#include <memory>

#include "engine/base/Types.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/GroupCommand.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class Image;
class Renderer;
class Sprite;

class RenderTexture : public Node {
 public:
  // GL_DEPTH24_STENCIL8_OES, for render textures with a depth and stencil buffer.
  static constexpr unsigned DEPTH24_STENCIL8 = 0x88F0;

  // Autoreleased; null (with a log line) when the size is not positive or GL refuses.
  static RenderTexture* create(int width, int height);
  static RenderTexture* create(int width, int height, Texture2D::PixelFormat format);
  static RenderTexture* create(int width, int height, Texture2D::PixelFormat format, unsigned depthStencilFormat);
  // `format` RGBA8888 or RGBA4444; `depthStencilFormat` 0 or DEPTH24_STENCIL8.
  bool initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                              unsigned depthStencilFormat = 0);
  ~RenderTexture() override;

  // --- Drawing into it ---
  void begin();
  void beginWithClear(float r, float g, float b, float a);
  void beginWithClear(float r, float g, float b, float a, float depthValue);
  void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
  void end();
  // Clears the colour at once (begin, clear, end).
  void clear(float r, float g, float b, float a);
  void clearDepth(float depthValue);
  void clearStencil(int stencilValue);

  // The pixels as a new image (caller owns it: release it); null with a log line when GL fails.
  // `flipImage` true gives rows from the top (the picture as shown); false the rows as stored
  // (bottom first). Read after the drawing has been rendered.
  Image* newImage(bool flipImage = true);

  // After the texture's pixels were replaced (Texture2D::updateWithImage): attaches the texture
  // to the framebuffer again so later drawing lands in the new pixels.
  void textureChanged();

  // --- Options ---
  void setQueueRenderMode(bool queue) { _queueRenderMode = queue; }
  bool isQueueRenderMode() const { return _queueRenderMode; }
  // With auto draw the node clears (by the clear flags) and draws its children into the texture
  // every frame, before showing it; children are placed in the texture's own space. Without it
  // the children are not drawn.
  void setAutoDraw(bool autoDraw) { _autoDraw = autoDraw; }
  bool isAutoDraw() const { return _autoDraw; }
  // GL_COLOR_BUFFER_BIT and friends, used by auto draw.
  void setClearFlags(unsigned flags) { _clearFlags = flags; }
  unsigned getClearFlags() const { return _clearFlags; }
  void setClearColor(const Color4F& color) { _clearColor = color; }
  const Color4F& getClearColor() const { return _clearColor; }
  void setClearDepth(float depth) { _clearDepth = depth; }
  void setClearStencil(int stencil) { _clearStencil = stencil; }
  // Keep the screen's projection while drawing into the texture (the whole window then maps onto it).
  void setKeepMatrix(bool keep) { _keepMatrix = keep; }

  // The sprite showing the texture (flipped upright); borrowed.
  Sprite* getSprite() const { return _sprite; }
  // Retained; its texture should be this one's.
  void setSprite(Sprite* sprite);
  // Borrowed.
  Texture2D* getTexture() const { return _texture; }
  unsigned getFramebufferName() const { return _fbo; }

  using Node::visit;
  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  RenderTexture() = default;

 private:
  // The commands of one begin/end pass; reused once the renderer has drawn them.
  struct Pass {
    GroupCommand group;
    CustomCommand begin, clear, end;
    uint64_t renderStamp = 0;
  };
  Pass* takePass(Renderer* renderer);
  void beginInternal(bool clear, unsigned flags, const Color4F& color, float depth, int stencil);
  void onBegin();
  void onEnd();
  void onClear(unsigned flags, const Color4F& color, float depth, int stencil);

  Texture2D* _texture = nullptr;  // retained
  Sprite* _sprite = nullptr;      // retained
  unsigned _fbo = 0, _depthStencil = 0;
  int _pixelsWide = 0, _pixelsHigh = 0;
  bool _queueRenderMode = true;
  bool _autoDraw = false;
  bool _keepMatrix = false;
  unsigned _clearFlags = 0;
  Color4F _clearColor{0, 0, 0, 0};
  float _clearDepth = 1;
  int _clearStencil = 0;

  // Render-time state saved by onBegin for onEnd (a stack: a texture may be begun inside itself only once).
  int _previousFbo = 0;
  int _previousViewport[4] = {0, 0, 0, 0};
  bool _previousScissor = false;
  int _beginDepth = 0;
  // Passes begun but not yet ended (visit time).
  Pass* _openPass = nullptr;
  Renderer* _openRenderer = nullptr;
  std::deque<std::unique_ptr<Pass>> _passes;
};

}  // namespace engine
