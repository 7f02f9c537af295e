/*
 * Turns six horses round an ellipse and seats six visitors on them, one at a time on whichever
 * horse stands at the front. changeStep drives the stages: visitors walk in while the carousel
 * turns, the player swipes and drags, and when no visitor is left standing it turns again and the
 * scene switches. For a turn, startMove computes each horse's leg from its place, updatePillarData
 * advances them per frame, and endMove sets `front`, which is null meanwhile. `turning` and `busy`
 * keep visitors from being picked up at the wrong moment. A visitor is a pair of skeletons: a
 * standing one that takes the touches and a seated twin that follows it.
 */
#include "minigames/rides/carousel/P0051.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/JzUtils.h"

using engine::Node;
using engine::Vec2;

namespace {
const char* const kLayout = "game/json/p005_horse_02.json";
const char* const kModels[] = {"boy", "dragon", "alien", "primitive", "vampire", "wolf", "zombie"};
constexpr float kPi = 3.14159265358979f;
constexpr int kVampire = 4;
PLoader s_loader(kGameNumberP0051, P0051::createSceneNode, P0051::asyncLoadSceneResource);

void logLine(const std::string& message) { engine::log(engine::LogPriority::Warn, "P0051", "%s", message.c_str()); }

Vec2 worldOf(const Node* node) {
  return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Places: 1 at the front (3pi/2), then 0, pi/4, pi/2, 3pi/4, pi going round.
float placeAngle(int place) {
  // Index 0 is a filler so that places can index the table directly; a place outside 1 to 6 gives
  // 0.
  static const float angles[] = {0, 3 * kPi / 2, 0, kPi / 4, kPi / 2, 3 * kPi / 4, kPi};
  return place >= 1 && place <= 6 ? angles[place] : 0;
}
}  // namespace

engine::Node* P0051::createSceneNode(void* data) { return PBase::createInitialised<P0051>(data); }

void P0051::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr); }

P0051::~P0051() {
  // A standing visitor holds its seated twin and the twin follows it: each retains the other,
  // so the pair is parted here or neither would ever be freed.
  for (ZKSkeletonAnimation* visitor : visitors) visitor->setUserRef(nullptr);
  JzUtils::destory();
}

bool P0051::init() {
  if (!PBase::init()) return false;
  // Adopted before the layout can fail, so the switch's reference is taken over in that case too;
  // without scene data each part is number 1.
  record = CarouselChoice::adopt(sceneData, 1);
  initSceneJson(kLayout);
  if (!fetchParts()) return true;  // only the back button
  initJzData();
  // Measured from the layout's pillars, so it has to run before initPillar moves them.
  initEllipseData();
  initPillar();
  // A missing skeleton leaves `built` false: the scene shows, but no step, reminder or touch
  // handler is started.
  if (!initNpc()) return true;
  initData();
  initEvent();
  built = true;
  return true;
}

bool P0051::fetchParts() {
  if (!sceneJson) return false;
  std::string missing;
  auto need = [&](const std::string& name) {
    Node* node = sceneJson->getSubNode(name);
    if (!node) missing += " " + name;
    return node;
  };
  mainLayer = need("main");
  npcLayer = need("npcLayer");
  startPoint = need("point01_s");
  for (int n = 1; n <= 3; ++n) spots.push_back(need(ZKUtils::stringAddInt("point", n, 2)));
  scrollArea = dynamic_cast<ZKLayer*>(need("scrollArea"));
  cylinderA = dynamic_cast<ZKSprite*>(need("cylinderA"));
  baseA = dynamic_cast<ZKSprite*>(need("baseA"));
  domeA = dynamic_cast<ZKSprite*>(need("dome"));
  for (int n = 1; n <= 6; ++n) {
    Node* pillar = need(ZKUtils::stringAddInt("pillar", n, 2));
    if (pillar && !pillar->getChildByName("horse")) missing += " " + pillar->getName() + "/horse";
  }
  if (!missing.empty() || !scrollArea || !cylinderA || !baseA || !domeA) {
    logLine(std::string(kLayout) + " lacks" + (missing.empty() ? " a part of the right kind" : missing));
    return false;
  }
  return true;
}

