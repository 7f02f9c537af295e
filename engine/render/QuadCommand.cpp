#include "engine/render/QuadCommand.h"

#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {
// Index pattern for the largest batch the renderer draws at once; allocated once so the
// pointers handed out stay valid for the whole process.
constexpr int kMaxQuads = 65536 / 4;
const uint16_t* quadIndices() {
  static const std::vector<uint16_t> indices = [] {
    std::vector<uint16_t> v(static_cast<size_t>(kMaxQuads) * 6);
    for (int i = 0; i < kMaxQuads; ++i) {
      uint16_t b = static_cast<uint16_t>(i * 4);
      uint16_t* p = &v[static_cast<size_t>(i) * 6];
      p[0] = b;
      p[1] = static_cast<uint16_t>(b + 1);
      p[2] = static_cast<uint16_t>(b + 2);
      p[3] = static_cast<uint16_t>(b + 3);
      p[4] = static_cast<uint16_t>(b + 2);
      p[5] = static_cast<uint16_t>(b + 1);
    }
    return v;
  }();
  return indices.data();
}
}  // namespace

void QuadCommand::init(float globalOrder, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
                       const V3F_C4B_T2F_Quad* quads, int quadCount, const Mat4& mv, uint32_t flags) {
  if (quadCount > kMaxQuads) {
    log(LogPriority::Warn, "engine", "QuadCommand: %d quads in one command, drawing the first %d", quadCount,
        kMaxQuads);
    quadCount = kMaxQuads;
  }
  if (quadCount < 0 || !quads) quadCount = 0;
  Triangles t;
  t.verts = reinterpret_cast<const V3F_C4B_T2F*>(quads);
  t.vertCount = quadCount * 4;
  t.indices = quadIndices();
  t.indexCount = quadCount * 6;
  TrianglesCommand::init(globalOrder, texture, state, blend, t, mv, flags);
}

}  // namespace engine
