/*
 * Lets the machine cool down and then has the player carry popcorn into a cup, with Box2D moving
 * the pieces. Physics steps on every frame; once the transition has ended, update also lowers the
 * needle, and at zero it sends in the picking hand, whose arrival creates the cup's bodies and
 * turns on touch. A touch ties nearby pieces together and drags the first one; after release,
 * pieces inside the cup's outline are counted, and a timer relaunches fallen ones and adds
 * replacements. The flags in each piece's record and the shared fingerUp and finished decide which
 * of these steps may act.
 */
#include "minigames/stalls/popcorn/P0103.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/touch/ZKBase.h"
#include "framework/touch/ZKTouchEvent.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/PoppyUnits.h"
#include "game/toolkit/YqNodeTouchStandard.h"
#include "game/toolkit/physics/BodyUserData.h"
#include "minigames/stalls/popcorn/Box2dP0103.h"
#include "minigames/stalls/popcorn/PopcornHandOver.h"
#include "minigames/stalls/popcorn/bowlConfig.h"
#include "minigames/stalls/popcorn/cornElementConfig1.h"

using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p010_popcorn_02.json";
const char* const kShapeFile = "game/box2d/p010popCorn.plist";
const char* const kHandPicture = "game/p000_general/hand03.png";
const char* const kLampOn = "game/p010_popcorn/02/machine/power02.png";
const char* const kLampOff = "game/p010_popcorn/02/machine/power01.png";
constexpr float kPtm = Box2dBase::kPtmRatio;
// The machine and the pot are both offset by this amount during set-up, so the two uses must stay
// equal for them to line up.
constexpr float kMachineShift = 50.0f;
// Tags the shelf sprites get once the machine stands still (the shelf then follows its body).
constexpr int kSettledTag = 100;
// initCupAnchorBox2d creates the box under this number and createCupDistanceJoin looks it up
// again, so both must use the constant.
constexpr int kCupAnchorBoxTag = 100;

PLoader s_loader(kGameNumberP0103, P0103::createSceneNode, P0103::asyncLoadSceneResource);

void logLine(const char* operation, const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", operation, message.c_str());
}

// Where the finger is, in world space (in the drag hooks the event's location is where the
// layout would go, not the finger).
Vec2 touchInWorld(const engine::Node* layout, const ZKTouchEvent* event) {
  if (event->touch) return event->touch->getLocation();
  return layout->getParent() ? layout->getParent()->convertToWorldSpace(event->location) : event->location;
}

Vec2 worldOf(const engine::Node* node) {
  return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

Vec2 positionIn(const engine::Node* node, const engine::Node* space) { return space->convertToNodeSpace(worldOf(node)); }

std::string piecePicture() {
  return ZKUtils::stringAddInt("game/p010_popcorn/03/popcorn", ZKUtils::randomInt(3) + 1, 2) + ".png";
}

// A node without the framework part gives an empty rectangle instead of a crash.
engine::Rect worldRectOf(engine::Node* node) {
  ZKBase* base = ZKBase::convertToZKBase(node);
  return base ? base->getContentRectInWorld() : engine::Rect();
}

}  // namespace

engine::Node* P0103::createSceneNode(void* data) { return createInitialised<P0103>(data); }

void P0103::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr); }

// The factor shrinks as the cooling goes on and is 0 from step 11. machineShakeUpdate moves by
// twice the factor per frame and turns round at four times the factor: at step 2 that is 1.8 units
// a frame within 3.6 either side.
float P0103::shakeAmplitude(int step) {
  if (step <= 1) return 1.0f;
  if (step == 2) return 0.9f;
  if (step == 3) return 0.5f;
  if (step <= 7) return 0.4f;
  if (step <= 10) return 0.1f;
  return 0.0f;
}

P0103::~P0103() {
  // Joints belong to the b2World, so the pointers are only dropped here. The world is null when
  // init gave up before initBox.
  fingerJoints.clear();
  mouseJoint = nullptr;
  if (world) world->release();
}

cornElementConfig1* P0103::recordOf(const engine::Node* piece) {
  return piece ? dynamic_cast<cornElementConfig1*>(piece->getUserObject()) : nullptr;
}

// The user data is cast without a check, so a piece's user data may hold nothing but its body.
b2Body* P0103::bodyOf(const engine::Node* piece) { return piece ? static_cast<b2Body*>(piece->getUserData()) : nullptr; }

