/*
 * Brackets the sprite's drawing between two render commands, the first setting the GL blend
 * equation and the second putting it back to add. The equation is global GL state, so without the
 * second command later drawing would keep subtracting.
 */
#include "framework/nodes/ZKSpriteBlendEquation.h"

#include "engine/render/GLHeaders.h"
#include "engine/render/Renderer.h"

ZKSpriteBlendEquation* ZKSpriteBlendEquation::create(const std::string& file) {
  auto* sprite = new ZKSpriteBlendEquation();
  sprite->autorelease();
  sprite->initWithFile(file, true);
  return sprite;
}

void ZKSpriteBlendEquation::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
                                  uint32_t parentFlags) {
  if (!_visible) return;
  beforeCommand.init(_globalZOrder);
  // Runs when the renderer reaches the command, not here, so the sprite must still be alive then.
  beforeCommand.func = [this] { onBeforeVisitScissor(); };
  renderer->addCommand(&beforeCommand);
  ZKSprite::visit(renderer, parentTransform, parentFlags);
  afterCommand.init(_globalZOrder);
  afterCommand.func = [this] { onAfterVisitScissor(); };
  renderer->addCommand(&afterCommand);
}

void ZKSpriteBlendEquation::onBeforeVisitScissor() {
  if (blendMode == 1)
    glBlendEquation(GL_FUNC_SUBTRACT);
  else if (blendMode == 2)
    glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
}

void ZKSpriteBlendEquation::onAfterVisitScissor() {
  if (blendMode != 0) glBlendEquation(GL_FUNC_ADD);
}
