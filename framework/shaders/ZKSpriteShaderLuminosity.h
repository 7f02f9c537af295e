#pragma once
// ZKSpriteShaderLuminosity: The mask's lightness on the picture's hue and saturation. Main thread, with a GL context.
#include "framework/shaders/ZKSpriteShader.h"

class ZKSpriteShaderLuminosity : public ZKSpriteShader {
 public:
  static constexpr const char* kShaderName = "luminosity";
  // Autoreleased; null when the picture cannot be loaded or the program cannot be built.
  static ZKSpriteShaderLuminosity* create(const std::string& file) { return createShader<ZKSpriteShaderLuminosity>(file); }

 protected:
  friend class ZKSpriteShader;
  ZKSpriteShaderLuminosity() = default;
  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return kShaderName; }
};
