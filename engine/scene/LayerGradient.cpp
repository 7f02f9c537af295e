#include "engine/scene/LayerGradient.h"

namespace engine {

LayerGradient* LayerGradient::create() {
  auto* l = new LayerGradient();
  if (!l->init()) {
    delete l;
    return nullptr;
  }
  l->autorelease();
  return l;
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
  return create(start, end, Vec2(0, -1));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& direction) {
  auto* l = new LayerGradient();
  if (!l->initWithColor(start, end, direction)) {
    delete l;
    return nullptr;
  }
  l->autorelease();
  return l;
}

bool LayerGradient::init() { return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255)); }

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end) {
  return initWithColor(start, end, Vec2(0, -1));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& direction) {
  _startColor = Color3B(start.r, start.g, start.b);
  _endColor = Color3B(end.r, end.g, end.b);
  _startOpacity = start.a;
  _endOpacity = end.a;
  _alongVector = direction;
  return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

void LayerGradient::setStartColor(const Color3B& color) {
  _startColor = color;
  updateColor();
}

void LayerGradient::setEndColor(const Color3B& color) {
  _endColor = color;
  updateColor();
}

void LayerGradient::setStartOpacity(uint8_t opacity) {
  _startOpacity = opacity;
  updateColor();
}

void LayerGradient::setEndOpacity(uint8_t opacity) {
  _endOpacity = opacity;
  updateColor();
}

void LayerGradient::setVector(const Vec2& direction) {
  _alongVector = direction;
  updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compressed) {
  _compressedInterpolation = compressed;
  updateColor();
}

}  // namespace engine
