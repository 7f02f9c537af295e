/*
 * Blurs the texture with a two-dimensional tent filter whose radius and density are uniforms. Both
 * are written again on each draw, so a setter's value shows at the next one.
 */
#include "framework/shaders/ZKSpriteShaderBlur.h"

#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"

namespace {
// Taps lie inside the radius and are weighted by (radius - |x|) * (radius - |y|). Radius 5 with 3
// samples gives a step of 1.667 and taps at -3.333, -1.667, 0, 1.667 and 3.333 per axis; the
// centre weighs 25. Dividing by the summed weights keeps the brightness of a flat area unchanged.
const char* const kFragment = R"(precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec2 resolution;
uniform float blurRadius;
uniform float sampleNum;
uniform float sampleStep;
void main() {
  vec4 sum = vec4(0.0);
  float weights = 0.0;
  for (int i = 1; i < 64; ++i) {
    float x = -blurRadius + float(i) * sampleStep;
    if (x >= blurRadius) break;
    for (int j = 1; j < 64; ++j) {
      float y = -blurRadius + float(j) * sampleStep;
      if (y >= blurRadius) break;
      float w = (blurRadius - abs(x)) * (blurRadius - abs(y));
      sum += w * texture2D(CC_Texture0, v_texCoord + vec2(x * resolution.x, y * resolution.y));
      weights += w;
    }
  }
  gl_FragColor = weights > 0.0 ? v_fragmentColor * (sum / weights) : v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";
}  // namespace

const char* ZKSpriteShaderBlur::getShaderFrag() const { return kFragment; }

void ZKSpriteShaderBlur::setBlurRadius(float radius) {
  if (radius > 0) blurRadius = radius;
}

void ZKSpriteShaderBlur::setBlurSampleNum(float number) {
  if (number > 1) sampleNum = number;
}

// Runs inside each initWithTexture that obtains its program, so values set before a
// re-initialisation are lost.
void ZKSpriteShaderBlur::onInitShaderEnded() {
  blurRadius = 5.0f;
  sampleNum = 3.0f;
}

void ZKSpriteShaderBlur::onDrawBindParameters(engine::GLProgramState* state) {
  engine::Texture2D* texture = getTexture();
  if (texture && texture->getPixelsWide() > 0 && texture->getPixelsHigh() > 0)
    state->setUniformVec2("resolution",
                          engine::Vec2(1.0f / texture->getPixelsWide(), 1.0f / texture->getPixelsHigh()));
  state->setUniformFloat("blurRadius", blurRadius);
  state->setUniformFloat("sampleNum", sampleNum);
  state->setUniformFloat("sampleStep", blurRadius / sampleNum);
}
