#pragma once
// ZKSpriteShaderColor: The mask's hue and saturation on the picture's lightness. Main thread, with a GL context.
#include "framework/shaders/ZKSpriteShader.h"

class ZKSpriteShaderColor : public ZKSpriteShader {
 public:
  static constexpr const char* kShaderName = "color";
  // Autoreleased; null when the picture cannot be loaded or the program cannot be built.
  static ZKSpriteShaderColor* create(const std::string& file) { return createShader<ZKSpriteShaderColor>(file); }

 protected:
  friend class ZKSpriteShader;
  ZKSpriteShaderColor() = default;
  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return kShaderName; }
};