bool P0103::init() {
  if (!PBase::init()) return false;
  // The hand-over record is optional; without it both values keep their defaults. The cast is
  // unchecked, so whoever starts this scene must pass a PopcornHandOver or null.
  if (const auto* record = static_cast<const PopcornHandOver*>(sceneData)) {
    popped = record->popped;
    fiveChainWaves = record->fiveChainWaves;
  }
  initSceneJson(kLayoutFile);
  if (!sceneJson) return false;
  initGameElement();
  // The lamp, the door and the hint hand are not required here; the code that uses them tests for
  // null itself.
  if (!machine || !pickingHand || !needle || !cover || !pot || !shelf || !cupBack || !cupFront || !touchArea ||
      !sceneJson->getSubNode("cornElementCreatePos")) {
    logLine("P0103::init", std::string(kLayoutFile) + " lacks a part of the picking scene");
    return false;
  }
  // The order matters: initGameStatus places the parts, initBox makes the world, and only then can
  // the bodies for the ground, the shelf and the pieces be created in it.
  initGameStatus();
  initBox();
  initGroudEdgeBox2d();
  initMachineElmentBox2d();
  initCornElmentBox2d();
  initHand();
  initPolygon();
  closeDoor(true);
  createNewCorn();
  scheduleUpdate();
  return true;
}

void P0103::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  // Until this is set, update only steps the physics, so the pieces can already settle during the
  // transition while the needle waits.
  entered = true;
  cooling = true;
  Common::sound.play("P010:sfx_08");
}

// --- Set-up ----------------------------------------------------------------------------------

void P0103::initGameElement() {
  pot = sceneJson->getSubLayer("pot");
  pickingHand = sceneJson->getSubNode("hand");
  needle = sceneJson->getSubSprite<ZKSprite>("pointer");
  lamp = sceneJson->getSubSprite<ZKSprite>("power");
  cover = sceneJson->getSubSprite<ZKSprite>("cover");
  machine = sceneJson->getSubLayer("machine");
  shelf = sceneJson->getSubSprite<ZKSprite>("machineup");
  cupBack = sceneJson->getSubSprite<ZKSprite>("cup1");
  cupFront = sceneJson->getSubSprite<ZKSprite>("cup2");
  touchArea = sceneJson->getSubNode("sceneTouch");
  door = sceneJson->getSubSkeleton<ZKSkeletonAnimation>("doorAmn");
  if (machine) {
    machine->setPosition(machine->getPosition() + Vec2(kMachineShift, 0));
    // The saved position moves too, because the shaking swings around it and the machine is put
    // back there at the end.
    machine->setSavedPosition(machine->getSavedPosition() + Vec2(kMachineShift, 0));
  }
  if (pot) pot->setUserObject(bowlConfig::create());
}

void P0103::initGameStatus() {
  // Starts 180 degrees above rest; temperatureUpdate takes off 1.5 a frame, which makes 120 frames
  // of cooling.
  needle->setRotation(needle->getSavedRotation() + 180);
  // Done before the pot is placed, since the position below is worked out for the parent the pot
  // has after this change.
  PoppyUtils::layerChange(pot, cover->getParent(), cover->getLocalZOrder() - 1);
  if (engine::Node* in = sceneJson->getSubNode("bowlMoveInpos")) {
    const Vec2 at = positionIn(in, pot->getParent());
    pot->setPosition(at + Vec2(kMachineShift, 0));
    pot->setSavedPosition(at);
  }
  if (engine::Node* coverAt = sceneJson->getSubNode("potCoverPos")) {
    cover->setPosition(positionIn(coverAt, cover->getParent()));
    cover->saveCurrentPosition();
  }
  if (lamp) lamp->loadSpriteTexture(kLampOn, false, true);
}

void P0103::initBox() {
  world = new Box2dP0103();
  world->initWordByJson(sceneJson, true, kShapeFile);
  world->getB2dWorld()->SetGravity(b2Vec2(0, -30));
  world->setContactListner();
}

void P0103::initGroudEdgeBox2d() {
  // The start lies 1000 units to the left and the width is 2000 larger than the visible area,
  // which leaves 1000 to spare on either side.
  world->createStaticThreeEdgeShapeBody(Vec2(-1000, -500), true,
                                        engine::Size(visibleSize.width + 2000, visibleSize.height + 500));
}

