/*
 * Runs a scene in which owned toys are dragged from a scrolling shelf onto one of three stages,
 * where a touched toy gets a frame to move, scale, turn or return it. init builds the shelf, wires
 * the frame and loads the current stage, and a stage is saved before it is changed and again when
 * the scene is destroyed. During a shelf drag the paused scroll marks the drag as running, while
 * the toy's user object and user ref hold its two copies. The frame layer's user object is the
 * framed toy. Dropping a toy lowers its count in GameManager and closing its frame raises it
 * again.
 */
#include "game/toy_stage/P032.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "framework/nodes/ZKButton.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/scroll/ZKScrollLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/Loading.h"
#include "game/SceneFiles.h"
#include "game/toy_stage/P032ScaleHandle.h"
#include "game/toy_stage/P032StageRecord.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "uikit/TQSnapshotLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

// How far above its layout position the open curtain rests: a layout y of 320 becomes 980.
const float kCurtainRise = 660.0f;
const float kCurtainSpeed = 3.0f;
// Seconds between the start of closing and the swap of stages. The click guard in onNextStageClick
// has to outlast it, or two pending swaps would each advance stageIndex.
const float kStageChangeDelay = 1.5f;

// Constructed during static initialization, so the game number is tied to its create and preload
// functions before a scene is requested.
PLoader s_loader(kGameNumberP032, P032::createSceneNode, P032::asyncLoadSceneResource);

constexpr engine::OperationLog logLine("ZKUtils", "P032");

// The format must hold exactly one int conversion. Output longer than 95 characters would be cut
// off by snprintf, not overflow the buffer.
std::string withNumber(const char* format, int n) {
  char text[96];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

std::string ownedPicture(int kind) { return withNumber("game/p011_catch/items/item%d.png", kind); }
std::string shadowPicture(int kind) { return withNumber("game/p032_toys/shadows/item%d_shadow.png", kind); }

// Carries a small number inside the pointer, which must not be dereferenced. 0 becomes a null
// pointer, which init reads as coming from the hub.
void* sceneDataOf(int value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }

// Marks stage children that belong to the scenery: saving and loading pass over them. A name
// shorter than two characters simply compares unequal.
bool startsWithBg(const std::string& name) { return name.compare(0, 2, "bg") == 0; }

// The kind travels in the node's user tag as a float, hence the cast back to int.
int ownedCount(ZKBase* toy) {
  return toy ? GameManager::getInstance()->getTheToyNum(static_cast<int>(toy->getUserTag())) : 0;
}

}  // namespace

Node* P032::createSceneNode(void* data) { return createInitialised<P032>(data); }

void P032::asyncLoadSceneResource() {
  ZKLayerJsonPreload::getInstance()->asyncPreload(SceneFiles::kToyStageLayout, nullptr, nullptr);
}

// Without the flag, a scene whose init failed before a stage was loaded would save a stage it had
// never read.
P032::~P032() {
  if (stageLoaded) saveToyStageData(stageIndex);
}

// --- Building ---

bool P032::init() {
  if (!PBase::init()) return false;
  initSceneJson(SceneFiles::kToyStageLayout);
  if (!sceneJson) {
    logLine("the toy stage layout could not be loaded");
    return false;
  }
  // Null data means the hub, 2 means after a catch, and other values count as neither. onBackClick
  // and onCatchBtnClick choose their target and data from these two flags.
  fromHub = sceneData == nullptr;
  afterCatch = !fromHub && reinterpret_cast<intptr_t>(sceneData) == 2;

  if (ZKBase* next = sceneJson->getSubBase("nextStageBtn"))
    next->setOnClick([this](Node* node, ZKTouchEvent* event) { onNextStageClick(node, event); });
  if (ZKBase* catchBase = sceneJson->getSubBase("catchBtn"))
    catchBase->setOnClick([this](Node* node, ZKTouchEvent* event) { onCatchBtnClick(node, event); });
  nextStageButton = sceneJson->getSubButton("nextStageBtn");
  catchButton = sceneJson->getSubButton("catchBtn");
  stageLayer = sceneJson->getSubLayer("stageLayer");
  stageBackground = sceneJson->getSubSprite<ZKSprite>("bg");
  board = sceneJson->getSubSprite<ZKSprite>("board1");
  shelf = sceneJson->getSubScrollLayer<ZKScrollLayer>("ScrollView");
  curtainLayer = sceneJson->getSubLayer("curtainLayer");
  // A missing node is logged but does not fail init, so the methods below test these pointers
  // before using them.
  for (const char* name : {"stageLayer", "bg", "board1", "ScrollView", "curtainLayer"})
    if (!sceneJson->getSubNode(name)) logLine(std::string("the layout has no \"") + name + "\"");

  sceneJson->setOnTouchAble([this](Node* node, ZKTouchEvent* event) { return onScreenTouchAble(node, event); });
  sceneJson->setOnWillMoveTo([](Node*, ZKTouchEvent*) { return false; });
  sceneJson->setOnTouchEnded([](Node*, ZKTouchEvent*) {});
  sceneJson->noClickMoveEffect();

  // The order matters: the frame has to be looked up before the stage loads, because loading
  // detaches the frame and compares the stage's children with it. The curtain opens once the stage
  // is filled.
  initToy();
  initScaleBox();
  loadToyStageData(stageIndex);
  playCurtainAni(false);
  initCamera();
  return true;
}

