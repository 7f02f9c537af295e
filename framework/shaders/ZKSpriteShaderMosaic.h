#pragma once
// ZKSpriteShaderMosaic: blocks of m x m window pixels each show their average; the vertex
// colour is not applied. Main thread, with a GL context.
#include "framework/shaders/ZKSpriteShader.h"

class ZKSpriteShaderMosaic : public ZKSpriteShader {
 public:
  static constexpr const char* kShaderName = "mosaic";
  // Block side the program can average; larger blocks average only this many pixels per
  // side (GLSL ES 1.00 loops need a constant bound).
  static constexpr int kMaxMosaic = 64;
  // Autoreleased; null when the picture cannot be loaded or the program cannot be built.
  static ZKSpriteShaderMosaic* create(const std::string& file) { return createShader<ZKSpriteShaderMosaic>(file); }

  // Kept only above 0.
  void setMosaic(float size);
  float getMosaic() const { return mosaic; }

 protected:
  friend class ZKSpriteShader;
  ZKSpriteShaderMosaic() = default;
  const char* getShaderFrag() const override;
  const char* getShaderName() const override { return kShaderName; }
  void onInitShaderEnded() override;
  void onDrawBindParameters(engine::GLProgramState* state) override;

  float mosaic = 12.0f;
};