void P0103::initMachineElmentBox2d() {
  // The prefix chooses the shape for the next createBodyByShapeListId call, so it has to be set
  // before each body of another kind.
  world->setPreFixString("machine2");
  world->createBodyByShapeListId(-1, b2_staticBody, shelf, 1);
  shelf->setTag(Box2dP0103::kStayTag);
  world->createRectShapde(Vec2(725.04f, 120), 290, 20, 0);
}

// Builds one piece with its record, sprite and body, and keeps it in pieces. The record is
// attached and the sprite is placed and parented before the body is made. Returns null, with
// nothing added, when the picture cannot be loaded.
ZKSprite* P0103::makePiece(int id, bool replacement, const Vec2& position) {
  ZKSprite* piece = ZKSprite::create(piecePicture());
  if (!piece) {
    logLine("P0103::makePiece", "no popcorn picture");
    return nullptr;
  }
  cornElementConfig1* record = cornElementConfig1::create();
  record->id = id;
  record->fresh = replacement;
  record->replacement = replacement;
  piece->setUserObject(record);
  piece->setPosition(position);
  shelf->getParent()->addChild(piece, shelf->getLocalZOrder() - 1);
  world->setPreFixString("popcorn01");
  world->createBodyByShapeListId(-1, b2_dynamicBody, piece, 1);
  pieces.emplace_back(piece);
  return piece;
}

void P0103::initCornElmentBox2d() {
  const Vec2 p0 = positionIn(sceneJson->getSubNode("cornElementCreatePos"), shelf->getParent());
  for (int i = 0; i < kFirstPieces; ++i) {
    const float fi = static_cast<float>(i);
    // Lays the pieces in rows of ten, 45 units apart and each row 10 higher: piece 0 is at +45,
    // piece 9 at +450, and pieces 10 and 20 start again at +45 (450 - 405 and 900 - 855).
    const Vec2 at = i <= 9    ? p0 + Vec2(45 * (fi + 1), 10)
                    : i <= 19 ? p0 + Vec2(45 * fi - 405, 20)
                              : p0 + Vec2(45 * fi - 855, 30);
    makePiece(i + 1, false, at);
  }
}

void P0103::initCupBox2d() {
  world->setPreFixString("cup1");
  world->createBodyByShapeListId(-1, b2_staticBody, cupBack, 1);
}

// Makes a tiny static box 70 units below the cup's front, to which createCupDistanceJoin ties
// counted pieces. On wide screens the visible origin is added, because bodies live in world space
// and the layout's coordinates are offset from it.
void P0103::initCupAnchorBox2d() {
  Vec2 at = cupFront->getPositionInNode(sceneJson) + Vec2(0, -70);
  if (Common::isWideScreenDevice()) at += visibleOrigin;
  world->createRectShapde(at, 2, 2, kCupAnchorBoxTag);
}

void P0103::initHand() {
  hintHand = ZKSprite::create(kHandPicture);
  if (!hintHand) return;
  hintHand->setOpacity(0);
  // With the anchor at the top left corner, that corner of the picture is what lands on the points
  // of the hint.
  hintHand->setAnchorPoint(Vec2(0, 1));
  sceneJson->addChild(hintHand, 1000);
}

void P0103::initPolygon() { cupOutline = YqPolygon(); }

void P0103::initTouch() {
  touchReady = true;
  YqNodeTouchStandard::setTouchEvent(
      sceneJson, [this](engine::Node* node, ZKTouchEvent* event) { return onSceneTouchAbe(node, event); },
      [this](engine::Node* node, ZKTouchEvent* event) { return onSceneWillMoveTo(node, event); },
      [this](engine::Node* node, ZKTouchEvent* event) { onSceneTouchEnded(node, event); });
}

// At once means ten times the speed and no sound, used for the set-up; otherwise the door closes
// at normal speed and sounds when track 0 completes.
void P0103::closeDoor(bool atOnce) {
  if (!door) {
    logLine("P0103::closeDoor", "the layout has no door skeleton doorAmn");
    return;
  }
  door->setTimeScale(atOnce ? 10.0f : 1.0f);
  engine::skeleton::TrackEntry* entry = door->playAnimation("aniClose", false, 0);
  if (!atOnce && entry)
    door->setTrackCompleteListener(entry, [](int track, int) {
      if (track == 0) Common::sound.play("P010:sfx_05");
    });
}

