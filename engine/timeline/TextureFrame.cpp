/*
 * Entry passes the key's texture name to one process-wide hook, and nothing is tweened afterwards.
 */
#include "engine/timeline/TextureFrame.h"

#include <utility>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// A function-local static exists from its first use, so the hook can be installed even during
// static initialisation.
TextureFrame::TextureHook& textureHook() {
  static TextureFrame::TextureHook hook;
  return hook;
}
}  // namespace

TextureFrame* TextureFrame::create() {
  auto* f = new TextureFrame();
  f->autorelease();
  return f;
}

TextureFrame::TextureHook TextureFrame::setTextureHook(TextureHook hook) {
  // The old hook is moved out to the caller, who can put it back later.
  return std::exchange(textureHook(), std::move(hook));
}

void TextureFrame::onEnter(Frame*, int) {
  if (Node* n = getNode()) applyTexture(n, _textureName);
}

void TextureFrame::applyTexture(Node* node, const std::string& textureName) {
  if (auto& hook = textureHook()) hook(node, textureName);
}

TextureFrame* TextureFrame::clone() const {
  auto* f = create();
  cloneProperty(f);
  f->_textureName = _textureName;
  return f;
}

}  // namespace engine
