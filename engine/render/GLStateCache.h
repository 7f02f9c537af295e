#pragma once
// Remembers the GL state the engine sets most often (program, bound textures, blend function,
// enabled vertex attributes) so repeated settings cost no GL call. Code that calls GL directly
// calls invalidate() afterwards; the renderer does so after every custom command.
// Main thread only, with a current GL context.
#include <cstdint>

namespace engine {

class GLStateCache {
 public:
  // Vertex attribute bits for enableVertexAttribs.
  static constexpr uint32_t VERTEX_ATTRIB_FLAG_NONE = 0;
  static constexpr uint32_t VERTEX_ATTRIB_FLAG_POSITION = 1 << 0;
  static constexpr uint32_t VERTEX_ATTRIB_FLAG_COLOR = 1 << 1;
  static constexpr uint32_t VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2;
  static constexpr uint32_t VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
      VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD;
  static constexpr int MAX_TEXTURE_UNITS = 16;

  static void useProgram(unsigned program);
  // Binds to texture unit 0 / to `unit`.
  static void bindTexture2D(unsigned texture);
  static void bindTexture2DN(int unit, unsigned texture);
  // Deletes the GL texture / program and forgets it wherever it is bound.
  static void deleteTexture(unsigned texture);
  static void deleteProgram(unsigned program);
  // (GL_ONE, GL_ZERO) switches blending off; anything else switches it on.
  static void blendFunc(unsigned src, unsigned dst);
  // Enables exactly the attributes whose bits are set (bit i = attribute location i).
  static void enableVertexAttribs(uint32_t flags);
  // Forgets every remembered value, so the next settings reach GL.
  static void invalidate();

  // --- Capabilities of the current context (read once) ---
  static bool supportsNPOT();
  static bool supportsPackedDepthStencil();
  static int maxTextureSize();
  static bool hasExtension(const char* name);
  // Tests: pretend the context lacks (false) or has (true) NPOT repeat; -1 reads the context again.
  static void overrideNPOTSupportForTests(int supported);
};

}  // namespace engine
