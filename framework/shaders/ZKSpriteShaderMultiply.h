#pragma once
// ZKSpriteShaderMultiply: Multiply blend: the plain product of picture and mask, all four channels. Main thread, with a GL context.
#include "framework/shaders/ZKSpriteShader.h"

class ZKSpriteShaderMultiply : public ZKSpriteShader {
 public:
  static constexpr const char* kShaderName = "multiply";
  // Autoreleased; null when the picture cannot be loaded or the program cannot be built.
  static ZKSpriteShaderMultiply* create(const std::string& file) { return createShader<ZKSpriteShaderMultiply>(file); }

 protected:
  friend class ZKSpriteShader;
  ZKSpriteShaderMultiply() = default;
  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return kShaderName; }
};
