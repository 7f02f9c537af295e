/*
 * Filters out repeated GL settings. The setters compare their arguments with one shared State,
 * record what differs and only then call GL. Deleting a texture or program clears its entries, and
 * invalidate() replaces the whole State. The capability queries stand apart: they keep the first
 * answer GL gave, and invalidate() does not touch them.
 */
#include "engine/render/GLStateCache.h"

#include <cstring>
#include <string>

#include "engine/render/GLHeaders.h"

namespace engine {
namespace {
// Unknown values are ~0u so the first setting always reaches GL.
constexpr unsigned kUnknown = ~0u;
struct State {
  unsigned program = kUnknown;
  unsigned textures[GLStateCache::MAX_TEXTURE_UNITS];
  int activeUnit = -1;
  unsigned blendSrc = kUnknown, blendDst = kUnknown;
  int blendEnabled = -1;
  uint32_t attribs = 0;
  // A separate flag, because every value of attribs, 0 included, is a real set of attributes and
  // none is left to mean unknown.
  bool attribsKnown = false;
  State() {
    for (auto& t : textures) t = kUnknown;
  }
};
State& state() {
  static State s;
  return s;
}
int gNpotOverride = -1;

// The list is padded with spaces so hasExtension can search for " name " and match whole words:
// GL_OES_texture_npot is not found inside GL_OES_texture_npot_2D.
const std::string& extensions() {
  static std::string ext;
  if (ext.empty()) {
    const char* e = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ext = std::string(" ") + (e ? e : "") + " ";
  }
  return ext;
}
}  // namespace

void GLStateCache::useProgram(unsigned program) {
  if (state().program == program) return;
  state().program = program;
  glUseProgram(program);
}

void GLStateCache::bindTexture2D(unsigned texture) { bindTexture2DN(0, texture); }

void GLStateCache::bindTexture2DN(int unit, unsigned texture) {
  if (unit < 0 || unit >= MAX_TEXTURE_UNITS) return;
  State& s = state();
  if (s.textures[unit] == texture) return;
  s.textures[unit] = texture;
  if (s.activeUnit != unit) {
    s.activeUnit = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
  }
  glBindTexture(GL_TEXTURE_2D, texture);
}

void GLStateCache::deleteTexture(unsigned texture) {
  if (!texture) return;
  // GL may hand the freed name out again. If the old entry stayed, binding the new texture would
  // look like a repeat and be skipped.
  for (auto& t : state().textures)
    if (t == texture) t = kUnknown;
  glDeleteTextures(1, &texture);
}

void GLStateCache::deleteProgram(unsigned program) {
  if (!program) return;
  if (state().program == program) state().program = kUnknown;
  glDeleteProgram(program);
}

void GLStateCache::blendFunc(unsigned src, unsigned dst) {
  State& s = state();
  bool enable = !(src == GL_ONE && dst == GL_ZERO);
  if (s.blendEnabled != static_cast<int>(enable)) {
    s.blendEnabled = enable;
    if (enable)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
  }
  // Factors are not sent while blending is off, so blendSrc and blendDst keep what GL last
  // received. Going from one pair to (GL_ONE, GL_ZERO) and back costs a disable and an enable, but
  // no glBlendFunc.
  if (enable && (s.blendSrc != src || s.blendDst != dst)) {
    s.blendSrc = src;
    s.blendDst = dst;
    glBlendFunc(src, dst);
  }
}

void GLStateCache::enableVertexAttribs(uint32_t flags) {
  State& s = state();
  for (unsigned i = 0; i < 16; ++i) {
    uint32_t bit = 1u << i;
    bool want = (flags & bit) != 0;
    bool have = (s.attribs & bit) != 0;
    // Going from flags 0b011 to 0b101 touches only locations 1 (off) and 2 (on).
    if (s.attribsKnown && want == have) continue;
    if (want)
      glEnableVertexAttribArray(i);
    else
      glDisableVertexAttribArray(i);
  }
  s.attribs = flags;
  s.attribsKnown = true;
}

void GLStateCache::invalidate() {
  // Attributes too: the next enableVertexAttribs sets all sixteen explicitly.
  state() = State();
}

bool GLStateCache::hasExtension(const char* name) {
  return extensions().find(std::string(" ") + name + " ") != std::string::npos;
}

bool GLStateCache::supportsNPOT() {
  // An override of 0 or 1 goes before the cached answer and leaves it unchanged.
  if (gNpotOverride >= 0) return gNpotOverride != 0;
  static bool supported = hasExtension("GL_OES_texture_npot") || hasExtension("GL_ARB_texture_non_power_of_two");
  return supported;
}

bool GLStateCache::supportsPackedDepthStencil() {
  static bool supported = hasExtension("GL_OES_packed_depth_stencil");
  return supported;
}

int GLStateCache::maxTextureSize() {
  static int size = [] {
    GLint v = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
    return static_cast<int>(v);
  }();
  return size;
}

void GLStateCache::overrideNPOTSupportForTests(int supported) { gNpotOverride = supported; }

}  // namespace engine
