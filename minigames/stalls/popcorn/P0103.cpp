#include "minigames/stalls/popcorn/P0103.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/touch/ZKBase.h"
#include "framework/touch/ZKTouchEvent.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/PLoader.h"
#include "game/toolkit/PoppyUnits.h"
#include "game/toolkit/YqNodeTouchStandard.h"
#include "game/toolkit/physics/BodyUserData.h"
#include "minigames/stalls/popcorn/Box2dP0103.h"
#include "minigames/stalls/popcorn/PopcornHandOver.h"

using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p010_popcorn_02.json";
constexpr float kPtm = Box2dBase::kPtmRatio;

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P0103", message.c_str());
}

PLoader s_loader(kGameNumberP0103, P0103::createSceneNode, P0103::asyncLoadSceneResource);

Vec2 worldOf(const engine::Node* node) {
  return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace

engine::Node* P0103::createSceneNode(void* data) { return createInitialised<P0103>(data); }

void P0103::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr); }

P0103::~P0103() {
  for (ZKSprite* p : pieces) p->release();
  if (world) world->release();
}

bool P0103::init() {
  if (!PBase::init()) return false;
  if (auto* record = static_cast<PopcornHandOver*>(sceneData)) {
    popped = record->popped;
    fiveChainWaves = record->fiveChainWaves;
  }
  initSceneJson(kLayoutFile);
  if (!sceneJson) return false;
  needle = sceneJson->getSubSprite<ZKSprite>("pointer");
  hand = sceneJson->getSubNode("hand");
  cup = sceneJson->getSubNode("cup2");
  engine::Node* shelf = sceneJson->getSubNode("machineup");
  engine::Node* start = sceneJson->getSubNode("cornElementCreatePos");
  if (!needle || !hand || !cup || !shelf || !start || !sceneJson->getSubNode("handMoveInpos")) {
    logLine(std::string(kLayoutFile) + " lacks a node of the picking");
    return false;
  }
  needleSaved = needle->getRotation();
  needle->setRotation(needleSaved + 180);
  world = new Box2dP0103();
  world->initWordByJson(sceneJson, false, "");
  world->getB2dWorld()->SetGravity(b2Vec2(0, -30));
  world->setContactListner();
  // Bodies shift by the wide-screen offset; the finger's target does not (kept as designed).
  const float offsetX = visibleSize.width > 1363 ? (visibleSize.width - 1363) * 0.5f : 0.0f;
  ground = world->createRectShapde(Vec2(-200, -200), 2, 2, 1);
  const Vec2 shelfAt = sceneJson->convertToNodeSpace(worldOf(shelf));
  world->createRectShapde(shelfAt + Vec2(offsetX, 0), 300, 10, 0);
  world->createRectShapde(Vec2(725.04f + offsetX, 120), 290, 20, 0);
  const Vec2 cupAt = sceneJson->convertToNodeSpace(worldOf(cup));
  world->createRectShapde(cupAt + Vec2(offsetX, -110), 90, 10, 7);
  const Vec2 p0 = shelf->getParent()->convertToNodeSpace(worldOf(start));
  for (int i = 0; i < 30; ++i) {
    ZKSprite* piece = ZKSprite::create("game/p010_popcorn/03/popcorn0" + std::to_string(ZKUtils::randomInt(3) + 1) + ".png");
    const Vec2 at = i <= 9 ? p0 + Vec2(45.0f * (i + 1), 10) : i <= 19 ? p0 + Vec2(45.0f * i - 405, 20) : p0 + Vec2(45.0f * i - 855, 30);
    piece->setPosition(at);
    shelf->getParent()->addChild(piece, shelf->getLocalZOrder() - 1);
    piece->retain();
    pieces.push_back(piece);
    pieceState.push_back(Piece{});
    world->createPieceBody(piece, 1, offsetX);
  }
  scheduleUpdate();
  return true;
}

void P0103::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  cooling = true;
  Common::sound.play("P010:sfx_08");
}

b2Body* P0103::bodyOf(ZKSprite* piece) const {
  for (b2Body* body = world->getB2dWorld()->GetBodyList(); body; body = body->GetNext())
    if (BodyUserData::nodeOf(body) == piece) return body;
  return nullptr;
}