void P0103::openDoor() {
  Common::sound.play("P010:sfx_05");
  if (!door) return;
  door->setTimeScale(1.0f);
  door->playAnimation("aniOpen", false, 0);
}

// --- Cooling -----------------------------------------------------------------------------------

void P0103::temperatureUpdate() {
  if (!cooling) return;
  const float d = needle->getRotation() - needle->getSavedRotation();
  if (d > 0) {
    needle->setRotation(needle->getRotation() - 1.5f);
    return;
  }
  // Sets the exact rest angle, as the last step of 1.5 may have gone past it. Clearing cooling
  // makes everything below run only once.
  needle->setRotation(needle->getSavedRotation());
  cooling = false;
  machine->setPosition(machine->getSavedPosition());
  machineShakeEnd();
  objectMoveInScene(2);
  switchOnOrOffEnd();
  for (const char* name : {"machineup", "shelf2", "shelf1"})
    if (engine::Node* node = sceneJson->getSubNode(name)) node->setTag(kSettledTag);
}

// Runs after temperatureUpdate in the same frame. A step lasts while the turn is above 129 - 10 *
// shakeStep: step 1 until 119, step 2 until 109, step 10 until 29. The frame that falls to the
// limit only raises the step and does not move the machine; after step 10 the factor is 0 and the
// machine rests.
void P0103::machineShakeUpdate() {
  if (!cooling) return;
  const float d = needle->getRotation() - needle->getSavedRotation();
  if (d <= 0) {
    machine->setPosition(machine->getSavedPosition());
    return;
  }
  const float x = machine->getPositionX() - machine->getSavedPosition().x;
  const float a = shakeAmplitude(shakeStep);
  // With factor 1 the offset runs 0, 2, 4, then back through 0 to -4. Testing with >= and <= also
  // turns the machine round when a smaller factor leaves it outside the new limits.
  if (x >= 4 * a) shakeDirection = -1;
  if (x <= -4 * a) shakeDirection = 1;
  if (a == 0) machine->setPosition(machine->getSavedPosition());
  if (d > 129 - 10 * shakeStep) machine->setPosition(machine->getPosition() + Vec2(2 * a * shakeDirection, 0));
  else ++shakeStep;
}

void P0103::machineShakeEnd() {
  Common::sound.stop("P010:sfx_08");
  machine->stopAllActions();
  machine->runAction(engine::MoveTo::create(0.1f, machine->getSavedPosition()));
}

void P0103::switchOnOrOffEnd() {
  if (!lamp) return;
  lamp->stopAllActions();
  lamp->loadSpriteTexture(kLampOff, false, true);
}

// --- The picking hand --------------------------------------------------------------------------

void P0103::objectMoveInScene(int kind) {
  if (kind != 2) return;
  engine::Node* in = sceneJson->getSubNode("handMoveInpos");
  // Without the target node the hand moves to where it already is, so the callback that opens the
  // scene for play is still reached.
  const Vec2 target = in ? positionIn(in, pickingHand->getParent()) : pickingHand->getPosition();
  InteractiveAnimation::move(pickingHand, kTQAniTypeMoveEased, target, 0, 0.5f, Vec2(), 1, nullptr, [this] {
    // The cup's bodies are static and are created from the nodes' places, so they wait until the
    // hand has arrived.
    initCupBox2d();
    openDoor();
    initTouch();
    handInstruction(Vec2(), Vec2(), true, 3);
    Common::sound.play("Common:movein02");
    initCupAnchorBox2d();
  });
}

// Sends the hand back to its saved place; the result is handed in from the callback of this move.
void P0103::objectMoveOutScene(int kind) {
  if (kind != 2) return;
  auto* base = ZKBase::convertToZKBase(pickingHand);
  const Vec2 home = base ? base->getSavedPosition() : pickingHand->getPosition();
  InteractiveAnimation::move(
      pickingHand, kTQAniTypeMoveEased, home, 0.7f, 0.5f, Vec2(), 1, [] { Common::sound.play("Common:movein02"); },
      [this] { endGame(); });
}