Node* P032::panelNode(int panel) const { return sceneJson ? sceneJson->getSubNode(withNumber("Panel_%d", panel)) : nullptr; }

// Finds the toy by the name initToy gives it. The result is null when the panel is missing or its
// picture could not be created.
ZKSprite* P032::getShelfToy(int panel) const {
  Node* node = panelNode(panel);
  return node ? dynamic_cast<ZKSprite*>(node->getChildByName("toy")) : nullptr;
}

// Fills the shelf panels with one toy each, showing the shadow picture for a kind the player does
// not own, and adds up ownedTotal, which later picks the entering voice.
void P032::initToy() {
  GameManager* manager = GameManager::getInstance();
  for (int n = 1; n <= kToyKindCount; ++n) {
    const int kind = P032StageRecord::kindOfPanel(n);
    const int count = manager->getTheToyNum(kind);
    // Added before the panel is looked up, so toys whose panel is missing still count towards the
    // total.
    ownedTotal += count;
    Node* panel = panelNode(n);
    if (!panel) {
      logLine(withNumber("the shelf has no \"Panel_%d\"", n));
      continue;
    }
    panel->ignoreAnchorPointForPosition(false);
    ZKSprite* toy = ZKSprite::create(count > 0 ? ownedPicture(kind) : shadowPicture(kind));
    if (!toy) {
      logLine("no picture for toy " + std::to_string(kind));
      continue;
    }
    toy->setOnTouchAble([this](Node* node, ZKTouchEvent* event) { return onToyTouchAble(node, event); });
    toy->setOnWillMoveTo([this](Node* node, ZKTouchEvent* event) { return onToyWillMoveTo(node, event); });
    toy->setOnTouchEnded([this](Node* node, ZKTouchEvent* event) { onToyTouchEnd(node, event); });
    toy->noClickMoveEffect();
    // The touch stays available to the shelf below, so a gesture that begins on a toy can still
    // scroll.
    toy->setTouchSwallowsTouches(false);
    // The tag is the panel number and the user tag the toy kind. Dropping, saving and returning a
    // toy read both, so they must stay together on its copies.
    toy->setTag(n);
    toy->setUserTag(static_cast<float>(kind));
    toy->setName("toy");
    const engine::Size room = panel->getContentSize();
    const engine::Size size = toy->getContentSize();
    // The smaller ratio fits the whole picture: a 200 x 100 picture in a 100 x 80 panel gets
    // min(0.5, 0.8) = 0.5.
    if (size.width > 0 && size.height > 0) toy->setScale(std::min(room.width / size.width, room.height / size.height));
    toy->setPosition(room.width / 2, room.height / 2);
    panel->addChild(toy, kShelfToyZOrder);
    // Saved after scaling and placing, since this is the resting pose that a release, a failed
    // drop and pulse go back to.
    toy->saveCurrentProperties();
    if (Node* numberBg = panel->getChildByName("toyNumBg")) panel->reorderChild(numberBg, kShelfToyZOrder + 1);
    if (Node* number = panel->getChildByName("toyNum")) {
      panel->reorderChild(number, kShelfToyZOrder + 2);
      if (auto* label = dynamic_cast<engine::Label*>(number)) label->setString(std::to_string(count));
    }
  }
  if (!shelf) return;
  shelf->setFirstPageLoaded(true);
  // The shelf starts at this end without animation, and onEnterTransitionDidFinish slides it from
  // here.
  shelf->showLast(false, false);
}

