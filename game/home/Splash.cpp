/*
 * Waits out a minimum display time while the home scene is built, then swaps that scene in. The
 * clock starts in init, entering defers the build by a frame, and the build either ends on an
 * error screen or parks its result in _homeScene. handOver then takes the scene out of that field,
 * makes it the running one and notifies the host.
 */
#include "game/home/Splash.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/utils/ZKUtils.h"
#include "game/ErrorScene.h"
#include "game/PBase.h"
#include "game/home/P041.h"
#include "host/HostAction.h"

engine::Scene* Splash::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (Splash* layer = Splash::create()) scene->addChild(layer);
  return scene;
}

Splash* Splash::create() {
  auto* splash = new Splash();
  if (!splash->init()) {
    delete splash;
    return nullptr;
  }
  splash->autorelease();
  return splash;
}

bool Splash::init() {
  if (!engine::Layer::init()) return false;
  _startTime = ZKUtils::millisecond();
  return true;
}

void Splash::onEnterTransitionDidFinish() {
  engine::Layer::onEnterTransitionDidFinish();
  scheduleOnce([this](float) { buildHomeScene(); }, 0.0f, "buildHomeScene");
}

void Splash::buildHomeScene() {
  engine::Node* home = P041::createSceneNode(nullptr);
  if (!home) {
    // The game cannot go on: say so on screen rather than stay black. The host is not told
    // that start-up finished.
    engine::log(engine::LogPriority::Error, "ZKUtils", "%s: %s", "Splash", "the home scene could not be built");
    const std::string& file = PBase::lastFailedLayout();
    if (engine::Scene* error = ErrorScene::createScene(
            "The game cannot start: " + (file.empty() ? std::string("the home screen") : file) + " could not be loaded."))
      engine::Director::getInstance()->replaceScene(error);
    return;
  }
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(home);
  _homeScene = scene;

  // The time is counted from init, so building is included: a build ending 1200 ms after the stamp
  // leaves 1800 ms, scheduled as 1.8 s, while one ending after 3400 ms gives -400 and hands over
  // at once.
  const int64_t remaining = kMinimumMillis - (ZKUtils::millisecond() - _startTime);
  if (remaining > 0) scheduleOnce([this](float) { handOver(); }, static_cast<float>(remaining) / 1000.0f, "handOver");
  else handOver();
}

void Splash::handOver() {
  // The Director takes its own reference; this one goes after the call.
  engine::RefPtr<engine::Scene> home = std::move(_homeScene);
  // With no parked scene nothing is replaced, and the host gets no finished signal.
  if (!home) return;
  engine::Director::getInstance()->replaceScene(home.get());
  ZKUtils::callaction_void(HostAction::SplashFinished, "");
}
