#pragma once
// ZKSpriteShaderGray: a framework sprite shown in grey, with the grey program of grey mode:
// each pixel P = vertex colour x texture colour becomes (g, g, g, P.a) with
// g = 0.299 P.r + 0.587 P.g + 0.114 P.b. Main thread, with a GL context.
#include "framework/nodes/ZKSprite.h"

namespace engine {
class GLProgram;
}

class ZKSpriteShaderGray : public ZKSprite {
 public:
  static constexpr const char* kProgramName = "gray";
  // Built on first use and kept with the other shader programs as "gray". Borrowed; null
  // (with a log line) when it cannot be built.
  static engine::GLProgram* getShader();
  // Autoreleased, grey with its children; null when the picture cannot be loaded.
  static ZKSpriteShaderGray* create(const std::string& file);

 protected:
  ZKSpriteShaderGray() = default;
  virtual void onInit() { setGrayEnabled(true, true); }
};