void P032::initScaleBox() {
  scaleBoxLayer = sceneJson->getSubLayer("scaleBoxLayer");
  box = sceneJson->getSubSprite<ZKSprite>("box");
  // Layer and box are kept as a pair: if either is missing both become null, so a check of
  // scaleBoxLayer also covers the box.
  if (!scaleBoxLayer || !box) {
    logLine("the layout has no \"scaleBoxLayer\" with a \"box\": placed toys cannot be framed");
    scaleBoxLayer = nullptr;
    box = nullptr;
    return;
  }
  scaleButton = sceneJson->getSubBase("scaleBtn");
  closeButton = sceneJson->getSubBase("closeBtn");
  scaleNode = sceneJson->getSubNode("scaleNode");
  closeNode = sceneJson->getSubNode("closeNode");
  edgeBottom = sceneJson->getSubNode("bottom");
  edgeLeft = sceneJson->getSubNode("left");
  edgeRight = sceneJson->getSubNode("right");
  edgeTop = sceneJson->getSubNode("top");

  box->setOnTouchAble([this](Node* node, ZKTouchEvent* event) { return onScaleBoxTouchAble(node, event); });
  // Accepting the move lets the finger drag the box itself. The framed toy comes along because
  // addScaleBoxToNode makes it follow the box.
  box->setOnWillMoveTo([](Node*, ZKTouchEvent*) { return true; });
  box->setOnTouchEnded([this](Node* node, ZKTouchEvent* event) { onScaleBoxTouchEnd(node, event); });
  box->noClickMoveEffect();
  if (scaleButton) {
    scaleButton->setOnTouchAble([this](Node* node, ZKTouchEvent* event) { return onScaleBtnTouchAble(node, event); });
    scaleButton->setOnWillMoveTo([this](Node* node, ZKTouchEvent* event) { return onScaleBtnWillMoveTo(node, event); });
    scaleButton->setOnTouchEnded([](Node*, ZKTouchEvent*) {});
    scaleButton->noClickMoveEffect();
    if (scaleNode) scaleButton->followNode(scaleNode, Vec2(0, 0));
  }
  if (closeButton) {
    closeButton->setOnClick([this](Node* node, ZKTouchEvent* event) { onCloseBtnClick(node, event); });
    if (closeNode) closeButton->followNode(closeNode, Vec2(0, 0));
  }
  // Pins an edge to a corner node, so the frame's sides travel with the box. Bottom and left share
  // the bottom left corner, and sizeEdges sets their lengths.
  auto follow = [this](Node* edge, const char* corner) {
    ZKBase* base = ZKBase::convertToZKBase(edge);
    Node* anchor = sceneJson->getSubNode(corner);
    if (base && anchor) base->followNode(anchor, Vec2(0, 0), false, true);
  };
  follow(edgeBottom, "bottomLeft");
  follow(edgeLeft, "bottomLeft");
  follow(edgeTop, "topLeft");
  follow(edgeRight, "bottomRight");
}

void P032::initCamera() {
  if (!backButton) return;
  cameraButton = ZKButton::create("button/camera.png");
  if (!cameraButton) {
    logLine("no camera button picture");
    return;
  }
  const float cameraHeight = cameraButton->getContentSize().height;
  const float backHeight = backButton->getContentSize().height;
  // Centres are half of both heights plus a gap of 10 apart: for heights of 80 and 100 the camera
  // sits 40 + 50 + 10 = 100 below the back button.
  cameraButton->setPosition(backButton->getPositionX(),
                            backButton->getPositionY() - (cameraHeight / 2 + backHeight / 2 + 10));
  topLayer->addChild(cameraButton, backButton->getLocalZOrder());
  cameraButton->noClickMoveEffect();
  cameraButton->setClickAniType(ZKButton::ClickAniSquash);
  cameraButton->saveCurrentProperties();
  cameraButton->setOnClick([this](Node* node, ZKTouchEvent* event) { onCameraClick(node, event); });
}

// --- Shown ---

void P032::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  if (shelf) {
    // Waits half a second, then slides for one second. The y is read from the shelf so that the
    // move stays horizontal.
    shelf->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                              engine::MoveTo::create(1.0f, Vec2(shelf->getMaxPosition(),
                                                                                shelf->getPositionY())),
                                              nullptr));
  }
  playEnteringVoice();
  GameManager::getInstance()->setIsGetNewToy(false);
}

// Plays a greeting and then a hint, which depends on whether the player owns a toy: a total of 0
// gives toy_02, anything above gives toy_03.
void P032::playEnteringVoice() {
  const std::string next = ownedTotal > 0 ? "Poppy:toy_03" : "Poppy:toy_02";
  const int id = Common::sound.play("Poppy:toy_01");
  if (id < 0) {
    // Without the greeting there is no end to wait for: the hint follows at once.
    Common::sound.play(next);
    return;
  }
  // The scene may be gone when the greeting ends: the callback holds nothing of it.
  engine::AudioEngine::setFinishCallback(id, [next](int, const std::string&) { Common::sound.play(next); });
}

