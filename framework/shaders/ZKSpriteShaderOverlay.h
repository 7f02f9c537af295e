#pragma once
// ZKSpriteShaderOverlay: Overlay blend: 2TM where the picture is dark, else 1 - 2(1 - T)(1 - M). Main thread, with a GL context.
#include "framework/shaders/ZKSpriteShader.h"

class ZKSpriteShaderOverlay : public ZKSpriteShader {
 public:
  static constexpr const char* kShaderName = "overlay";
  // Autoreleased; null when the picture cannot be loaded or the program cannot be built.
  static ZKSpriteShaderOverlay* create(const std::string& file) { return createShader<ZKSpriteShaderOverlay>(file); }

 protected:
  friend class ZKSpriteShader;
  ZKSpriteShaderOverlay() = default;
  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return kShaderName; }
};
