#pragma once
// ZKSpriteShaderHue: The mask's hue on the picture's saturation and lightness. Main thread, with a GL context.
#include "framework/shaders/ZKSpriteShader.h"

class ZKSpriteShaderHue : public ZKSpriteShader {
 public:
  static constexpr const char* kShaderName = "hue";
  // Autoreleased; null when the picture cannot be loaded or the program cannot be built.
  static ZKSpriteShaderHue* create(const std::string& file) { return createShader<ZKSpriteShaderHue>(file); }

 protected:
  friend class ZKSpriteShader;
  ZKSpriteShaderHue() = default;
  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return kShaderName; }
};
