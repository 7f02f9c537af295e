/*
 * Runs a three-round picture chooser as a chain of callbacks: changeStep zooms in, moveBoard
 * lowers the board and enables the pictures, and a tap or a drag ends in replaceTexture, which
 * writes the choice into the record and drops a clone onto the matching part. The next button
 * advances currentType, reloads `pictures` and lowers the board again, until the dome's round
 * leads to the finish and the scene switch. currentType, chosen and `pictures` must change
 * together, since the touch handlers rely on all three. A list's tag acts as its lock: 0 when
 * idle, 1 while one of its pictures is dragged or travels back.
 */
#include "minigames/rides/carousel/P005.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/scroll/ZKScrollLayer.h"
#include "game/Common.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/JzUtils.h"

using engine::Node;
using engine::Vec2;

namespace {
const char* const kLayout = "game/json/p005_horse_01.json";
PLoader s_loader(kGameNumberP005, P005::createSceneNode, P005::asyncLoadSceneResource);

void logLine(const std::string& message) { engine::log(engine::LogPriority::Warn, "P005", "%s", message.c_str()); }
}  // namespace

engine::Node* P005::createSceneNode(void* data) { return PBase::createInitialised<P005>(data); }

void P005::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr); }

// The tip callback set in initJzData captures this scene, so the shared helper goes down with it.
P005::~P005() { JzUtils::destory(); }

bool P005::init() {
  if (!PBase::init()) return false;
  initSceneJson(kLayout);
  // Adopted before the parts are checked, so the reference that came with the scene switch is
  // taken over even when the layout is incomplete.
  initParamData();
  if (!fetchParts()) return true;  // only the back button: the way home stays open
  built = true;
  initJzData();
  initData();
  initEvent();
  return true;
}

// Looks up all parts before it gives a result, so one log line names everything absent, for
// example "... lacks board pillar3".
bool P005::fetchParts() {
  if (!sceneJson) return false;
  downLayer = sceneJson->getSubNode("downLayer");
  tree = sceneJson->getSubNode("tree");
  board = sceneJson->getSubNode("board");
  baseIcon = sceneJson->getSubScrollLayer("baseIcon");
  cylinderIcon = sceneJson->getSubScrollLayer("cylinderIcon");
  domeIcon = sceneJson->getSubScrollLayer("domeIcon");
  base = sceneJson->getSubSprite("base");
  cylinder = sceneJson->getSubSprite("cylinder");
  dome = sceneJson->getSubSprite("dome");
  shadow = sceneJson->getSubNode("shadow");
  std::string missing;
  for (auto [name, node] : {std::pair<const char*, Node*>{"downLayer", downLayer}, {"tree", tree}, {"board", board},
                            {"baseIcon", baseIcon}, {"cylinderIcon", cylinderIcon}, {"domeIcon", domeIcon},
                            {"base", base}, {"cylinder", cylinder}, {"dome", dome}, {"shadow", shadow}})
    if (!node) missing += std::string(" ") + name;
  for (int n = 1; n <= 6; ++n) {
    Node* pillar = sceneJson->getSubNode("pillar" + std::to_string(n));
    if (!pillar) missing += " pillar" + std::to_string(n);
    pillars.push_back(pillar);
  }
  if (!missing.empty()) logLine(std::string(kLayout) + " lacks" + missing);
  return missing.empty();
}

void P005::initParamData() { record = CarouselChoice::adopt(sceneData, 0); }

void P005::initJzData() {
  JzUtils* jz = JzUtils::getInstance();
  jz->setGamTip([this] { gameTips(); });
  jz->initHand("game/p000_general/hand03.png");
  addChild(jz, 1000);
}

