/*
 * Runs a boarding game on a turning Ferris wheel: visitors walk up one at a time, and a tap sends
 * the front one into the arriving gondola or, if it comes too early, into the water. The visible
 * gondolas are a circular window, firstIndex to lastIndex, which turnFerris moves on. Walks and
 * jumps hand over to each other through callbacks: a jump switches the taps off, and they come
 * back once a visitor stands ready on the platform. sentCount counts the visitors called up and
 * aboardCount those seated; when aboardCount reaches the queue's length the game ends.
 */
#include "minigames/rides/ferris_wheel/P004.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/scene/LayerColor.h"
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
#include "game/toolkit/JzUtils.h"

using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p004_ferris_01.json";
// Indexed by the model number in currentPlayInfo, so the order matters. Each name also builds the
// skeleton path, becomes the node's name and through it selects the seat scale and the voice
// sounds.
const char* const kModels[7] = {"boy", "dragon", "alien", "primitive", "vampire", "wolf", "zombie"};
constexpr float kWalkSpeed = 130.0f;
constexpr int64_t kReminderMs = 7000;
// Lets walk replace a visitor's earlier walk without stopping other actions on the same node.
constexpr int kWalkActionTag = 4101;

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P004", message.c_str());
}

PLoader s_loader(kGameNumberP004, P004::createSceneNode, P004::asyncLoadSceneResource);

}  // namespace

engine::Node* P004::createSceneNode(void* data) { return createInitialised<P004>(data); }

void P004::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr); }

P004::~P004() {
  Common::sound.stop("P001:sfx_10");
  for (const char* key : {"P004:poppy_intro01", "P004:poppy_intro02", "P004:poppy_intro03"}) Common::sound.stop(key);
  // Balances the retain in initNpc. Visitors are queued as soon as they are retained, so this also
  // covers an init that failed halfway through the queue.
  for (ZKSkeletonAnimation* npc : npcQueue) npc->release();
  if (jzUtils) JzUtils::destory();
}

bool P004::init() {
  if (!PBase::init()) return false;
  sceneSize = winSize;
  initSceneJson(kLayoutFile);
  if (!sceneJson) {
    logLine("the layout could not be loaded");
    return false;
  }
  // Needs sceneJson. The wheel is built before the visitors, so initFerris works with an empty
  // npcQueue; checkIsFinished allows for that.
  initJzData();
  if (!initFerris() || !initNpc()) return false;
  initData();
  initEvent();
  return true;
}

// --- Building -----------------------------------------------------------------------------------

void P004::initJzData() {
  jzUtils = JzUtils::getInstance();
  jzUtils->setGamTip([this] { gameTips(); });
  addChild(jzUtils, 1000);
}

// Takes gondolas 1 to 4 from the layout and clones 5 to 8 from their predecessors. The clones stay
// hidden until changeSkyride brings them in. Eight gondolas for seven visitors leave an empty one
// even when six or seven are seated.
bool P004::initFerris() {
  cargoLayer = sceneJson->getSubLayer("cargo");
  if (!cargoLayer) {
    logLine("the layout has no layer cargo");
    return false;
  }
  for (int i = 1; i <= 4; ++i) {
    auto* arm = sceneJson->getSubSprite<ZKSprite>(ZKUtils::stringAddInt("arm", i, 1));
    auto* cargo = sceneJson->getSubSprite<ZKSprite>(ZKUtils::stringAddInt("cargo", i, 1));
    if (!arm || !cargo || !cargo->getChildByName("door")) {
      logLine("the layout lacks arm, gondola or door " + std::to_string(i));
      return false;
    }
    arm->setLocalZOrder(2 * (i + 85));
    cargo->setLocalZOrder(2 * (i + 85));
    skyrides[i] = {arm, cargo};
  }
  for (int i = 5; i <= 8; ++i) {
    const skyrideData& previous = skyrides[i - 1];
    auto* arm = dynamic_cast<ZKSprite*>(previous.arm->clone(false, true));
    auto* cargo = dynamic_cast<ZKSprite*>(previous.cargo->clone(false, true));
    auto* door = cargo ? dynamic_cast<ZKSprite*>(cargo->getChildByName("door")) : nullptr;
    if (!arm || !door) {
      logLine("gondola " + std::to_string(i) + " could not be made");
      return false;
    }
    arm->setVisible(false);
    cargo->setVisible(false);
    cargoLayer->addChild(arm, 170);
    cargoLayer->addChild(cargo, 170);
    // The clones reuse the four picture sets: gondola 5 gets set 1 and gondola 8 set 4. The door
    // starts with its "a" picture, the closed state that openOrCloseDoor looks for.
    cargo->loadSpriteTexture(ZKUtils::stringAddInt("game/p004_ferris/01/cargo/cargo0", i - 4, 1) + "b.png", false, true);
    door->loadSpriteTexture(ZKUtils::stringAddInt("game/p004_ferris/01/cargo/cargo0", i - 4, 1) + "a.png", false, true);
    skyrides[i] = {arm, cargo};
  }
  // Gondola 4 stands where new gondolas enter, so its place is recorded before turnFerris(0) can
  // move it. The arm length of gondola 2 serves for all of them.
  entryRotation = skyrides[4].arm->getRotation();
  entryPosition = skyrides[4].cargo->getPosition();
  armLength = skyrides[2].arm->getPosition().distance(skyrides[2].cargo->getPosition());
  // Gondola 2 is the one firstJumpToSkyride boards, so its door is opened in advance and without
  // sound.
  openOrCloseDoor(skyrides[2].cargo, true, true);
  turnFerris(0);
  return true;
}