// --- The stage record ---

void P032::saveToyStageData(int stage) {
  // Without a stage layer the stored record is left as it is, instead of being replaced by an
  // empty one.
  if (!stageLayer) return;
  std::vector<P032StageRecord::Entry> entries;
  for (Node* child : stageLayer->getChildren()) {
    // While a toy is framed, the frame layer is itself a child of the stage, so it has to be
    // passed over here.
    if (child == scaleBoxLayer || startsWithBg(child->getName())) continue;
    ZKBase* base = ZKBase::convertToZKBase(child);
    const int kind = base ? static_cast<int>(base->getUserTag()) : -1;
    // Anything but a shelf toy would end the record for the reader: it is left out.
    if (P032StageRecord::panelOfKind(kind) == -1 || P032StageRecord::kindOfPanel(child->getTag()) == -1) {
      logLine("not a toy on the stage, not saved: \"" + child->getName() + "\"");
      continue;
    }
    // Tag and z-order are stored along with the pose, so that a reloaded toy can still go back to
    // its panel and keeps its place in the stack.
    entries.push_back(P032StageRecord::Entry{child->getPositionX(), child->getPositionY(), child->getScaleX(),
                                             child->getScaleY(), child->getRotation(), kind, child->getTag(),
                                             child->getLocalZOrder()});
  }
  P032StageRecord::save(stage, entries);
}

void P032::loadToyStageData(int stage) {
  // An index outside the record's range changes nothing, neither the background nor the toys on
  // stage.
  if (stage < 0 || stage >= P032StageRecord::kStageCount) return;
  if (stageBackground) stageBackground->loadSpriteTexture(withNumber("game/p032_toys/bg/ref_%d.png", stage + 1), false, true);
  // The framed toy must be let go before the toys are removed, or the frame would keep pointing at
  // one that is gone.
  removeScaleBoxToNode();
  if (!stageLayer) return;
  // Iterates over a copy, because removeFromParent changes the list of children during the loop.
  for (Node* child : std::vector<Node*>(stageLayer->getChildren().begin(), stageLayer->getChildren().end())) {
    if (child == scaleBoxLayer || startsWithBg(child->getName())) continue;
    child->removeFromParent();
  }
  for (const P032StageRecord::Entry& entry : P032StageRecord::load(stage)) {
    ZKSprite* toy = ZKSprite::create(ownedPicture(entry.toyId));
    if (!toy) {
      logLine("no picture for the placed toy " + std::to_string(entry.toyId));
      continue;
    }
    toy->setPosition(entry.x, entry.y);
    toy->setScaleX(entry.scaleX);
    toy->setScaleY(entry.scaleY);
    toy->setRotation(entry.rotation);
    toy->setUserTag(static_cast<float>(entry.toyId));
    toy->setTag(entry.panel);
    setPlacedToyCallbacks(toy);
    stageLayer->addChild(toy, entry.z);
  }
  // From here on the destructor may save, since the stage now reflects its record.
  stageLoaded = true;
}

// Gives a toy its on-stage behaviour: a touch frames it, and its own moves are refused because
// dragging goes through the box.
void P032::setPlacedToyCallbacks(ZKSprite* toy) {
  toy->setOnTouchAble([this](Node* node, ZKTouchEvent* event) { return onToyOutTouchAble(node, event); });
  toy->setOnWillMoveTo([](Node*, ZKTouchEvent*) { return false; });
  toy->setOnTouchEnded([](Node*, ZKTouchEvent*) {});
  toy->noClickMoveEffect();
}

// Finds the z-order that a new or touched toy must exceed. The frame is left out because it sits
// 999 above the top, and counting it would push the values up with each framing. The flag lets a
// negative top count: -5 and -3 give -3, while an empty stage gives 0.
int P032::getTopZorderInStageLayer() {
  if (!stageLayer) return 0;
  int top = 0;
  bool any = false;
  for (Node* child : stageLayer->getChildren()) {
    if (child == scaleBoxLayer) continue;
    top = any ? std::max(top, child->getLocalZOrder()) : child->getLocalZOrder();
    any = true;
  }
  return top;
}

// --- Shelf ---

