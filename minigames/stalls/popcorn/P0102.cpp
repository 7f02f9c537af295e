/*
 * Runs the heating as a chain in which each step starts the next: init starts the pot's move, a
 * callback of that move sends the cover in, the cover's callback shuts the door, and the end of
 * the door's animation makes the switch touchable. From then on flags drive the scene: the press
 * sets switchedOn, and update turns the needle frame by frame until its angle sets off first the
 * shaking, then the zoom. The records hung on the pot and the machine keep one-time steps from
 * repeating, as finishing does for the ending.
 */
#include "minigames/stalls/popcorn/P0102.h"

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/touch/ZKBase.h"
#include "game/Common.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/YqNodeTouchStandard.h"
#include "minigames/stalls/popcorn/P0104.h"
#include "minigames/stalls/popcorn/PopcornScenes.h"
#include "minigames/stalls/popcorn/bowlConfig.h"
#include "minigames/stalls/popcorn/machineConfig.h"

using engine::Node;
using engine::Vec2;

namespace {

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P0102", message.c_str());
}

PLoader s_loader(kGameNumberP0102, P0102::createSceneNode, P0102::asyncLoadSceneResource);

// The node's position in `space` (plain layout points carry no framework part).
Vec2 positionIn(const Node* node, const Node* space) {
  const Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
  return space->convertToNodeSpace(world);
}

engine::FiniteTimeAction* call(std::function<void()> f) { return engine::CallFunc::create(std::move(f)); }

}  // namespace

engine::Node* P0102::createSceneNode(void* data) { return createInitialised<P0102>(data); }

void P0102::asyncLoadSceneResource() {
  ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr);
}

bool P0102::init() {
  if (!PBase::init()) return false;
  initSceneJson(kLayoutFile);
  if (!sceneJson) return false;
  if (!initGameElement()) return false;
  objectMoveInScene(1);
  openDoor();
  return true;
}

bool P0102::initGameElement() {
  // The names are checked first so that the log can tell which node is missing. The typed getters
  // below can still give null for a node of another kind, which has its own message.
  for (const char* name : {"pot", "pointer", "power", "cover", "pot02", "machine", "doorAmn", "bowlMoveInpos",
                           "potCoverPos"}) {
    if (!sceneJson->getSubNode(name)) {
      logLine(std::string(kLayoutFile) + " lacks " + name);
      return false;
    }
  }
  pot = sceneJson->getSubLayer("pot");
  needle = sceneJson->getSubSprite<ZKSprite>("pointer");
  powerLamp = sceneJson->getSubSprite<ZKSprite>("power");
  cover = sceneJson->getSubSprite<ZKSprite>("cover");
  potOutline = sceneJson->getSubSprite<ZKSprite>("pot02");
  powerSwitch = sceneJson->getSubButton<ZKButton>("power");
  machine = sceneJson->getSubLayer("machine");
  door = sceneJson->getSubSkeleton<ZKSkeletonAnimation>("doorAmn");
  if (!pot || !needle || !powerLamp || !cover || !potOutline || !powerSwitch || !machine || !door) {
    logLine(std::string(kLayoutFile) + " has a part of the machine of the wrong kind");
    return false;
  }
  // getBowlConfig and getMachineConfig cast these back from the user objects, so nothing else may
  // be stored there on these two nodes.
  pot->setUserObject(bowlConfig::create());
  machine->setUserObject(machineConfig::create());
  return true;
}

bowlConfig* P0102::getBowlConfig() const { return pot ? dynamic_cast<bowlConfig*>(pot->getUserObject()) : nullptr; }

machineConfig* P0102::getMachineConfig() const {
  return machine ? dynamic_cast<machineConfig*>(machine->getUserObject()) : nullptr;
}

// --- Entering: door, pot, cover ------------------------------------------------------------------

void P0102::openDoor() {
  // Played fast so that the door stands open at once.
  door->setTimeScale(20);
  door->playAnimation("aniOpen", false, 0);
}

