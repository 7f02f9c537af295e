/*
 * Tints a sprite with one colour: the hue comes from the colour, while saturation and lightness
 * are products of picture, colour and scale.
 */
#include "framework/shaders/ZKSpriteShaderColorHSL.h"

#include <string>

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"

namespace {
// Both products are clamped to 0 .. 1 before the way back to RGB. With a red mask, k = (0, 1,
// 0.5), so picture lightness 0.6 at scale 1 becomes 0.3. The initial black mask has lightness 0
// and turns the picture black.
const std::string& fragmentSource() {
  static const std::string source = std::string(R"(precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float s_scale;
uniform float l_scale;
uniform vec3 c_mask;
)") + ZKSpriteShader::kHslFunctions + R"(
void main() {
  vec4 t = texture2D(CC_Texture0, v_texCoord);
  vec3 ht = rgb2hsl(t.rgb);
  vec3 k = rgb2hsl(c_mask);
  vec3 hsl = vec3(k.x, clamp(k.y * ht.y * s_scale, 0.0, 1.0), clamp(ht.z * k.z * l_scale, 0.0, 1.0));
  gl_FragColor = v_fragmentColor * vec4(hsl2rgb(hsl), t.a);
}
)";
  return source;
}
}  // namespace

const char* ZKSpriteShaderColorHSL::getShaderFrag() const { return fragmentSource().c_str(); }

void ZKSpriteShaderColorHSL::setMaskColor(const engine::Color3B& color) {
  maskColor[0] = color.r / 255.0f;
  maskColor[1] = color.g / 255.0f;
  maskColor[2] = color.b / 255.0f;
}

void ZKSpriteShaderColorHSL::onInitShaderEnded() {
  // The base class calls this hook after installing the program, so the pointer is valid here.
  engine::GLProgram* program = getGLProgram();
  saturationUniform = program->getUniformLocation("s_scale");
  luminosityUniform = program->getUniformLocation("l_scale");
  maskColorUniform = program->getUniformLocation("c_mask");
}

void ZKSpriteShaderColorHSL::onDrawBindParameters(engine::GLProgramState* state) {
  state->setUniformFloat("s_scale", saturationScale);
  state->setUniformFloat("l_scale", luminosityScale);
  state->setUniformVec3("c_mask", engine::Vec3(maskColor[0], maskColor[1], maskColor[2]));
}
