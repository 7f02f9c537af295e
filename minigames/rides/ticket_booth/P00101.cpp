/*
 * Runs a drag-and-match round: a plate slides in carrying a shuffled set of valuables, and each
 * must be dropped on the box of the clue with its own number. init checks the layout first, then
 * sets up the plate, the valuables and their touch callbacks; play starts only when the enter
 * transition ends and the plate has arrived. A valuable's tag is the shared state: 0 while it is
 * still to be placed, 1 once it is, and both the finish test and the hints read it. The booth
 * record is held throughout and handed to the next scene at the end.
 */
#include "minigames/rides/ticket_booth/P00101.h"

#include <algorithm>
#include <numeric>
#include <random>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/touch/ZKBase.h"
#include "framework/touch/ZKTouchEvent.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/Loading.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/JzUtils.h"
#include "sound/SoundTemplate.h"

using engine::Node;
using engine::Vec2;

namespace {

// Nothing refers to this object by name; its constructor runs at static initialisation and ties
// the scene number to the two functions that create and preload the scene.
PLoader s_loader(kGameNumberP00101, P00101::createSceneNode, P00101::asyncLoadSceneResource);

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P00101", message.c_str());
}

ZKBase* baseOf(Node* node) { return ZKBase::convertToZKBase(node); }

// A node that is no ZKBase yields an empty rectangle, which is why checkLayout insists that every
// clue box converts.
engine::Rect worldRect(Node* node) {
  ZKBase* base = ZKBase::convertToZKBase(node);
  return base ? base->getContentRectInWorld() : engine::Rect();
}

}  // namespace

Node* P00101::createSceneNode(void* data) {
  auto* scene = new P00101();
  scene->sceneData = data;
  // The record is taken over before init runs, because initData creates a fresh one when it finds
  // none.
  scene->record = TicketBoothRecord::adopt(data);
  // With autorelease set before init, a failed init can simply return null and the pool still
  // frees the scene.
  scene->autorelease();
  return scene->init() ? scene : nullptr;
}

void P00101::asyncLoadSceneResource() {
  ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr);
}

P00101::~P00101() { JzUtils::destory(); }

bool P00101::init() {
  if (!PBase::init()) return false;
  windowSize = winSize;
  initSceneJson(kLayoutFile);
  playable = checkLayout();
  // Everything below uses the layout's parts without checking them, so it must not run on an
  // incomplete layout. The result is still true, so the scene itself is shown.
  if (!playable) return true;
  initData();
  initPlateGoods();
  initEvent();
  return true;
}

// Collects the name of each absent part before logging, so one line tells the whole story. The
// plate's child count sets what is required: with 3 children, valuable1 to valuable3 and clue1 to
// clue3 with their boxes must exist.
bool P00101::checkLayout() {
  if (!sceneJson) {
    logLine(std::string("no layout ") + kLayoutFile + ": nothing to play");
    return false;
  }
  Node* plate = sceneJson->getSubSprite<ZKSprite>("plate");
  std::string missing = plate ? "" : "plate";
  const int k = plate ? static_cast<int>(plate->getChildrenCount()) : 0;
  for (int n = 1; n <= k; ++n) {
    const std::string number = std::to_string(n);
    if (!sceneJson->getSubSprite<ZKSprite>("valuable" + number)) missing += " valuable" + number;
    Node* clue = sceneJson->getSubSprite<ZKSprite>("clue" + number);
    if (!clue || !baseOf(clue->getChildByName("box"))) missing += " clue" + number + "/box";
  }
  // initPlateGoods lays out one valuable fewer than the plate holds. A single child would leave no
  // goods at all, and checkIsFinished is true for an empty list.
  if (plate && k < 2) missing += " valuables (the plate holds " + std::to_string(k) + ")";
  if (missing.empty()) return true;
  logLine("the layout lacks " + missing + ": nothing to play");
  return false;
}

void P00101::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  if (playable) moveInPlate();
}