// Saved properties are the way back later, so the order matters: the tree is saved before it
// changes parent, the board after it has been placed out of sight.
void P005::initData() {
  ZKBase::convertToZKBase(downLayer)->saveCurrentProperties();
  ZKBase::convertToZKBase(tree)->saveCurrentProperties();
  PoppyUtils::layerChange(tree, this, 140);
  PoppyUtils::layerChange(board, this, 3);
  // With a centred anchor, a screen 768 high and a board 500 high this gives y = 1028: the lower
  // edge is at 778, 10 above the screen.
  board->setPosition(Vec2(winSize.width / 2, winSize.height + board->getContentSize().height / 2 + 10));
  ZKBase::convertToZKBase(board)->saveCurrentProperties();
  for (ZKScrollLayer* list : {baseIcon, cylinderIcon, domeIcon}) list->saveCurrentProperties();
  for (Node* pillar : pillars) pillar->setOpacity(0);
  // The parts stay hidden until a choice lands on them, but replaceTexture already uses their
  // positions and file names.
  for (Node* part : {static_cast<Node*>(base), static_cast<Node*>(cylinder), static_cast<Node*>(dome), shadow})
    part->setVisible(false);
  setDomeType(kBase);
  loadBoardTexture();
}

ZKScrollLayer* P005::getList(int type) const {
  switch (type) {
    case kBase: return baseIcon;
    case kCylinder: return cylinderIcon;
    case kDome: return domeIcon;
    default: return nullptr;
  }
}

ZKSprite* P005::currentPart() const {
  switch (currentType) {
    case kBase: return base;
    case kCylinder: return cylinder;
    default: return dome;
  }
}

void P005::loadBoardTexture() {
  for (int type : {kDome, kCylinder, kBase}) getList(type)->setVisible(type == currentType);
  // The few cylinders fit the board: that list stays put.
  if (currentType == kCylinder) cylinderIcon->pauseScroll();
  for (int type : {kDome, kCylinder, kBase}) getList(type)->setTag(0);
}

// Makes `pictures` the given list's ZKBase children, each disabled; moveBoard's callback enables
// them once the board is at rest. An unknown type leaves it empty.
void P005::loadIconList(int type) {
  pictures.clear();
  ZKScrollLayer* list = getList(type);
  if (!list) return;
  for (Node* child : list->getChildren())
    if (ZKBase* picture = ZKBase::convertToZKBase(child)) {
      picture->setEnabled(false);
      pictures.push_back(child);
    }
}

void P005::setPicturesEnabled(bool enabled) {
  for (Node* picture : pictures) ZKBase::convertToZKBase(picture)->setEnabled(enabled);
}

void P005::initEvent() {
  for (int type : {kDome, kCylinder, kBase}) {
    loadIconList(type);
    int tag = 1;
    for (Node* node : pictures) {
      // The tag is the 1-based number stored in the record, while the texture shown here comes
      // from the last character of the node's name; the order of the children in the layout
      // therefore has to agree with their names.
      node->setTag(tag++);
      ZKBase* picture = ZKBase::convertToZKBase(node);
      picture->setEnabled(false);
      picture->noClickMoveEffect();
      picture->setOnTouchAble([this, type](Node* n, ZKTouchEvent* e) { return onTouchBegan(n, e, type); });
      picture->setOnWillMoveTo([this, type](Node* n, ZKTouchEvent* e) { return onTouchMoved(n, e, type); });
      picture->setOnTouchEnded([this, type](Node* n, ZKTouchEvent* e) { onTouchEnded(n, e, type); });
      picture->setOnClick([this](Node* n, ZKTouchEvent* e) { onClickIcon(n, e); });
    }
  }
  loadIconList(kBase);
}

void P005::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  if (built) changeStep(1);
}

// Steps 1 and 3 run once; step 2 runs for each part, started by step 1 or by the next button.
void P005::changeStep(int step) {
  JzUtils* jz = JzUtils::getInstance();
  switch (step) {
    case 1:
      pullInScene(1, [this] { changeStep(2); });
      Common::sound.play("P005:poppy_intro01");
      break;
    case 2:
      moveBoard(1, [this] { setPicturesEnabled(true); });
      jz->setIsTips(true);
      jz->resetUnHandleTime();
      // The cylinder's step has always been named so.
      jz->setTipStep(currentType == kCylinder ? "ylinder" : currentType == kBase ? "base" : "dome");
      break;
    case 3:
      pullInScene(2, [this] { onFinishedGame(); });
      break;
    default: break;
  }
}