void P032::updateOneToyStatusWithSpriteNo(int panel) {
  // The panel number comes from a node's tag, so a value that is no panel is ignored.
  const int kind = P032StageRecord::kindOfPanel(panel);
  if (kind == -1) return;
  const int count = GameManager::getInstance()->getTheToyNum(kind);
  // Run after the count has changed: using the last toy turns the picture into its shadow, and
  // getting one back restores it.
  if (ZKSprite* toy = getShelfToy(panel)) toy->loadSpriteTexture(count > 0 ? ownedPicture(kind) : shadowPicture(kind), false, true);
  if (Node* node = panelNode(panel))
    if (auto* label = dynamic_cast<engine::Label*>(node->getChildByName("toyNum"))) label->setString(std::to_string(count));
}

bool P032::onToyTouchAble(Node* node, ZKTouchEvent* event) {
  auto* toy = dynamic_cast<ZKSprite*>(node);
  if (!toy || !shelf || !event || !event->touch) return false;
  // A paused scroll means that a toy is already being dragged, or is still flying back, so a
  // second one is refused.
  const bool accepted = !shelf->isScrollPaused() && shelf->containsTouchLocation(event->touch);
  // Only a touch that is taken grows the toy: its release is what shrinks it back.
  if (accepted && ownedCount(toy) > 0) toy->setScale(toy->getSavedScale() * 1.2f);
  removeScaleBoxToNode();
  return accepted;
}

// Starts the drag on an upward pull out of the shelf. Until then it returns false and the toy
// stays put; pausing the scroll makes this and later calls return true, so the toy follows the
// finger.
bool P032::onToyWillMoveTo(Node* node, ZKTouchEvent* event) {
  auto* toy = dynamic_cast<ZKSprite*>(node);
  if (!toy || !shelf) return false;
  if (!shelf->isScrollPaused() && event && event->touch && event->isDragOutUp(30, 50, 10) && ownedCount(toy) > 0) {
    Common::sound.play("Common:sfx_02");
    shelf->pauseScroll();
    toy->stopAllActions();
    Node* panel = toy->getParent();
    // The finger position is converted into the panel's space, where the toy lives, and raised by
    // 30 so that the toy shows above the finger.
    toy->runAction(engine::MoveTo::create(0.1f, panel->convertToNodeSpace(event->touch->getLocation()) + Vec2(0, 30)));
    // This copy is what the player sees moving: it sits on the scene at full scale and follows the
    // original. It becomes the placed toy if the drop succeeds.
    if (ZKBase* clone = toy->cloneToNode(sceneJson, kDragCloneZOrder, false, false)) {
      clone->nodeInstance()->setScale(1);
      clone->followNode(toy);
      toy->setUserObject(clone->nodeInstance());
    }
    // A faint second copy marks the toy's place in the panel during the drag.
    if (ZKBase* ghost = toy->cloneToNode(panel, -99999, false, false)) {
      ghost->nodeInstance()->setOpacity(100);
      toy->setUserRef(ghost->nodeInstance());
    }
    // Hidden after both copies are taken. The original still receives the moves that the first
    // copy follows.
    toy->setVisible(false);
  }
  return shelf->isScrollPaused();
}

void P032::onToyTouchEnd(Node* node, ZKTouchEvent*) {
  auto* toy = dynamic_cast<ZKSprite*>(node);
  if (!toy || !shelf) return;
  // No drag was started, so just the enlargement from the touch has to be undone.
  if (!shelf->isScrollPaused()) {
    toy->restoreSavedScale();
    return;
  }
  auto* clone = dynamic_cast<ZKSprite*>(toy->getUserObject());
  if (!clone) {
    // The drag began without its clone: nothing to place.
    finishShelfDrag(toy, true);
    toy->restoreSavedPosition();
    toy->restoreSavedScale();
    return;
  }
  const int kind = static_cast<int>(toy->getUserTag());
  const int panel = toy->getTag();
  bool dropped = false;
  // A drop counts when the toy clears the board and its centre lies on the background. With the
  // board's top at 200, a 120 high toy at y 240 passes (240 - 30 = 210), while one at 220 fails
  // (190).
  if (board && stageBackground && stageLayer) {
    const float boardTop =
        board->getPositionWorld().y + board->getContentSize().height * board->getScaleY() * 0.5f;
    const Vec2 at = clone->getPositionWorld();
    dropped = boardTop <= at.y - clone->getContentSize().height * 0.25f &&
              stageBackground->getContentRectInWorld().containsPoint(at);
  }
  toy->stopAllActions();
  const float saved = toy->getSavedScale();
  if (dropped) {
    Common::sound.play("Common:putdown");
    // The copy must stop following before it moves to the stage, or it would go back to the panel
    // with the original.
    clone->followNode(nullptr);
    setPlacedToyCallbacks(clone);
    PoppyUtils::layerChange(clone, stageLayer, getTopZorderInStageLayer() + 1);
    // The count drops before the panel is refreshed, because updateOneToyStatusWithSpriteNo reads
    // it anew.
    GameManager::getInstance()->useOneToy(kind);
    clone->setUserTag(static_cast<float>(kind));
    clone->setTag(panel);
    updateOneToyStatusWithSpriteNo(panel);
    // Letting go of the copy here means that later clean-up of the shelf toy cannot remove the toy
    // now on stage.
    toy->setUserObject(nullptr);
    toy->restoreSavedPosition();
    toy->restoreSavedScale();
    finishShelfDrag(toy, false);
    pulse(toy, 1.1f);
    return;
  }
  // A failed drop flies the hidden original home with the copy following it. Clean-up waits for
  // the flight to end, so the scroll stays paused until then, and a short bounce closes the
  // sequence.
  toy->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::MoveTo::create(0.3f, toy->getSavedPosition()),
                            engine::ScaleTo::create(0.3f, toy->getSavedScaleX(), toy->getSavedScaleY()),
                            engine::RotateTo::create(0.3f, toy->getSavedRotation()), nullptr),
      engine::CallFunc::create([this, toy] { finishShelfDrag(toy, true); }), engine::ScaleTo::create(0.1f, saved * 1.2f),
      engine::ScaleTo::create(0.1f, saved), nullptr));
}

