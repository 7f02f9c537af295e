/*
 * Leads three visitors through two wishes each by passing control along timed callbacks. init
 * shuffles the belongings and picks visitors and wishes; once the scene is shown, createModel
 * starts a walk whose last action calls startQuestion, which opens dragging and the clock.
 * onGoodsTouchEnd judges a drop, and only a right one leads on to showNextGoods. Names, sounds and
 * hints are looked up through goodsIndex and modelIndex, so these two may change only between
 * questions.
 */
#include "minigames/adventures/lost_and_found/P013.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/touch/ZKTouchEvent.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/ThoughtBubble.h"
#include "game/toolkit/InteractiveAnimation.h"

using engine::Node;
using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p013_lostFound.json";
const char* const kModels[7] = {"boy", "dragon", "alien", "primitive", "vampire", "wolf", "zombie"};
const char* const kSoundGroups[7] = {"Boy", "Dragon", "Alien", "Primitive", "Vampire", "Wolf", "Zombie"};
constexpr int kDragonModel = 1;
constexpr int kBubbleZ = 9999;

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P013", message.c_str());
}

std::string placeName(int i) { return ZKUtils::stringAddInt("Point", i, 2); }
std::string goodsFile(int number) { return ZKUtils::stringAddInt("game/p013_lostFound/good", number, 2) + ".png"; }

PLoader s_loader(kGameNumberP013, P013::createSceneNode, P013::asyncLoadSceneResource);

}  // namespace

engine::Node* P013::createSceneNode(void* data) { return createInitialised<P013>(data); }

void P013::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr); }

// Both limits are inclusive: 45000 ms still gives three stars, 45001 gives two and 70001 one.
int P013::starsForAnswerTime(double answerMs) {
  if (answerMs <= 45000.0) return 3;
  if (answerMs <= 70000.0) return 2;
  return 1;
}

P013::~P013() {
  // The scene can go away in mid-walk, before the callback that stops the walking sound has run,
  // so all the groups are stopped here.
  for (const char* group : kSoundGroups) Common::sound.stop(std::string(group) + ":walk");
}

// createGoods has to run before checkLayout, because it picks the models whose nodes and skeletons
// are checked. A missing bubble does not stop the scene; the code that uses it tests for null.
bool P013::init() {
  if (!PBase::init()) return false;
  initSceneJson(kLayoutFile);
  if (!sceneJson) {
    logLine("the layout could not be loaded");
    return false;
  }
  createGoods();
  if (!checkLayout()) return false;
  initThoughtBubble();
  setGoodTouchEnable(false);
  return true;
}

// The road and counter nodes of the three visitors are needed to play at all.
bool P013::checkLayout() {
  Node* out = sceneJson->getSubNode("TQSpine_pointOut");
  if (!out || !out->getParent()) {
    logLine("the layout has no node TQSpine_pointOut");
    return false;
  }
  for (int model : models) {
    const std::string m = kModels[model];
    Node* in = sceneJson->getSubNode(m + "_pointIn");
    if (!sceneJson->getSubNode(m + "_pointmiddle") || !in || !in->getChildByName("bubble_point") ||
        !in->getChildByName("touch_layer")) {
      logLine("the layout lacks the counter nodes of " + m);
      return false;
    }
    const std::string base = "game/skeleton/npc/" + m + "/" + m + "side";
    // The skeleton is made only to prove that its files load; createModel builds the one that is
    // shown.
    if (!ZKSkeletonAnimation::createWithFile(base)) {
      logLine("no visitor skeleton " + base);
      return false;
    }
  }
  return true;
}