bool P004::initNpc() {
  npcLayer = sceneJson->getSubLayer("npc");
  // npcPoint uses these nodes without a null check, so a layout lacking one of them must fail
  // here.
  for (const char* point : {"npcStartPoint", "npcLinePoint", "npcPlatePoint", "npcUpPoint", "npcEndPoint"}) {
    if (!npcLayer || !sceneJson->getSubNode(point)) {
      logLine(std::string("the layout lacks the visitors' point ") + point);
      return false;
    }
  }
  int first = GameManager::getInstance()->currentPlayInfo.modelNo;
  // A visitor number from outside the seven models is treated as none.
  if (first < 0 || first > 6) first = ZKUtils::randomInt(7);
  std::vector<int> models{first};
  // Draws until seven different models are found, the chosen one first. This ends because there
  // are exactly seven models; asking for more than kModels holds would loop forever.
  while (models.size() < 7) {
    int model = ZKUtils::randomInt(7);
    bool taken = false;
    for (int m : models) taken = taken || m == model;
    if (!taken) models.push_back(model);
  }
  const Vec2 start = npcPoint("npcStartPoint") + Vec2(visibleOrigin.x - 10, 0);
  for (int model : models) {
    const std::string name = kModels[model];
    ZKSkeletonAnimation* npc = ZKSkeletonAnimation::createWithFile("game/skeleton/npc/" + name + "/" + name + "side");
    if (!npc) {
      logLine("the visitor skeleton of " + name + " could not be loaded");
      return false;
    }
    npc->setPosition(start);
    npc->setVisible(false);
    // The negative x scale mirrors the picture. The jumps scale to (-s, s) to keep the visitor
    // facing the same way.
    npc->setScale(-0.3f, 0.3f);
    npc->setSkin("Empty");
    npc->setName(name);
    npcLayer->addChild(npc);
    // The queue holds its own reference because visitors later move between npcLayer, cargoLayer
    // and the gondolas.
    npc->retain();
    npcQueue.push_back(npc);
  }
  return true;
}

void P004::initData() {
  if (ZKLayer* pool = sceneJson->getSubLayer("pool")) pool->setLocalZOrder(140);
  if (ZKLayer* spray = sceneJson->getSubLayer("spray")) spray->setLocalZOrder(140);
  if (ZKLayer* poolup = sceneJson->getSubLayer("poolup")) poolup->setLocalZOrder(150);
  if (auto* number = sceneJson->getSubSprite<ZKSprite>("ui_num")) {
    number->setPositionX(sceneSize.width - visibleOrigin.x - number->getContentSize().width - 5);
    PoppyUtils::layerChange(number, topLayer, number->getLocalZOrder());
  }
  // May stay null; setTextNum then counts without showing the number.
  targetLabel = sceneJson->getSubLabel<engine::Label>("targetnow");
}

void P004::initEvent() {
  // Taps stay off while the first visitor walks in; addGreyLayerAndFinger switches them on.
  setLayoutEnabled(false);
  sceneJson->noClickMoveEffect();
  sceneJson->setOnTouchAble([this](engine::Node* n, ZKTouchEvent* e) { return onTouchBegan(n, e, kTouchScreen); });
  sceneJson->setOnWillMoveTo([this](engine::Node* n, ZKTouchEvent* e) { return onTouchMoved(n, e, kTouchScreen); });
}