void P00101::initData() {
  if (!record) record = TicketBoothRecord::create(false, "");
  Node* plate = sceneJson->getSubNode("plate");
  // The resting place must be saved before the plate is moved off, since moveInPlate slides it
  // back to the saved position. For a plate 200 high the start is y = -200.
  baseOf(plate)->saveCurrentProperties();
  plate->setPositionY(-plate->getContentSize().height / 2 - 100);
  jzUtils = JzUtils::getInstance();
  jzUtils->setGamTip([this] { gameTips(); });
  if (!jzUtils->getParent()) addChild(jzUtils, 1000);
}

// Shuffles the numbers 1 to k and shows the first k - 1, so one randomly chosen valuable stays
// hidden and its clue gets nothing. With 5 children, 4 are played. Only the shown ones enter
// goods, so the hidden one never blocks the finish.
void P00101::initPlateGoods() {
  Node* plate = sceneJson->getSubNode("plate");
  const int k = static_cast<int>(plate->getChildrenCount());
  std::vector<int> numbers(static_cast<size_t>(k));
  std::iota(numbers.begin(), numbers.end(), 1);
  for (Node* child : plate->getChildren()) child->setVisible(false);
  std::mt19937 generator{std::random_device{}()};
  std::shuffle(numbers.begin(), numbers.end(), generator);
  goods.clear();
  for (int n = 0; n + 1 < k; ++n) {
    const int number = numbers[static_cast<size_t>(n)];
    auto* valuable = sceneJson->getSubSprite<ZKSprite>("valuable" + std::to_string(number));
    valuable->setTag(0);
    valuable->setVisible(true);
    valuable->saveCurrentProperties();
    valuable->loadSpriteTexture("game/p001_ticket/02/valuable/valuable" + std::to_string(number) + "_" +
                                    std::to_string(1 + ZKUtils::randomInt(3)) + ".png",
                                false, true);
    valuable->setLocalZOrder(150 + n);
    goods.push_back(valuable);
  }
}

void P00101::initEvent() {
  for (Node* valuable : goods) {
    ZKBase* base = baseOf(valuable);
    // Touches stay off until the plate has come to rest; the end callback in moveInPlate switches
    // them on.
    base->setEnabled(false, true);
    base->noClickMoveEffect();
    base->setOnTouchAble([this](Node* n, ZKTouchEvent* e) { return onTouchBegan(n, e, kTouchValuable); });
    base->setOnWillMoveTo([this](Node* n, ZKTouchEvent* e) { return onTouchMoved(n, e, kTouchValuable); });
    base->setOnTouchEnded([this](Node* n, ZKTouchEvent* e) { onTouchEnded(n, e, kTouchValuable); });
  }
}

void P00101::moveInPlate() {
  Node* plate = sceneJson->getSubNode("plate");
  InteractiveAnimation::move(plate, kTQAniTypeMoveEasedSlow, baseOf(plate)->getSavedPosition(), 0, 0, Vec2(), 1,
                             nullptr, [this, plate] {
                               baseOf(plate)->setEnabled(true, true);
                               jzUtils->setIsTips(true);
                               jzUtils->setTipStep("tips");
                               jzUtils->resetUnHandleTime();
                             });
}

bool P00101::checkIsFinished() {
  return std::all_of(goods.begin(), goods.end(), [](Node* valuable) { return valuable->getTag() == 1; });
}

bool P00101::onTouchBegan(Node* node, ZKTouchEvent* event, touchType) {
  const engine::Size size = node->getContentSize();
  const Vec2 world = event->touch ? event->touch->getLocation() : Vec2();
  // The valuable is held up and to the left of the finger so that it stays visible: one of 90 by
  // 60 is shifted by (-30, 20).
  const Vec2 target = node->getParent()->convertToNodeSpace(world + Vec2(-size.width / 3, size.height / 3));
  node->setLocalZOrder(170);
  node->runAction(engine::ScaleTo::create(0.1f, 1.1f * node->getScaleX()));
  InteractiveAnimation::move(node, kTQAniTypeMoveLinear, target, 0, 0, Vec2(), 1);
  InteractiveAnimation::stopTip(node);
  jzUtils->setIsTips(false);
  jzUtils->resetUnHandleTime();
  return true;
}