// Kind 1 moves the pot and chains to kind 4, the cover, which chains to closeDoor; other kinds do
// nothing. Each target is converted into the space of the moving node's parent, because a node's
// position is relative to its parent.
void P0102::objectMoveInScene(int kind) {
  if (kind == 1) {
    const Vec2 target = positionIn(sceneJson->getSubNode("bowlMoveInpos"), pot->getParent());
    InteractiveAnimation::move(
        pot, kTQAniTypeMoveEased, target, 0.7f, 0.5f, Vec2(), 1,
        [this] {
          Common::sound.play("Common:movein02");
          scheduleUpdate();
        },
        [this] { objectMoveInScene(4); });
  } else if (kind == 4) {
    const Vec2 target = positionIn(sceneJson->getSubNode("potCoverPos"), cover->getParent());
    InteractiveAnimation::move(
        cover, kTQAniTypeMoveEased, target, 0.7f, 0.5f, Vec2(), 1, [] { Common::sound.play("Common:movein02"); },
        [this] {
          Common::sound.play("P010:sfx_06");
          closeDoor();
        });
  }
}

void P0102::closeDoor() {
  // Takes back the twentyfold speed set by openDoor, so that the closing is seen at normal pace.
  door->setTimeScale(1);
  engine::skeleton::TrackEntry* entry = door->playAnimation("aniClose", false, 0);
  if (!entry) {
    logLine("the door cannot close: no \"aniClose\"");
    return;
  }
  // The switch comes alive only from this listener, so a press cannot start the heating while the
  // door is still closing.
  door->setTrackCompleteListener(entry, [this](int track, int) {
    if (track != 0) return;
    Common::sound.play("P010:sfx_05");
    initTouch();
    switchOnOrOffBegin();
  });
}

// --- The switch ----------------------------------------------------------------------------------

void P0102::initTouch() {
  using namespace std::placeholders;
  YqNodeTouchStandard::setTouchEvent(powerSwitch, std::bind(&P0102::onSwitchTouchAbe, this, _1, _2),
                                     std::bind(&P0102::onSwitchWillMoveTo, this, _1, _2),
                                     std::bind(&P0102::onSwitchTouchEnded, this, _1, _2));
}

// One round lasts 5.4 s: six blinks of 0.4 s each, then 3 s with the off picture.
void P0102::switchOnOrOffBegin() {
  ZKSprite* lamp = powerLamp;
  std::vector<engine::FiniteTimeAction*> steps;
  for (int i = 0; i < 6; ++i) {
    steps.push_back(engine::DelayTime::create(0.2f));
    steps.push_back(call([lamp] { lamp->loadSpriteTexture(kPowerOnFile, false, true); }));
    steps.push_back(engine::DelayTime::create(0.2f));
    steps.push_back(call([lamp] { lamp->loadSpriteTexture(kPowerOffFile, false, true); }));
  }
  steps.push_back(engine::DelayTime::create(3.0f));
  lamp->runAction(engine::RepeatForever::create(engine::Sequence::create(steps)));
}

void P0102::switch3OnOrOffEnd() {
  // The blinking has to stop before the picture is set, or its next step would swap the picture
  // again.
  powerLamp->stopAllActions();
  powerLamp->loadSpriteTexture(kPowerOnFile, false, true);
}

bool P0102::onSwitchTouchAbe(Node*, ZKTouchEvent*) {
  Common::sound.play("P010:sfx_07");
  // This delay runs on the scene and not on the lamp: switch3OnOrOffEnd below stops every action
  // of the lamp, which is the same node as the switch.
  runAction(engine::Sequence::create({engine::DelayTime::create(0.5f), call([this] { switchedOn = true; })}));
  powerSwitch->setEnabled(false, true);
  switch3OnOrOffEnd();
  // Nothing is dragged: the press alone is the switch.
  return false;
}

bool P0102::onSwitchWillMoveTo(Node*, ZKTouchEvent*) { return false; }

void P0102::onSwitchTouchEnded(Node*, ZKTouchEvent*) {}

// --- Per frame -------------------------------------------------------------------------------------