void P013::createGoods() {
  std::vector<int> numbers(kGoodsCount);
  std::iota(numbers.begin(), numbers.end(), 1);
  // A permutation of 1 to 30 puts a different belonging on each place; place i gets numbers[i -
  // 1].
  std::shuffle(numbers.begin(), numbers.end(), ZKUtils::randomEngine());
  for (int i = 1; i <= kGoodsCount; ++i) {
    auto* place = sceneJson->getSubSprite<ZKSprite>(placeName(i));
    if (!place) continue;
    const int n = numbers[static_cast<size_t>(i - 1)];
    place->loadSpriteTexture(goodsFile(n), false, true);
    place->setOnTouchAble([this](Node* node, ZKTouchEvent* event) { return onGoodsTouchAble(node, event); });
    place->setOnWillMoveTo([this](Node* node, ZKTouchEvent* event) { return onGoodsWillMoveTo(node, event); });
    place->setOnTouchEnded([this](Node* node, ZKTouchEvent* event) { onGoodsTouchEnd(node, event); });
    place->noClickMoveEffect();
    // The number travels with the sprite as its tag, a float that holds 1 to 30 exactly; placeOf
    // and onGoodsTouchEnd cast it back.
    place->setUserTag(static_cast<float>(n));
    ZKUtils::setNodeAnchorPoint(place, Vec2(0.5f, 0.5f));
    // A dragged belonging is later restored to the scale, position and z order saved here, so the
    // save comes after the texture and the anchor are set.
    place->saveCurrentProperties();
  }
  // The wishes come from the belongings in place order, so every wish lies on the counter
  // (a place missing from the layout only thins the first shuffle, not the wishes' source).
  std::shuffle(numbers.begin(), numbers.end(), ZKUtils::randomEngine());
  // Six entries of one permutation are distinct, so no belonging is wished for twice.
  std::copy_n(numbers.begin(), kWantedCount, wantedGoods.begin());

  const int served = GameManager::getInstance()->currentPlayInfo.modelNo;
  models[0] = served >= 0 && served < 7 ? served : kDragonModel;
  int listed = 1;
  while (listed < 3) {
    const int m = ZKUtils::randomInt(7);
    // Only entries already filled are searched; the rest still hold 0, which is a model too. With
    // models[0] = 3, draws of 3, 5, 5, 0 give 3, 5, 0.
    if (std::find(models.begin(), models.begin() + listed, m) != models.begin() + listed) continue;
    models[static_cast<size_t>(listed++)] = m;
  }
}

void P013::initThoughtBubble() {
  thoughtBubble = ThoughtBubble::create(0.5f);
  if (!thoughtBubble) {
    logLine("the thought bubble could not be made");
    return;
  }
  thoughtBubble->setEnabled(false, true);
  thoughtBubble->setScale(1.5f);
  thoughtBubble->setVisible(false);
  sceneJson->addChild(thoughtBubble, kBubbleZ);
}

void P013::setGoodTouchEnable(bool on) {
  for (int i = 1; i <= kGoodsCount; ++i)
    if (ZKSprite* place = sceneJson->getSubSprite<ZKSprite>(placeName(i))) place->setEnabled(on, true);
}

// Searches the places by their tag. A delivered belonging keeps its tag and would still be found;
// it is the distinct wishes that keep it from being asked for again.
ZKSprite* P013::placeOf(int number) const {
  for (int i = 1; i <= kGoodsCount; ++i) {
    ZKSprite* place = sceneJson->getSubSprite<ZKSprite>(placeName(i));
    if (place && static_cast<int>(place->getUserTag()) == number) return place;
  }
  return nullptr;
}

Node* P013::currentTouchLayer() const {
  Node* in = sceneJson->getSubNode(modelName() + "_pointIn");
  return in ? in->getChildByName("touch_layer") : nullptr;
}

// Valid only while modelIndex is 0 to 2. After the last visitor it is 3, so nothing may ask for
// the name then.
std::string P013::modelName() const { return kModels[models[static_cast<size_t>(modelIndex)]]; }
std::string P013::soundGroup() const { return kSoundGroups[models[static_cast<size_t>(modelIndex)]]; }

void P013::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  if (started) return;  // shown again after the photo preview
  started = true;
  createModel();
  questionStart = ZKUtils::millisecond();
  Common::sound.play("P013:poppy_intro01");
}

// --- Visitors ---------------------------------------------------------------------------------

void P013::createModel() {
  const std::string m = modelName();
  Node* out = sceneJson->getSubNode("TQSpine_pointOut");
  Node* in = sceneJson->getSubNode(m + "_pointIn");
  model = ZKSkeletonAnimation::createWithFile("game/skeleton/npc/" + m + "/" + m + "side");
  if (!model) return;  // checked in init; the files cannot vanish meanwhile
  model->setPosition(out->getPosition());
  model->setSkin("Empty");
  model->setScaleX(in->getScaleX());
  model->setScaleY(in->getScaleY());
  model->saveCurrentProperties();
  model->setTag(models[static_cast<size_t>(modelIndex)]);
  model->setName(m);
  out->getParent()->addChild(model, out->getLocalZOrder());
  model->update(0);

  if (thoughtBubble) {
    thoughtBubble->changeDirection(true);
    thoughtBubble->setToughtContent(goodsFile(wantedGoods[static_cast<size_t>(goodsIndex)]));
    thoughtBubble->setVisible(false);
  }
  modelWalkIn();
}