void P0103::update(float dt) {
  world->step(dt);
  if (cooling) {
    if (needle->getRotation() - needleSaved <= 0) {
      needle->setRotation(needleSaved);
      cooling = false;
      Common::sound.stop("P010:sfx_08");
      const Vec2 target = hand->getParent()->convertToNodeSpace(worldOf(sceneJson->getSubNode("handMoveInpos")));
      hand->runAction(engine::Sequence::create(
          {engine::EaseInOut::create(engine::MoveTo::create(0.5f, target), 2.0f), engine::CallFunc::create([this] {
             Common::sound.play("P010:sfx_05");
             Common::sound.play("Common:movein02");
             touchable = true;
             YqNodeTouchStandard::setTouchEvent(
                 sceneJson,
                 [this](engine::Node*, ZKTouchEvent* e) {
                   return onSceneTouchAbe(sceneJson->getParent()->convertToWorldSpace(e->location));
                 },
                 [this](engine::Node*, ZKTouchEvent* e) {
                   onSceneWillMoveTo(sceneJson->getParent()->convertToWorldSpace(e->location));
                   return false;
                 },
                 [this](engine::Node*, ZKTouchEvent*) { onSceneTouchEnded(); });
           })}));
    } else {
      needle->setRotation(needle->getRotation() - 1.5f);
    }
  }
  if (!finished) cornElementPutOkUpdate();
}

bool P0103::onSceneTouchAbe(const Vec2& at) {
  if (finished) return false;
  fingerUp = false;
  fingerPieces.clear();
  const int limit = 1 + PoppyUnits::RandomInt::getRandomNum(5);
  for (size_t i = 0; i < pieces.size() && static_cast<int>(fingerPieces.size()) < limit; ++i) {
    if (pieceState[i].onFinger || pieceState[i].inCup) continue;
    if (worldOf(pieces[i]).distance(at) >= 100) continue;
    pieceState[i].onFinger = true;
    fingerPieces.push_back(pieces[i]);
  }
  if (!fingerPieces.empty()) {
    Common::sound.play("P010:sfx_14");
    b2MouseJointDef def;
    def.bodyA = ground;
    def.bodyB = bodyOf(fingerPieces.front());
    if (def.bodyB) {
      def.collideConnected = true;
      def.target = def.bodyB->GetPosition();
      def.maxForce = def.bodyB->GetMass() * 1500;
      b2LinearStiffness(def.stiffness, def.damping, 5.0f, 0.7f, def.bodyA, def.bodyB);
      mouseJoint = static_cast<b2MouseJoint*>(world->getB2dWorld()->CreateJoint(&def));
    }
  }
  return true;
}

void P0103::onSceneWillMoveTo(const Vec2& at) {
  if (!mouseJoint) return;
  const Vec2 local = sceneJson->convertToNodeSpace(at);
  mouseJoint->SetTarget(b2Vec2(local.x / kPtm, local.y / kPtm));
}

void P0103::onSceneTouchEnded() {
  if (finished) return;
  if (mouseJoint) world->getB2dWorld()->DestroyJoint(mouseJoint);
  mouseJoint = nullptr;
  for (size_t i = 0; i < pieces.size(); ++i) pieceState[i].onFinger = false;
  fingerPieces.clear();
  fingerUp = true;
}

void P0103::cornElementPutOkUpdate() {
  const engine::Rect area(cup->convertToWorldSpace(Vec2()), cup->getContentSize());
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieceState[i].inCup || !fingerUp) continue;
    if (!area.containsPoint(worldOf(pieces[i]))) continue;
    pieceState[i].inCup = true;
    ++inCup;
    Common::sound.play("P010:sfx_15");
  }
  if (inCup >= kPiecesToFinish && !finished) {
    finished = true;
    runAction(engine::Sequence::create({engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { gameWillOver(); })}));
  }
}

void P0103::gameWillOver() {
  Common::sound.play("P010:sfx_05");
  hand->runAction(engine::Sequence::create(
      {engine::DelayTime::create(1.2f), engine::CallFunc::create([] { Common::sound.play("Common:movein02"); }),
       engine::MoveBy::create(0.5f, Vec2(700, 0)), engine::CallFunc::create([this] { endGame(); })}));
}

void P0103::endGame() {
  // One end per game, however often the path to it is taken.
  if (endCount++ > 0 || !ZKUtils::canClick("finishGameP010", 2000)) return;
  engine::ValueMap extra;
  extra["maxScore"] = engine::Value(popped);
  finishGame(starsFor(popped), {{"p010_1", popped}, {"p010_2", fiveChainWaves}}, extra);
}
