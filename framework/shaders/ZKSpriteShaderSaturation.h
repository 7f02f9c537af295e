#pragma once
// ZKSpriteShaderSaturation: The mask's saturation on the picture's hue and lightness. Main thread, with a GL context.
#include "framework/shaders/ZKSpriteShader.h"

class ZKSpriteShaderSaturation : public ZKSpriteShader {
 public:
  static constexpr const char* kShaderName = "saturation";
  // Autoreleased; null when the picture cannot be loaded or the program cannot be built.
  static ZKSpriteShaderSaturation* create(const std::string& file) { return createShader<ZKSpriteShaderSaturation>(file); }

 protected:
  friend class ZKSpriteShader;
  ZKSpriteShaderSaturation() = default;
  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return kShaderName; }
};
