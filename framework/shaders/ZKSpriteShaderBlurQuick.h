#pragma once
// ZKSpriteShaderBlurQuick: the default blur (radius 5, 3 samples) unrolled into 25 fixed
// taps. Main thread, with a GL context.
#include "framework/shaders/ZKSpriteShader.h"

class ZKSpriteShaderBlurQuick : public ZKSpriteShader {
 public:
  static constexpr const char* kShaderName = "blurQuick";
  // Autoreleased; null when the picture cannot be loaded or the program cannot be built.
  static ZKSpriteShaderBlurQuick* create(const std::string& file) { return createShader<ZKSpriteShaderBlurQuick>(file); }

 protected:
  friend class ZKSpriteShader;
  ZKSpriteShaderBlurQuick() = default;
  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return kShaderName; }
  void onDrawBindParameters(engine::GLProgramState* state) override;
};
