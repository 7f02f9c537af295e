#pragma once
// Quads (two triangles each) of sprites, sharing one index pattern.
#include "engine/render/TrianglesCommand.h"

namespace engine {

class QuadCommand : public TrianglesCommand {
 public:
  // `quads` is borrowed until the next render() returns.
  void init(float globalOrder, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
            const V3F_C4B_T2F_Quad* quads, int quadCount, const Mat4& mv, uint32_t flags);
  int getQuadCount() const { return _triangles.vertCount / 4; }
};

}  // namespace engine