// The two points are taken from the layout: from the machine's baffle to the cup's rim.
void P0103::handInstruction(const Vec2&, const Vec2&, bool repeat, float delay) {
  if (!hintHand) return;
  engine::Node* baffle = sceneJson->getSubNode("baffle1");
  if (!baffle) return;
  // A hint started while another runs replaces it (touches outside the machine restart it).
  hintHand->stopAllActions();
  // Both points are converted into the layout's space because the hint hand is its child.
  const Vec2 from = positionIn(baffle, sceneJson);
  const Vec2 to = positionIn(cupFront, sceneJson) + Vec2(0, cupFront->getContentSize().height / 2);
  // TargetedAction lets the hand's own sequence scale the cups. Scaling back to the saved value
  // keeps repeated pulses from adding up.
  auto pulse = [](ZKSprite* cup) {
    const float saved = cup->getSavedScale();
    return engine::TargetedAction::create(
        cup, engine::Repeat::create(engine::Sequence::create(engine::ScaleTo::create(0.15f, saved * 1.1f),
                                                             engine::ScaleTo::create(0.15f, saved)),
                                    2));
  };
  // A round starts by resetting place, opacity and visibility, since the last round or handEnd
  // left the hand hidden. It takes 5 s: 0.2 fade, 1 move, 0.2 fade, 0.6 pulse and 3 wait.
  engine::ActionInterval* round = engine::Sequence::create(
      {engine::Place::create(from), engine::FadeOut::create(0), engine::Show::create(), engine::FadeIn::create(0.2f),
       engine::MoveTo::create(1.0f, to), engine::FadeOut::create(0.2f), engine::Hide::create(),
       engine::Spawn::create({pulse(cupFront), pulse(cupBack)}), engine::DelayTime::create(3)});
  engine::Action* hint = repeat ? static_cast<engine::Action*>(engine::RepeatForever::create(round)) : round;
  if (delay != 0) {
    // The reference keeps the hint alive during the delay, when no node is running it yet. It is
    // started through a callback because an endless action cannot be a step of a sequence.
    engine::RefPtr<engine::Action> held(hint);
    engine::Action* delayed = engine::Sequence::create(
        engine::DelayTime::create(delay), engine::CallFunc::create([this, held] { hintHand->runAction(held.get()); }));
    delayed->setTag(kHintTag);
    hintHand->runAction(delayed);
    return;
  }
  hint->setTag(kHintTag);
  hintHand->runAction(hint);
}

void P0103::handEnd() {
  if (hintHand) {
    hintHand->stopAllActions();
    hintHand->setVisible(false);
  }
  // Stopping a pulse halfway would leave a cup enlarged, so the saved scale is put back.
  for (ZKSprite* cup : {cupFront, cupBack}) {
    cup->stopAllActions();
    cup->setScaleX(cup->getSavedScaleX());
    cup->setScaleY(cup->getSavedScaleY());
  }
}

// --- Touch -------------------------------------------------------------------------------------

bool P0103::onSceneTouchAbe(engine::Node*, ZKTouchEvent* event) {
  if (finished) return false;
  fingerUp = false;
  grabLimit = 1 + PoppyUnits::RandomInt::getRandomNum(5);
  fingerPieces.clear();
  judgeCornOnFinger(event);
  if (fingerPieces.empty()) return true;
  // Box2D lets two fixtures with the same positive group always collide, so the caught pieces keep
  // pushing each other. The group stays after release; only a relaunch sets it to 1.
  filterCurFingerCornList(2);
  b2Body* ground = world->getStaticBodyByTag(1);
  b2Body* dragged = bodyOf(fingerPieces.front().get());
  if (!ground || !dragged) return true;
  // The target starts at the piece's place in the layout: on wide screens it lies left of
  // the body by the wide-screen offset until the finger moves.
  const Vec2 at = fingerPieces.front()->getPositionInNode(sceneJson);
  // Only the first piece hangs on the finger, the others follow through the distance joints. The
  // force limit is 50 times the piece's weight under the gravity of 30, and the spring is set to 5
  // Hz with a damping ratio of 0.7.
  b2MouseJointDef def;
  def.bodyA = ground;
  def.bodyB = dragged;
  def.collideConnected = true;
  def.target.Set(at.x / kPtm, at.y / kPtm);
  def.maxForce = dragged->GetMass() * 1500;
  b2LinearStiffness(def.stiffness, def.damping, 5.0f, 0.7f, ground, dragged);
  mouseJoint = static_cast<b2MouseJoint*>(world->getB2dWorld()->CreateJoint(&def));
  // A sleeping body would not follow the joint.
  dragged->SetAwake(true);
  return true;
}