// Common end of a drag: drops the faint copy, shows the original and resumes the scroll, which
// allows the next drag. removeClone is false when the copy has become a placed toy. The shelf must
// exist.
void P032::finishShelfDrag(ZKSprite* toy, bool removeClone) {
  if (removeClone) {
    if (auto* clone = dynamic_cast<Node*>(toy->getUserObject())) clone->removeFromParent();
    toy->setUserObject(nullptr);
  }
  if (auto* ghost = dynamic_cast<Node*>(toy->getUserRef())) ghost->removeFromParent();
  toy->setUserRef(nullptr);
  toy->setVisible(true);
  shelf->resumeScroll();
  shelf->updateScrollPosition(0, 0);
}

void P032::pulse(ZKSprite* toy, float factor) {
  const float saved = toy->getSavedScale();
  toy->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, saved * factor),
                                          engine::ScaleTo::create(0.1f, saved), nullptr));
}

// --- Placed toys and the frame ---

bool P032::onToyOutTouchAble(Node* node, ZKTouchEvent* event) {
  auto* toy = dynamic_cast<ZKSprite*>(node);
  if (!toy || !PoppyUtils::isClickSpriteHaveColor(toy, event)) return false;
  // Raised before framing, because the frame's z-order is computed from the top toy.
  if (Node* parent = toy->getParent()) parent->reorderChild(toy, getTopZorderInStageLayer() + 1);
  addScaleBoxToNode(toy);
  Common::sound.play("Common:point");
  return true;
}

ZKSprite* P032::getFramedToy() const {
  return scaleBoxLayer ? dynamic_cast<ZKSprite*>(scaleBoxLayer->getUserObject()) : nullptr;
}

// The lengths are used directly as scale factors, which fits edge pictures one unit long.
void P032::sizeEdges(float width, float height) {
  if (edgeBottom) edgeBottom->setScaleX(width);
  if (edgeTop) edgeTop->setScaleX(width);
  if (edgeLeft) edgeLeft->setScaleY(height);
  if (edgeRight) edgeRight->setScaleY(height);
}

void P032::addScaleBoxToNode(ZKSprite* toy) {
  if (!scaleBoxLayer || !toy || !toy->getParent()) return;
  // Frees a previously framed toy first, since there is one frame and its user object holds a
  // single toy.
  removeScaleBoxToNode();
  const engine::Size size(toy->getContentSize().width * toy->getScaleX(),
                          toy->getContentSize().height * toy->getScaleY());
  scaleBoxLayer->setVisible(true);
  PoppyUtils::layerChange(scaleBoxLayer, toy->getParent(), getTopZorderInStageLayer() + 999);
  scaleBoxLayer->setPosition(toy->getPosition());
  const engine::Size boxSize = box->getContentSize();
  box->setPosition(0, 0);
  // Stretches the box to the toy's unrotated size; rotation is applied separately. A 200 x 100 toy
  // at scale 0.5 measures 100 x 50, so a 50 x 50 box gets scales 2 and 1.
  box->setScaleX(boxSize.width > 0 ? size.width / boxSize.width : 1);
  box->setScaleY(boxSize.height > 0 ? size.height / boxSize.height : 1);
  box->setRotation(toy->getRotation());
  box->saveCurrentProperties();
  scaleBoxLayer->setUserObject(toy);
  sizeEdges(size.width, size.height);
  // Follows only after the box is in place, so the toy does not jump to the box's old position.
  // The scales saved here and above are the reference for the scale handle.
  toy->followNode(box);
  toy->saveCurrentScale();
}