// Two seconds to the middle point, then one second to the counter while the scale changes from the
// middle node's to the counter's. Only the final callback opens the question, so no belonging can
// be dragged during the walk.
void P013::modelWalkIn() {
  const std::string m = modelName();
  Node* middle = sceneJson->getSubNode(m + "_pointmiddle");
  Node* in = sceneJson->getSubNode(m + "_pointIn");
  model->playAnimation("aniWalk", true, 0);
  Common::sound.play(soundGroup() + ":walk");
  model->setScaleX(middle->getScaleX());
  model->setScaleY(middle->getScaleY());
  if (thoughtBubble) {
    Node* point = in->getChildByName("bubble_point");
    // bubble_point lies in its parent's space and the bubble in the layout's, so the point is
    // converted through world space.
    thoughtBubble->setPosition(sceneJson->convertToNodeSpace(point->getParent()->convertToWorldSpace(point->getPosition())));
  }
  ZKSkeletonAnimation* visitor = model;
  const std::string walk = soundGroup() + ":walk";
  visitor->runAction(engine::Sequence::create(
      engine::MoveTo::create(2.0f, middle->getPosition()),
      engine::Spawn::create(engine::MoveTo::create(1.0f, in->getPosition()),
                            engine::ScaleTo::create(1.0f, in->getScaleX(), in->getScaleY())),
      engine::CallFunc::create([this, visitor, walk] {
        visitor->playAnimation("aniIdle", true, 0);
        Common::sound.stop(walk);
        Common::sound.play("Common:idea", 0.0f, 0.7f, false, nullptr, 1.0f);
        if (thoughtBubble) thoughtBubble->show();
        startQuestion();
      })));
}

void P013::modelWalkOut() {
  const std::string m = modelName();
  Node* middle = sceneJson->getSubNode(m + "_pointmiddle");
  Node* out = sceneJson->getSubNode("TQSpine_pointOut");
  ZKSkeletonAnimation* visitor = model;
  // Captured by value: showNextGoods raises modelIndex right after this call, so soundGroup would
  // name the next visitor by the time the callback runs.
  const std::string walk = soundGroup() + ":walk";
  Common::sound.play(walk);
  visitor->playAnimation("aniWalk", true, 0);
  // A negative x scale turns the visitor round. The scale target below is negative too, or the
  // visitor would flip back during the move.
  visitor->setScaleX(-visitor->getScaleX());
  visitor->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::MoveTo::create(1.0f, middle->getPosition()),
                            engine::ScaleTo::create(1.0f, -middle->getScaleX(), middle->getScaleY())),
      engine::MoveTo::create(2.0f, out->getPosition()), engine::CallFunc::create([walk] { Common::sound.stop(walk); }),
      engine::RemoveSelf::create(), nullptr));
  // The walk out lasts 3 s but createModel runs after 2 s, so two visitors are in the scene for
  // about a second. The member is given up now, and the old node removes itself.
  model = nullptr;
}

// Each question's clock starts when the player can answer it.
void P013::startQuestion() {
  questionStart = ZKUtils::millisecond();
  asking = true;
  setGoodTouchEnable(true);
  playRightGoodsAni();
}

// An even goodsIndex means the visitor's first wish was just met: 0 becomes 1 with the same
// visitor. An odd one means the visitor leaves: 1 becomes 2 and modelIndex goes from 0 to 1.
// modelWalkOut comes first because it looks its nodes up by the old modelIndex.
void P013::showNextGoods() {
  if (goodsIndex % 2 == 0) {
    ++goodsIndex;
    if (thoughtBubble) {
      thoughtBubble->setToughtContent(goodsFile(wantedGoods[static_cast<size_t>(goodsIndex)]));
      thoughtBubble->show();
    }
    Common::sound.play("Common:idea", 0.0f, 0.7f, false, nullptr, 1.0f);
    startQuestion();
    return;
  }
  modelWalkOut();
  ++modelIndex;
  ++goodsIndex;
  // At 6 both indexes are past the ends of their arrays, so createModel must not be scheduled.
  if (goodsIndex >= kWantedCount) {
    finishGame(starsForAnswerTime(answerTime), {{"p013_1", 3}}, engine::ValueMap());
    return;
  }
  sceneJson->runActionDelay(2.0f, [this] { createModel(); });
}

void P013::playRightGoodsAni() {
  stopRightGoodsAni();
  hintedGoods = placeOf(wantedGoods[static_cast<size_t>(goodsIndex)]);
  if (hintedGoods) InteractiveAnimation::tip(hintedGoods, kTQAniTypeTipPulse, 3.0f, 3, true, 5.0f, 1.0f, nullptr, nullptr);
}

void P013::stopRightGoodsAni() {
  if (hintedGoods) InteractiveAnimation::stopTip(hintedGoods);
  hintedGoods = nullptr;
}

// --- Belongings ---------------------------------------------------------------------------------