void P0051::initJzData() {
  JzUtils* jz = JzUtils::getInstance();
  jz->setGamTip([this] { gameTips(); });
  jz->initHand("game/p000_general/hand03.png");
  addChild(jz, 1000);
}

void P0051::initEllipseData() {
  const Vec2 p1 = worldOf(sceneJson->getSubNode("pillar01"));
  const Vec2 p4 = worldOf(sceneJson->getSubNode("pillar04"));
  const Vec2 p6 = worldOf(sceneJson->getSubNode("pillar06"));
  track.radiusY = p1.distance(p4);
  track.radiusX = p6.distance(p4);
  track.centreX = p1.x;
  track.centreY = p1.y + track.radiusY / 2;
}

void P0051::initPillar() {
  horses.clear();
  // Room for all six at once: `front` and the callbacks in dropNpcToHorse keep pointers into this
  // vector, so it must not grow later.
  horses.reserve(6);
  for (int place = 1; place <= 6; ++place) {
    pillarData horse;
    horse.pillar = sceneJson->getSubNode(ZKUtils::stringAddInt("pillar", place, 2));
    ZKBase::convertToZKBase(horse.pillar)->saveCurrentProperties();
    horse.horse = horse.pillar->getChildByName("horse");
    if (ZKBase* base = ZKBase::convertToZKBase(horse.horse)) base->saveCurrentProperties();
    // The tag keeps the horse's first place and is its number in the record's riders; horse.place
    // changes with each turn.
    horse.horse->setTag(place);
    horse.place = place;
    horses.push_back(horse);
  }
  updatePillarSaveAngle();
  updatePillarZorder();
  for (pillarData& horse : horses) {
    updatePreToAngle(horse);
    updateNextToAngle(horse);
  }
  updatePillarSpeed();
  for (pillarData& horse : horses)
    horse.pillar->setPosition(Vec2(track.centreX + std::cos(horse.angle) * track.radiusX,
                                   track.centreY + std::sin(horse.angle) * track.radiusY));
  front = getPillarDataByTag(1);
}

// The vampire comes first, then the model from currentPlayInfo if it is a different one, then
// random models without repeats; six of the seven are used. A modelNo outside 0 to 6 is replaced
// by a random one.
bool P0051::initNpc() {
  std::vector<int> models{kVampire};
  int served = GameManager::getInstance()->currentPlayInfo.modelNo;
  if (served < 0 || served > 6) served = ZKUtils::randomInt(7);
  if (served != kVampire) models.push_back(served);
  while (models.size() < 7) {
    const int model = ZKUtils::randomInt(7);
    if (std::find(models.begin(), models.end(), model) == models.end()) models.push_back(model);
  }
  const Vec2 at = startPoint->getPosition() + Vec2(visibleOrigin.x, 0);
  for (int j = 0; j < 6; ++j) {
    const std::string name = kModels[models[static_cast<size_t>(j)]];
    const std::string folder = "game/skeleton/npc/" + name + "/" + name;
    ZKSkeletonAnimation* standing = ZKSkeletonAnimation::createWithFile(folder + "side");
    ZKSkeletonAnimation* seated = ZKSkeletonAnimation::createWithFile(folder + "sidesit");
    if (!standing || !seated) {
      logLine("no skeleton " + folder + (standing ? "sidesit" : "side"));
      return false;
    }
    // Tags run 10, 20, 30, 10, 20, 30 and double as z-order; tag / 10 - 1 is the index of the
    // waiting spot.
    const int tag = 10 * (j % 3 + 1);
    for (ZKSkeletonAnimation* skeleton : {standing, seated}) {
      skeleton->setSkin("Empty");
      skeleton->setPosition(at);
      skeleton->setScaleX(-0.4f);
      skeleton->setScaleY(0.4f);
      skeleton->setVisible(false);
      skeleton->setTag(tag);
      npcLayer->addChild(skeleton, tag);
      skeleton->saveCurrentProperties();
    }
    standing->setName(name);
    standing->setUserRef(seated);
    seated->followNode(standing, Vec2(), true);
    visitors.push_back(standing);
    visitorNames.push_back(name);
  }
  return true;
}

