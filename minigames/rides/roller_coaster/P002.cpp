/*
 * Lets the player pick a car for the roller coaster and then starts the ride. Building the scene
 * puts five different riders behind five trucks and parks the icon board above its place; once the
 * scene transition ends, the board slides in and icon presses begin to count. A pick repaints the
 * train and drives it in, first backing out a train that is already there. The next button sends
 * the train off and hands the car and the riders to the ride through the game manager's scene
 * parameters. One flag, iconsEnabled, keeps picks out while the board or the train is moving in.
 */
#include "minigames/rides/roller_coaster/P002.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/Loading.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"

using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p002_roller_01.json";
const char* const kSeatFile = "game/json/p002_roller_02.json";
// The index is the model number. Each name also selects the seat node and the skeleton folder, so
// order and spelling must match the layouts and assets.
const char* const kModels[7] = {"boy", "dragon", "alien", "primitive", "vampire", "wolf", "zombie"};
constexpr int kWheelTurnTag = 3201;

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P002", message.c_str());
}

// A file-level object, so its constructor runs without a call from this code; it receives the
// scene number and both static functions.
PLoader s_loader(kGameNumberP002, P002::createSceneNode, P002::asyncLoadSceneResource);

engine::ActionInterval* easeInOut(engine::ActionInterval* action) {
  return engine::EaseQuadraticActionInOut::create(action);
}

}  // namespace

engine::Node* P002::createSceneNode(void* data) { return createInitialised<P002>(data); }

void P002::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr); }

bool P002::init() {
  if (!PBase::init()) return false;
  int served = GameManager::getInstance()->currentPlayInfo.modelNo;
  // A number outside the seven models counts as no visitor.
  if (served < 0 || served > 6) served = ZKUtils::randomInt(7);
  // Six models remain after the served one is left out. With served 2 the list is 0, 1, 3, 4, 5,
  // 6; the first four after the shuffle fill the other trucks, so no model rides twice.
  std::vector<int> others;
  for (int m = 0; m < 7; ++m)
    if (m != served) others.push_back(m);
  std::shuffle(others.begin(), others.end(), ZKUtils::randomEngine());
  // The served visitor comes first and therefore sits in the first truck.
  modelNoList = {served, others[0], others[1], others[2], others[3]};

  initSceneJson(kLayoutFile);
  if (!sceneJson) {
    logLine("the layout could not be loaded");
    return false;
  }
  initNextButton();
  if (!initCars() || !initIcons()) return false;
  scheduleUpdate();
  return true;
}

// Builds anchors and riders as parallel lists: entry i of each belongs to the same truck, which
// update relies on. A missing part ends the build with false, and init then fails too.
bool P002::initCars() {
  ZKLayerJson* seats = ZKLayerJson::create(kSeatFile);
  engine::Node* truckBig = seats ? seats->getSubNode("truckBig") : nullptr;
  truckLayer = sceneJson->getSubLayer("truck");
  if (!truckBig || !truckLayer) {
    logLine(truckBig ? "the layout has no layer truck" : "the seat layout has no node truckBig");
    return false;
  }
  for (int i = 1; i <= 5; ++i) {
    auto* truck = sceneJson->getSubSprite<ZKSprite>(ZKUtils::stringAddInt("truck", i, 1));
    engine::Node* w1 = truck ? truck->getChildByName("wheel1") : nullptr;
    engine::Node* w2 = truck ? truck->getChildByName("wheel2") : nullptr;
    if (!w1 || !w2) {
      logLine("the layout lacks truck or wheels " + std::to_string(i));
      return false;
    }
    wheels.push_back(w1);
    wheels.push_back(w2);
    const int model = modelNoList[static_cast<size_t>(i - 1)];
    const std::string name = kModels[model];
    engine::Node* seat = truckBig->getChildByName(name);
    if (!seat) {
      logLine("the seat layout has no seat for " + name);
      return false;
    }
    // The anchor is an empty node inside the truck that marks the seat. The rider is not the
    // truck's child, so it needs this point to follow.
    engine::Node* anchor = engine::Node::create();
    PoppyUtils::copyBaseProperty(seat, anchor);
    truck->addChild(anchor);
    ZKSkeletonAnimation* rider = ZKSkeletonAnimation::createWithFile("game/skeleton/npc/" + name + "/" + name + "sidesit");
    if (!rider) {
      logLine("the rider skeleton of " + name + " could not be loaded");
      return false;
    }
    rider->setSkin("Empty");
    rider->playAnimation("aniCart", true, 0);
    // The tag carries the model number; gotoRide reads it back to build the list for the ride.
    rider->setTag(model);
    PoppyUtils::copyBaseProperty(seat, rider);
    rider->setCompleteListener([this, rider](int, int) { onModelSkComplete(rider); });
    // As a sibling one step lower in z-order, the rider is drawn behind its truck, which a child
    // with a default order would not be.
    truck->getParent()->addChild(rider, truck->getLocalZOrder() - 1);
    anchors.push_back(anchor);
    riders.push_back(rider);
  }
  // Seats the riders at once, before the first scheduled update.
  update(0);
  return true;
}

