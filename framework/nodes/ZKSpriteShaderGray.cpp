/*
 * Supplies the shader program that turns a sprite grey, building it on the first request and
 * handing out the cached one afterwards. The weights sum to 1, so white stays white and pure red
 * (1, 0, 0) becomes 0.299 in all three channels.
 */
#include "framework/nodes/ZKSpriteShaderGray.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"

namespace {
const char* const kGrayFragment = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
  vec4 p = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
  float g = 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
  gl_FragColor = vec4(g, g, g, p.a);
}
)";
}  // namespace

engine::GLProgram* ZKSpriteShaderGray::getShader() {
  auto* cache = engine::GLProgramCache::getInstance();
  if (engine::GLProgram* program = cache->getGLProgram(kProgramName)) return program;
  // The same vertex stage as the engine's no-MVP program, which is grey mode's "off" state.
  engine::GLProgram* program =
      engine::GLProgram::createWithByteArrays(engine::GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT, kGrayFragment);
  // A failed build is not cached, so the next call tries again.
  if (program == nullptr) return nullptr;
  cache->addGLProgram(program, kProgramName);
  return program;
}
