/*
 * Builds scenes of a given size or the window's, with a centred anchor that is ignored for
 * positioning.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene* Scene::create() {
  auto* s = new Scene();
  // On failure nothing else owns the object, so it is deleted here; autorelease comes only after
  // success.
  if (!s->init()) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

Scene* Scene::createWithSize(const Size& size) {
  auto* s = new Scene();
  if (!s->initWithSize(size)) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

bool Scene::init() { return initWithSize(Director::getInstance()->getWinSize()); }

bool Scene::initWithSize(const Size& size) {
  ignoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setContentSize(size);
  return true;
}

}  // namespace engine
