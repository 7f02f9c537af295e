#include "framework/shaders/ZKSpriteShaderColor.h"

#include <string>

namespace {
const std::string& fragmentSource() {
  static const std::string source = std::string(R"(precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_mask;
)") + ZKSpriteShader::kHslFunctions + R"(void main() {
  vec4 t = texture2D(CC_Texture0, v_texCoord);
  vec4 m = texture2D(u_mask, v_texCoord);
  if (m.a == 0.0 || t.a == 0.0) { gl_FragColor = v_fragmentColor * t; return; }
  vec3 ht = rgb2hsl(t.rgb);
  vec3 hm = rgb2hsl(m.rgb);
  gl_FragColor = v_fragmentColor * vec4(hsl2rgb(vec3(hm.x, hm.y, ht.z)), t.a);
}
)";
  return source;
}
}  // namespace

const char* ZKSpriteShaderColor::getShaderFrag() const { return fragmentSource().c_str(); }
