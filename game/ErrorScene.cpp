/*
 * Logs a message and builds a scene whose single layer shows it centred over a dark, window-sized
 * background. The static function creates the layer, runs its init with the text and hands it to a
 * new scene.
 */
#include "game/ErrorScene.h"

#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

engine::Scene* ErrorScene::createScene(const std::string& message) {
  engine::log(engine::LogPriority::Error, "ZKUtils", "%s: %s", "ErrorScene", message.c_str());
  auto* layer = new ErrorScene();
  if (!layer->initWithMessage(message)) {
    // The layer has not been given to the autorelease pool yet, so it must be deleted here; after
    // autorelease a delete would free it twice.
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(layer);
  return scene;
}

bool ErrorScene::initWithMessage(const std::string& message) {
  if (!engine::Layer::init()) return false;
  _message = message;
  engine::Director* director = engine::Director::getInstance();
  const engine::Size visible = director->getVisibleSize();
  const engine::Vec2 origin = director->getVisibleOrigin();
  addChild(engine::LayerColor::create(engine::Color4B(40, 40, 48, 255), director->getWinSize().width,
                                      director->getWinSize().height));
  // A label that cannot be made is not a failure: the background still appears and the message is
  // already logged.
  if (engine::Label* label = engine::Label::createWithSystemFont(message, "Arial", 28, engine::Size(visible.width * 0.8f, 0),
                                                                       engine::TextHAlignment::CENTER)) {
    // The visible area need not start at the window's corner, so its origin is added to the half
    // sizes.
    label->setPosition(engine::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    addChild(label, 1);
  }
  return true;
}