void P0051::initData() {
  // 140 lies between the 130 and 150 that setPillarZorder gives to the far and the near pillars.
  cylinderA->setLocalZOrder(140);
  loadTexture(record->cylinder, cylinderA);
  baseA->setLocalZOrder(170);
  loadTexture(record->base, baseA);
  domeA->setLocalZOrder(170);
  loadTexture(record->dome, domeA);
}

void P0051::initEvent() {
  scrollArea->setEnabled(false);
  scrollArea->noClickMoveEffect();
  auto bind = [this](ZKBase* base, int type) {
    base->setOnTouchAble([this, type](Node* n, ZKTouchEvent* e) { return onTouchBegan(n, e, type); });
    base->setOnWillMoveTo([this, type](Node* n, ZKTouchEvent* e) { return onTouchMoved(n, e, type); });
    base->setOnTouchEnded([this, type](Node* n, ZKTouchEvent* e) { onTouchEnded(n, e, type); });
  };
  bind(scrollArea, kSwipeArea);
  for (ZKSkeletonAnimation* visitor : visitors) {
    visitor->setEnabled(false);
    visitor->noClickMoveEffect();
    bind(visitor, kVisitor);
  }
}

// Swaps the character before ".png" for the number: 3 turns "dome1.png" into "dome3.png".
void P0051::loadTexture(int number, ZKSprite* sprite) {
  std::string file = sprite->getSpriteFileName();
  const size_t dot = file.rfind(".png");
  if (dot == std::string::npos || dot == 0 || number <= 0) return;  // 0: nothing chosen, the layout's picture stays
  file.replace(dot - 1, 1, std::to_string(number));
  sprite->loadSpriteTexture(file, false, true);
}

// The x scale of a visitor on a horse; the negative sign mirrors the figure, and callers take fabs
// for y.
float P0051::getHorseScale(const std::string& name) { return name == "vampire" ? -0.25f : -0.3f; }

void P0051::setRelativeScale(Node* node, Node* parent) {
  if (!node || !parent || parent->getScaleX() == 0 || parent->getScaleY() == 0) return;
  node->setScaleX(node->getScaleX() / parent->getScaleX());
  node->setScaleY(node->getScaleY() / parent->getScaleY());
}

void P0051::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  if (!built) return;
  changeStep(1);
  scheduleUpdate();
  lastTouchTime = ZKUtils::millisecond();
}

void P0051::update(float) {
  if (!built) return;
  const int64_t now = ZKUtils::millisecond();
  // A touch on the swipe area or on a visitor restarts the wait, and so does the reminder itself,
  // which then repeats after six more seconds without a touch.
  if (now - lastTouchTime >= 6000) {
    Common::sound.play("P005:poppy_intro03");
    lastTouchTime = now;
  }
}

void P0051::changeStep(int next) {
  step = next;
  JzUtils* jz = JzUtils::getInstance();
  switch (next) {
    case 1:
      autoMove();
      moveInFirstGroupNpc();
      Common::sound.play("P005:poppy_intro02");
      break;
    case 2:
      // Takes effect at the next startMove; a turn already under way finishes with the speeds
      // worked out for 100 frames.
      track.frames = 50;
      scrollArea->setEnabled(true);
      stopMove();
      jz->setTipStep("hintNpc");
      jz->setIsTips(true);
      jz->resetUnHandleTime();
      for (ZKSkeletonAnimation* visitor : visitors) visitor->setEnabled(true);
      break;
    case 3:
      autoMove();
      // Two seconds of turning, then two more in onFinishedGame: the switch comes about four
      // seconds after this step begins.
      scheduleOnce([this](float) { changeStep(4); }, 2.0f, "onFinishedSchedule");
      scrollArea->setEnabled(false);
      Common::sound.play("Poppy:tone");
      break;
    case 4: onFinishedGame(); break;
    default: break;
  }
}

void P0051::onFinishedGame() {
  PoppyUtils::playParticle(sceneJson, "particles/finish.plist", Vec2());
  scheduleOnce([this](float) { gotoNextScene(kGameNumberP0052); }, 2.0f, "gotoNextSceneSchedule");
}

