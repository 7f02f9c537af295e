#pragma once
// Fades the outgoing scene to a colour over the first half of the duration, then
// the incoming scene in from that colour over the second half. The overlay is a
// colour layer drawn over the scene on screen.
#include "engine/scene/TransitionScene.h"

namespace engine {

class LayerColor;

class TransitionFade : public TransitionScene {
 public:
  // Autoreleased; null (with a log line) without a scene.
  static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
  const Color3B& getFadeColor() const { return _color; }
  // Opacity of the overlay now: rising 0 -> 255 in the first half, falling 255 -> 0 in the second.
  uint8_t getOverlayOpacity() const;
  // Borrowed.
  LayerColor* getOverlay() const { return _overlay; }
  bool isShowingIncoming() const override;

 protected:
  TransitionFade() = default;
  ~TransitionFade() override;
  bool initWithDuration(float duration, Scene* scene, const Color3B& color);
  void onProgress(float progress) override;

  Color3B _color;
  LayerColor* _overlay = nullptr;  // a child, drawn after the scene on screen
};

}  // namespace engine