bool P013::onGoodsTouchAble(Node* node, ZKTouchEvent* event) {
  auto* place = dynamic_cast<ZKSprite*>(node);
  if (!place) return false;
  stopRightGoodsAni();
  if (!PoppyUtils::isClickSpriteHaveColor(place, event)) {
    playRightGoodsAni();  // nothing picked up: the hint goes on
    return false;
  }
  place->setLocalZOrder(kPickedZ);
  // Grown from the saved scale, not the present one, so repeated picks do not add up.
  place->runAction(engine::ScaleTo::create(0.1f, place->getSavedScaleX() * 1.05f, place->getSavedScaleY() * 1.05f));
  const engine::Size size = place->getContentScaleSize();
  InteractiveAnimation::move(place, kTQAniTypeMoveLinear, event->location, 0, 0,
                             Vec2(-size.width / 2, size.height / 2), 1.0f);
  return true;
}

bool P013::onGoodsWillMoveTo(Node*, ZKTouchEvent*) { return true; }

void P013::onGoodsTouchEnd(Node* node, ZKTouchEvent*) {
  auto* place = dynamic_cast<ZKSprite*>(node);
  if (!place) return;
  if (!asking) {  // a drop with no question open: straight back
    place->restoreSavedScale();
    place->restoreSavedPosition();
    place->restoreSavedZOrder();
    return;
  }
  // Dragging is off until the drop is settled. The ways back home below turn it on again; a right
  // drop leaves it off until the next question.
  setGoodTouchEnable(false);
  Node* touchLayer = currentTouchLayer();
  ZKBase* drop = ZKBase::convertToZKBase(touchLayer);
  // Any overlap of the two world rectangles counts as a drop on the visitor; without a visitor or
  // a drop area it is a miss.
  const bool onVisitor = model && drop && place->getContentRectInWorld().intersectsRect(drop->getContentRectInWorld());

  if (!onVisitor) {
    place->runAction(engine::ScaleTo::create(0.1f, place->getSavedScaleX(), place->getSavedScaleY()));
    const float t = InteractiveAnimation::move(place, kTQAniTypeMoveEased, place->getSavedPosition(), 0, 0, Vec2(), 1.0f);
    // Dragging returns only when the sprite is home. The clock is not touched, so a miss costs
    // answer time.
    place->runActionDelay(t, [this, place] {
      place->restoreSavedZOrder();
      setGoodTouchEnable(true);
      playRightGoodsAni();
    });
    return;
  }

  ZKSkeletonAnimation* visitor = model;
  if (static_cast<int>(place->getUserTag()) == wantedGoods[static_cast<size_t>(goodsIndex)]) {
    // With the question closed, another drop goes straight home instead of being judged.
    asking = false;
    const engine::Rect box = visitor->getBoundingBox();
    PoppyUtils::playParticle(visitor, "particles/correct02.plist", Vec2(0, box.size.height / 2));
    InteractiveAnimation::hide(place, kTQAniTypeHideFadeOut, 0, 1.0f, InteractiveAnimation::kNoPoint, false, nullptr,
                               nullptr);
    if (thoughtBubble) thoughtBubble->hide();
    visitor->playAnimation("aniHappy", false, 0);
    visitor->addAnimation("aniIdle", true, 0, 0);
    Common::sound.play(soundGroup() + (ZKUtils::randomInt(100) < 51 ? ":happy" : ":thanks"));
    // Time since startQuestion, wrong tries included. Six answers of 8000 ms make 48000, which is
    // two stars.
    answerTime += static_cast<double>(ZKUtils::millisecond() - questionStart);
    sceneJson->runActionDelay(2.0f, [this] { showNextGoods(); });
    return;
  }

  Common::sound.play("Common:error");
  visitor->playAnimation("aniWave", false, 0);
  visitor->addAnimation("aniIdle", true, 0, 0);
  Common::sound.play(soundGroup() + ":unhappy");
  // The scale goes back before the shake. After the shake the sprite glides home, and only then
  // are its z order, dragging and the hint restored.
  place->setScaleX(place->getSavedScaleX());
  place->setScaleY(place->getSavedScaleY());
  InteractiveAnimation::tip(place, kTQAniTypeTipShake, 0, 0, false, 5.0f, 1.0f, nullptr, [this, place] {
    const float t = InteractiveAnimation::move(place, kTQAniTypeMoveEased, place->getSavedPosition(), 0.2f, 0, Vec2(), 1.0f);
    place->runActionDelay(t, [this, place] {
      place->restoreSavedZOrder();
      setGoodTouchEnable(true);
      playRightGoodsAni();
    });
  });
}
