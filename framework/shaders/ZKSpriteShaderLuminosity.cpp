/*
 * Returns the blend source from a static string; a temporary would leave the caller with a
 * dangling pointer.
 */
#include "framework/shaders/ZKSpriteShaderLuminosity.h"

#include <string>

namespace {
const std::string& fragmentSource() {
  static const std::string source = ZKSpriteShader::hslMaskSource("vec3(ht.x, ht.y, hm.z)");
  return source;
}
}  // namespace

const char* ZKSpriteShaderLuminosity::getShaderFrag() const { return fragmentSource().c_str(); }
