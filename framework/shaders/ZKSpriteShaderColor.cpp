/*
 * Builds the blend source once in a function static, so the returned C pointer stays valid.
 */
#include "framework/shaders/ZKSpriteShaderColor.h"

#include <string>

namespace {
const std::string& fragmentSource() {
  static const std::string source = ZKSpriteShader::hslMaskSource("vec3(hm.x, hm.y, ht.z)");
  return source;
}
}  // namespace

const char* ZKSpriteShaderColor::getShaderFrag() const { return fragmentSource().c_str(); }
