/*
 * Supplies a mask blend whose source string is static, because callers get only a raw pointer into
 * it.
 */
#include "framework/shaders/ZKSpriteShaderHue.h"

#include <string>

namespace {
const std::string& fragmentSource() {
  static const std::string source = ZKSpriteShader::hslMaskSource("vec3(hm.x, ht.y, ht.z)");
  return source;
}
}  // namespace

const char* ZKSpriteShaderHue::getShaderFrag() const { return fragmentSource().c_str(); }
