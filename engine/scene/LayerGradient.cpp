/*
 * Turns a start colour, an end colour and a direction into four corner colours, which the base
 * class's quad then blends across the layer. Each setter stores its value and recomputes the
 * corners at once. Drawing and sizing are inherited unchanged.
 */
#include "engine/scene/LayerGradient.h"

#include <cmath>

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
  // Called last because the base init runs updateColor, which reads the fields above. Alpha is
  // passed as 255 since start and end carry their own: passing a start alpha of 128 would halve it
  // twice, to about a quarter.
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

void LayerGradient::updateColor() {
  float length = _alongVector.length();
  // A zero vector has no direction to normalise, so the corners keep their previous colours.
  if (length == 0) return;
  const float root2 = std::sqrt(2.0f);
  Vec2 u = _alongVector / length;
  // Compressed: stretch the direction so the far corners reach the full start and end colours.
  if (_compressedInterpolation) u = u * (root2 / (std::fabs(u.x) + std::fabs(u.y)));
  // The layer's displayed opacity scales both ends; its displayed colour is not read.
  const float opacity = _displayedOpacity / 255.0f;
  const float s[4] = {_startColor.r / 255.0f, _startColor.g / 255.0f, _startColor.b / 255.0f,
                      _startOpacity / 255.0f * opacity};
  const float e[4] = {_endColor.r / 255.0f, _endColor.g / 255.0f, _endColor.b / 255.0f,
                      _endOpacity / 255.0f * opacity};
  // Corners of the square (-1..1); the start colour's share falls along the direction.
  const Vec2 corners[4] = {Vec2(-1, -1), Vec2(1, -1), Vec2(-1, 1), Vec2(1, 1)};
  for (int i = 0; i < 4; ++i) {
    // t is the start colour's share. For direction (0, -1), a top corner gives (1.414 + 1) / 2.828
    // = 0.85 and a bottom one 0.15; compressed, u becomes (0, -1.414) and the shares are 1 and 0.
    float t = (root2 - corners[i].dot(u)) / (2 * root2);
    float c[4];
    for (int k = 0; k < 4; ++k) c[k] = e[k] + (s[k] - e[k]) * t;
    _cornerColors[i] = Color4B(Color4F(c[0], c[1], c[2], c[3]));
  }
}

}  // namespace engine