// Lets the toy go where it stands and parks the hidden frame on the scene layout. Calling it with
// nothing framed is harmless, so touches, loading and photos call it without checking.
void P032::removeScaleBoxToNode() {
  if (!scaleBoxLayer) return;
  if (ZKSprite* toy = getFramedToy()) toy->followNode(nullptr);
  scaleBoxLayer->setUserObject(nullptr);
  scaleBoxLayer->setVisible(false);
  if (scaleBoxLayer->getParent() != sceneJson) PoppyUtils::layerChange(scaleBoxLayer, sceneJson, 0);
  else sceneJson->reorderChild(scaleBoxLayer, 0);
}

bool P032::onScaleBoxTouchAble(Node*, ZKTouchEvent*) {
  Common::sound.play("Common:point");
  if (ZKSprite* toy = getFramedToy()) {
    // During the drag a copy on the scene layout follows the toy, drawn at that layout's z-order.
    // onScaleBoxTouchEnd removes it.
    if (ZKBase* clone = toy->cloneToNode(sceneJson, kFrameDragCloneZOrder, false, false)) {
      clone->followNode(toy, Vec2(0, 0), true, true);
      toy->setUserObject(clone->nodeInstance());
    }
  }
  return true;
}

void P032::onScaleBoxTouchEnd(Node*, ZKTouchEvent*) {
  ZKSprite* toy = getFramedToy();
  if (!toy) return;
  if (auto* clone = dynamic_cast<ZKSprite*>(toy->getUserObject())) {
    clone->followNode(nullptr);
    clone->removeFromParent();
  }
  toy->setUserObject(nullptr);
  // Dragging the box's centre off the background acts like the close button and sends the toy back
  // to the shelf.
  if (stageBackground && !stageBackground->getContentRectInWorld().containsPoint(box->getPositionWorld()))
    onCloseBtnClick(nullptr, nullptr);
}

bool P032::onScaleBtnTouchAble(Node*, ZKTouchEvent* event) {
  if (!box || !event || !event->touch) return false;
  // The pose at the start of the touch is kept so that moves are computed from it instead of
  // adding up small steps.
  handleStartTouch = event->touch->getLocation();
  handleStartScaleX = box->getScaleX();
  handleStartScaleY = box->getScaleY();
  handleStartRotation = box->getRotation();
  return true;
}

bool P032::onScaleBtnWillMoveTo(Node*, ZKTouchEvent* event) {
  ZKSprite* toy = getFramedToy();
  if (!toy || !box || !event || !event->touch) return false;
  P032ScaleHandle::Start start;
  start.touch = handleStartTouch;
  start.boxScaleX = handleStartScaleX;
  start.boxScaleY = handleStartScaleY;
  start.rotation = handleStartRotation;
  const P032ScaleHandle::Step step = P032ScaleHandle::step(start, event->touch->getLocation(), box->getPositionWorld(),
                                                           toy->getSavedScale(), box->getSavedScaleX());
  // The step may turn without scaling: then the sizes and edges stay as they are and just the
  // rotation below is applied.
  if (step.scaled) {
    box->setScaleX(step.boxScaleX);
    box->setScaleY(step.boxScaleY);
    sizeEdges(box->getContentSize().width * step.boxScaleX, box->getContentSize().height * step.boxScaleY);
    toy->setScale(step.toyScale);
  }
  toy->setRotation(step.rotation);
  box->setRotation(step.rotation);
  // The move is refused because the handle gets its position by following scaleNode on the box.
  return false;
}

void P032::onCloseBtnClick(Node*, ZKTouchEvent*) {
  // Taken before the frame is removed, which clears the field it comes from. The reference keeps
  // the toy alive while it is detached.
  engine::RefPtr<ZKSprite> toy(getFramedToy());
  removeScaleBoxToNode();
  if (!toy) return;
  const int kind = static_cast<int>(toy->getUserTag());
  const int panel = toy->getTag();
  toy->removeFromParent();
  // Gives back the toy that the drop used up, before the panel is refreshed from the new count.
  if (P032StageRecord::panelOfKind(kind) != -1) GameManager::getInstance()->getOneToy(kind);
  updateOneToyStatusWithSpriteNo(panel);
  Common::sound.play("Common:Bounce");
  if (ZKSprite* shelfToy = getShelfToy(panel)) pulse(shelfToy, 1.2f);
}

