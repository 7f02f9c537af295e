#pragma once
// ZKSpriteShaderScreen: Screen blend of picture and mask: 1 - (1 - T)(1 - M) per colour channel, the picture's alpha. Main thread, with a GL context.
#include "framework/shaders/ZKSpriteShader.h"

class ZKSpriteShaderScreen : public ZKSpriteShader {
 public:
  static constexpr const char* kShaderName = "screen";
  // Autoreleased; null when the picture cannot be loaded or the program cannot be built.
  static ZKSpriteShaderScreen* create(const std::string& file) { return createShader<ZKSpriteShaderScreen>(file); }

 protected:
  friend class ZKSpriteShader;
  ZKSpriteShaderScreen() = default;
  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return kShaderName; }
};
