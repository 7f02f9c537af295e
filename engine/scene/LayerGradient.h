#pragma once
// A colour layer shaded from a start colour to an end colour along a direction.
#include "engine/scene/LayerColor.h"

namespace engine {

class LayerGradient : public LayerColor {
 public:
  // Autoreleased. Direction (0, -1): from the top (start) down to the bottom (end).
  static LayerGradient* create();
  static LayerGradient* create(const Color4B& start, const Color4B& end);
  static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& direction);
  bool init() override;
  bool initWithColor(const Color4B& start, const Color4B& end);
  bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& direction);

  void setStartColor(const Color3B& color);
  const Color3B& getStartColor() const { return _startColor; }
  void setEndColor(const Color3B& color);
  const Color3B& getEndColor() const { return _endColor; }
  void setStartOpacity(uint8_t opacity);
  uint8_t getStartOpacity() const { return _startOpacity; }
  void setEndOpacity(uint8_t opacity);
  uint8_t getEndOpacity() const { return _endOpacity; }
  void setVector(const Vec2& direction);
  const Vec2& getVector() const { return _alongVector; }
  // When on, corner colours are scaled so a diagonal gradient keeps full strength.
  void setCompressedInterpolation(bool compressed);
  bool isCompressedInterpolation() const { return _compressedInterpolation; }

 protected:
  LayerGradient() = default;
  // Corner colours from the start and end colours along the direction, times the displayed opacity.
  void updateColor() override;
  Color3B _startColor = Color3B::BLACK, _endColor = Color3B::BLACK;
  uint8_t _startOpacity = 255, _endOpacity = 255;
  Vec2 _alongVector{0, -1};
  bool _compressedInterpolation = true;
};

}  // namespace engine
