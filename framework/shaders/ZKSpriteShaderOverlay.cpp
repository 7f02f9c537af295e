/*
 * Supplies fragment source that computes both overlay branches and picks per channel with step: a
 * picture channel of 0.4 takes the product branch, 0.6 the inverted one.
 */
#include "framework/shaders/ZKSpriteShaderOverlay.h"

namespace {
const char* const kFragment = R"(precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_mask;
void main() {
  vec4 t = texture2D(CC_Texture0, v_texCoord);
  vec4 m = texture2D(u_mask, v_texCoord);
  vec3 lo = 2.0 * t.rgb * m.rgb;
  vec3 hi = vec3(1.0) - 2.0 * (vec3(1.0) - t.rgb) * (vec3(1.0) - m.rgb);
  gl_FragColor = v_fragmentColor * vec4(mix(hi, lo, step(t.rgb, vec3(0.4999999))), t.a);
}
)";
}  // namespace

const char* ZKSpriteShaderOverlay::getShaderFrag() const { return kFragment; }
