#include "minigames/stalls/popcorn/P010.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/touch/ZKBase.h"
#include "framework/touch/ZKTouchEvent.h"
#include "game/Common.h"
#include "game/Loading.h"
#include "game/PLoader.h"
#include "game/toolkit/YqNodeTouchStandard.h"
#include "minigames/stalls/popcorn/P0102.h"
#include "minigames/stalls/popcorn/PopcornScenes.h"

using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p010_popcorn_01.json";
const char* const kGoodNames[3] = {"oil", "cream", "caramel"};

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P010", message.c_str());
}

PLoader s_loader(kGameNumberP010, P010::createSceneNode, P010::asyncLoadSceneResource);

Vec2 worldOf(const engine::Node* node) {
  return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

engine::FiniteTimeAction* eased(const Vec2& to, float seconds) {
  return engine::EaseInOut::create(engine::MoveTo::create(seconds, to), 2.0f);
}

}  // namespace

engine::Node* P010::createSceneNode(void* data) { return createInitialised<P010>(data); }

void P010::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr); }

bool P010::init() {
  if (!PBase::init()) return false;
  initSceneJson(kLayoutFile);
  if (!sceneJson || !initGameElement()) return false;
  // The pot and the corn come in; the cob is touchable once the corn has arrived.
  potTop->runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.7f), engine::CallFunc::create([] { Common::sound.play("Common:movein02"); }),
       eased(sceneJson->convertToNodeSpace(worldOf(sceneJson->getSubNode("bowlMoveIn"))), 0.5f)}));
  const Vec2 cornTarget = cornLayer->getParent()->convertToNodeSpace(worldOf(sceneJson->getSubNode("cornMoveIn")));
  cornLayer->runAction(engine::Sequence::create(
      {engine::DelayTime::create(1.5f), engine::CallFunc::create([this] {
         Common::sound.play("Common:movein02");
         YqNodeTouchStandard::setTouchEvent(
             ZKBase::convertToZKBase(cob),
             [this](engine::Node*, ZKTouchEvent* e) {
               if (pouring) return false;
               cornElementDrop(cob->getParent()->convertToWorldSpace(e->location));
               return true;
             },
             [this](engine::Node*, ZKTouchEvent* e) {
               cornElementDrop(cob->getParent()->convertToWorldSpace(e->location));
               return false;
             },
             [](engine::Node*, ZKTouchEvent*) {});
       }),
       eased(cornTarget, 0.3f)}));
  return true;
}

bool P010::initGameElement() {
  potTop = sceneJson->getSubSprite<ZKSprite>("potup");
  plate = sceneJson->getSubSprite<ZKSprite>("plate");
  cob = sceneJson->getSubSprite<ZKSprite>("cornsp");
  cornLayer = sceneJson->getSubNode("corn");
  pourArea = sceneJson->getSubNode("goodCrashErea");
  for (const char* name : {"bowlMoveIn", "plateMoveIn", "cornMoveIn", "bowlMoveByPlate", "cornDropPosY", "dianzi",
                           "potdown"}) {
    if (!sceneJson->getSubNode(name)) {
      logLine(std::string(kLayoutFile) + " lacks " + name);
      return false;
    }
  }
  if (!potTop || !plate || !cob || !cornLayer || !pourArea) {
    logLine(std::string(kLayoutFile) + " lacks a pot, plate, corn or pour area");
    return false;
  }
  for (int i = 1; i <= 64; ++i) {
    auto* kernel = sceneJson->getSubSprite<ZKSprite>("nibleta_" + std::to_string(i));
    if (!kernel) {
      logLine(std::string(kLayoutFile) + " lacks nibleta_" + std::to_string(i));
      return false;
    }
    kernels.push_back(kernel);
  }
  kernelState.assign(kernels.size(), Kernel{});
  for (const char* name : kGoodNames) {
    auto* good = sceneJson->getSubSprite<ZKSprite>(name);
    if (!good) {
      logLine(std::string(kLayoutFile) + " lacks " + name);
      return false;
    }
    goods.push_back(good);
    goodState.push_back(Good{good->getPosition()});
  }
  // The pot bottom follows the top.
  engine::Node* potDown = sceneJson->getSubNode("potdown");
  potDown->schedule([this, potDown](float) { potDown->setPosition(potTop->getPosition() + Vec2(0, -11)); }, "follow");
  return true;
}

void P010::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  Common::sound.play("P010:poppy_intro01");
}

// --- Rubbing -----------------------------------------------------------------------------------

int P010::cornElementDrop(const Vec2& world) {
  int fell = 0;
  const float dropY = sceneJson->getSubNode("cornDropPosY")->getPosition().y;
  for (size_t i = 0; i < kernels.size(); ++i) {
    if (kernelState[i].touched) continue;
    ZKSprite* kernel = kernels[i];
    const Vec2 local = kernel->convertToNodeSpace(world);
    if (!crash.isPixelAlphaZero(kernel, static_cast<int>(local.x), static_cast<int>(local.y))) continue;
    ++fell;
    Common::sound.play("P010:sfx_02");
    kernelState[i].touched = true;
    kernel->setLocalZOrder(1000);
    if (allCornElementTouch()) Common::sound.play("Poppy:tone");
    // cornDropPosY sits in the layout; the kernel falls to its height in the corn layer.
    const float y = kernel->getParent()->convertToNodeSpace(sceneJson->convertToWorldSpace(Vec2(0, dropY))).y;
    kernel->runAction(engine::Sequence::create(
        {eased(Vec2(kernel->getPosition().x, y), 0.7f), engine::CallFunc::create([this, i] {
           kernelState[i].landed = true;
           kernels[i]->setVisible(false);
           ++landed;
           if (!allCornElementTouch()) Common::sound.play("P010:sfx_03");
           if (allCornElementDrop()) objectMoveOutCorn();
         })}));
  }
  return fell;
}

