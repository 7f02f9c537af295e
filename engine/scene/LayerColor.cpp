#include "engine/scene/LayerColor.h"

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
  _realColor = _displayedColor = Color3B(color.r, color.g, color.b);
  _realOpacity = _displayedOpacity = color.a;
  setContentSize(Size(width, height));
  updateColor();
  return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }

void LayerColor::changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }

void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

void LayerColor::draw(Renderer*, const Mat4&, uint32_t) {}

}  // namespace engine