void P004::setLayoutEnabled(bool enabled) { sceneJson->setEnabled(enabled, true); }

// --- Shown and the visitors' walk ----------------------------------------------------------------

void P004::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  moveInNpc();
  playIntroSound(1);
}

// Gives a layout point in npcLayer's coordinates, so the result suits a visitor only while
// npcLayer is its parent.
Vec2 P004::npcPoint(const std::string& name) const {
  engine::Node* point = sceneJson->getSubNode(name);
  return npcLayer->convertToNodeSpace(point->getParent()->convertToWorldSpace(point->getPosition()));
}

// Chains one move per point, then idles and calls arrived. A new walk cancels the previous one
// along with its arrived callback, so a walk that may be replaced should not carry a needed
// callback. The footstep sound has one key for all visitors, so only one walk at a time should use
// it.
void P004::walk(ZKSkeletonAnimation* npc, const std::vector<std::string>& points, std::function<void()> arrived,
                bool footsteps) {
  std::vector<engine::FiniteTimeAction*> steps;
  Vec2 from = npc->getPosition();
  for (const std::string& name : points) {
    const Vec2 to = npcPoint(name);
    steps.push_back(engine::MoveTo::create(JzUtils::getRelativityTime(from, to, kWalkSpeed), to));
    // Each leg is timed from the end of the one before, which keeps the pace even over legs of
    // different length.
    from = to;
  }
  steps.push_back(engine::CallFunc::create([this, npc, arrived, footsteps] {
    npc->playAnimation("aniIdle", true, 0);
    if (footsteps) Common::sound.stop("P001:sfx_10");
    if (arrived) arrived();
  }));
  npc->stopActionByTag(kWalkActionTag);
  npc->playAnimation("aniWalk", true, 0);
  if (footsteps) Common::sound.play("P001:sfx_10");
  auto* action = engine::Sequence::create(steps);
  action->setTag(kWalkActionTag);
  npc->runAction(action);
}

// Brings in the first two visitors: the second appears once the first has reached the line and
// moves on to the platform. sentCount starts at 1 because the visitor on the platform is already
// counted.
void P004::moveInNpc() {
  if (npcQueue.size() < 2) return;
  platformNpc = npcQueue[0];
  nextNpc = npcQueue[1];
  sentCount = 1;
  ZKSkeletonAnimation* first = platformNpc;
  first->setVisible(true);
  walk(first, {"npcLinePoint"}, [this, first] {
    nextNpc->setVisible(true);
    walk(nextNpc, {"npcLinePoint"}, nullptr, false);
    walk(first, {"npcPlatePoint", "npcUpPoint", "npcEndPoint"}, [this] {
      addGreyLayerAndFinger();
      scheduleUpdate();
      lastActionTime = ZKUtils::millisecond();
    }, true);
  }, false);
}

// Moves the waiting visitor to the platform and the one after it into the line. After the first
// landing sentCount goes from 1 to 2, platformNpc is visitor 1 and nextNpc visitor 2, counting
// from 0. With all seven sent it returns early, and the taps, switched off by the last jump, stay
// off.
void P004::moveInNextNpc() {
  if (sentCount == 1 || sentCount == 4) Common::sound.play("Poppy:tone");
  const int queued = static_cast<int>(npcQueue.size());
  if (sentCount >= queued) return;
  platformNpc = nextNpc;
  ++sentCount;
  nextNpc = sentCount < queued ? npcQueue[sentCount] : nullptr;
  if (!platformNpc) return;
  platformNpc->setVisible(true);
  if (nextNpc) {
    nextNpc->setVisible(true);
    walk(nextNpc, {"npcLinePoint"}, nullptr, false);
  }
  // The visitor may still be on its way to the line. Its position is set before walk, which reads
  // it as the start of the first leg.
  platformNpc->setPosition(npcPoint("npcLinePoint"));
  walk(platformNpc, {"npcPlatePoint", "npcUpPoint", "npcEndPoint"}, [this] { setLayoutEnabled(true); }, true);
}