bool P002::initIcons() {
  iconLayer = sceneJson->getSubLayer("icon");
  if (!iconLayer) {
    logLine("the layout has no layer icon");
    return false;
  }
  iconLayer->setPosition(iconLayer->getSavedPosition() + Vec2(0, 300));
  iconLayer->setVisible(false);
  for (int i = 1; i <= 6; ++i) {
    auto* icon = sceneJson->getSubSprite<ZKSprite>(ZKUtils::stringAddInt("icon", i, 1));
    if (!icon) {
      logLine("the layout has no icon " + std::to_string(i));
      return false;
    }
    icon->setMoveAble(true);
    // The press is all an icon does: the touch is refused, so no drag follows.
    icon->setOnTouchAble([this](engine::Node* node, ZKTouchEvent*) {
      onIconClick(node);
      return false;
    });
    // The tag, 1 to 6, becomes the car number in onIconClick.
    icon->setTag(i);
  }
  return true;
}

// Carries each anchor's place through world space into the rider's parent space, so riders follow
// their trucks while the layer moves. The time step is not needed.
void P002::update(float) {
  for (size_t i = 0; i < riders.size(); ++i) {
    engine::Node* anchor = anchors[i];
    ZKSkeletonAnimation* rider = riders[i];
    const Vec2 at = rider->getParent()->convertToNodeSpace(anchor->getParent()->convertToWorldSpace(anchor->getPosition()));
    if (at != rider->getPosition()) rider->setPosition(at);
    const float rotation = rider->getRotationFromNode(anchor);
    if (rotation != rider->getRotation()) rider->setRotation(rotation);
  }
}

void P002::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  showBoard();
}

void P002::showBoard() {
  iconLayer->setVisible(true);
  Common::sound.play("Common:sfx_03");
  InteractiveAnimation::moveWithEndFunc(iconLayer, kTQAniTypeMoveEasedSlow, iconLayer->getSavedPosition(), [this] {
    Common::sound.play("P002:poppy_intro01");
    // Icons react only from here, after the board has arrived.
    iconsEnabled = true;
  });
}

void P002::hideBoard() {
  Common::sound.play("Common:sfx_03");
  InteractiveAnimation::moveWithEndFunc(iconLayer, kTQAniTypeMoveEasedSlow, iconLayer->getSavedPosition() + Vec2(0, 300),
                                        nullptr);
}

void P002::onIconClick(engine::Node* node) {
  if (!iconsEnabled) return;
  auto* icon = dynamic_cast<ZKSprite*>(node);
  if (!icon) return;
  icon->stopAllActions();
  // The bounce is measured from the saved scale, so a press that interrupts an earlier bounce does
  // not shrink the icon further.
  icon->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.1f, icon->getSavedScaleX() * 0.95f, icon->getSavedScaleY() * 0.95f),
       engine::ScaleTo::create(0.1f, icon->getSavedScaleX(), icon->getSavedScaleY())}));
  const int n = icon->getTag();
  // Pressing the chosen icon again only bounces it; the train stays put.
  if (n == carNo) return;
  // Above zero means a car was picked before; its icon goes back to the plain picture before the
  // new one gets the "l" picture.
  if (carNo > 0)
    if (auto* previous = sceneJson->getSubSprite<ZKSprite>(ZKUtils::stringAddInt("icon", carNo, 1)))
      previous->loadSpriteTexture(ZKUtils::stringAddInt("game/p002_roller/01/icon/icon", carNo, 1) + ".png", false, true);
  carNo = n;
  icon->loadSpriteTexture(ZKUtils::stringAddInt("game/p002_roller/01/icon/icon", n, 1) + "l.png", false, true);
  Common::sound.play("Common:button");
  // Stays off until carMoveIn finishes, so carNo cannot change while the train is under way.
  iconsEnabled = false;
  hideNextButton();
  // At its saved position the train is still parked and can be repainted directly. Anywhere else
  // it has already driven in and must back out first.
  if (truckLayer->getPosition() == truckLayer->getSavedPosition()) {
    changeCar();
    carMoveIn();
  } else {
    carMoveBack();
  }
}