// A touch taken by the layout itself dismisses the frame and leaves the toy where it is.
bool P032::onScreenTouchAble(Node*, ZKTouchEvent*) {
  removeScaleBoxToNode();
  return true;
}

// --- Stages and curtain ---

void P032::onNextStageClick(Node*, ZKTouchEvent*) {
  if (!ZKUtils::canClick("change", 2000)) return;
  Common::sound.play("Common:button");
  saveToyStageData(stageIndex);
  playCurtainAni(true);
  sceneJson->runActionDelay(kStageChangeDelay, [this] {
    // A toy placed while the curtain closed belongs to the stage it was placed on.
    saveToyStageData(stageIndex);
    // Steps through the stages in a ring: 0, 1, 2 and back to 0.
    stageIndex = stageIndex + 1 > 2 ? 0 : stageIndex + 1;
    loadToyStageData(stageIndex);
    playCurtainAni(false);
  });
}

// Closing brings the curtain to its saved layout position, and opening lifts it by kCurtainRise.
// Both targets start from the saved position, so repeated changes do not drift.
void P032::playCurtainAni(bool close) {
  if (!curtainLayer) return;
  const Vec2 saved = curtainLayer->getSavedPosition();
  if (close) {
    Common::sound.play("P011:sfx_05");
    InteractiveAnimation::move(curtainLayer, kTQAniTypeMoveBackOut, saved, 0, 0, Vec2(0, 0), kCurtainSpeed);
  } else {
    Common::sound.play("P011:sfx_05", 0, 1, false, nullptr, 1);
    InteractiveAnimation::move(curtainLayer, kTQAniTypeMoveBackIn, saved + Vec2(0, kCurtainRise), 0, 0, Vec2(0, 0),
                               kCurtainSpeed);
  }
}

// --- Photo ---

void P032::onSnapshotBefore() {
  // The frame may be a child of the stage that is photographed, so it has to go first.
  removeScaleBoxToNode();
  PBase::onSnapshotBefore();
}

void P032::onSnapshotClosed() { PBase::onSnapshotClosed(); }

void P032::onCameraClick(Node*, ZKTouchEvent*) {
  if (!ZKUtils::canClick("camera", 2000)) return;
  onSnapshotBefore();
  Common::sound.play("Common:camera");
  if (!stageLayer || !stageBackground || !snapshotLayer) {
    logLine("no stage to photograph");
    // onSnapshotBefore has already run, so this early exit still needs its counterpart.
    onSnapshotAfter();
    return;
  }
  engine::Sprite* icon = engine::Sprite::create("appIcon.png");
  if (icon) {
    icon->setScale(TO_SCALE_HEIGHT);
    icon->setAnchorPoint(Vec2(1, 1));
    const engine::Size bg = stageBackground->getContentSize();
    // With the anchor at the icon's top right corner, a 1000 x 600 background at scale 1 puts that
    // corner at (980, 580), 20 in from both sides.
    icon->setPosition(bg.width * stageBackground->getScaleX() - 20, bg.height * stageBackground->getScaleY() - 20);
    stageLayer->addChild(icon, kCameraIconZOrder);
  }
  snapshotLayer->snapShow(stageLayer, stageBackground->getContentRectInNode(), true, true);
  // The icon is on stage just for the shot and leaves within the same call, so a later save does
  // not meet it.
  if (icon) icon->removeFromParent();
  onSnapshotAfter();
}

// --- Leaving ---

void P032::onBackClick() {
  if (!ZKUtils::canClick("back", 500)) return;
  Common::sound.finishAllTracked();
  ZKUtils::stopAllEffect();
  Common::sound.play("Common:button");
  // Returns to where the player came from, handing back 2 after a catch and 1 otherwise, the same
  // 2 that init recognises.
  if (fromHub) Loading::gotoScene(kGameNumberP031, nullptr);
  else Loading::gotoScene(kGameNumberP011, sceneDataOf(afterCatch ? 2 : 1));
}

void P032::onCatchBtnClick(Node*, ZKTouchEvent*) {
  if (!ZKUtils::canClick("catch", 500)) return;
  Common::sound.play("Common:button");
  // Like the way back, but a visit from the hub is passed on as 3, which keeps it apart from 1 and
  // 2.
  Loading::gotoScene(kGameNumberP011, sceneDataOf(fromHub ? 3 : afterCatch ? 2 : 1));
}