// Dims the scene and shows a pulsing hand. While this layer is visible onClickScreen treats a tap
// as the first jump; taps are enabled after 1 s, when the dimming is complete. A missing hand
// picture leaves just the dimming.
void P004::addGreyLayerAndFinger() {
  greyLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), sceneSize.width, sceneSize.height);
  addChild(greyLayer, 170);
  ZKSprite* hand = ZKSprite::create("game/p000_general/hand02.png", true);
  if (hand) {
    hand->setOpacity(0);
    hand->setPosition(Vec2(sceneSize.width * 2 / 3, sceneSize.height / 3));
    greyLayer->addChild(hand);
  }
  greyLayer->runAction(engine::Sequence::create(
      engine::DelayTime::create(0.5f), engine::FadeTo::create(0.5f, 100), engine::CallFunc::create([this, hand] {
        if (hand)
          hand->runAction(engine::RepeatForever::create(
              engine::Sequence::create(engine::FadeIn::create(1.0f), engine::FadeOut::create(1.0f))));
        setLayoutEnabled(true);
      })));
}

// --- The wheel ------------------------------------------------------------------------------------

void P004::startTurn() {
  Common::sound.play("P004:sfx_03");
  schedule([this](float dt) { turnFerris(dt); }, "turnFerrisSchedule");
}

void P004::endTurn() { unschedule("turnFerrisSchedule"); }

// Advances the visible gondolas by speed degrees per call; dt is not a factor, and 0 merely means
// no speeding up and no door sounds. Speed rises by a tenth of speedStep up to firstMaxSpeed,
// holds there while visitors are still to board, then rises by full steps to secondMaxSpeed.
void P004::turnFerris(float dt) {
  if (dt != 0) {
    if (speed < firstMaxSpeed) {
      speed += speedStep / 10;
    } else if (aboardCount < static_cast<int>(npcQueue.size())) {
      speed = firstMaxSpeed;
    } else {
      speed = std::min(speed + speedStep, secondMaxSpeed);
    }
  }
  // The window can wrap, for example 7, 8, 1, 2, so the loop ends on reaching lastIndex instead of
  // comparing sizes.
  for (int i = firstIndex;; i = addIndex(i)) {
    updateSkyride(i, dt == 0);
    if (i == lastIndex) break;
  }
  changeSkyride();
}

void P004::updateSkyride(int index, bool silent) {
  const skyrideData& ride = skyrides[index];
  const float r = ride.arm->getRotation() + speed;
  ride.arm->setRotation(r);
  // Rotation 0 gives -90 degrees, so the gondola hangs armLength straight below the arm's pivot;
  // rotation 90 gives -180 and puts it to the left. Only its position changes, so the gondola
  // stays upright.
  const float a = ZKUtils::degreeToRadian(-(r + 90));
  ride.cargo->setPosition(ride.arm->getPosition() + Vec2(std::cos(a), std::sin(a)) * armLength);
  // onClickScreen uses the same two bounds, so the door's opening matches the time in which a tap
  // boards. Beyond windowHigh the door closes, up to 20 degrees.
  if (r > windowLow && r < windowHigh) openOrCloseDoor(ride.cargo, true, silent);
  else if (r > windowHigh && r < 20) openOrCloseDoor(ride.cargo, false, silent);
}

// The letter before ".png" holds the door's state, "a" closed and "c" open: "cargo01a.png" becomes
// "cargo01c.png". Calls that find the wanted state already set return early, so the per-frame
// calls from updateSkyride change the picture and sound once. An occupied gondola does not open,
// nor does any once everyone is aboard.
void P004::openOrCloseDoor(ZKSprite* cargo, bool open, bool silent) {
  auto* door = dynamic_cast<ZKSprite*>(cargo->getChildByName("door"));
  if (!door) return;
  std::string file = door->getSpriteFileName();
  if (open) {
    if (cargo->getChildByTag(kSeatedTag) || checkIsFinished() || file.find("a.png") == std::string::npos) return;
  } else if (file.find("c.png") == std::string::npos) {
    return;
  }
  const size_t dot = file.rfind(".png");
  file[dot - 1] = open ? 'c' : 'a';
  door->loadSpriteTexture(file, false, true);
  door->setLocalZOrder(150);
  if (!silent) Common::sound.play("P004:sfx_06");
}