// Kind 1 enlarges the ground layer to 1.15 times its saved scale and lowers the tree by 150; any
// other kind undoes both. `then` is called by a timer of the same 0.8 s, not by the actions.
void P005::pullInScene(int kind, std::function<void()> then) {
  ZKBase* down = ZKBase::convertToZKBase(downLayer);
  ZKBase* trees = ZKBase::convertToZKBase(tree);
  const float seconds = 0.8f;
  if (kind == 1) {
    downLayer->runAction(engine::ScaleTo::create(seconds, down->getSavedScaleX() * 1.15f, down->getSavedScaleY() * 1.15f));
    tree->runAction(engine::MoveBy::create(seconds, Vec2(0, -150)));
  } else {
    downLayer->runAction(engine::ScaleTo::create(seconds, down->getSavedScaleX(), down->getSavedScaleY()));
    // "tree" now lives in the scene: its saved place is converted with it.
    tree->runAction(engine::MoveTo::create(seconds, tree->getParent()->convertToNodeSpace(
                                                        sceneJson->convertToWorldSpace(trees->getSavedPosition()))));
  }
  scheduleOnce([then](float) { if (then) then(); }, seconds, "pullSceneSchedule");
}

// Kind 1 brings the board down, any other kind sends it back to the saved place above the screen.
// `then` runs after the move, or after the list's glide where there is one.
void P005::moveBoard(int kind, std::function<void()> then) {
  ZKBase* boardBase = ZKBase::convertToZKBase(board);
  const Vec2 target = kind == 1 ? Vec2(board->getPositionX(), winSize.height - board->getContentSize().height / 2 + 10)
                                : boardBase->getSavedPosition();
  ZKScrollLayer* list = nullptr;
  if (kind == 1 && currentType != kCylinder) {
    list = getList(currentType);
    list->setPageMode(false);
    list->setFirstPageLoaded(true);
    list->showLast(false, false);
    list->setEnabled(false);
  }
  InteractiveAnimation::move(
      board, kTQAniTypeMoveEasedSlow, target, 0, 0, Vec2(), 1, [] { Common::sound.play("Common:sfx_03"); },
      [list, then] {
        if (!list) {
          if (then) then();
          return;
        }
        // The list glides back to its start, showing the player that it scrolls.
        list->runAction(engine::Sequence::create(
            engine::MoveTo::create(0.6f, Vec2(list->getMaxPosition(), list->getPositionY())),
            engine::CallFunc::create([list, then] {
              list->setEnabled(true);
              if (then) then();
            })));
      });
}

// The tap's way to a choice. onTouchEnded just resets the scale and the hints for a tap, so the
// choice is made once, here.
void P005::onClickIcon(Node* node, ZKTouchEvent*) {
  ZKBase* picture = ZKBase::convertToZKBase(node);
  // All on first, then this one off: that frees the previously chosen picture and keeps the new
  // one from being chosen twice.
  setPicturesEnabled(true);
  node->stopAllActions();
  picture->setEnabled(false);
  picture->followNode(nullptr);
  picture->runActionFadeOut(0.3f, 0, false);
  picture->restoreSavedPosition();
  picture->restoreSavedScale();
  replaceTexture(node);
  if (chosen && chosen != node) ZKBase::convertToZKBase(chosen)->runActionFadeIn(0.3f);
  chosen = node;
  showNextButton();
}

// Refuses a touch while the list is locked, or outside the list's touch rectangle, where a picture
// scrolled out of view may still lie. Hints are silenced first, even for a refused touch.
bool P005::onTouchBegan(Node* node, ZKTouchEvent* event, int type) {
  JzUtils* jz = JzUtils::getInstance();
  jz->setIsTips(false);
  jz->resetUnHandleTime();
  jz->stopHandleTips();
  ZKScrollLayer* list = getList(type);
  if (!list || list->getTag() != 0) return false;
  const Vec2 inList = list->getParent()->convertToNodeSpace(event->touch->getLocation());
  if (!list->getTouchRect().containsPoint(inList)) return false;
  ZKBase* picture = ZKBase::convertToZKBase(node);
  node->setScaleX(picture->getSavedScaleX() * 1.1f);
  node->setScaleY(picture->getSavedScaleY() * 1.1f);
  Common::sound.play("Common:sfx_02");
  return true;
}

