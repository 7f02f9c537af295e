/*
 * Averages a square of texture samples for each window pixel, so the cost grows with the square of
 * the block side: 12 takes 144 fetches.
 */
#include "framework/shaders/ZKSpriteShaderMosaic.h"

#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"

namespace {
const char* const kFragment = R"(precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec2 resolution;
uniform float mosaic;
void main() {
  vec2 offset = mod(floor(gl_FragCoord.xy), mosaic);
  vec4 sum = vec4(0.0);
  float count = 0.0;
  for (int x = 0; x < 64; ++x) {
    if (float(x) >= mosaic) break;
    for (int y = 0; y < 64; ++y) {
      if (float(y) >= mosaic) break;
      sum += texture2D(CC_Texture0, v_texCoord - (offset + vec2(float(x), float(y))) / resolution);
      count += 1.0;
    }
  }
  gl_FragColor = sum / max(count, 1.0);
}
)";
}  // namespace

const char* ZKSpriteShaderMosaic::getShaderFrag() const { return kFragment; }

void ZKSpriteShaderMosaic::setMosaic(float size) {
  // Above 0 the shader takes at least one sample and mod has a non-zero divisor; a size of 2.5
  // takes 3 samples per side.
  if (size > 0) mosaic = size;
}

void ZKSpriteShaderMosaic::onInitShaderEnded() { mosaic = 12.0f; }

void ZKSpriteShaderMosaic::onDrawBindParameters(engine::GLProgramState* state) {
  engine::Texture2D* texture = getTexture();
  // resolution is the size in pixels here, not its reciprocal as in the blurs, because the shader
  // divides by it.
  if (texture)
    state->setUniformVec2("resolution", engine::Vec2(float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
  state->setUniformFloat("mosaic", mosaic);
}