void P0051::gotoNextScene(GameNumber number) { CarouselChoice::handTo(number, record.get()); }

// --- the track ---

P0051::pillarData* P0051::getPillarDataByTag(int place) {
  for (pillarData& horse : horses)
    if (horse.place == place) return &horse;
  return nullptr;
}

void P0051::setPillarAngle(pillarData& horse) { horse.angle = placeAngle(horse.place); }

void P0051::updatePillarSaveAngle() {
  for (pillarData& horse : horses) setPillarAngle(horse);
}

// Place 2 stands at 0, and its predecessor's 3pi/2 is written as -pi/2, so that the backward leg
// is a quarter turn with a falling angle.
void P0051::updatePreToAngle(pillarData& horse) {
  horse.previousAngle = horse.place == 1 ? kPi : horse.place == 2 ? -kPi / 2 : placeAngle(horse.place - 1);
}

// Place 1 stands at 3pi/2, and its successor's 0 is written as 2pi, so that the angle keeps
// rising; after place 6 comes place 1 again.
void P0051::updateNextToAngle(pillarData& horse) {
  horse.nextAngle = horse.place == 1 ? 2 * kPi : horse.place == 6 ? 3 * kPi / 2 : placeAngle(horse.place + 1);
}

// Runs once all horses have arrived: direction 1 takes place 6 on to 1, any other direction takes
// place 1 back to 6.
void P0051::updateItemTag() {
  for (pillarData& horse : horses) {
    if (track.direction == 1) horse.place = horse.place == 6 ? 1 : horse.place + 1;
    else horse.place = horse.place == 1 ? 6 : horse.place - 1;
  }
}

// During a turn this reflects the place being left, so a horse keeps its layer for the whole leg.
void P0051::setPillarZorder(pillarData& horse) {
  const bool near = horse.place == 1 || horse.place == 2 || horse.place == 6;
  horse.pillar->setLocalZOrder(near ? 150 : 130);
}

void P0051::updatePillarZorder() {
  for (pillarData& horse : horses) setPillarZorder(horse);
}

// Radians per frame, chosen so that legs of different length end together: with 50 frames the
// quarter turn from place 1 to 2 gets pi/100 and the eighth from 2 to 3 gets pi/200. Going back,
// the speed is negative.
void P0051::setPillarSpeed(pillarData& horse) {
  horse.speed = track.direction == 1 ? (horse.nextAngle - horse.angle) / track.frames
                                     : -(horse.angle - horse.previousAngle) / track.frames;
}

void P0051::updatePillarSpeed() {
  for (pillarData& horse : horses) setPillarSpeed(horse);
}

// Facing depends on the half of the ring a horse is about to cross, not on the direction of
// travel: legs between 6, 1 and 2 use one face, the rest the other. So place 2 gets the back face
// for direction 1, towards 3, and the front face for direction 2, towards 1.
void P0051::updateHorseDir() {
  for (pillarData& horse : horses) {
    bool faceA;
    switch (horse.place) {
      case 1: faceA = true; break;
      case 2: faceA = track.direction != 1; break;
      case 6: faceA = track.direction == 1; break;
      default: faceA = false; break;
    }
    horse.horse->setScaleX(faceA ? 0.7f : -0.7f);
    if (horse.visitor) {
      const float s = std::fabs(horse.visitor->getScaleX());
      horse.visitor->setScaleX(faceA ? -s : s);
    }
  }
}

void P0051::startMove(int direction) {
  // autoMove keeps asking for turns; a request during a turn is dropped, so turns follow one
  // another without overlap.
  if (isScheduled("MovePillarSchedule")) return;
  track.direction = direction;
  for (pillarData& horse : horses) {
    horse.offset = 0;
    horse.moving = true;
  }
  updateHorseDir();
  // Starts again from the exact angle of the place, so the small remainder of the last turn cannot
  // add up.
  updatePillarSaveAngle();
  updatePillarZorder();
  for (pillarData& horse : horses) {
    updatePreToAngle(horse);
    updateNextToAngle(horse);
  }
  updatePillarSpeed();
  schedule([this](float dt) { updatePillarData(dt); }, "MovePillarSchedule");
  turning = true;
  // No horse counts as the front one until endMove; gameTips and onTouchEnded test for that.
  front = nullptr;
}