// The picture is not taken out until the finger leaves the row up or down. That moment locks the
// list, and later calls answer true because of the tag.
bool P005::onTouchMoved(Node* node, ZKTouchEvent* event, int type) {
  ZKScrollLayer* list = getList(type);
  if (!list) return false;
  if (list->getTag() == 1) return true;
  if (!event->isDragOutUpDown(30, 50, 10)) return false;
  ZKBase* picture = ZKBase::convertToZKBase(node);
  list->setTag(1);
  list->pauseScroll();
  node->stopAllActions();
  const Vec2 at = node->getParent()->convertToNodeSpace(event->touch->getLocation()) + Vec2(-30, 30);
  InteractiveAnimation::move(node, kTQAniTypeMoveLinear, at, 0, 0, Vec2(), 1);
  // A copy in the scene stands in for the picture, which turns transparent during the drag. The
  // user reference is how onTouchEnded finds the copy.
  ZKBase* clone = picture->cloneToNode(this, 170, false, false);
  clone->followNode(node);
  picture->setUserRef(clone->nodeInstance());
  node->setOpacity(0);
  picture->setEnabled(false);
  // Marks the gesture as a drag; onTouchEnded would otherwise take it for a tap and leave the list
  // locked.
  picture->setIsClick(false);
  return false;
}

// Ends a tap by restoring the scale, and a drag in one of two ways: chosen when released low
// enough, otherwise flown back. Both drag endings unlock the list after 0.3 s.
void P005::onTouchEnded(Node* node, ZKTouchEvent*, int type) {
  JzUtils* jz = JzUtils::getInstance();
  jz->setIsTips(true);
  jz->resetUnHandleTime();
  ZKBase* picture = ZKBase::convertToZKBase(node);
  ZKScrollLayer* list = getList(type);
  if (picture->isClick() || !list || list->getTag() == 0) {
    picture->restoreSavedScale();
    return;
  }
  auto* clone = dynamic_cast<Node*>(picture->getUserRef());
  const bool keepScroll = type != kCylinder;
  // y grows upwards: on a screen 1000 high a release below 800 is a choice, at 800 or above the
  // picture goes back.
  if (picture->getPositionWorld().y < winSize.height * 4 / 5) {
    setPicturesEnabled(true);
    node->stopAllActions();
    picture->setEnabled(false);
    if (ZKBase* cloneBase = ZKBase::convertToZKBase(clone)) {
      cloneBase->followNode(nullptr);
      cloneBase->runActionFadeOut(0.3f, 0, false);
    }
    // Keeps the copy alive for the delayed callback, which clears the user reference before it
    // removes the copy.
    engine::RefPtr<Node> held(clone);
    node->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::CallFunc::create([=] {
      picture->restoreSavedPosition();
      picture->restoreSavedScale();
      picture->setUserRef(nullptr);
      if (held) held->removeFromParent();
      list->setTag(0);
      if (keepScroll) {
        list->resumeScroll();
        list->updateScrollPosition(0, 0);
      }
    })));
    replaceTexture(node);
    // The new choice stays transparent in the list; the one it replaces fades back in.
    if (chosen && chosen != node) ZKBase::convertToZKBase(chosen)->runActionFadeIn(0.3f);
    chosen = node;
    showNextButton();
    return;
  }
  // Dropped too high: back into the list.
  engine::RefPtr<Node> held(clone);
  const float sx = picture->getSavedScaleX(), sy = picture->getSavedScaleY();
  node->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::MoveTo::create(0.3f, picture->getSavedPosition()), engine::ScaleTo::create(0.3f, sx, sy)),
      engine::CallFunc::create([=] {
        picture->setUserRef(nullptr);
        node->setOpacity(255);
        picture->setEnabled(true);
        node->setLocalZOrder(140);
        list->setTag(0);
        if (keepScroll) list->resumeScroll();
        if (held) held->removeFromParent();
      })));
}

// The number goes into the record at once, not when the clone lands, so a quick press of the next
// button already carries the choice.
void P005::replaceTexture(Node* picture) {
  ZKSprite* part = currentPart();
  const int tag = picture->getTag();
  if (currentType == kCylinder) record->cylinder = tag;
  else if (currentType == kBase) record->base = tag;
  else record->dome = tag;
  replaceTexture(part, picture);
  JzUtils* jz = JzUtils::getInstance();
  jz->setTipStep("button");
  jz->setIsTips(true);
  jz->resetUnHandleTime();
}

