/*
 * Drives a colour layer's opacity from the base class's progress. The base calls onProgress on
 * entering and on each update, which recomputes the opacity; the switch of scenes falls at the
 * midpoint, where the layer is opaque.
 */
#include "engine/scene/TransitionFade.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/LayerColor.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
  auto* t = new TransitionFade();
  if (!t->initWithDuration(duration, scene, color)) {
    delete t;
    return nullptr;
  }
  t->autorelease();
  return t;
}

TransitionFade::~TransitionFade() = default;

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
  if (!TransitionScene::initWithDuration(duration, scene)) return false;
  _color = color;
  // Reads _contentSize, which the base init sets, so that call must come first.
  _overlay = LayerColor::create(Color4B(color, 0), _contentSize.width, _contentSize.height);
  addChild(_overlay, 0);
  return true;
}

uint8_t TransitionFade::getOverlayOpacity() const {
  float p = getProgress();
  // Progress 0.25 gives share 0.5, and 127.5 rounds to 128; progress 0.75 gives the same.
  float share = p < 0.5f ? p * 2.0f : (1.0f - p) * 2.0f;
  if (_finished) share = 0;
  return static_cast<uint8_t>(std::lround(std::clamp(share, 0.0f, 1.0f) * 255.0f));
}

bool TransitionFade::isShowingIncoming() const { return _finished || getProgress() >= 0.5f; }

void TransitionFade::onProgress(float) { _overlay->setOpacity(getOverlayOpacity()); }

}  // namespace engine