// Once the last arm has turned as far as entryThreshold, the first gondola is hidden and the
// window moves on by one, from 1-4 to 2-5 for example. The entering gondola restarts from the
// recorded entry place. Seated visitors remain its children, so it comes round again still
// occupied.
void P004::changeSkyride() {
  if (skyrides[lastIndex].arm->getRotation() < entryThreshold) return;
  skyrides[firstIndex].arm->setVisible(false);
  skyrides[firstIndex].cargo->setVisible(false);
  firstIndex = addIndex(firstIndex);
  lastIndex = addIndex(lastIndex);
  const skyrideData& entering = skyrides[lastIndex];
  entering.arm->setRotation(entryRotation);
  entering.cargo->setPosition(entryPosition);
  entering.arm->setVisible(true);
  entering.cargo->setVisible(true);
  changeSkyrideZorder();
}

// Indices run from 1 to skyrideCount; slot 0 is not part of the circle.
int P004::addIndex(int index) { return index >= skyrideCount ? 1 : index + 1; }

void P004::changeSkyrideZorder() {
  // Later gondolas are drawn over earlier ones: 152 for the first, 154 for the next and so on, the
  // arm and its gondola sharing a value.
  int z = 152;
  for (int i = firstIndex;; i = addIndex(i), z += 2) {
    skyrides[i].arm->setLocalZOrder(z);
    skyrides[i].cargo->setLocalZOrder(z);
    if (i == lastIndex) break;
  }
}

// The third gondola of the window is the one taps refer to; with eight gondolas and firstIndex 7
// it is number 1.
ZKSprite* P004::getThreeArm() { return skyrides[addIndex(addIndex(firstIndex))].arm; }

ZKSprite* P004::getThreeCargo() { return skyrides[addIndex(addIndex(firstIndex))].cargo; }

// --- Boarding -------------------------------------------------------------------------------------

float P004::seatedScale(const std::string& model) {
  if (model == "vampire") return 0.2f;
  if (model == "alien") return 0.22f;
  if (model == "dragon" || model == "zombie") return 0.24f;
  return 0.27f;
}

float P004::getHorseScale(const std::string& model) { return seatedScale(model); }

void P004::playNpcKey(ZKSkeletonAnimation* npc, const std::string& key) {
  Common::sound.play(JzUtils::getNpcSoundKey(npc->getName(), key));
}

bool P004::onTouchBegan(engine::Node* node, ZKTouchEvent* event, touchType type) {
  onClickScreen(node, event, type);
  return true;
}

// The layout must stay in place under a drag: a will-move answer of true would slide it.
bool P004::onTouchMoved(engine::Node*, ZKTouchEvent*, touchType) { return false; }

void P004::onTouchEnded(engine::Node*, ZKTouchEvent*, touchType) {}

// After the first jump, a tap inside the door's window boards and one before it leads to the
// water, unless the gondola is occupied. At windowHigh or beyond nothing happens. Each of these
// taps restarts the reminder's wait, even one without effect.
void P004::onClickScreen(engine::Node*, ZKTouchEvent*, touchType) {
  if (greyLayer && greyLayer->isVisible()) {
    firstJumpToSkyride();
    return;
  }
  ZKSprite* cargo = getThreeCargo();
  const float r = getThreeArm()->getRotation();
  if (platformNpc && r > windowLow && r < windowHigh) {
    if (isJumpToSkyride(cargo)) jumpToSkyride(cargo);
  } else if (platformNpc && r < windowLow) {
    if (isJumpToSkyride(cargo)) jumpToWater();
  }
  lastActionTime = ZKUtils::millisecond();
}

// More than a test: for an occupied gondola it also makes the visitor think and complain. Further
// taps during that animation do not restart it.
bool P004::isJumpToSkyride(ZKSprite* cargo) {
  if (!cargo->getChildByTag(kSeatedTag)) return true;
  if (platformNpc->getPlayingAnimationName(2) != "aniThink") {
    platformNpc->stopAnimation(1);
    ZKSkeletonAnimation* npc = platformNpc;
    engine::skeleton::TrackEntry* entry = npc->playAnimation("aniThink", false, 2);
    if (entry) {
      int visitor = 0;
      for (size_t i = 0; i < npcQueue.size(); ++i)
        if (npcQueue[i] == npc) visitor = static_cast<int>(i);
      // Passes the queue index, which onAniComplateCallback checks against the current
      // platformNpc, so a late callback cannot put a visitor who has since been replaced back to
      // idle.
      npc->setTrackCompleteListener(entry, [this, visitor](int, int) { onAniComplateCallback(visitor, 2); });
    }
    playNpcKey(npc, "unhappy");
  }
  return false;
}