// The first truck takes the "A" picture of the chosen car and trucks 2 to 5 share the "B" picture.
void P002::changeCar() {
  for (int i = 1; i <= 5; ++i)
    if (auto* truck = sceneJson->getSubSprite<ZKSprite>(ZKUtils::stringAddInt("truck", i, 1)))
      truck->loadSpriteTexture(
          ZKUtils::stringAddInt("game/p002_roller/01/truck/truck", carNo, 1) + (i == 1 ? "A.png" : "B.png"), false, true);
}

void P002::stopWheels() {
  for (engine::Node* wheel : wheels) wheel->stopAllActions();
}

void P002::carMoveIn() {
  Common::sound.play("P002:sfx_01");
  truckLayer->stopAllActions();
  truckLayer->runAction(engine::Sequence::create(
      {easeInOut(engine::MoveTo::create(1.5f, truckLayer->getSavedPosition() + Vec2(1120, 0))),
       engine::CallFunc::create([this] {
         stopWheels();
         for (ZKSkeletonAnimation* rider : riders) rider->playAnimation("aniBreak", false, 0);
       }),
       engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
         iconsEnabled = true;
         showNextButton();
       })}));
  for (engine::Node* wheel : wheels) {
    wheel->stopAllActions();
    // Ten full turns with the same duration and easing as the layer's move, so the wheels slow
    // down together with the train.
    wheel->runAction(easeInOut(engine::RotateBy::create(1.5f, 3600)));
  }
}

void P002::carMoveBack() {
  Common::sound.play("P002:sfx_01");
  for (ZKSkeletonAnimation* rider : riders) rider->playAnimation("aniBreak", false, 0);
  truckLayer->stopAllActions();
  truckLayer->runAction(engine::Sequence::create(
      {easeInOut(engine::MoveTo::create(1.5f, truckLayer->getSavedPosition())), engine::CallFunc::create([this] {
         changeCar();
         carMoveIn();
       })}));
  for (engine::Node* wheel : wheels) {
    wheel->stopAllActions();
    // Turns backwards without end; carMoveIn stops it before starting the forward turn.
    wheel->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.15f, -360)));
  }
}

void P002::onNextButtonClick(engine::Node*, ZKTouchEvent*) {
  if (!ZKUtils::canClick("next", 500)) return;
  Common::sound.play("Common:button");
  // Blocks a late pick, which would change carNo before gotoRide reads it.
  iconsEnabled = false;
  hideBoard();
  carMoveOut();
}

void P002::carMoveOut() {
  Common::sound.play("P002:sfx_01");
  truckLayer->stopAllActions();
  truckLayer->runAction(engine::Sequence::create(
      {easeInOut(engine::MoveTo::create(2.0f, truckLayer->getSavedPosition() + Vec2(2000, 0))),
       engine::CallFunc::create([this] {
         iconsEnabled = true;
         stopWheels();
       })}));
  for (engine::Node* wheel : wheels) {
    wheel->stopAllActions();
    auto* turn = engine::RepeatForever::create(engine::RotateBy::create(0.2f, 360));
    turn->setTag(kWheelTurnTag);
    wheel->runAction(turn);
  }
  // Runs on the scene itself, apart from the layer's actions, and changes scene 0.7 s into the 2 s
  // drive, while the train is still leaving.
  runAction(engine::Sequence::create({engine::DelayTime::create(0.7f), engine::CallFunc::create([this] { gotoRide(); })}));
}

void P002::gotoRide() {
  engine::ValueVector models;
  for (ZKSkeletonAnimation* rider : riders) models.push_back(engine::Value(rider->getTag()));
  auto& params = GameManager::getInstance()->sceneParams;
  // Cleared first, so the ride finds only the two entries set here.
  params.clear();
  params["carNo"] = engine::Value(carNo);
  params["modelNoList"] = engine::Value(models);
  // The car number rides along as the opaque scene data; the ride reads sceneParams.
  Loading::gotoScene(kGameNumberP00201, reinterpret_cast<void*>(static_cast<intptr_t>(carNo)));
}

// Returns a rider to the looping "aniCart" after a one-off animation such as the "aniBreak" played
// when the train stops. Other animations, including "aniCart" itself, are left alone.
void P002::onModelSkComplete(ZKSkeletonAnimation* rider) {
  const std::string name = rider->getAnimationName(0);
  if (name == "aniSpeedup" || name == "aniBreak" || name == "aniAfraid" || name == "aniExcite")
    rider->playAnimation("aniCart", true, 0);
}
