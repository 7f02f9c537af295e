#pragma once
// The grey program of grey mode: each pixel P = vertex colour x texture colour becomes
// (g, g, g, P.a) with g = 0.299 P.r + 0.587 P.g + 0.114 P.b. Main thread, with a GL context.
namespace engine {
class GLProgram;
}

class ZKSpriteShaderGray {
 public:
  static constexpr const char* kProgramName = "gray";
  // Built on first use and kept in the engine's program cache as "gray". Borrowed; null
  // (with the engine's log line) when it cannot be built.
  static engine::GLProgram* getShader();
};
