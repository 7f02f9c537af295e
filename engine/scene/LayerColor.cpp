/*
 * Fills the content rectangle with a single quad whose corner colours are kept apart from its
 * geometry. The init chain sets the colours and the size, then updateColor copies the displayed
 * colour into the corners. draw rebuilds the quad from the current size each time, so the size
 * setters need no further step.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

LayerColor* LayerColor::create() {
  auto* l = new LayerColor();
  if (!l->init()) {
    delete l;
    return nullptr;
  }
  l->autorelease();
  return l;
}

LayerColor* LayerColor::create(const Color4B& color) {
  auto* l = new LayerColor();
  if (!l->initWithColor(color)) {
    delete l;
    return nullptr;
  }
  l->autorelease();
  return l;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  auto* l = new LayerColor();
  if (!l->initWithColor(color, width, height)) {
    delete l;
    return nullptr;
  }
  l->autorelease();
  return l;
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
  Size win = Director::getInstance()->getWinSize();
  return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  if (!Layer::init()) return false;
  // Both pairs are set directly because updateColor, called below, reads the displayed one.
  _realColor = _displayedColor = Color3B(color.r, color.g, color.b);
  _realOpacity = _displayedOpacity = color.a;
  // Replaces the window size that Layer::init has just set.
  setContentSize(Size(width, height));
  // Virtual: in a subclass this runs its override, so the fields that override reads must be set
  // before this init.
  updateColor();
  return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }

void LayerColor::changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }

void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

void LayerColor::updateColor() {
  Color4B c(_displayedColor, _displayedOpacity);
  for (auto& corner : _cornerColors) corner = c;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (!renderer || _contentSize.width <= 0 || _contentSize.height <= 0) return;
  if (!renderer->checkVisibility(transform, _contentSize)) return;
  GLProgramState* state = getGLProgramState();
  // The fallback state is used for this draw only and is not stored on the node.
  if (!state) {
    state = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (!state) return;
  }
  const float w = _contentSize.width, h = _contentSize.height;
  _quad.bl = {Vec3(0, 0, 0), _cornerColors[0], {0, 1}};
  _quad.br = {Vec3(w, 0, 0), _cornerColors[1], {1, 1}};
  _quad.tl = {Vec3(0, h, 0), _cornerColors[2], {0, 0}};
  _quad.tr = {Vec3(w, h, 0), _cornerColors[3], {1, 0}};
  _quadCommand.init(_globalZOrder, nullptr, state, _blendFunc, &_quad, 1, transform, flags);
  // The queued command lives inside this layer, so the layer must stay alive until the renderer
  // has rendered or dropped it.
  renderer->addCommand(&_quadCommand);
}

}  // namespace engine