void P0102::update(float) {
  bowlPosUpdate();
  temperatureUpdate();
}

void P0102::bowlPosUpdate() {
  bowlConfig* config = getBowlConfig();
  if (!config || config->placed) return;
  const engine::Size size = potOutline->getContentSize();
  // The rectangle is built around the outline's position as its centre, in the outline's parent
  // space. The target point is converted into that space on each call, so the answer changes if
  // the space itself moves.
  const engine::Rect outline(potOutline->getPosition() - Vec2(size.width / 2, size.height / 2), size);
  if (!outline.containsPoint(positionIn(sceneJson->getSubNode("bowlMoveInpos"), potOutline->getParent()))) return;
  // Set before the layer change so that the pot is moved under the cover's parent just once.
  config->placed = true;
  // Under the cover from now on, so that the cover is drawn over it.
  PoppyUtils::layerChange(pot, cover->getParent(), cover->getLocalZOrder() - 1);
}

float P0102::getNeedleTurn() const { return needle->getRotation() - needle->getSavedRotation(); }

// The turn is read before the needle moves on. Starting from 0, the seventeenth heated frame reads
// 16 and starts the shaking, and the frame that reads 201 calls gameWillOver and returns, so the
// needle stays there.
void P0102::temperatureUpdate() {
  if (!switchedOn) return;
  const float d = getNeedleTurn();
  machineConfig* config = getMachineConfig();
  // Without the shaking flag, every frame past the threshold would add one more endless action to
  // the machine.
  if (d > kShakeTurn && config && !config->shaking) {
    machineShakeBegin();
    config->shaking = true;
  }
  if (d > kZoomTurn) {
    gameWillOver();
    return;
  }
  needle->setRotation(needle->getRotation() + 1.0f);
}

void P0102::machineShakeBegin() {
  Common::sound.play("P010:sfx_08");
  // The two moves cancel out, so the machine is back at its starting place every 0.16 s and does
  // not drift.
  machine->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::MoveBy::create(0.08f, Vec2(-5, 0)), engine::MoveBy::create(0.08f, Vec2(5, 0))})));
}

// --- End ---------------------------------------------------------------------------------------------

void P0102::gameWillOver() {
  // The update asks for the zoom on every frame past 200 degrees: it runs once.
  if (finishing) return;
  finishing = true;
  ++zoomCount;
  const Vec2 p = positionIn(pot, sceneJson);
  const float w = winSize.width, h = winSize.height;
  // The layout scales about its anchor, so the anchor goes to the pot and the position is shifted
  // by the same amount to avoid a jump. With a width of 1000 and the pot at x 700, the anchor
  // becomes 0.7 and the position moves by 200. The sum takes the old anchor to be the centre and
  // the layout to be as large as the window.
  sceneJson->setAnchorPoint(Vec2(p.x / w, p.y / h));
  sceneJson->setPosition(sceneJson->getPosition() + Vec2((p.x / w - 0.5f) * w, (p.y / h - 0.5f) * h));
  sceneJson->runAction(engine::EaseSineInOut::create(engine::ScaleTo::create(2.0f, 2.0f)));
  pot->setCascadeOpacityEnabled(false);
  potOutline->setCascadeOpacityEnabled(false);
  machine->runAction(engine::FadeTo::create(2.0f, 125));
  // The wait equals the length of the zoom and the fade, so the scene changes when both are done.
  runAction(engine::Sequence::create({engine::DelayTime::create(2.0f), call([this] {
                                        Common::sound.stop("P010:sfx_08");
                                        gotoNextGame();
                                      })}));
}

// The count goes up before the next scene is built, so it also includes an attempt whose init
// fails. In that case the helper gets null and no fade time.
void P0102::gotoNextGame() {
  ++nextGameCount;
  auto* next = new P0104();
  next->autorelease();
  if (!next->init()) {
    logLine("the swiping scene could not be built");
    popcornReplaceWithFade(nullptr, 0);
    return;
  }
  popcornReplaceWithFade(next, 0.4f);
}