// Advances by frames, not by dt. A horse whose next step would pass its target stops where it is,
// short by less than one step; the places change when the last horse has stopped.
void P0051::updatePillarData(float) {
  bool anyMoving = false;
  for (pillarData& horse : horses) {
    if (!horse.moving) continue;
    horse.offset += horse.speed;
    const float angle = horse.angle + horse.offset;
    if (track.direction == 1 ? angle > horse.nextAngle : angle < horse.previousAngle) {
      horse.moving = false;
      continue;
    }
    anyMoving = true;
    horse.pillar->setPosition(Vec2(track.centreX + std::cos(angle) * track.radiusX,
                                   track.centreY + std::sin(angle) * track.radiusY));
  }
  if (anyMoving) return;
  updateItemTag();
  endMove();
}

void P0051::endMove() {
  unschedule("MovePillarSchedule");
  scrollArea->setEnabled(true);
  turning = false;
  busy = false;
  front = getPillarDataByTag(1);
}

void P0051::autoMove() {
  track.frames = 100;
  schedule([this](float) { startMove(1); }, "autoMoveSchedule");
}

// Stops new automatic turns; one already running goes on to its end.
void P0051::stopMove() { unschedule("autoMoveSchedule"); }

void P0051::scrollPillar(Node*, ZKTouchEvent* event) {
  // Start minus present: a finger going from 500 to 530 gives -30, hence direction 1, and the
  // front horse moves right with it. Up to 20 either way is ignored.
  const float dx = swipeStartX - event->touch->getLocation().x;
  if (std::fabs(dx) > 20 && scrollArea->isEnabled()) {
    // Off until endMove, so one swipe gives one turn.
    scrollArea->setEnabled(false);
    startMove(dx < 0 ? 1 : 2);
    Common::sound.play("P005:sfx_02");
  }
}

// --- the visitors ---

ZKSkeletonAnimation* P0051::seatedOf(ZKSkeletonAnimation* visitor) const {
  return visitor ? dynamic_cast<ZKSkeletonAnimation*>(visitor->getUserRef()) : nullptr;
}

std::string P0051::nameOf(ZKSkeletonAnimation* visitor) const { return visitor ? visitor->getName() : std::string(); }

P0051::pillarData* P0051::horseOf(ZKSkeletonAnimation* visitor) {
  for (pillarData& horse : horses)
    if (horse.visitor == visitor) return &horse;
  return nullptr;
}

// Walks at 100 units per second and returns the duration; `arrived` may be empty. The place
// reached is saved because dropNpcToWait later sends the visitor back to it.
float P0051::walkTo(ZKSkeletonAnimation* visitor, const Vec2& target, std::function<void()> arrived) {
  const float seconds = visitor->getPosition().distance(target) / 100.0f;
  visitor->playAnimation("aniWalk", true, 14);
  visitor->runAction(engine::Sequence::create(
      engine::MoveTo::create(seconds, target), engine::CallFunc::create([visitor, target, arrived] {
        visitor->stopAnimation(14);
        visitor->setToSetupPose();
        visitor->playAnimation("aniIdle", true, 12);
        visitor->saveCurrentPosition();
        if (arrived) arrived();
      })));
  return seconds;
}

// Visitors set off one second apart, and step 2 waits for the last to arrive: walks of 300, 250
// and 200 units end at 3, 3.5 and 4 s, so it starts after 4 s.
void P0051::moveInFirstGroupNpc() {
  float longest = 0;
  for (int j = 0; j < 3; ++j) {
    ZKSkeletonAnimation* visitor = visitors[static_cast<size_t>(j)];
    const Vec2 target = spots[static_cast<size_t>(visitor->getTag() / 10 - 1)]->getPosition();
    const float walk = visitor->getPosition().distance(target) / 100.0f;
    longest = std::max(longest, j + walk);
    visitor->setEnabled(false);
    visitor->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(j)),
                                                engine::CallFunc::create([this, visitor, target] {
                                                  visitor->setVisible(true);
                                                  walkTo(visitor, target, nullptr);
                                                })));
  }
  lastCalled = 2;
  Common::sound.play("P001:sfx_10");
  scheduleOnce(
      [this](float) {
        changeStep(2);
        Common::sound.stop("P001:sfx_10");
      },
      longest, "moveInFirstGroupSchedule");
}