bool P00101::onTouchMoved(Node*, ZKTouchEvent*, touchType) { return true; }

void P00101::onTouchEnded(Node* node, ZKTouchEvent*, touchType) {
  jzUtils->setIsTips(true);
  jzUtils->resetUnHandleTime();
  ZKBase* valuable = baseOf(node);
  // Disabled at once so it cannot be grabbed again in flight. A placed valuable stays that way; a
  // missed one is enabled again when it is back on the plate.
  valuable->setEnabled(false);
  // "valuable" has 8 letters, so the digits start at index 8: "valuable12" gives 12 and leads to
  // "clue12".
  const std::string number = std::to_string(std::atoi(node->getName().c_str() + 8));
  Node* clue = sceneJson->getSubNode("clue" + number);
  Node* box = clue ? clue->getChildByName("box") : nullptr;
  if (box && worldRect(box).intersectsRect(worldRect(node))) {
    // The move to the clue comes first because the box position used as the target below is in the
    // clue's coordinates.
    PoppyUtils::layerChange(node, clue, 150);
    node->runAction(engine::ScaleTo::create(0.1f, 1.0f));
    InteractiveAnimation::move(node, kTQAniTypeMoveEasedMid, box->getPosition(), 0, 0, Vec2(), 1, nullptr, [] {
      if (hasSoundKey("P001:sfx_09")) Common::sound.play("P001:sfx_09");
    });
    // Tagged when dropped, not when landed, so the last valuable starts the ending while it is
    // still gliding into its box.
    node->setTag(1);
    if (checkIsFinished()) {
      jzUtils->setIsTips(false);
      jzUtils->setTipStep("null");
      onFinishedGame();
    }
    return;
  }
  node->runAction(engine::ScaleTo::create(0.1f, 1.0f));
  InteractiveAnimation::move(node, kTQAniTypeMoveEased, valuable->getSavedPosition(), 0, 0, Vec2(), 1, nullptr,
                             [valuable] {
                               valuable->setEnabled(true);
                               valuable->restoreSavedZOrder();
                             });
}

void P00101::gameTips() {
  // Hints are given only in the "tips" step, which begins when the plate has arrived and is
  // replaced by "null" after the last drop. One of the valuables still to be placed is picked at
  // random.
  if (!jzUtils || !jzUtils->equal("tips")) return;
  std::vector<Node*> open;
  for (Node* valuable : goods)
    if (valuable->getTag() == 0) open.push_back(valuable);
  if (open.empty()) return;
  Node* valuable = open[static_cast<size_t>(ZKUtils::randomInt(static_cast<int>(open.size())))];
  InteractiveAnimation::tip(valuable, kTQAniTypeTipPulse, 0, 0, false, 0, 1, nullptr, nullptr);
}

// Both delays count from the last drop: the particle comes after 0.5 seconds and the scene change
// after 2, so the particle has 1.5 seconds on screen.
void P00101::onFinishedGame() {
  scheduleOnce([this](float) { PoppyUtils::playParticle(sceneJson, "particles/finish.plist", Vec2()); }, 0.5f,
               "onPlayFinishParticle");
  scheduleOnce(
      [this](float) {
        record->returned = true;
        gotoNextScene(kGameNumberP001);
      },
      2.0f, "gotoNextScene");
}

void P00101::gotoNextScene(GameNumber n) {
  // Checked before handOver, so the record is not given away when no scene is registered under
  // that number.
  if (!PLoader::getLoader(n)) return;
  void* data = record->handOver();
  // If the change is refused, no scene will adopt the record, so the reference meant for it is
  // given back here.
  if (!Loading::gotoScene(n, data)) record->release();
}