// Collects up to grabLimit pieces within 100 units of the touch and ties them together. A touch
// outside the area leaves the list empty and the hint running. The local variable named world is
// the touch point and hides the physics member.
void P0103::judgeCornOnFinger(ZKTouchEvent* event) {
  const Vec2 world = touchInWorld(sceneJson, event);
  if (worldRectOf(touchArea).containsPoint(world)) {
    Common::sound.play("P010:sfx_14");
    handEnd();
    fingerPieces.clear();
    const Vec2 near = shelf->getParent()->convertToNodeSpace(world);
    const int handZ = cupFront->getLocalZOrder() - 1;
    for (const engine::RefPtr<ZKSprite>& piece : pieces) {
      if (static_cast<int>(fingerPieces.size()) >= grabLimit) break;
      cornElementConfig1* record = recordOf(piece.get());
      // Distances can be compared in the shelf's parent space because a piece not marked onFinger
      // is still a child there. The mark outlives the touch, so a piece can be caught again only
      // after it has fallen out and been relaunched.
      if (!record || record->onFinger || piece->getPosition().distance(near) >= 100) continue;
      record->onFinger = true;
      PoppyUtils::layerChange(piece.get(), pickingHand, handZ);
      fingerPieces.push_back(piece);
    }
  }
  createDistanceJoin();
}

bool P0103::onSceneWillMoveTo(engine::Node*, ZKTouchEvent* event) {
  if (mouseJoint) {
    const Vec2 at = touchInWorld(sceneJson, event);
    // The target is in metres, hence the division. Returning false below keeps the layout, which
    // is the touched node, from being dragged along.
    mouseJoint->SetTarget(b2Vec2(at.x / kPtm, at.y / kPtm));
  }
  return false;
}

void P0103::onSceneTouchEnded(engine::Node*, ZKTouchEvent*) {
  if (finished) return;
  if (mouseJoint) world->getB2dWorld()->DestroyJoint(mouseJoint);
  // onSceneWillMoveTo tests this pointer, so it must not outlive the destroyed joint.
  mouseJoint = nullptr;
  destoryCurOnfingerCornListJoin();
  handInstruction(Vec2(), Vec2(), true, 3);
  fingerUp = true;
}

void P0103::filterCurFingerCornList(short group) {
  for (const engine::RefPtr<ZKSprite>& piece : fingerPieces) {
    cornElementConfig1* record = recordOf(piece.get());
    b2Body* body = bodyOf(piece.get());
    if (!record || !record->onFinger || !body) continue;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      // GetFilterData is read into a copy, so the change takes effect only through SetFilterData.
      b2Filter filter = f->GetFilterData();
      filter.groupIndex = group;
      f->SetFilterData(filter);
    }
  }
}

b2DistanceJoint* P0103::tie(b2Body* a, b2Body* b, float metres, bool collide) {
  if (!a || !b) return nullptr;
  b2DistanceJointDef def;
  // Initialize puts the anchors at the body centres and takes their present distance as the
  // length, which is then replaced below.
  def.Initialize(a, b, a->GetPosition(), b->GetPosition());
  def.collideConnected = collide;
  // A rigid tie of exactly that length.
  def.length = def.minLength = def.maxLength = metres;
  return static_cast<b2DistanceJoint*>(world->getB2dWorld()->CreateJoint(&def));
}

void P0103::createDistanceJoin() {
  const size_t n = fingerPieces.size();
  if (n < 2) return;
  // Ties the pieces into a ring: three give 0-1, 1-2 and 2-0, and two are joined in both
  // directions. A piece already marked joined starts no further tie.
  for (size_t i = 0; i < n; ++i) {
    ZKSprite* piece = fingerPieces[i].get();
    ZKSprite* partner = fingerPieces[(i + 1) % n].get();
    cornElementConfig1* record = recordOf(piece);
    if (!record || record->joined) continue;
    record->joined = true;
    if (b2Joint* joint = tie(bodyOf(piece), bodyOf(partner), 0.5f, true)) fingerJoints.push_back(joint);
  }
}