void P004::onAniComplateCallback(int visitor, int type) {
  if (type != 2 || visitor < 0 || visitor >= static_cast<int>(npcQueue.size())) return;
  ZKSkeletonAnimation* npc = npcQueue[visitor];
  if (npc != platformNpc) return;
  // Cleared later, not inside the skeleton's own listener.
  npc->runAction(engine::CallFunc::create([npc] {
    npc->stopAnimation(2);
    npc->playAnimation("aniIdle", true, 0);
  }));
}

// Expects the visitor to be a child of the gondola already: the tag set here is looked up among
// the gondola's children to mark it occupied. Clearing the tracks ends the looping idle and the
// jump before the happy animation starts.
void P004::land(ZKSkeletonAnimation* npc) {
  PoppyUtils::playParticle(npc, "particles/correct01.plist", Vec2(0, 150));
  npc->setToSetupPose();
  npc->setLocalZOrder(140);
  npc->setTag(kSeatedTag);
  npc->clearTracks();
  npc->setToSetupPose();
  npc->playAnimation("aniHappy", false, 4);
  Common::sound.play("P014:floor01");
  playNpcKey(npc, "happy");
}

// The wheel is still standing, so the jump runs in the visitor's own layer and the change of
// parent waits until landing. The target is 35 px above the gondola's bottom edge, given a centred
// anchor: at height 200 that is 65 px below the centre.
void P004::firstJumpToSkyride() {
  if (!platformNpc) return;
  greyLayer->setVisible(false);
  setLayoutEnabled(false);
  ZKSkeletonAnimation* npc = platformNpc;
  ZKSprite* cargo = skyrides[2].cargo;
  const Vec2 world = cargo->getParent()->convertToWorldSpace(cargo->getPosition()) -
                     Vec2(0, cargo->getContentSize().height / 2 - 35);
  const Vec2 landing = npc->getParent()->convertToNodeSpace(world);
  const float s = getHorseScale(npc->getName());
  npc->playAnimation("aniJump", false, 3);
  npc->runAction(engine::Sequence::create(
      engine::DelayTime::create(0.2f),
      engine::Spawn::create(engine::JumpTo::create(0.4f, landing, 20, 1), engine::ScaleTo::create(0.5f, -s, s)),
      engine::CallFunc::create([this, npc, cargo] {
        PoppyUtils::layerChange(npc, cargo, 140);
        land(npc);
        // setTextNum copies sentCount, so it must run before moveInNextNpc raises it, or the
        // visitor walking up would count as aboard.
        setTextNum();
        startTurn();
        moveInNextNpc();
        onGameRealStart();
      })));
}

void P004::jumpToSkyride(ZKSprite* cargo) {
  setLayoutEnabled(false);
  ZKSkeletonAnimation* npc = platformNpc;
  // The gondola is moving now, so the visitor becomes its child before jumping; the landing point
  // in the gondola's own coordinates then travels with it.
  PoppyUtils::layerChange(npc, cargo, 180);
  npc->playAnimation("aniJump", false, 3);
  const Vec2 landing(cargo->getContentSize().width / 2, 35);
  const float s = getHorseScale(npc->getName());
  npc->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::JumpTo::create(0.5f, landing, 20, 1), engine::ScaleTo::create(0.5f, -s, s)),
      engine::CallFunc::create([this, npc] {
        land(npc);
        setTextNum();
        moveInNextNpc();
        if (checkIsFinished()) onFinishedGame();
      })));
}

