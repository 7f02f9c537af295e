#pragma once
// ZKSpriteShaderColorHSL: recolours the picture with the hue and saturation of one colour,
// scaling saturation and lightness; no mask picture. Main thread, with a GL context.
#include "framework/shaders/ZKSpriteShader.h"

class ZKSpriteShaderColorHSL : public ZKSpriteShader {
 public:
  static constexpr const char* kShaderName = "colorhsl";
  // Autoreleased; null when the picture cannot be loaded or the program cannot be built.
  static ZKSpriteShaderColorHSL* create(const std::string& file) { return createShader<ZKSpriteShaderColorHSL>(file); }

  void setSaturationScale(float scale) { saturationScale = scale; }
  void setLuminosityScale(float scale) { luminosityScale = scale; }
  void setMaskColor(const engine::Color3B& color);
  float getSaturationScale() const { return saturationScale; }
  float getLuminosityScale() const { return luminosityScale; }

 protected:
  friend class ZKSpriteShader;
  ZKSpriteShaderColorHSL() = default;
  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return kShaderName; }
  void onInitShaderEnded() override;
  void onDrawBindParameters(engine::GLProgramState* state) override;

  float saturationScale = 1.0f;
  float luminosityScale = 1.0f;
  float maskColor[3] = {0, 0, 0};
  int saturationUniform = -1;
  int luminosityUniform = -1;
  int maskColorUniform = -1;
};