// A seated visitor is hidden in favour of its twin, so the test is whether a standing one is still
// visible.
void P0051::checkIsFinished() {
  for (ZKSkeletonAnimation* visitor : visitors)
    if (visitor->isVisible()) return;
  changeStep(3);
}

// Three visitors are called at first and one more after each of the first three seatings, so the
// sixth seating is the one that finds nobody visible.
void P0051::moveInNextNpc(ZKSkeletonAnimation* seated) {
  checkIsFinished();
  if (lastCalled >= 5) return;
  ZKSkeletonAnimation* next = visitors[static_cast<size_t>(++lastCalled)];
  // The newcomer takes over the tag and z-order of the visitor just seated, and so walks to the
  // spot that became free.
  next->setTag(seated->getTag());
  next->setLocalZOrder(seated->getSavedZOrder());
  next->setSavedZOrder(seated->getSavedZOrder());
  next->setVisible(true);
  next->setEnabled(false);
  Common::sound.play("P001:sfx_10");
  walkTo(next, spots[static_cast<size_t>(next->getTag() / 10 - 1)]->getPosition(), [next] {
    next->setEnabled(true);
    JzUtils* jz = JzUtils::getInstance();
    jz->setIsTips(true);
    jz->resetUnHandleTime();
    Common::sound.stop("P001:sfx_10");
  });
}

bool P0051::onTouchBegan(Node* node, ZKTouchEvent* event, int type) {
  lastTouchTime = ZKUtils::millisecond();
  if (type == kSwipeArea) {
    swipeStartX = event->touch->getLocation().x;
    swipeStartY = event->touch->getLocation().y;
    return true;
  }
  auto* visitor = dynamic_cast<ZKSkeletonAnimation*>(node);
  // No pick-up during a turn, when there is no front horse to aim at, nor while `busy` is set by a
  // first seating or a fall.
  if (!visitor || turning || busy) return false;
  visitor->setLocalZOrder(150);
  // A visitor can be caught while walking back to its spot; the old walk must not go on under the
  // finger.
  visitor->stopAllActions();
  visitor->playAnimation("aniPull", true, 15);
  Common::sound.stop("P001:sfx_10");
  Common::sound.play(JzUtils::getNpcSoundKey(nameOf(visitor), "lift"));
  return true;
}

bool P0051::onTouchMoved(Node* node, ZKTouchEvent* event, int type) {
  if (type == kSwipeArea) {
    scrollPillar(node, event);
    return false;
  }
  auto* visitor = dynamic_cast<ZKSkeletonAnimation*>(node);
  if (!visitor) return false;
  JzUtils* jz = JzUtils::getInstance();
  jz->setIsTips(false);
  jz->resetUnHandleTime();
  jz->stopHandleTips();
  const float y0 = visitor->getParent()->convertToWorldSpace(visitor->getSavedPosition()).y;
  const float y1 = y0 + 180;
  const float y = visitor->getParent()->convertToWorldSpace(event->location).y;
  const float s0 = std::fabs(visitor->getSavedScaleX());
  const float s1 = std::fabs(getHorseScale(nameOf(visitor)));
  // From the waiting height to 180 above it the size changes linearly from the saved scale to the
  // one on a horse: between 0.4 and 0.3, a height of 90 gives 0.35. Higher up it stays at the
  // horse's scale.
  if (y >= y0 && y <= y1) {
    const float s = s0 - (s0 - s1) * (y - y0) / (y1 - y0);
    visitor->setScaleX(-s);
    visitor->setScaleY(s);
  } else if (y > y1) {
    visitor->setScaleX(getHorseScale(nameOf(visitor)));
    visitor->setScaleY(s1);
  }
  return true;
}