// Sends the visitor into the pool and back to the platform. platformNpc and sentCount stay as they
// are, so the same visitor tries again.
void P004::jumpToWater() {
  setLayoutEnabled(false);
  ZKSkeletonAnimation* npc = platformNpc;
  engine::Node* point = sceneJson->getSubNode("toWaterPoint");
  if (!point) {
    logLine("the layout has no toWaterPoint");
    // Without this the early return would leave the taps off and the game stuck.
    setLayoutEnabled(true);
    return;
  }
  PoppyUtils::layerChange(npc, cargoLayer, 170);
  npc->playAnimation("aniJump", false, 3);
  const Vec2 worldWater = point->getParent()->convertToWorldSpace(point->getPosition());
  const Vec2 water = cargoLayer->convertToNodeSpace(worldWater);
  const float s = getHorseScale(npc->getName());
  // Halfway through the 0.5 s jump the visitor drops from z 170 to 140, behind its higher siblings
  // in cargoLayer.
  npc->runAction(engine::Sequence::create(engine::DelayTime::create(0.25f),
                                          engine::CallFunc::create([npc] { npc->setLocalZOrder(140); })));
  npc->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::JumpTo::create(0.5f, water + Vec2(0, 100), 40, 1),
                            engine::ScaleTo::create(0.5f, -s, s)),
      engine::CallFunc::create([this, npc] {
        npc->setLocalZOrder(140);
        npc->setToSetupPose();
        npc->playAnimation("aniFall", false, 3);
        playNpcKey(npc, "unhappy");
        scheduleOnce([](float) { Common::sound.play("P004:sfx_01"); }, 0.3f, "splashSoundSchedule");
      }),
      engine::Spawn::create(engine::EaseInOut::create(engine::MoveTo::create(0.3f, water), 3),
                            engine::Sequence::create(engine::DelayTime::create(0.2f),
                                                     engine::CallFunc::create([this, worldWater] {
                                                       playSprayAni(worldWater);
                                                     }))),
      engine::DelayTime::create(0.5f), engine::CallFunc::create([this, npc] {
        // The parent changes before the position is set, because npcPoint answers in npcLayer's
        // coordinates. The scale is restored below, as the jump had reduced it to seat size.
        PoppyUtils::layerChange(npc, npcLayer, 0);
        npc->setPosition(npcPoint("npcEndPoint"));
        npc->setToSetupPose();
        npc->playAnimation("aniWave", false, 3);
        playNpcKey(npc, "drop");
        npc->setScale(-0.3f, 0.3f);
      }),
      engine::Blink::create(0.1f, 1), engine::CallFunc::create([this] {
        setLayoutEnabled(true);
        Common::sound.play("P004:sfx_02");
        playIntroSound(2);
      })));
}

// Takes just the x of the splash; the spray keeps the height the layout gave it.
void P004::playSprayAni(const Vec2& point) {
  engine::Node* spray = sceneJson->getSubNode("spray");
  if (spray && spray->getParent()) spray->setPositionX(spray->getParent()->convertToNodeSpace(point).x);
  if (auto* ani = sceneJson->getSubSkeleton<ZKSkeletonAnimation>("sprayAni")) ani->playAnimation("aniSpray", false, 0);
}

void P004::setTextNum() {
  aboardCount = sentCount;
  if (targetLabel) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", aboardCount);
    targetLabel->setString(text);
  }
}

// The empty test matters while the wheel is being built: an aboardCount of 0 would otherwise equal
// the empty queue's size and keep the doors shut.
bool P004::checkIsFinished() { return !npcQueue.empty() && aboardCount == static_cast<int>(npcQueue.size()); }

// --- Play, reminder and end -----------------------------------------------------------------------

void P004::onGameRealStart() {
  lastActionTime = ZKUtils::millisecond();
  scheduleUpdate();
}

void P004::update(float) {
  // playIntroSound(3) resets lastActionTime, so the reminder repeats every 7 s without a tap
  // instead of on every frame. After the finish gameRunning is false and it stays silent.
  if (ZKUtils::millisecond() - lastActionTime >= kReminderMs) playIntroSound(3);
}

void P004::playIntroSound(int which) {
  if (which == 1) {
    Common::sound.play("P004:poppy_intro01");
  } else if (which == 2) {
    Common::sound.play("P004:poppy_intro02");
  } else if (which == 3 && gameRunning) {
    lastActionTime = ZKUtils::millisecond();
    Common::sound.play("P004:poppy_intro03");
  }
}

void P004::gameTips() {
  if (jzUtils->equal("test1")) return;
}

void P004::onFinishedGame() {
  Common::sound.play("Poppy:tone");
  gameRunning = false;
  // Both delays count from the finish: the particles come after 1.5 s and the next scene after 4
  // s. Until then the wheel keeps turning and gathers speed.
  scheduleOnce([this](float) { PoppyUtils::playParticle(sceneJson, "particles/finish.plist", Vec2()); }, 1.5f,
               "playFinishedEffectSchedule");
  scheduleOnce([this](float) { gotoNextScene(kGameNumberP0041); }, 4.0f, "gotoNextSceneSchedule");
}

void P004::gotoNextScene(GameNumber number) {
  if (number == kGameNumberP0041) Loading::gotoScene(kGameNumberP0041, nullptr);
}
