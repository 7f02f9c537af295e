/*
 * Supplies the fragment source that samples picture and mask at one shared coordinate and tints
 * their product with the vertex colour.
 */
#include "framework/shaders/ZKSpriteShaderMultiply.h"

namespace {
const char* const kFragment = R"(precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_mask;
void main() {
  gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord) * texture2D(u_mask, v_texCoord);
}
)";
}  // namespace

const char* ZKSpriteShaderMultiply::getShaderFrag() const { return kFragment; }