// Builds a file name from the part's own and drops a clone with that picture from above the
// screen; the part itself changes when the clone lands after 0.4 s. Without a usable file or
// picture name it logs and leaves the part as it is.
void P005::replaceTexture(Node* partNode, Node* picture) {
  auto* part = dynamic_cast<ZKSprite*>(partNode);
  if (!part || !picture) return;
  std::string file = part->getSpriteFileName();
  const std::string& name = picture->getName();
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos || dot == 0 || name.empty()) {
    logLine("no picture number in " + file + " / " + name);
    return;
  }
  // One character is swapped, so a picture's number has a single digit: "base01.png" with a
  // picture named "icon3" becomes "base03.png".
  file[dot - 1] = name.back();
  auto* clone = dynamic_cast<ZKSprite*>(part->cloneToNode(part->getParent(), -99999, false, false)->nodeInstance());
  if (!clone) return;
  clone->loadSpriteTexture(file, false, true);
  clone->setPosition(Vec2(clone->getPositionX(), winSize.height + clone->getContentSize().height / 2 + 10));
  clone->setScale(0.4f);
  clone->setVisible(true);
  clone->setOpacity(255);
  engine::RefPtr<ZKSprite> target(part);
  clone->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::EaseIn::create(engine::MoveTo::create(0.4f, part->getPosition()), 2),
                            engine::ScaleTo::create(0.4f, 1.0f)),
      engine::CallFunc::create([this, target, file] {
        target->loadSpriteTexture(file, false, true);
        target->setVisible(true);
        PoppyUtils::playParticle(target.get(), "particles/correct01.plist", Vec2());
        Common::sound.play("P005:sfx_01");
        shadow->setVisible(true);
      }),
      engine::RemoveSelf::create()));
}

void P005::onNextButtonClick(Node* node, ZKTouchEvent* event) {
  PBase::onNextButtonClick(node, event);
  if (!built) return;
  // `pictures` still holds the old list here, so it is switched off before currentType moves on.
  setPicturesEnabled(false);
  if (currentType == kBase || currentType == kCylinder) {
    setDomeType(currentType == kBase ? kCylinder : kDome);
    loadIconList(currentType);
    // The lists are exchanged while the board is up, out of the player's sight; loadBoardTexture
    // reads currentType, which has already moved on.
    moveBoard(2, [this] {
      loadBoardTexture();
      changeStep(2);
    });
  } else {
    moveBoard(2, [this] { changeStep(3); });
    JzUtils* jz = JzUtils::getInstance();
    jz->setIsTips(false);
    jz->setTipStep("null");
    for (Node* pillar : pillars) ZKBase::convertToZKBase(pillar)->runActionFadeIn(0.5f);
    Common::sound.play("Poppy:tone");
  }
  hideNextButton();
  // The old choice belongs to the list just left; if kept, the next list's first choice would fade
  // it in again.
  chosen = nullptr;
}

void P005::onFinishedGame() {
  PoppyUtils::playParticle(sceneJson, "particles/finish.plist", Vec2());
  scheduleOnce([this](float) { gotoNextScene(kGameNumberP0051); }, 2.0f, "gotoNextSceneSchedule");
}

void P005::gotoNextScene(GameNumber number) { CarouselChoice::handTo(number, record.get()); }

// The hand moves from the board to the part being chosen, which has a position even while hidden;
// after a choice the next button pulses instead.
void P005::gameTips() {
  JzUtils* jz = JzUtils::getInstance();
  ZKBase* boardBase = ZKBase::convertToZKBase(board);
  for (auto [step, part] : {std::pair<const char*, ZKSprite*>{"dome", dome}, {"ylinder", cylinder}, {"base", base}})
    if (jz->equal(step)) {
      jz->playHandleTipsAni(boardBase->getPositionWorld(), part->getPositionWorld(), true, 0);
      return;
    }
  if (jz->equal("button") && nextButton) {
    InteractiveAnimation::stopTip(nextButton);
    InteractiveAnimation::tip(nextButton, kTQAniTypeTipPulse, 0, 0, false, 0, 1, nullptr, nullptr);
  }
}