void P0051::onTouchEnded(Node* node, ZKTouchEvent*, int type) {
  if (type != kVisitor) return;
  auto* visitor = dynamic_cast<ZKSkeletonAnimation*>(node);
  if (!visitor) return;
  Common::sound.stop(JzUtils::getNpcSoundKey(nameOf(visitor), "lift"));
  if (!front) {
    // Without a horse at the front the visitor would hang where it was let go.
    dropNpcToWait(visitor, nullptr);
    return;
  }
  const Vec2 at = visitor->getPositionWorld();
  const Vec2 horseAt = worldOf(front->horse);
  // The boxes stand on the two positions, so the visitor is seated when it is within about 50 to
  // either side and its base is roughly between 100 below and 50 above the horse's.
  const engine::Rect visitorBox(at.x - 20, at.y, 40, 100);
  const engine::Rect horseBox(horseAt.x - 30, horseAt.y, 60, 50);
  if (visitorBox.intersectsRect(horseBox)) {
    JzUtils* jz = JzUtils::getInstance();
    jz->setIsTips(true);
    jz->resetUnHandleTime();
    dropNpcToHorse(visitor);
  } else {
    dropNpcToWait(visitor, nullptr);
  }
}

void P0051::dropNpcToHorse(ZKSkeletonAnimation* visitor) {
  // Kept in a local because startMove clears `front`, while the callbacks below still need the
  // horse.
  pillarData* horse = front;
  ZKSkeletonAnimation* seated = seatedOf(visitor);
  const std::string name = nameOf(visitor);
  visitor->setEnabled(false);
  // As a child of the pillar the visitor goes round with it.
  PoppyUtils::layerChange(visitor, horse->pillar, 140);
  setRelativeScale(visitor, horse->pillar);
  Common::sound.play(JzUtils::getNpcSoundKey(name, "happy"));
  scrollArea->setEnabled(false);
  const Vec2 target = horse->horse->getPosition();

  // Hidden but still moving: the twin follows it and is what the player sees.
  visitor->setVisible(false);
  if (seated) {
    seated->setVisible(true);
    seated->playAnimation("aniHappy", false, 11);
  }
  Node* pillar = horse->pillar;
  auto seat = [visitor, seated, pillar] {
    if (visitor->getScaleX() > 0) visitor->setScaleX(-visitor->getScaleX());
    if (seated) {
      seated->stopAllAnimation();
      seated->setToSetupPose();
      seated->playAnimation("aniCart", true, 15);
      PoppyUtils::layerChange(seated, pillar, 140);
    }
    Common::sound.play("P005:sfx_03");
  };

  ZKSkeletonAnimation* old = horse->visitor;
  const int number = horse->horse->getTag();
  std::function<void()> after;
  if (!old) {
    horse->visitor = visitor;
    record->riders.emplace(number, name);
    // Held until the turn started below has ended; endMove clears it.
    busy = true;
    after = [this, visitor] {
      moveInNextNpc(visitor);
      if (firstSeating) {
        firstSeating = false;
        Common::sound.play("Poppy:tone");
      }
      runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                         engine::CallFunc::create([this] { startMove(1); })));
    };
  } else {
    horse->visitor = visitor;
    record->riders[number] = name;
    // The former rider goes back to the waiting layer with its twin, jumps off to the right and
    // then takes the newcomer's old spot. Nobody new is called in, as the number waiting is
    // unchanged.
    after = [this, old, visitor, horse] {
      scrollArea->setEnabled(true);
      ZKSkeletonAnimation* oldSeated = seatedOf(old);
      PoppyUtils::layerChange(old, npcLayer, old->getTag());
      if (oldSeated) PoppyUtils::layerChange(oldSeated, npcLayer, old->getTag());
      const float s = getHorseScale(nameOf(old));
      old->setScaleX(s);
      old->setScaleY(std::fabs(s));
      old->setVisible(true);
      if (oldSeated) oldSeated->setVisible(false);
      old->stopAllAnimation();
      old->setToSetupPose();
      old->playAnimation("aniJump", false, 13);
      const Vec2 landing = npcLayer->convertToNodeSpace(worldOf(horse->horse) + Vec2(100, 0));
      old->runAction(engine::Sequence::create(engine::JumpTo::create(0.4f, landing, 20, 1),
                                              engine::CallFunc::create([this, old, visitor] {
                                                old->setEnabled(true);
                                                dropNpcToWait(old, visitor);
                                                Common::sound.play(JzUtils::getNpcSoundKey(nameOf(old), "unhappy"));
                                              })));
    };
  }
  // The first move takes 0.3 s; the second has the same target and works as a pause of 0.3 s
  // before `after` runs.
  visitor->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, target), engine::CallFunc::create(seat),
                                              engine::EaseIn::create(engine::MoveTo::create(0.3f, target), 3),
                                              engine::CallFunc::create(after)));
}

