/*
 * Blurs the texture with constant offsets and weights, so the only uniform set here is the texel
 * size. With no loop and no weight arithmetic in the shader, each pixel costs the same fixed set
 * of fetches; changing the radius or the sample spacing means recomputing the offsets, the weights
 * and the divisor together.
 */
#include "framework/shaders/ZKSpriteShaderBlurQuick.h"

#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"

namespace {
// Each axis is sampled at 0, 1.667 and 3.333 texels either way, where the tent 5 - |x| weighs 5,
// 3.333 and 1.667. A tap's weight is the product of its two axis weights: a corner gets 1.667 *
// 1.667 = 2.778, the centre 5 * 5 = 25. One axis sums to 1.667 + 3.333 + 5 + 3.333 + 1.667 = 15,
// so the whole grid sums to 15 * 15 = 225, the final divisor, and a flat colour comes out
// unchanged.
const char* const kFragment = R"(precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec2 resolution;
void main() {
  vec4 sum = vec4(0.0);
  sum += 2.777778 * texture2D(CC_Texture0, v_texCoord + vec2(-3.333333 * resolution.x, -3.333333 * resolution.y));
  sum += 5.555556 * texture2D(CC_Texture0, v_texCoord + vec2(-3.333333 * resolution.x, -1.666667 * resolution.y));
  sum += 8.333333 * texture2D(CC_Texture0, v_texCoord + vec2(-3.333333 * resolution.x, 0.0 * resolution.y));
  sum += 5.555556 * texture2D(CC_Texture0, v_texCoord + vec2(-3.333333 * resolution.x, 1.666666 * resolution.y));
  sum += 2.777778 * texture2D(CC_Texture0, v_texCoord + vec2(-3.333333 * resolution.x, 3.333333 * resolution.y));
  sum += 5.555556 * texture2D(CC_Texture0, v_texCoord + vec2(-1.666667 * resolution.x, -3.333333 * resolution.y));
  sum += 11.111111 * texture2D(CC_Texture0, v_texCoord + vec2(-1.666667 * resolution.x, -1.666667 * resolution.y));
  sum += 16.666667 * texture2D(CC_Texture0, v_texCoord + vec2(-1.666667 * resolution.x, 0.0 * resolution.y));
  sum += 11.111111 * texture2D(CC_Texture0, v_texCoord + vec2(-1.666667 * resolution.x, 1.666666 * resolution.y));
  sum += 5.555556 * texture2D(CC_Texture0, v_texCoord + vec2(-1.666667 * resolution.x, 3.333333 * resolution.y));
  sum += 8.333333 * texture2D(CC_Texture0, v_texCoord + vec2(0.0 * resolution.x, -3.333333 * resolution.y));
  sum += 16.666667 * texture2D(CC_Texture0, v_texCoord + vec2(0.0 * resolution.x, -1.666667 * resolution.y));
  sum += 25.000000 * texture2D(CC_Texture0, v_texCoord + vec2(0.0 * resolution.x, 0.0 * resolution.y));
  sum += 16.666667 * texture2D(CC_Texture0, v_texCoord + vec2(0.0 * resolution.x, 1.666666 * resolution.y));
  sum += 8.333333 * texture2D(CC_Texture0, v_texCoord + vec2(0.0 * resolution.x, 3.333333 * resolution.y));
  sum += 5.555556 * texture2D(CC_Texture0, v_texCoord + vec2(1.666666 * resolution.x, -3.333333 * resolution.y));
  sum += 11.111111 * texture2D(CC_Texture0, v_texCoord + vec2(1.666666 * resolution.x, -1.666667 * resolution.y));
  sum += 16.666667 * texture2D(CC_Texture0, v_texCoord + vec2(1.666666 * resolution.x, 0.0 * resolution.y));
  sum += 11.111111 * texture2D(CC_Texture0, v_texCoord + vec2(1.666666 * resolution.x, 1.666666 * resolution.y));
  sum += 5.555556 * texture2D(CC_Texture0, v_texCoord + vec2(1.666666 * resolution.x, 3.333333 * resolution.y));
  sum += 2.777778 * texture2D(CC_Texture0, v_texCoord + vec2(3.333333 * resolution.x, -3.333333 * resolution.y));
  sum += 5.555556 * texture2D(CC_Texture0, v_texCoord + vec2(3.333333 * resolution.x, -1.666667 * resolution.y));
  sum += 8.333333 * texture2D(CC_Texture0, v_texCoord + vec2(3.333333 * resolution.x, 0.0 * resolution.y));
  sum += 5.555556 * texture2D(CC_Texture0, v_texCoord + vec2(3.333333 * resolution.x, 1.666666 * resolution.y));
  sum += 2.777778 * texture2D(CC_Texture0, v_texCoord + vec2(3.333333 * resolution.x, 3.333333 * resolution.y));
  gl_FragColor = v_fragmentColor * (sum / 225.0);
}
)";
}  // namespace

const char* ZKSpriteShaderBlurQuick::getShaderFrag() const { return kFragment; }

// Called from the base onDraw once it has found a state that uses this class's program, so state
// is not null here.
void ZKSpriteShaderBlurQuick::onDrawBindParameters(engine::GLProgramState* state) {
  engine::Texture2D* texture = getTexture();
  // The size test prevents a division by zero. A texture 512 pixels wide gives 1 / 512, which
  // turns the offset 3.333 into about 0.0065 in texture coordinates.
  if (texture && texture->getPixelsWide() > 0 && texture->getPixelsHigh() > 0)
    state->setUniformVec2("resolution",
                          engine::Vec2(1.0f / texture->getPixelsWide(), 1.0f / texture->getPixelsHigh()));
}