void P0103::destoryCurOnfingerCornListJoin() {
  // DestroyJoint frees each joint, so the list is emptied straight after.
  for (b2Joint* joint : fingerJoints) world->getB2dWorld()->DestroyJoint(joint);
  fingerJoints.clear();
}

// The first counted piece is only remembered. The second ties both to the anchor box at 0.5 m, and
// from the third on each piece is tied to the first at 2 m, so the heap hangs together in the cup.
void P0103::createCupDistanceJoin(ZKSprite* piece) {
  if (!cupAnchor) {
    cupAnchor = piece;
    return;
  }
  b2Body* box = world->getStaticBodyByTag(kCupAnchorBoxTag);
  if (!cupAnchorTied) {
    cupAnchorTied = true;
    tie(bodyOf(cupAnchor), box, 0.5f, false);
    tie(bodyOf(piece), box, 0.5f, false);
    return;
  }
  tie(bodyOf(piece), bodyOf(cupAnchor), 2.0f, false);
}

// --- Counting and supply -----------------------------------------------------------------------

bool P0103::isInCupOutline(const engine::Node* piece) {
  return cupOutline.isPointInPolygon(cupFront->convertToNodeSpace(worldOf(piece)));
}

// Rebuilds the outline in the cup's own space on every call, leaving out missing points, and
// counts pieces that lie inside it. A piece counts only while no finger is down, and its inCup
// mark stops it from counting again until a relaunch clears the mark.
void P0103::cornElementPutOkUpdate() {
  std::vector<Vec2> outline;
  for (int i = 1; i <= 8; ++i)
    if (engine::Node* at = sceneJson->getSubNode(ZKUtils::stringAddInt("hpos", i, 1)))
      outline.push_back(positionIn(at, cupFront));
  cupOutline.updatePolygon(outline);
  if (engine::Node* centre = sceneJson->getSubNode("hpos9")) cupOutline.setCenterPos(positionIn(centre, cupFront));
  for (size_t i = 0; i < pieces.size(); ++i) {
    ZKSprite* piece = pieces[i].get();
    cornElementConfig1* record = recordOf(piece);
    if (!record) continue;
    const bool inside = isInCupOutline(piece);
    if (!inside && !record->inCup) {
      if (b2Body* body = bodyOf(piece)) body->SetEnabled(true);
    } else if (inside && !record->inCup && fingerUp) {
      ++inCup;
      createCupDistanceJoin(piece);
      record->inCup = true;
      record->replacementDue = true;
    }
  }
  if (inCup > kPiecesToFinish - 1 && !finished) {
    // Set at once, so that touches, counting and supply stop during the second before
    // gameWillOver.
    finished = true;
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { gameWillOver(); })));
    handEnd();
  }
}

void P0103::createNewCorn() {
  runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { createNewCornElmentUpdate(); }))));
}

