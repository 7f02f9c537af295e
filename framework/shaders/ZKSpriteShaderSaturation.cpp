/*
 * Builds its fragment source once into a function-local static, so the returned pointer stays
 * valid between calls.
 */
#include "framework/shaders/ZKSpriteShaderSaturation.h"

#include <string>

namespace {
const std::string& fragmentSource() {
  static const std::string source = ZKSpriteShader::hslMaskSource("vec3(ht.x, hm.y, ht.z)");
  return source;
}
}  // namespace

const char* ZKSpriteShaderSaturation::getShaderFrag() const { return fragmentSource().c_str(); }
