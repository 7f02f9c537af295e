/*
 * Loads a picture as a plain framework sprite and turns on its grey mode, keeping the grey program
 * in the shader sprites' shared cache.
 */
#include "framework/shaders/ZKSpriteShaderGray.h"

#include "framework/shaders/ZKSpriteShader.h"

namespace {
// The weights add up to 1, so white stays white; pure red becomes 0.299.
const char* const kGrayFragment = R"(precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
  vec4 p = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
  float g = 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
  gl_FragColor = vec4(g, g, g, p.a);
}
)";
}  // namespace

engine::GLProgram* ZKSpriteShaderGray::getShader() { return ZKSpriteShader::addShader(kProgramName, kGrayFragment); }

ZKSpriteShaderGray* ZKSpriteShaderGray::create(const std::string& file) {
  auto* sprite = new ZKSpriteShaderGray();
  if (!sprite->initWithFile(file, true)) {
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  sprite->onInit();
  return sprite;
}
