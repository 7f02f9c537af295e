/*
 * Creates a sprite whose texture repeats across its rectangle: a rectangle 256 wide over an image
 * 128 wide shows two copies side by side.
 */
#include "framework/nodes/ZKSpriteTile.h"

#include "engine/render/GLHeaders.h"
#include "engine/render/Texture2D.h"

ZKSpriteTile* ZKSpriteTile::create(const std::string& file, const engine::Rect& rect) {
  auto* sprite = new ZKSpriteTile();
  if (!sprite->initWithFile(file, rect, true)) {
    delete sprite;
    return nullptr;
  }
  if (engine::Texture2D* texture = sprite->getTexture())
    texture->setTexParameters({GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT});
  sprite->autorelease();
  return sprite;
}
