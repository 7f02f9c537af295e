#pragma once
// A layer filled with one colour (its colour and opacity) over its content size.
#include "engine/render/QuadCommand.h"
#include "engine/render/VertexTypes.h"
#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
 public:
  // Autoreleased. Transparent black over the window.
  static LayerColor* create();
  // Autoreleased. The colour over the window.
  static LayerColor* create(const Color4B& color);
  // Autoreleased.
  static LayerColor* create(const Color4B& color, float width, float height);
  bool init() override;
  bool initWithColor(const Color4B& color);
  bool initWithColor(const Color4B& color, float width, float height);

  void changeWidth(float width);
  void changeHeight(float height);
  void changeWidthAndHeight(float width, float height);

  void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
  const BlendFunc& getBlendFunc() const { return _blendFunc; }

  // Queues one quad over the content size (batched like sprites, on the renderer's white texture).
  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  LayerColor() = default;
  // Every corner takes the displayed colour and opacity (straight alpha).
  void updateColor() override;
  BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
  // Corner colours in the order bottom-left, bottom-right, top-left, top-right.
  Color4B _cornerColors[4];
  V3F_C4B_T2F_Quad _quad;
  QuadCommand _quadCommand;
};

}  // namespace engine
