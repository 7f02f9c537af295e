/*
 * Builds the hub scene: the main layout through PBase, then the heart HUD over it.
 * asyncLoadSceneResource requests ahead of time the same layout file that init needs, so both use
 * one constant. A failed init makes createSceneNode return null, which Loading answers with its
 * fallback.
 */
#include "game/P031.h"

#include "engine/base/Log.h"
#include "framework/ZKLayerJson.h"
#include "framework/ZKLayerJsonPreload.h"
#include "game/HallModel.h"

namespace {
const char* const kLayoutFile = "game/json/p031_main.json";
const char* const kHudFile = "game/json/hud_heart.json";
}  // namespace

engine::Node* P031::createSceneNode(void* data) {
  auto* scene = new P031();
  // Set before init, so the data is there while the scene is being built. After a failed init the
  // autorelease pool frees the object.
  scene->sceneData = data;
  scene->autorelease();
  return scene->init() ? scene : nullptr;
}

void P031::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr); }

P031::~P031() = default;

bool P031::init() {
  if (!PBase::init()) return false;
  initSceneJson(kLayoutFile);
  // PBase::initSceneJson returns nothing; a null sceneJson is the sign of failure.
  if (!sceneJson) {
    engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P031", "the hub layout could not be loaded");
    return false;
  }
  initHudLayer();
  return true;
}

void P031::initSceneJson(const std::string& file) { PBase::initSceneJson(file); }

void P031::initHudLayer() {
  hudLayout = ZKLayerJson::create(kHudFile);
  // The HUD is optional. As a child of topLayer it moves with the ad banner and is hidden for
  // photos.
  if (hudLayout && topLayer) topLayer->addChild(hudLayout, 999);
}

void P031::update(float dt) { PBase::update(dt); }
void P031::onEnterTransitionDidFinish() { PBase::onEnterTransitionDidFinish(); }
void P031::setLayerPosition(float, bool) {}
void P031::changeFrontBackLayer(bool, bool, std::function<void()> done) {
  if (done) done();
}
void P031::saveScreenPosition() {}
void P031::loadSavedScreenPosition() {}
void P031::showAchieveDialog() {}
void P031::playPoppyVoiceRandom() {}
void P031::stopPoppyVoiceRandom() {}
void P031::onPoppyClick(engine::Node*, ZKTouchEvent*) {}
void P031::onRubbishClick(engine::Node*, ZKTouchEvent*) {}
void P031::onRideClick(engine::Node*, ZKTouchEvent*) {}
bool P031::onScreenTouchAble(engine::Node*, ZKTouchEvent*) { return true; }
bool P031::onScreenWillMoveTo(engine::Node*, ZKTouchEvent*) { return false; }
void P031::onScreenTouchEnd(engine::Node*, ZKTouchEvent*) {}
void P031::onVerticalClick(engine::Node*, ZKTouchEvent*) {}
