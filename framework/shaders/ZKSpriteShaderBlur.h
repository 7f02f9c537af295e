#pragma once
// ZKSpriteShaderBlur: a tent-weighted blur of the given radius (texels) and samples per
// side. Main thread, with a GL context.
#include "framework/shaders/ZKSpriteShader.h"

class ZKSpriteShaderBlur : public ZKSpriteShader {
 public:
  static constexpr const char* kShaderName = "blur";
  // Taps per axis the program can take; more would be cut off (GLSL ES 1.00 loops need a
  // constant bound).
  static constexpr int kMaxTaps = 64;
  // Autoreleased; null when the picture cannot be loaded or the program cannot be built.
  static ZKSpriteShaderBlur* create(const std::string& file) { return createShader<ZKSpriteShaderBlur>(file); }

  // Kept only above 0.
  void setBlurRadius(float radius);
  float getBlurRadius() const { return blurRadius; }
  // Kept only above 1.
  void setBlurSampleNum(float number);
  float getBlurSampleNum() const { return sampleNum; }

 protected:
  friend class ZKSpriteShader;
  ZKSpriteShaderBlur() = default;
  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return kShaderName; }
  void onInitShaderEnded() override;
  void onDrawBindParameters(engine::GLProgramState* state) override;

  float blurRadius = 5.0f;
  float sampleNum = 3.0f;
};