// Drops straight down to the target's height at 500 units per second, then walks there at 300: let
// go 250 above and 150 beside the spot, it needs 0.5 s for each part. With `other` the target is
// that visitor's saved spot, otherwise its own.
void P0051::dropNpcToWait(ZKSkeletonAnimation* visitor, ZKSkeletonAnimation* other) {
  visitor->restoreSavedZOrder();
  Vec2 target = visitor->getSavedPosition();
  if (other) {
    target = other->getSavedPosition();
    visitor->setTag(other->getTag());
    visitor->setLocalZOrder(other->getLocalZOrder());
  }
  const Vec2 corner(visitor->getPositionX(), target.y);
  // Saved before the walk, so a visitor caught again on the way keeps its spot, and onTouchMoved
  // measures the height from it.
  visitor->setSavedPosition(target);
  const bool falls = visitor->getPositionY() > target.y;
  const std::string name = nameOf(visitor);
  if (falls) {
    visitor->stopAllAnimation();
    visitor->setToSetupPose();
    visitor->playAnimation("aniFall", false, 10);
    Common::sound.play(JzUtils::getNpcSoundKey(name, "drop"));
  }
  busy = true;
  const float d1 = visitor->getPosition().distance(corner);
  const float d2 = corner.distance(target);
  visitor->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::EaseIn::create(engine::MoveTo::create(d1 / 500, corner), 2),
                            engine::ScaleTo::create(d1 / 500, visitor->getSavedScaleX(), visitor->getSavedScaleY())),
      engine::CallFunc::create([this, visitor, corner, target, falls] {
        const float s = std::fabs(visitor->getScaleX());
        visitor->setScaleX(target.x < corner.x ? s : -s);
        visitor->playAnimation("aniWalk", true, 14);
        // From here the visitor can be picked up again, although it is still walking.
        busy = false;
        if (falls) Common::sound.play("P005:sfx_04");
        Common::sound.play("P001:sfx_10");
      }),
      engine::MoveTo::create(d2 / 300, target), engine::CallFunc::create([visitor] {
        visitor->setScaleX(-std::fabs(visitor->getScaleX()));
        visitor->stopAllAnimation();
        visitor->setToSetupPose();
        visitor->playAnimation("aniIdle", true, 12);
        visitor->saveCurrentProperties();
        JzUtils* jz = JzUtils::getInstance();
        if (!jz->isTips()) {
          jz->setIsTips(true);
          jz->startTips();
        }
        Common::sound.stop("P001:sfx_10");
      })));
}

void P0051::gameTips() {
  JzUtils* jz = JzUtils::getInstance();
  if (!jz->equal("hintNpc") || !front) return;
  Vec2 from;
  bool anyVisible = false;
  for (ZKSkeletonAnimation* visitor : visitors) anyVisible = anyVisible || visitor->isVisible();
  if (anyVisible) {
    // The draw repeats until it hits a visible visitor; anyVisible guarantees that there is one.
    ZKSkeletonAnimation* visitor = nullptr;
    while (!visitor || !visitor->isVisible()) visitor = visitors[static_cast<size_t>(ZKUtils::randomInt(6))];
    from = visitor->getPositionWorld() + Vec2(0, 100);
  }
  jz->playHandleTipsAni(from, worldOf(front->horse), true, 0);
}
