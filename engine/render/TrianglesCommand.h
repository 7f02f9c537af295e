#pragma once
// Textured, coloured triangles in node space. The renderer transforms them by the command's
// model-view on the CPU and batches consecutive commands of one material (texture, program,
// blend function, and the program state when it carries uniforms of its own) into one draw call.
#include <cstdint>

#include "engine/base/Types.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/VertexTypes.h"

namespace engine {

class GLProgramState;
class Texture2D;

class TrianglesCommand : public RenderCommand {
 public:
  // Borrowed arrays: they must stay valid until the next render() returns.
  struct Triangles {
    const V3F_C4B_T2F* verts = nullptr;
    const uint16_t* indices = nullptr;
    int vertCount = 0;
    int indexCount = 0;
  };

  TrianglesCommand() : RenderCommand(Type::TRIANGLES) {}
  // `texture` may be null (the renderer's white texture is used); `state` must not be null.
  void init(float globalOrder, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
            const Triangles& triangles, const Mat4& mv, uint32_t flags);

  // True when both draw with the same texture, program, blend function and uniforms.
  bool hasSameMaterial(const TrianglesCommand& o) const;
  unsigned getTextureName() const { return _textureName; }
  GLProgramState* getGLProgramState() const { return _state; }
  const BlendFunc& getBlendFunc() const { return _blend; }
  const Triangles& getTriangles() const { return _triangles; }
  int getVertexCount() const { return _triangles.vertCount; }
  int getIndexCount() const { return _triangles.indexCount; }

 protected:
  unsigned _textureName = 0;
  GLProgramState* _state = nullptr;
  BlendFunc _blend;
  Triangles _triangles;
  unsigned _programName = 0;
  // The state itself when it carries uniforms beyond the built-ins, else null.
  const GLProgramState* _uniformState = nullptr;
};

}  // namespace engine
