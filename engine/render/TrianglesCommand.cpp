/*
 * Captures what a draw needs and reduces its material to plain names, so two commands can be
 * compared without touching their texture or program.
 */
#include "engine/render/TrianglesCommand.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"

namespace engine {

void TrianglesCommand::init(float globalOrder, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
                            const Triangles& triangles, const Mat4& mv, uint32_t /*flags*/) {
  initBase(globalOrder, mv);
  _textureName = texture ? texture->getName() : 0;
  _state = state;
  _blend = blend;
  _triangles = triangles;
  // Leftover indices that form no whole triangle are dropped: 8 become 6.
  if (_triangles.indexCount % 3 != 0) _triangles.indexCount -= _triangles.indexCount % 3;
  _programName = state && state->getGLProgram() ? state->getGLProgram()->getProgram() : 0;
  // Null for plain states, so different ones sharing a program still match.
  _uniformState = state && state->hasOwnUniforms() ? state : nullptr;
}

bool TrianglesCommand::hasSameMaterial(const TrianglesCommand& o) const {
  return _textureName == o._textureName && _programName == o._programName && _blend == o._blend &&
         _uniformState == o._uniformState;
}

}  // namespace engine