bool P010::allCornElementTouch() const {
  for (const Kernel& k : kernelState)
    if (!k.touched) return false;
  return true;
}

bool P010::allCornElementDrop() const {
  for (const Kernel& k : kernelState)
    if (!k.landed) return false;
  return true;
}

void P010::objectMoveOutCorn() {
  Common::sound.play("Common:movein02");
  cornLayer->runAction(eased(cornLayer->getPosition() + Vec2(1400, 0), 0.5f));
  potTop->runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.7f),
       eased(sceneJson->convertToNodeSpace(worldOf(sceneJson->getSubNode("bowlMoveByPlate"))), 0.5f)}));
  const Vec2 plateTarget = plate->getParent()->convertToNodeSpace(worldOf(sceneJson->getSubNode("plateMoveIn")));
  plate->runAction(engine::Sequence::create(
      {engine::DelayTime::create(1.2f), eased(plateTarget, 0.4f), engine::CallFunc::create([this] {
         for (ZKSprite* good : goods) good->stopAllActions();
         goodState.clear();
         for (ZKSprite* good : goods) goodState.push_back(Good{good->getPosition()});
         initTouchGoods();
       })}));
}

// --- Flavourings ---------------------------------------------------------------------------------

void P010::initTouchGoods() {
  for (size_t i = 0; i < goods.size(); ++i) {
    YqNodeTouchStandard::setTouchEvent(
        ZKBase::convertToZKBase(goods[i]),
        [this, i](engine::Node*, ZKTouchEvent*) {
          if (pouring || goodState[i].pouring) return false;
          goods[i]->runAction(engine::ScaleTo::create(0.05f, 1.2f));
          return true;
        },
        [this, i](engine::Node*, ZKTouchEvent* e) {
          if (goodState[i].pouring) return false;
          goods[i]->setPosition(e->location);
          rotationGood(static_cast<int>(i));
          return false;
        },
        [this, i](engine::Node*, ZKTouchEvent*) {
          if (goodState[i].pouring) return;
          goods[i]->runAction(engine::ScaleTo::create(0.05f, 1.0f));
          goods[i]->runAction(eased(goodState[i].home, 0.3f));
        });
  }
}

bool P010::rotationGood(int index) {
  ZKSprite* good = goods[static_cast<size_t>(index)];
  Good& state = goodState[static_cast<size_t>(index)];
  if (state.pouring) return false;
  const engine::Rect area(worldOf(pourArea), pourArea->getContentSize());
  const engine::Size size = good->getContentSize();
  const Vec2 corner = good->convertToWorldSpace(Vec2());
  if (!area.intersectsRect(engine::Rect(corner, size))) return false;
  state.pouring = true;
  pouring = true;
  ZKBase::convertToZKBase(good)->setEnabled(false, true);
  const Vec2 at = good->getParent()->convertToNodeSpace(worldOf(pourArea) + Vec2(pourArea->getContentSize().width / 2 + 100,
                                                                                 pourArea->getContentSize().height / 2));
  good->stopAllActions();
  good->runAction(engine::Sequence::create(
      {eased(at, 0.5f), engine::ScaleTo::create(0.2f, 1.0f), engine::CallFunc::create([this, index] {
         // The pour: a tilt, the pouring sound, then the flavouring is gone.
         ZKSprite* g = goods[static_cast<size_t>(index)];
         if (index != 1) Common::sound.play("P010:sfx_17");
         Common::sound.play("P010:sfx_04");
         g->runAction(engine::Sequence::create({engine::RotateTo::create(0.3f, -100.0f), engine::FadeOut::create(0.5f)}));
         pouring = false;
         goodState[static_cast<size_t>(index)].done = true;
         if (getDoneCount() == 3) gameWillOver();
       })}));
  return true;
}

int P010::getDoneCount() const {
  int n = 0;
  for (const Good& g : goodState) n += g.done ? 1 : 0;
  return n;
}

// --- End -------------------------------------------------------------------------------------------

void P010::gameWillOver() {
  if (finishing) return;
  finishing = true;
  runAction(engine::Sequence::create({engine::DelayTime::create(2.0f), engine::CallFunc::create([] {
                                        Common::sound.stop("P010:sfx_04");
                                        Common::sound.play("Poppy:tone");
                                      }),
                                      engine::DelayTime::create(1.0f),
                                      engine::CallFunc::create([this] { gotoNextGame(); })}));
}

void P010::gotoNextGame() {
  auto* next = new P0102();
  next->autorelease();
  if (!next->init()) {
    logLine("the machine could not be built");
    popcornReplaceWithFade(nullptr, 0);
    return;
  }
  popcornReplaceWithFade(next, 0.8f);
}