void P0103::createNewCornElmentUpdate() {
  if (finished || !fingerUp) return;
  Vec2 launch[3];
  // These are world points because they become body positions; a new sprite further down gets its
  // place in the shelf's parent space instead.
  for (int i = 0; i < 3; ++i) {
    engine::Node* layer = sceneJson->getSubNode(ZKUtils::stringAddInt("lauch", i + 1, 1));
    launch[i] = layer ? worldOf(layer) : worldOf(shelf);
  }
  engine::Node* bed = shelf->getParent();
  // The number is fixed before the loop, as makePiece appends to the list: new pieces wait for the
  // next round, and access by index survives a reallocation.
  const size_t count = pieces.size();
  for (size_t i = 0; i < count; ++i) {
    ZKSprite* piece = pieces[i].get();
    cornElementConfig1* record = recordOf(piece);
    const int r = PoppyUnits::RandomInt::getRandomNum(2);
    if (!record) continue;
    bool supplied = false;
    // A fallen piece is used again rather than replaced: it goes back behind the shelf and its
    // body is thrown in from a launch point.
    if (record->fellOut) {
      PoppyUtils::layerChange(piece, bed, shelf->getLocalZOrder() - 1);
      if (b2Body* body = bodyOf(piece)) {
        body->SetTransform(b2Vec2(launch[r].x / kPtm, launch[r].y / kPtm), 0);
        const int n = PoppyUnits::RandomInt::getRandomNum(10);
        const int v = PoppyUnits::RandomInt::getRandomNum(30);
        const int sign = PoppyUnits::RandomInt::getRandomNum(1) == 1 ? -1 : 1;
        // From the third point a piece is thrown straight down, from the others upwards and
        // sideways: v 12 gives (0, -12) there, and with n 4 and sign -1 it gives (-4, 12)
        // elsewhere.
        body->SetLinearVelocity(r == 2 ? b2Vec2(0, static_cast<float>(-v)) : b2Vec2(static_cast<float>(sign * n), static_cast<float>(v)));
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
          b2Filter filter = f->GetFilterData();
          filter.groupIndex = 1;
          f->SetFilterData(filter);
        }
      }
      record->fresh = true;
      // With these marks cleared the piece can be caught, tied and counted like a new one, and can
      // bring a replacement of its own.
      record->inCup = record->replacement = record->joined = record->onFinger = false;
      record->replacementDue = record->fellOut = false;
      supplied = true;
    } else if (record->replacementDue && !record->replacement) {
      record->replacementDue = false;
      record->bumped = false;
      engine::Node* from = sceneJson->getSubNode(r == 0 ? "lauch1" : "lauch2");
      makePiece(static_cast<int>(pieces.size()) + 1, true, from ? positionIn(from, bed) : shelf->getPosition());
      supplied = true;
    }
    if (!supplied) continue;
    const float u = ZKUtils::randomInt(2) == 1 ? 1.0f : -1.0f;
    // The four turns add up to zero, so the cover ends at its old angle even when several pieces
    // are supplied in one round.
    cover->runAction(engine::Sequence::create(engine::RotateBy::create(0.1f, -2 * u), engine::RotateBy::create(0.1f, 2 * u),
                                              engine::RotateBy::create(0.1f, 2 * u), engine::RotateBy::create(0.1f, -2 * u)));
  }
}

// Only marks the pieces that have dropped below the screen; the timer relaunches them on its next
// round.
void P0103::CornUpdate() {
  for (const engine::RefPtr<ZKSprite>& piece : pieces)
    if (worldOf(piece.get()).y < -50)
      if (cornElementConfig1* record = recordOf(piece.get())) record->fellOut = true;
}

// --- Per frame and the end ---------------------------------------------------------------------

void P0103::update(float dt) {
  // The physics runs even before the transition ends and after the scene has stopped, so loose
  // pieces keep falling.
  world->update(dt);
  if (stopped || !entered) return;
  temperatureUpdate();
  machineShakeUpdate();
  if (!finished) cornElementPutOkUpdate();
  CornUpdate();
}

void P0103::gameWillOver() {
  if (overStarted) return;
  overStarted = true;
  closeDoor(false);
  engine::Node* crash = sceneJson->getSubNode("cupCrash1");
  const engine::Rect crashRect = crash ? worldRectOf(crash) : engine::Rect();
  // Counted pieces and those touching the crash area leave the simulation, so that physics no
  // longer moves them when the hand leaves with the cup.
  for (const engine::RefPtr<ZKSprite>& piece : pieces) {
    cornElementConfig1* record = recordOf(piece.get());
    const bool meetsCup = crash && piece->getContentRectInWorld().intersectsRect(crashRect);
    if (meetsCup || (record && record->inCup))
      if (b2Body* body = bodyOf(piece.get())) body->SetEnabled(false);
  }
  runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::CallFunc::create([this] {
                                       // Ends the per-frame logic before the hand moves out, and
                                       // takes the cup's own body out of the simulation.
                                       stopped = true;
                                       if (b2Body* body = bodyOf(cupBack)) body->SetEnabled(false);
                                       objectMoveOutScene(2);
                                     })));
}

void P0103::endGame() {
  // Both guards must pass before ended is set, so a call turned away by canClick leaves the scene
  // able to finish later.
  if (ended || !ZKUtils::canClick("finishGameP010", 2000)) return;
  ended = true;
  engine::ValueMap extra;
  extra["maxScore"] = engine::Value(popped);
  // Stars and results come from the numbers handed over by the popping scene, not from how many
  // pieces lie in the cup.
  finishGame(starsFor(popped), {{"p010_1", popped}, {"p010_2", fiveChainWaves}}, extra);
}
