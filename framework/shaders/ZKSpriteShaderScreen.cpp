/*
 * Supplies the screen fragment source, tinted by the vertex colour: channels of 0.5 and 0.5 give
 * 0.75, and the mask's alpha goes unused.
 */
#include "framework/shaders/ZKSpriteShaderScreen.h"

namespace {
const char* const kFragment = R"(precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_mask;
void main() {
  vec4 t = texture2D(CC_Texture0, v_texCoord);
  vec4 m = texture2D(u_mask, v_texCoord);
  gl_FragColor = v_fragmentColor * vec4(vec3(1.0) - (vec3(1.0) - t.rgb) * (vec3(1.0) - m.rgb), t.a);
}
)";
}  // namespace

const char* ZKSpriteShaderScreen::getShaderFrag() const { return kFragment; }
