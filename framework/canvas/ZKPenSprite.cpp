/*
 * Draws one brush stamp by one of two paths, chosen on each draw by the canvas's queue mode. The
 * queued path is the plain sprite draw. The immediate path applies the shader with the given
 * transform, sets texture and blend state, and issues the quad to GL before returning, so stamps
 * land in call order in the bound target.
 */
#include "framework/canvas/ZKPenSprite.h"

#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Texture2D.h"
#include "framework/canvas/ZKCanvas.h"

ZKPenSprite* ZKPenSprite::create(const std::string& file) {
  auto* sprite = new ZKPenSprite();
  if (!sprite->initWithFile(file)) {
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  sprite->useImmediateProgram();
  return sprite;
}

ZKPenSprite* ZKPenSprite::createWithTexture(engine::Texture2D* texture) {
  auto* sprite = new ZKPenSprite();
  if (texture == nullptr || !sprite->initWithTexture(texture)) {
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  sprite->useImmediateProgram();
  return sprite;
}

// Reads the mode once, at creation; draw looks the program up again, so it does not depend on the
// mode the sprite was made in.
void ZKPenSprite::useImmediateProgram() {
  if (ZKCanvas::isUseRenderQueueMode()) return;
  setGLProgramState(
      engine::GLProgramState::getOrCreateWithGLProgramName(engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
}

void ZKPenSprite::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
  if (ZKCanvas::isUseRenderQueueMode()) {
    engine::Sprite::draw(renderer, transform, flags);
    return;
  }
  engine::GLProgramState* state = getGLProgramState();
  engine::Texture2D* texture = getTexture();
  if (state == nullptr || texture == nullptr) return;
  // The no-MVP program expects transformed vertices; the immediate quad is node-local.
  engine::GLProgramState* own =
      engine::GLProgramState::getOrCreateWithGLProgramName(engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
  if (own == nullptr) return;
  own->apply(transform);
  engine::GLStateCache::bindTexture2D(texture->getName());
  engine::GLStateCache::blendFunc(_blendFunc.src, _blendFunc.dst);
  const engine::V3F_C4B_T2F_Quad& quad = getQuad();
  // Triangle strip order: the triangles are tl, bl, tr and bl, tr, br.
  const engine::V3F_C4B_T2F strip[4] = {quad.tl, quad.bl, quad.tr, quad.br};
  const auto* base = reinterpret_cast<const unsigned char*>(strip);
  constexpr int kStride = sizeof(engine::V3F_C4B_T2F);
  // The three low bits enable the position, colour and texture coordinate arrays.
  engine::GLStateCache::enableVertexAttribs(0x7);
  // With no buffer bound, the pointers below are read as client memory. `strip` is on the stack,
  // which works because glDrawArrays reads it before returning.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, kStride, base);
  // The colour follows three position floats, at byte 12; its four bytes put the texture
  // coordinates at byte 16.
  glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, base + 12);
  glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kStride, base + 16);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
