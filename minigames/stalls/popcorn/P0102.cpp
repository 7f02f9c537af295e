#include "minigames/stalls/popcorn/P0102.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/touch/ZKBase.h"
#include "game/Common.h"
#include "game/PLoader.h"
#include "game/toolkit/YqNodeTouchStandard.h"
#include "minigames/stalls/popcorn/P0104.h"
#include "minigames/stalls/popcorn/PopcornHandOver.h"
#include "minigames/stalls/popcorn/PopcornScenes.h"

using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p010_popcorn_02.json";
const char* const kPowerOff = "game/p010_popcorn/02/machine/power01.png";
const char* const kPowerOn = "game/p010_popcorn/02/machine/power02.png";
constexpr int kBlinkTag = 4101;

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P0102", message.c_str());
}

PLoader s_loader(kGameNumberP0102, P0102::createSceneNode, P0102::asyncLoadSceneResource);

Vec2 worldOf(const engine::Node* node) {
  return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace

engine::Node* P0102::createSceneNode(void* data) { return createInitialised<P0102>(data); }

void P0102::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr); }

bool P0102::init() {
  if (!PBase::init()) return false;
  initSceneJson(kLayoutFile);
  if (!sceneJson) return false;
  pot = sceneJson->getSubNode("pot");
  needle = sceneJson->getSubSprite<ZKSprite>("pointer");
  power = sceneJson->getSubSprite<ZKSprite>("power");
  cover = sceneJson->getSubNode("cover");
  machine = sceneJson->getSubNode("machine");
  engine::Node* potIn = sceneJson->getSubNode("bowlMoveInpos");
  engine::Node* coverIn = sceneJson->getSubNode("potCoverPos");
  if (!pot || !needle || !power || !cover || !machine || !potIn || !coverIn) {
    logLine(std::string(kLayoutFile) + " lacks a node of the machine");
    return false;
  }
  needleSaved = needle->getRotation();
  const Vec2 potTarget = pot->getParent()->convertToNodeSpace(worldOf(potIn));
  const Vec2 coverTarget = cover->getParent()->convertToNodeSpace(worldOf(coverIn));
  pot->runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.7f), engine::CallFunc::create([this] {
         Common::sound.play("Common:movein02");
         scheduleUpdate();
       }),
       engine::EaseInOut::create(engine::MoveTo::create(0.5f, potTarget), 2.0f), engine::CallFunc::create([this, coverTarget] {
         cover->runAction(engine::Sequence::create(
             {engine::DelayTime::create(0.7f), engine::CallFunc::create([] { Common::sound.play("Common:movein02"); }),
              engine::EaseInOut::create(engine::MoveTo::create(0.5f, coverTarget), 2.0f), engine::CallFunc::create([this] {
                Common::sound.play("P010:sfx_06");
                closeDoor();
              })}));
       })}));
  return true;
}

void P0102::closeDoor() {
  // The switch gets its callbacks only once the door has shut.
  runAction(engine::Sequence::create({engine::DelayTime::create(kDoorCloseSeconds), engine::CallFunc::create([this] {
                                        Common::sound.play("P010:sfx_05");
                                        switchTouchable = true;
                                        YqNodeTouchStandard::setTouchEvent(
                                            ZKBase::convertToZKBase(power),
                                            [this](engine::Node*, ZKTouchEvent*) { return onSwitchTouchAbe(); },
                                            [](engine::Node*, ZKTouchEvent*) { return false; },
                                            [](engine::Node*, ZKTouchEvent*) {});
                                        blink();
                                      })}));
}

void P0102::blink() {
  std::vector<engine::FiniteTimeAction*> list;
  for (int i = 0; i < 6; ++i) {
    list.push_back(engine::DelayTime::create(0.2f));
    list.push_back(engine::CallFunc::create([this] { power->loadSpriteTexture(kPowerOn, false, true); }));
    list.push_back(engine::DelayTime::create(0.2f));
    list.push_back(engine::CallFunc::create([this] { power->loadSpriteTexture(kPowerOff, false, true); }));
  }
  list.push_back(engine::DelayTime::create(3.0f));
  engine::Action* forever = engine::RepeatForever::create(engine::Sequence::create(list));
  forever->setTag(kBlinkTag);
  power->runAction(forever);
}

bool P0102::onSwitchTouchAbe() {
  if (switchPressed) return false;
  switchPressed = true;
  Common::sound.play("P010:sfx_07");
  runAction(engine::Sequence::create({engine::DelayTime::create(0.5f), engine::CallFunc::create([this] { switchedOn = true; })}));
  ZKBase::convertToZKBase(power)->setEnabled(false, true);
  power->stopActionByTag(kBlinkTag);
  power->loadSpriteTexture(kPowerOn, false, true);
  return false;
}

float P0102::getNeedleTurn() const { return needle->getRotation() - needleSaved; }

void P0102::update(float) { temperatureUpdate(); }

void P0102::temperatureUpdate() {
  if (!switchedOn) return;
  const float d = getNeedleTurn();
  if (d > 15 && !shaking) {
    shaking = true;
    Common::sound.play("P010:sfx_08");
    machine->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveBy::create(0.08f, Vec2(-5, 0)), engine::MoveBy::create(0.08f, Vec2(5, 0))})));
  }
  if (d > 200) {
    gameWillOver();
    return;
  }
  needle->setRotation(needle->getRotation() + 1.0f);
}

void P0102::gameWillOver() {
  if (finishing) return;
  finishing = true;
  ++zoomCount;
  const Vec2 p = sceneJson->convertToNodeSpace(worldOf(pot));
  const float w = winSize.width, h = winSize.height;
  sceneJson->setAnchorPoint(Vec2(p.x / w, p.y / h));
  sceneJson->setPosition(sceneJson->getPosition() + Vec2((p.x / w - 0.5f) * w, (p.y / h - 0.5f) * h));
  sceneJson->runAction(engine::EaseSineInOut::create(engine::ScaleTo::create(2.0f, 2.0f)));
  machine->runAction(engine::FadeTo::create(2.0f, 125));
  runAction(engine::Sequence::create({engine::DelayTime::create(2.0f), engine::CallFunc::create([this] {
                                        Common::sound.stop("P010:sfx_08");
                                        gotoNextGame();
                                      })}));
}

void P0102::gotoNextGame() {
  auto* next = new P0104();
  next->autorelease();
  if (!next->init()) {
    logLine("the swiping scene could not be built");
    popcornReplaceWithFade(nullptr, 0);
    return;
  }
  popcornReplaceWithFade(next, 0.4f);
}
