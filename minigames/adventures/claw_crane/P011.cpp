/*
 * Runs a claw crane game in which a Box2D rig picks toys out of a pile, and a toy that drops to
 * the bottom of the screen is won. Each frame steps the physics, copies the bodies to their
 * sprites, collects fallen toys, then advances the turn, the countdown and the buttons. The shared
 * catchState orders a turn: 0 idle, 1 steering, 2 lowering, 3 gripping, 4 lifting, 5 travelling
 * home, 6 waiting for the pile to rest. The pile is loaded when the enter transition ends, and the
 * destructor stores what is left of it for the next visit.
 */
#include "minigames/adventures/claw_crane/P011.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "config/ConfigDataTemplate.h"
#include "config/MessageTemplate.h"
#include "config/P011CatchTemplate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/touch/ZKTouchEvent.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/Loading.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/popups/P042.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/ParticleSystemQuadEx.h"
#include "game/toolkit/physics/BodyUserData.h"
#include "game/toolkit/physics/Box2dHelper.h"
#include "game/toolkit/physics/PhysicsLoader.h"

using engine::Node;
using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p011_catch.json";
// All of these go into the one shape loader; rig, block and prize bodies then find their fixtures
// there by shape name.
const char* const kShapeFiles[] = {"game/p011_catch/items/itemConfig.plist", "game/p011_catch/items/itemConfig2.plist",
                                   "game/p011_catch/items/itemConfig3.plist", "game/p011_catch/items/itemConfig4.plist",
                                   "game/p011_catch/items/itemConfig5.plist"};
const int kHallNumber = 25;
const int kToyStageNumber = 26;
const int kHubGameId = 11;
// 180 divided by pi. Box2D angles are radians counted counterclockwise and sprite rotations are
// degrees counted clockwise, so conversions between them also flip the sign.
const float kDegPerRad = 57.29578f;
// How far left of armHome the arm may travel, in the units of the arm sprite's position.
const float kTravelLeft = 675.0f;
const float kCurtainRise = 660.0f;
const int kPopupZ = 555;

PLoader s_loader(kGameNumberP011, P011::createSceneNode, P011::asyncLoadSceneResource);

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P011", message.c_str());
}

// The format must hold exactly one int conversion: "block%02d" with 3 gives "block03". Text longer
// than 95 characters is cut off.
std::string withNumber(const char* format, int n) {
  char text[96];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

std::string prizePicture(int id) { return withNumber("game/p011_catch/items/item%d.png", id); }
std::string prizeShape(int id) { return withNumber("item%d", id); }

// The pointer carries a small number and no address, so it must not be dereferenced or freed; init
// turns it back into an integer.
void* sceneDataOf(int value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

Vec2 worldOf(const Node* node) {
  return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

float degToRad(float degrees) { return degrees / kDegPerRad; }

// Does nothing when the state already fits, so the per-frame calls don't set it again. Layout
// parts that were not found may be passed as null.
void setEnabledIfChanged(ZKBase* node, bool enabled) {
  if (node && node->isEnabled() != enabled) node->setEnabled(enabled, true);
}

// Hidden the way the buttons leave: once, unless they are already out of sight.
void hideButton(Node* node) {
  // The node stays visible while its hide animation runs, so the tag check keeps a call in the
  // next frame from starting the animation again.
  if (!node || !node->isVisible() || node->getActionByTag(InteractiveAnimation::kTagHide)) return;
  InteractiveAnimation::hideNotCleanUp(node, kTQAniTypeHidePulse);
}

bool runsNoAction(Node* node) { return node->getNumberOfRunningActions() == 0; }

void setPictures(ZKSprite* sprite, const std::string& normal, const std::string& down) {
  sprite->loadSpriteTexture(normal, false, true);
  sprite->setNormalFileName(normal);
  sprite->setSelectedFileName(down);
  sprite->setDisabledFileName(down);
}

}  // namespace

Node* P011::createSceneNode(void* data) { return createInitialised<P011>(data); }

void P011::asyncLoadSceneResource() {
  ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr);
}

// The token is cleared first, so a late finish callback of the intro sound does not touch this
// object. Saving comes before the world goes, because it walks the prize bodies to reach their
// sprites.
P011::~P011() {
  *alive = false;
  if (world) {
    saveStage();
    // Sprites may still exist after the world is destroyed, so their link to the body is cut. The
    // comparison leaves user data alone that points to something else.
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
      if (Node* node = BodyUserData::nodeOf(body))
        if (node->getUserData() == body) node->setUserData(nullptr);
    Box2dHelper::destroyWorld(world);
    world = nullptr;
  }
}

Node* P011::spriteOf(const b2Body* body) { return body ? BodyUserData::nodeOf(body) : nullptr; }

// The scene data selects the mode: 3 clears fromHub, 2 sets fromHub and hasPlayed, other values
// set fromHub only. The layout must be loaded before the world, because the rig's bodies are built
// from its sprites, and updates are scheduled only once the rig is complete.
bool P011::init() {
  if (!PBase::init()) return false;
  const auto data = reinterpret_cast<intptr_t>(sceneData);
  fromHub = data != 3;
  hasPlayed = data == 2;
  initSceneJson(kLayoutFile);
  if (!sceneJson) return false;
  initConfig();
  turnActive = false;
  if (!initBox2dWorld()) return false;
  scheduleUpdate();
  initButton();
  return true;
}

void P011::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  loadStage();
  const int id = Common::sound.play("P011:poppy_intro01");
  if (id == -1) return;
  // The sound can outlast this scene, so the callback holds only a weak token and checks it before
  // it touches any member.
  std::weak_ptr<bool> token = alive;
  // The start hint is given only if no turn was started while the intro was speaking.
  engine::AudioEngine::setFinishCallback(id, [this, token](int, const std::string&) {
    auto flag = token.lock();
    if (flag && *flag && catchState == 0) playStartButtonAni(0);
  });
}

// The order matters: prizes are checked at the positions of this frame's step, and they are in
// caughtIds before state 6 can end the turn. firstFrameDone is set before the buttons are updated,
// so they can become usable in the very first frame.
void P011::update(float dt) {
  stepRig(dt);
  checkFallenPrizes();
  updateCatchLogic(dt);
  updateCountDownLogic(dt);
  firstFrameDone = true;
  updateButtonStatus(dt);
}

// --- Stage table ---

void P011::initConfig() {
  // Rows are keyed "stage:slot", both counted from 1, so "2:3" fills slots[2] of stage 2. A
  // missing row leaves an empty list, and the slot gets no candidates from it.
  stageTable.clear();
  for (int stage = 1; stage <= kStageCount; ++stage) {
    auto& slots = stageTable[stage];
    // Each stage gets its full number of slots before any row is read; getStageList indexes the
    // vector relying on that.
    slots.assign(kSlotCount, {});
    for (int slot = 1; slot <= kSlotCount; ++slot) {
      const std::string key = std::to_string(stage) + ":" + std::to_string(slot);
      if (const P011CatchTemplate* row = ConfigDataTemplate<P011CatchTemplate>::Tem(key))
        ZKUtils::parseIntString(row->prizes, slots[slot - 1]);
      else
        logLine("no prize list " + key);
    }
  }
}

// The slot counts from 1. An unknown stage or slot yields a static empty list, so the returned
// reference stays valid in that case too.
const std::vector<int>& P011::getStageList(int stage, int slot) const {
  static const std::vector<int> kNone;
  auto it = stageTable.find(stage);
  if (it == stageTable.end() || slot < 1 || slot > kSlotCount) return kNone;
  return it->second[slot - 1];
}

// Searches the lists of all stages, not just the current one; loadStage uses it to reject stored
// ids that no list contains.
bool P011::isKnownPrize(int id) const {
  for (const auto& [stage, slots] : stageTable)
    for (const auto& list : slots)
      if (std::find(list.begin(), list.end(), id) != list.end()) return true;
  return false;
}

// --- World and rig ---

b2Body* P011::attachBody(Node* sprite, const std::string& shape, b2BodyType type, bool bullet) {
  b2Body* body = Box2dHelper::makeBody(world, type, worldOf(sprite), sprite);
  if (!body) return nullptr;
  // A sprite turned by 90 degrees gives a body angle of about -1.57.
  body->SetTransform(body->GetPosition(), -degToRad(sprite->getRotation()));
  // Bullet bodies get continuous collision checks against other moving bodies too, so a fast one
  // doesn't pass through its neighbours between two steps.
  body->SetBullet(bullet);
  // Missing fixtures are only logged: the body is still returned, but it collides with nothing.
  if (shapeLoader->addFixturesToBody(body, shape, 1, 0xFFFF, 0) == 0) logLine("no fixtures for " + shape);
  // stepRig puts the sprite's anchor point on the body's origin, so the anchor has to come from
  // the shape for picture and fixtures to coincide.
  sprite->setAnchorPoint(shapeLoader->getAnchorPointForShape(shape));
  sprite->setUserData(body);
  return body;
}

bool P011::initBox2dWorld() {
  shapeLoader = PhysicsLoader::getInstance();
  // The loader is a shared instance, so it is reset before this game's shapes are added.
  shapeLoader->reset();
  for (const char* file : kShapeFiles) shapeLoader->addShapesWithFile(file);
  world = Box2dHelper::createWorld(b2Vec2(0, -10));

  float left = 0, right = 1130.5f;
  if (Common::isWideScreenDevice()) {
    left = visibleOrigin.x;
    right = left + 1193.5f;
  }
  b2BodyDef wallDef;
  wallBody = world->CreateBody(&wallDef);
  // One two-sided edge on each side keeps the bodies in the cabinet. There is no floor: the blocks
  // carry the pile, and whatever slips past them falls until checkFallenPrizes finds it. The
  // fixture clones the shape, so a local edge will do.
  for (float x : {left, right}) {
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(x / kPtm, visibleOrigin.y / kPtm), b2Vec2(x / kPtm, visibleRect.getMaxY() / kPtm));
    b2FixtureDef def;
    def.shape = &edge;
    def.density = 0;
    wallBody->CreateFixture(&def);
  }

  Node* point = sceneJson->getSubNode("point");
  Node* arm = sceneJson->getSubNode("main1");
  Node* claw = sceneJson->getSubNode("main2");
  Node* hook1 = sceneJson->getSubNode("hook1");
  Node* hook2 = sceneJson->getSubNode("hook2");
  if (!point || !arm || !claw || !hook1 || !hook2) {
    logLine("the rig's sprites are missing from the layout");
    return false;
  }
  // The carriage is kinematic: it moves only at the velocity it is given, and neither gravity nor
  // the load can shift it. The other four are dynamic and hang from it through the joints.
  carriageBody = attachBody(point, "point", b2_kinematicBody, false);
  armBody = attachBody(arm, "main1", b2_dynamicBody, false);
  clawBody = attachBody(claw, "main2", b2_dynamicBody, false);
  hookBody1 = attachBody(hook1, "hook1", b2_dynamicBody, false);
  hookBody2 = attachBody(hook2, "hook2", b2_dynamicBody, false);
  if (!carriageBody || !armBody || !clawBody || !hookBody1 || !hookBody2) return false;
  clawBody->SetAngularDamping(0.5f);
  if (auto* base = ZKBase::convertToZKBase(arm)) base->saveCurrentPosition();
  // Taken before the first step moves the sprites. This is the reference for the travel limits,
  // for the end of the lift and for the way home.
  armHome = arm->getPosition();
  armHalfWidth = arm->getContentSize().width * arm->getScaleX() / 2;

  // Hangs the claw on the arm with its pivot 8 units below the arm's centre. It may sway 10
  // degrees either way; with the motor off, only gravity, damping and contacts act on it.
  b2RevoluteJointDef swing;
  swing.Initialize(clawBody, armBody, armBody->GetWorldCenter() - b2Vec2(0, 8));
  swing.enableLimit = true;
  swing.lowerAngle = degToRad(-10);
  swing.upperAngle = degToRad(10);
  swing.enableMotor = false;
  swing.maxMotorTorque = 150;
  swing.motorSpeed = 0;
  swingJoint = static_cast<b2RevoluteJoint*>(world->CreateJoint(&swing));

  // The joint measures the carriage relative to the arm along a downward axis, so an arm that has
  // sunk by 12.5 reads -12.5 and 0 is the top. A negative motor speed therefore lowers the arm and
  // a positive one raises it; the initial speed of 1 presses it against the top stop.
  b2PrismaticJointDef drop;
  drop.Initialize(armBody, carriageBody, armBody->GetWorldCenter(), b2Vec2(0, -1));
  drop.enableLimit = true;
  drop.lowerTranslation = -12.5f;
  drop.upperTranslation = 0;
  drop.enableMotor = true;
  drop.motorSpeed = 1;
  drop.maxMotorForce = 2000;
  dropJoint = static_cast<b2PrismaticJoint*>(world->CreateJoint(&drop));

  // Both hooks turn about the claw's centre with mirrored limits, so their motor speeds must have
  // opposite signs for them to move together.
  auto hookDef = [&](b2Body* hook, float lower, float upper) {
    b2RevoluteJointDef def;
    def.Initialize(hook, clawBody, clawBody->GetWorldCenter());
    def.enableLimit = true;
    def.lowerAngle = degToRad(lower);
    def.upperAngle = degToRad(upper);
    def.enableMotor = true;
    def.maxMotorTorque = 1150;
    return static_cast<b2RevoluteJoint*>(world->CreateJoint(&def));
  };
  hookJoint1 = hookDef(hookBody1, -45, 1);
  hookJoint2 = hookDef(hookBody2, -1, 45);
  // These signs drive the hooks to their 1 degree stops, close to the pose drawn in the layout.
  // The opposite signs drive them towards 45 degrees, which is the grip.
  hookJoint1->SetMotorSpeed(20);
  hookJoint2->SetMotorSpeed(-20);
  // Set last, because updateCatchLogic uses the joints without null checks once this is true.
  rigReady = true;
  return true;
}

// Physics leads and the sprites follow: a position set on a rig or prize sprite by other code is
// overwritten here in the next frame.
void P011::stepRig(float dt) {
  if (!world) return;
  world->Step(dt, 8, 3);
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    Node* sprite = BodyUserData::nodeOf(body);
    // The side walls have no sprite, so their body is passed over.
    if (!sprite || !sprite->getParent()) continue;
    const b2Vec2& p = body->GetPosition();
    sprite->setPosition(sprite->getParent()->convertToNodeSpace(Vec2(p.x * kPtm, p.y * kPtm)));
    sprite->setRotation(-body->GetAngle() * kDegPerRad);
  }
}

// A kinematic body keeps its velocity until another is set, so each stop of the carriage needs an
// explicit zero.
void P011::setCarriageVelocity(const b2Vec2& velocity) {
  if (carriageBody) carriageBody->SetLinearVelocity(velocity);
}

// --- Stages ---

Node* P011::stageLayer(int stage) const { return sceneJson->getSubNode(withNumber("stage%d", stage)); }

Node* P011::stagePart(int stage, const char* layer) const {
  Node* parent = stageLayer(stage);
  return parent ? parent->getChildByName(layer) : nullptr;
}

void P011::showOnlyStage(int stage) {
  for (int n = 1; n <= kStageCount; ++n)
    if (Node* layer = stageLayer(n)) layer->setVisible(n == stage);
}

// Only blocks present in the layout get a body. The bodies are listed in blockBodies, so
// destroyStage can remove them while the block sprites stay for the stage's next use.
void P011::buildBlocks(int stage) {
  Node* blocks = stagePart(stage, "blocklayer");
  if (!blocks) return;
  for (int n = 0; n <= 7; ++n) {
    const std::string name = withNumber("block%02d", n);
    Node* block = blocks->getChildByName(name);
    if (!block) continue;
    if (b2Body* body = attachBody(block, name, b2_staticBody, false)) blockBodies.push_back(body);
  }
}

// Creates sprite and body together or neither. On success the body is in prizeBodies, the list
// that the fall check, the rest check and saving work on.
b2Body* P011::makePrize(Node* spot, int id, const Vec2& position, float rotation, bool bullet) {
  ZKSprite* sprite = ZKSprite::create(prizePicture(id), true);
  if (!sprite) {
    logLine("no picture for prize " + std::to_string(id));
    return nullptr;
  }
  sprite->setPosition(position);
  sprite->setRotationSkewX(rotation);
  sprite->setRotationSkewY(rotation);
  // The sprite must be in the tree before attachBody, which takes the body's place from the
  // sprite's world position.
  spot->getParent()->addChild(sprite, spot->getLocalZOrder());
  b2Body* body = attachBody(sprite, prizeShape(id), b2_dynamicBody, bullet);
  if (!body) {
    sprite->removeFromParent();
    return nullptr;
  }
  sprite->setTag(kPrizeTag);
  // The user tag carries the prize id as a float, which is exact for whole numbers up to 16777216.
  // The fall check and saveStage read it back from there.
  sprite->setUserTag(static_cast<float>(id));
  prizeBodies.push_back(body);
  return body;
}

void P011::createThingWithStage(int stage) {
  // A fresh pile starts at 0 and showGetItem adds one for each won prize, so the change button is
  // offered from the second win on.
  stagePrizeCount = 0;
  stageNo = stage;
  showOnlyStage(stage);
  buildBlocks(stage);
  Node* items = stagePart(stage, "itemlayer");
  std::vector<int> chosen;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    // A copy, because ids already chosen are struck from it. With the list 3, 5, 7 and 5 already
    // chosen, the pick is between 3 and 7.
    std::vector<int> candidates = getStageList(stage, slot);
    for (int id : chosen) {
      auto it = std::find(candidates.begin(), candidates.end(), id);
      if (it != candidates.end()) candidates.erase(it);
    }
    // The slot stays empty and the stage is built with fewer prizes.
    if (candidates.empty()) {
      logLine("no candidate left for slot " + std::to_string(slot));
      continue;
    }
    const int pick = candidates[static_cast<size_t>(ZKUtils::randomInt(static_cast<int>(candidates.size())))];
    chosen.push_back(pick);
    Node* spot = items ? items->getChildByName(withNumber("spot%d", slot)) : nullptr;
    if (!spot) continue;
    // The spot only marks a place: the prize takes over its position, rotation, parent and drawing
    // order, and the spot itself is blanked and hidden.
    if (auto* sprite = dynamic_cast<ZKSprite*>(spot)) sprite->loadSpriteTexture("base/none.png", false, true);
    spot->setVisible(false);
    makePrize(spot, pick, spot->getPosition(), spot->getRotationSkewX(), true);
  }
  playStageArrowAni();
  playCurtainAni(false);
}

// Restores the pile that saveStage left, or builds a random stage if there is no usable record.
// Positions are stored and restored in the item layer's own space.
void P011::loadStage() {
  catchState = 0;
  // -1 stands for no record and is not logged; other values outside 1 to kStageCount are logged
  // and then treated the same way.
  const int saved = store()->getIntegerForKey("P011Stage", -1);
  if (saved != -1 && (saved < 1 || saved > kStageCount)) logLine("stored stage " + std::to_string(saved) + " ignored");
  if (saved < 1 || saved > kStageCount) {
    createThingWithStage(ZKUtils::randomInt(kStageCount) + 1);
  } else {
    stageNo = saved;
    showOnlyStage(saved);
    buildBlocks(saved);
    stagePrizeCount = 0;
    Node* items = stagePart(saved, "itemlayer");
    // A damaged record stands as far as it is valid: reading stops at the first bad entry.
    bool valid = true;
    for (int n = 1; n <= kSlotCount; ++n) {
      Node* spot = items ? items->getChildByName(withNumber("spot%d", n)) : nullptr;
      if (!spot) continue;
      // Done before the stored entry is looked at, so the spot is hidden even if its entry is
      // empty or damaged.
      if (auto* sprite = dynamic_cast<ZKSprite*>(spot)) sprite->loadSpriteTexture("base/none.png", false, true);
      spot->setVisible(false);
      const int id = store()->getIntegerForKey(withNumber("P011Item%dNo", n).c_str(), -1);
      // An id of -1 is just an unused entry, and reading goes on after it.
      if (!valid || id == -1) continue;
      const float x = store()->getFloatForKey(withNumber("P011Item%dPosX", n).c_str(), 0);
      const float y = store()->getFloatForKey(withNumber("P011Item%dPosY", n).c_str(), 0);
      const float r = store()->getFloatForKey(withNumber("P011Item%dRotation", n).c_str(), 0);
      // A NaN or infinite value would otherwise end up in the body's transform and spread through
      // the simulation.
      if (!isKnownPrize(id) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(r)) {
        logLine("stored pile entry " + std::to_string(n) + " is damaged; the rest is not restored");
        valid = false;
        continue;
      }
      // Restored prizes count at once, so with two or more of them the change button is available
      // without a win.
      if (makePrize(spot, id, Vec2(x, y), r, false)) ++stagePrizeCount;
    }
    playCurtainAni(false);
    playStageArrowAni();
  }
  // The record is used up by one load. A new one exists only after saveStage has run again.
  store()->setIntegerForKey("P011Stage", -1);
  for (int n = 1; n <= kSlotCount; ++n) store()->setIntegerForKey(withNumber("P011Item%dNo", n).c_str(), -1);
}

// The old record is wiped first, so entries beyond the current pile can't survive: with two prizes
// left, entries 1 and 2 are written and the others stay at -1.
void P011::saveStage() {
  store()->setIntegerForKey("P011Stage", -1);
  for (int n = 1; n <= kSlotCount; ++n) store()->setIntegerForKey(withNumber("P011Item%dNo", n).c_str(), -1);
  // With no prize left the stage stays at -1, and the next visit builds a fresh one.
  if (prizeBodies.empty()) return;
  store()->setIntegerForKey("P011Stage", stageNo);
  int n = 1;
  // The number advances only when an entry is written, so skipped bodies leave no gap. Prizes
  // already won are no longer in the list.
  for (b2Body* body : prizeBodies) {
    auto* sprite = dynamic_cast<ZKSprite*>(spriteOf(body));
    if (!sprite || n > kSlotCount) continue;
    store()->setIntegerForKey(withNumber("P011Item%dNo", n).c_str(), static_cast<int>(sprite->getUserTag()));
    store()->setFloatForKey(withNumber("P011Item%dPosX", n).c_str(), sprite->getPositionX());
    store()->setFloatForKey(withNumber("P011Item%dPosY", n).c_str(), sprite->getPositionY());
    store()->setFloatForKey(withNumber("P011Item%dRotation", n).c_str(), sprite->getRotation());
    ++n;
  }
}

// The sprite is reached through the body, so it has to go first. The body stays in prizeBodies as
// a dangling pointer until the caller clears the list.
void P011::destroyPrize(b2Body* body) {
  if (Node* sprite = spriteOf(body)) sprite->removeFromParent();
  Box2dHelper::destroyBody(body);
}

void P011::destroyStage(int stage) {
  if (Node* layer = stageLayer(stage)) layer->setVisible(false);
  for (b2Body* body : blockBodies) Box2dHelper::destroyBody(body);
  blockBodies.clear();
  for (b2Body* body : prizeBodies) destroyPrize(body);
  prizeBodies.clear();
}

// Also called without arguments by showGetItem when the pile is used up.
void P011::onChangeClick(Node*, ZKTouchEvent*) {
  if (!ZKUtils::canClick("change", 2000)) return;
  Common::sound.play("Common:button");
  playCurtainAni(true);
  // The swap waits 1.5 seconds from the start of the closing curtain. createThingWithStage opens
  // the curtain again at its end.
  sceneJson->runAction(engine::Sequence::create(engine::DelayTime::create(1.5f), engine::CallFunc::create([this] {
                                                  destroyStage(stageNo);
                                                  createThingWithStage(ZKUtils::randomInt(kStageCount) + 1);
                                                })));
}

// curtainBusy is set by both directions but cleared only when an opening has finished. Start and
// change thus stay disabled from the first closing movement until the new stage is in view.
// Without a curtain in the layout the flag is never set, so nothing stays locked.
void P011::playCurtainAni(bool close) {
  Node* curtain = sceneJson->getSubNode("curtainLayer");
  auto* base = ZKBase::convertToZKBase(curtain);
  if (!curtain || !base) return;
  curtainBusy = true;
  if (close) {
    Common::sound.play("P011:sfx_05");
    InteractiveAnimation::move(curtain, kTQAniTypeMoveBackOut, base->getSavedPosition(), 0, 0, Vec2(), 3.0f);
  } else {
    Common::sound.play("P011:sfx_05", 0, 1.0f, false, nullptr, 1.0f);
    InteractiveAnimation::move(curtain, kTQAniTypeMoveBackIn, base->getSavedPosition() + Vec2(0, kCurtainRise), 0, 0,
                               Vec2(), 3.0f, nullptr, [this] { curtainBusy = false; });
  }
}

void P011::playStageArrowAni() {
  Node* arrows = stagePart(stageNo, "arrowlayer");
  if (!arrows) return;
  for (int n = 1; n <= 9; ++n) {
    Node* arrow = arrows->getChildByName(withNumber("arrow%d", n));
    if (!arrow) continue;
    // The arrows may still be bobbing from an earlier call. Without the stop and the reset to the
    // saved position, a second loop would run on top and the arrow would drift from its place.
    arrow->stopAllActions();
    if (auto* base = ZKBase::convertToZKBase(arrow)) arrow->setPosition(base->getSavedPosition());
    arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(engine::MoveBy::create(1.0f, Vec2(0, -10)),
                                                                            engine::MoveBy::create(1.0f, Vec2(0, 10)),
                                                                            engine::DelayTime::create(0))));
  }
}

// Must run while the sprite still has its parent, since its world position is needed. Stage 1 has
// two possible places for the effect and takes the one nearer to the prize, particle02 on a tie.
void P011::playGetItemParticle(Node* sprite) {
  Node* stage = stageLayer(stageNo);
  if (!stage || !sprite) return;
  Node* anchor = stage->getChildByName("particle01");
  if (stageNo == 1) {
    Node* other = stage->getChildByName("particle02");
    const Vec2 at = worldOf(sprite);
    if (other && (!anchor || worldOf(other).distanceSquared(at) <= worldOf(anchor).distanceSquared(at))) anchor = other;
  }
  if (anchor) PoppyUtils::playParticle(anchor, "particles/get.plist", Vec2());
}

// --- Controls ---

void P011::initButton() {
  startButton = sceneJson->getSubSprite<ZKSprite>("Buttonstart");
  if (startButton) {
    // The button acts on touch down: the whole click is handled in this check, so the later
    // handlers are left empty.
    startButton->setOnTouchAble([this](Node* n, ZKTouchEvent* e) { return onStartTouchAble(n, e); });
    startButton->setOnWillMoveTo([](Node*, ZKTouchEvent*) { return false; });
    startButton->setOnTouchEnded([](Node*, ZKTouchEvent*) {});
    startButton->noClickMoveEffect();
    startButton->setEnabled(false, true);
  }
  leftLamp = sceneJson->getSubSprite<ZKSprite>("Buttonleft");
  rightLamp = sceneJson->getSubSprite<ZKSprite>("Buttonright");
  lever = sceneJson->getSubSprite<ZKSprite>("stick1");
  leverDown = sceneJson->getSubSprite<ZKSprite>("stick1_down");
  if (lever) {
    lever->setOnTouchAble([this](Node* n, ZKTouchEvent* e) { return onArrowTouchAble(n, e); });
    lever->setOnWillMoveTo([this](Node* n, ZKTouchEvent* e) { return onArrowWillMoveTo(n, e); });
    lever->setOnTouchEnded([this](Node* n, ZKTouchEvent* e) { onArrowTouchEnd(n, e); });
    lever->setEnabled(false, true);
    lever->noClickMoveEffect();
    // The lever starts lowered; onStartClick moves it up to its saved position and dropClaw lowers
    // it again.
    if (leverDown) lever->setPosition(leverDown->getSavedPosition());
  }
  // Moves a node to the overlay layer, taking the visible origin off its position. The new place
  // is saved as well, so later uses of the saved position refer to the new parent.
  auto toOverlay = [this](Node* node) {
    auto* base = ZKBase::convertToZKBase(node);
    if (!node || !base || !topLayer) return;
    node->setPosition(base->getSavedPosition() - visibleOrigin);
    PoppyUtils::layerChange(node, topLayer, node->getLocalZOrder());
    base->saveCurrentPosition();
  };
  changeButton = sceneJson->getSubSprite<ZKSprite>("change");
  toysButton = sceneJson->getSubButton<ZKButton>("toys");
  if (changeButton) {
    toOverlay(changeButton);
    changeButton->setOnClick([this](Node* n, ZKTouchEvent* e) { onChangeClick(n, e); });
    changeButton->setEnabled(false, true);
    changeButton->setVisible(false);
  }
  if (toysButton) {
    toOverlay(toysButton);
    toysButton->setOnClick([this](Node* n, ZKTouchEvent* e) { onToyClick(n, e); });
    toysButton->setEnabled(true, true);
  }
  timeLabel = sceneJson->getSubLabel<engine::Label>("time");
  heartLayer = sceneJson->getSubLayer("heartLayer");
  if (heartLayer) toOverlay(heartLayer);
  heartLabel = sceneJson->getSubLabel<engine::Label>("heartNum");
  if (heartLabel) heartLabel->setString(std::to_string(GameManager::getInstance()->getHeartNum()));
}

// Presses are ignored before the first update and while won prizes are being shown. The result is
// false even when the press was used.
bool P011::onStartTouchAble(Node*, ZKTouchEvent*) {
  if (firstFrameDone && !showingCaught) onStartClick();
  return false;
}

// Ends the steering, either by a second press of the start button or by the countdown. The time
// stored here starts the 2.5 seconds of lowering in state 2.
void P011::dropClaw() {
  setEnabledIfChanged(leftLamp, false);
  setEnabledIfChanged(rightLamp, false);
  dropJoint->SetMotorSpeed(-4);
  // The previous lift raised the limit to 10000, so it is set back here.
  dropJoint->SetMaxMotorForce(2000);
  catchState = 2;
  setEnabledIfChanged(startButton, false);
  stateTime = ZKUtils::millisecond();
  setCarriageVelocity(b2Vec2(0, 0));
  stopStartButtonAni();
  Common::sound.play("P011:sfx_02");
  if (lever && leverDown)
    InteractiveAnimation::move(lever, kTQAniTypeMoveEasedSlow, leverDown->getSavedPosition(), 0, 0, Vec2(), 1);
}

// One button with two jobs: while a turn is active it drops the claw, otherwise it pays for a new
// turn and starts it.
void P011::onStartClick() {
  Common::sound.play("P011:sfx_01");
  if (turnActive) {
    dropClaw();
    return;
  }
  GameManager* manager = GameManager::getInstance();
  const int hearts = manager->getHeartNum();
  // A turn costs 2 hearts: 5 become 3, while 1 opens the popup and leaves the game state
  // unchanged.
  if (hearts < 2) {
    showMoreHeartsPopup();
    return;
  }
  manager->setHeartNum(hearts - 2);
  if (heartLabel) {
    heartLabel->setString(std::to_string(manager->getHeartNum()));
    heartLabel->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f)));
  }
  turnActive = true;
  setEnabledIfChanged(leftLamp, true);
  setEnabledIfChanged(rightLamp, true);
  catchState = 1;
  stateTime = ZKUtils::millisecond();
  // arriveHome leaves other torques and limits behind, so torques and limits are put back to those
  // of initBox2dWorld before the claw is used again.
  hookJoint1->SetMaxMotorTorque(1150);
  hookJoint2->SetMaxMotorTorque(1150);
  swingJoint->EnableMotor(false);
  swingJoint->SetLimits(degToRad(-10), degToRad(10));
  hookJoint1->SetLimits(degToRad(-45), degToRad(1));
  hookJoint2->SetLimits(degToRad(-1), degToRad(45));
  setEnabledIfChanged(startButton, false);
  // Kept apart from stateTime, which state 1 rewrites about every 100 ms and so can't measure the
  // whole turn.
  turnStartTime = ZKUtils::millisecond();
  if (timeLabel) timeLabel->setString(std::to_string(kTurnSeconds));
  stopStartButtonAni();
  if (lever) {
    lever->setEnabled(false, true);
    InteractiveAnimation::move(lever, kTQAniTypeMoveEasedSlow, lever->getSavedPosition(), 0, 0, Vec2(), 1, nullptr,
                               [this] {
                                 playStickAni();
                                 lever->setEnabled(true, true);
                               });
  }
  Common::sound.play("P011:poppy_intro03");
}

void P011::showMoreHeartsPopup() {
  auto* popup = new P042();
  if (!popup->init()) {
    // Nothing else owns the popup yet at this point, so it is deleted directly; autorelease is
    // called only after a successful init.
    delete popup;
    return;
  }
  popup->autorelease();
  popup->setPopupType(kPopupTypeOK);
  const MessageTemplate* row = ConfigDataTemplate<MessageTemplate>::Tem("poppy:more");
  popup->setText(row ? row->text : "");
  popup->setOnOKClick([](Node*, ZKTouchEvent*) { Common::sound.stop("Poppy:more"); });
  if (popup->show(sceneJson, kPopupZ)) Common::sound.play("Poppy:more");
}

// Each new touch starts from a standstill: lever upright, carriage stopped, speed zero, so no
// movement from an earlier touch carries over.
bool P011::onArrowTouchAble(Node*, ZKTouchEvent*) {
  lever->setRotation(lever->getSavedRotation());
  leverLeft = false;
  setCarriageVelocity(b2Vec2(0, 0));
  leverTilted = false;
  carriageSpeed = 0;
  stopStickAni();
  Common::sound.play("P011:sfx_02");
  return true;
}

// Turns the lever by the angle between the start of the touch and its current place, seen from the
// lever. From straight above (90 degrees) to 60 degrees the turn is -30; 360 + 30 gives 390,
// normalised to 30 and clamped to 20, a tilt to the right. Measuring from the start point keeps
// errors from adding up. Without a touch the three points coincide and the tilt is 0.
bool P011::onArrowWillMoveTo(Node*, ZKTouchEvent* event) {
  const Vec2 p = lever->getPositionWorld();
  const Vec2 t = event->touch ? event->touch->getLocation() : p;
  const Vec2 s = event->touch ? event->touch->getStartLocation() : p;
  const float turn = std::atan2(t.y - p.y, t.x - p.x) - std::atan2(s.y - p.y, s.x - p.x);
  float tilt = PoppyUtils::getRealDegree180(360.0f - turn * kDegPerRad);
  tilt = std::clamp(tilt, -20.0f, 20.0f);
  lever->setRotation(tilt);
  // Tilts of up to 2 degrees either way count as upright, so a resting finger doesn't move the
  // carriage.
  if (tilt > 2) {
    leverLeft = false;
    leverTilted = true;
  } else if (tilt < -2) {
    leverLeft = true;
    leverTilted = true;
  } else {
    leverTilted = false;
  }
  return false;
}

// Only the flags are cleared here; updateCatchLogic then brings the carriage to a stop.
void P011::onArrowTouchEnd(Node*, ZKTouchEvent*) {
  leverTilted = false;
  leverLeft = false;
  lever->runAction(engine::RotateTo::create(0.2f, lever->getSavedRotation()));
  Common::sound.stop("P011:sfx_02");
}

void P011::onToyClick(Node*, ZKTouchEvent*) {
  if (!ZKUtils::canClick("toy", 2000)) return;
  Common::sound.play("Common:button");
  void* data = nullptr;
  // Uses the same coding that init reads: 2 if a turn has been played, 1 if not.
  if (fromHub) data = sceneDataOf(hasPlayed ? 2 : 1);
  Loading::gotoScene(kToyStageNumber, data);
}

void P011::onBackClick() {
  if (!ZKUtils::canClick("back", 500)) return;
  GameManager* manager = GameManager::getInstance();
  if (fromHub) {
    // A visit counts as a finished game only if at least one turn was completed; otherwise it is
    // reported as a mere return.
    if (hasPlayed) {
      PlayInfo& visitor = manager->getPlayInfo(kHubGameId);
      if (visitor.modelNo != -1) {
        ++visitor.playCount;
        manager->refreshGameInfoNew(kGameRefreshGameFinished);
      }
      manager->setFinishGame(kHubGameId);
    } else {
      manager->refreshGameInfoNew(kGameRefreshBackFromGame);
    }
    // All running sounds are ended before the click sound starts, otherwise it would be cut off
    // with them.
    Common::sound.finishAllTracked();
    ZKUtils::stopAllEffect();
    Common::sound.play("Common:button");
    Loading::gotoScene(kHallNumber, nullptr);
  } else {
    Common::sound.play("Common:button");
    Loading::gotoScene(kToyStageNumber, nullptr);
  }
}

// --- Turns ---

void P011::checkFallenPrizes() {
  // Each fallen prize is taken out of the pile in this pass, so it counts once.
  std::vector<b2Body*> fallen;
  // A prize is won once its sprite's world height is 0 or less. The bodies are only collected here
  // and removed after the loop, because erasing from prizeBodies while walking it would invalidate
  // the iterator. Destroying them is allowed at this point, since the world step of this frame is
  // over.
  for (b2Body* body : prizeBodies) {
    auto* sprite = dynamic_cast<ZKSprite*>(spriteOf(body));
    if (!sprite || sprite->getTag() != kPrizeTag || !sprite->getParent() || worldOf(sprite).y > 0) continue;
    // Played before removeFromParent, because it needs the sprite's world position.
    playGetItemParticle(sprite);
    const int id = static_cast<int>(sprite->getUserTag());
    caughtIds.push_back(id);
    GameManager::getInstance()->getOneToy(id);
    sprite->removeFromParent();
    offerExitButtons();
    fallen.push_back(body);
  }
  for (b2Body* body : fallen) {
    prizeBodies.erase(std::find(prizeBodies.begin(), prizeBodies.end(), body));
    Box2dHelper::destroyBody(body);
  }
}

// A running action means that a show or hide is still in progress, so the button is left alone
// until that has ended.
void P011::offerExitButtons() {
  if (changeButton && !changeButton->isVisible() && runsNoAction(changeButton) && stagePrizeCount >= 2)
    InteractiveAnimation::show(changeButton, kTQAniTypeShowPopIn, 0, 1.0f, 0.3f, nullptr, nullptr);
  if (toysButton && !toysButton->isVisible() && runsNoAction(toysButton))
    InteractiveAnimation::show(toysButton, kTQAniTypeShowPopIn, 0, 1.0f, 0.3f, nullptr, nullptr);
}

// Advances the turn by one frame. States 2, 3 and 6 wait on stateTime, states 4 and 5 on the arm's
// position, and state 1 is left through dropClaw.
void P011::updateCatchLogic(float dt) {
  if (!rigReady) return;
  const int64_t now = ZKUtils::millisecond();
  Node* arm = spriteOf(armBody);
  switch (catchState) {
    case 0:
      // With the motors off the hooks swing freely within their limits between turns.
      hookJoint1->EnableMotor(false);
      hookJoint2->EnableMotor(false);
      break;
    case 1: {
      if (!hookJoint2->IsMotorEnabled()) {
        hookJoint1->EnableMotor(true);
        hookJoint2->EnableMotor(true);
      }
      if (leverTilted) {
        // The speed grows by 25 per second up to 3.9, so full speed is reached after about 0.16
        // seconds of tilt.
        carriageSpeed += leverLeft ? -25 * dt : 25 * dt;
        carriageSpeed = std::clamp(carriageSpeed, -3.9f, 3.9f);
        setCarriageVelocity(b2Vec2(carriageSpeed, 0));
      } else if (carriageSpeed > 0.2f) {
        carriageSpeed -= 25 * dt;
      } else if (carriageSpeed < -0.2f) {
        carriageSpeed += 25 * dt;
      }
      // Steps of 25 * dt would rarely land on exactly 0, so a speed within 0.2 of it counts as
      // standing still.
      if (!leverTilted && carriageSpeed >= -0.2f && carriageSpeed <= 0.2f) {
        carriageSpeed = 0;
        setCarriageVelocity(b2Vec2(0, 0));
      }
      // Home is the right end of the track and kTravelLeft the left one. Only outward movement is
      // stopped, so the carriage can still be steered back from either end.
      if (arm && ((arm->getPositionX() >= armHome.x && carriageSpeed > 0) ||
                  (arm->getPositionX() < armHome.x - kTravelLeft && carriageSpeed < 0))) {
        carriageSpeed = 0;
        setCarriageVelocity(b2Vec2(0, 0));
        leverTilted = false;
        leverLeft = false;
      }
      // A second guard on the carriage itself, in physics units: it is put back if half the arm's
      // width would leave the screen on either side.
      const float low = armHalfWidth / kPtm;
      const float high = (winSize.width - armHalfWidth) / kPtm;
      const b2Vec2 at = carriageBody->GetPosition();
      if (at.x < low || at.x > high)
        carriageBody->SetTransform(b2Vec2(std::clamp(at.x, low, high), at.y), carriageBody->GetAngle());
      if (now - stateTime > 100) {
        hookJoint1->SetMotorSpeed(10);
        hookJoint2->SetMotorSpeed(-10);
        stateTime = now;
      }
      break;
    }
    case 2:
      // Lowering at speed 4 for 2.5 seconds covers about 10 units if nothing is in the way, which
      // stays inside the joint's 12.5. Then the arm is halted and the hook motors are reversed to
      // grip.
      if (now - stateTime > 2500) {
        setCarriageVelocity(b2Vec2(0, 0));
        hookJoint1->SetMotorSpeed(-5);
        hookJoint2->SetMotorSpeed(5);
        hookJoint1->SetMaxMotorTorque(1000);
        hookJoint2->SetMaxMotorTorque(1000);
        catchState = 3;
        stateTime = now;
        dropJoint->SetMotorSpeed(0);
        Common::sound.play("P011:sfx_04", 0, 0, false, nullptr, 1.0f);
        Common::sound.stop("P011:sfx_02");
      }
      break;
    case 3:
      // The hooks get a second to close round a toy before the lift begins, and they keep
      // pressing, at twice the speed setting, on the way up.
      if (now - stateTime > 999) {
        catchState = 4;
        hookJoint1->SetMotorSpeed(-10);
        hookJoint2->SetMotorSpeed(10);
        dropJoint->EnableMotor(true);
        dropJoint->SetMotorSpeed(4);
        Common::sound.play("P011:sfx_02");
      }
      break;
    case 4:
      // Lifting needs more force than lowering, as the arm now carries the claw and possibly a
      // toy.
      dropJoint->SetMaxMotorForce(10000);
      if (arm && arm->getPositionY() >= armHome.y) {
        // Picks the direction towards home: an arm 300 left of it has a gap of 300 and moves right
        // at 3.
        setCarriageVelocity(b2Vec2(armHome.x - arm->getPositionX() >= 0 ? 3 : -3, 0));
        dropJoint->SetMotorSpeed(0);
        catchState = 5;
      }
      break;
    case 5:
      if (arm) {
        const bool movingRight = carriageBody->GetLinearVelocity().x >= 0;
        const float gap = armHome.x - arm->getPositionX();
        // Tests for having passed home rather than for being exactly there, since the arm can step
        // over the point between two frames.
        if (movingRight ? gap <= 0 : gap >= 0) arriveHome(movingRight);
      }
      break;
    case 6: {
      // arriveHome opens the hooks after one second, which leaves the toy about another second to
      // fall before the pile is examined.
      if (now - stateTime <= 1999) break;
      for (b2Body* body : prizeBodies)
        if (body->IsAwake()) return;
      turnEnded = true;
      hasPlayed = true;
      // Called before the state returns to 0, so showingCaught is already set when the buttons are
      // updated later in this frame.
      showGetItems();
      catchState = 0;
      Common::sound.play("P011:sfx_04", 0, 0.5f, false, nullptr, 1.0f);
      offerExitButtons();
      break;
    }
    default:
      break;
  }
}

// Parks the carriage and prepares the release. The grip is held for one more second, then the hook
// motors reverse; the flag turnActive ends here, but the start button stays disabled until state 6
// is over.
void P011::arriveHome(bool movingRight) {
  setCarriageVelocity(b2Vec2(0, 0));
  catchState = 6;
  Common::sound.stop("P011:sfx_02");
  hookJoint1->SetMaxMotorTorque(1300);
  hookJoint2->SetMaxMotorTorque(1300);
  sceneJson->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this, movingRight] {
    hookJoint1->SetMotorSpeed(movingRight ? 20 : 10);
    hookJoint2->SetMotorSpeed(movingRight ? -20 : -10);
  })));
  turnActive = false;
  stateTime = ZKUtils::millisecond();
  // The claw is held almost upright. The hooks' stops move out from 1 to 10 or 30 degrees,
  // depending on the side the arm came from, so they can open wider than in the layout and let the
  // toy go.
  swingJoint->SetLimits(degToRad(-1), degToRad(1));
  hookJoint1->SetLimits(degToRad(-45), degToRad(movingRight ? 10 : 30));
  hookJoint2->SetLimits(degToRad(movingRight ? -10 : -30), degToRad(45));
}

void P011::updateCountDownLogic(float) {
  if (catchState != 1) return;
  // Whole seconds only: after 1999 ms the division gives 1, so one second has been taken off.
  const int64_t left = kTurnSeconds - (ZKUtils::millisecond() - turnStartTime) / 1000;
  if (timeLabel) timeLabel->setString(std::to_string(std::max<int64_t>(left, 0)));
  // The check keeps the sound from being started anew in each of the frames of the last five
  // seconds.
  if (left <= 5 && !Common::sound.isPlaying("P011:sfx_03")) Common::sound.play("P011:sfx_03", 1.0f, 0, false, nullptr, 1.0f);
  // Time running out works like a press of the button. dropClaw leaves state 1, so this happens
  // once per turn.
  if (left <= 0) dropClaw();
}

// --- Won prizes ---

void P011::showGetItems() {
  if (caughtIds.empty()) return;
  Common::sound.play("Poppy:tone");
  const int count = static_cast<int>(caughtIds.size());
  GameManager::getInstance()->setAchievement({{"P011_2", count >= 2 ? 1 : 0}, {"p011_1", count}});
  // Set before showGetItem, which clears it again at once if the prizes can't be shown.
  showingCaught = true;
  showGetItem();
  GameManager::getInstance()->setIsGetNewToy(true);
}

// Shows one won prize and calls itself again when that prize has landed, until caughtIds is empty.
// The last call ends the show and, if the pile is used up, brings in a new stage.
void P011::showGetItem() {
  if (caughtIds.empty()) {
    showingCaught = false;
    if (auto* light = sceneJson->getSubSprite<ZKSprite>("light")) {
      // The fade leaves the opacity at 0, so the old value is put back once the light is hidden
      // and it can be shown again later.
      const uint8_t opacity = light->getOpacity();
      light->runAction(engine::Sequence::create(engine::FadeOut::create(0.5f), engine::CallFunc::create([light, opacity] {
        light->setVisible(false);
        light->setOpacity(opacity);
        light->stopAllActions();
      })));
    }
    if (prizeBodies.empty()) onChangeClick(nullptr, nullptr);
    return;
  }
  // Without the toys button there is no target to fly to. The toys were already credited in
  // checkFallenPrizes, so only the show is dropped.
  if (!toysButton || !toysButton->getParent()) {
    caughtIds.clear();
    showingCaught = false;
    return;
  }
  ++stagePrizeCount;
  const int id = caughtIds.front();
  caughtIds.erase(caughtIds.begin());
  ZKSprite* prize = ZKSprite::create(prizePicture(id), true);
  // A prize without a picture has already been counted and taken off the list, so the next one
  // follows directly.
  if (!prize) {
    showGetItem();
    return;
  }
  Node* parent = toysButton->getParent();
  prize->setVisible(false);
  prize->setPosition(parent->convertToNodeSpace(Vec2(winSize.width / 2, winSize.height / 2)));
  // The prize is drawn above the toys button, and both particle effects one level below the prize.
  parent->addChild(prize, toysButton->getLocalZOrder() + 1);
  for (const char* file : {"particles/catchlight.plist", "particles/catchstars.plist"})
    if (ParticleSystemQuadEx* p = ParticleSystemQuadEx::create(file)) {
      p->setPosition(prize->getPosition());
      p->setAutoRemoveOnFinish(true);
      parent->addChild(p, prize->getLocalZOrder() - 1);
    }
  InteractiveAnimation::show(prize, kTQAniTypeShowPopIn, 0.1f, 1.0f, 0.3f, nullptr, [this, prize, parent] {
    const Vec2 target = toysButton ? toysButton->getPosition() : prize->getPosition();
    ParticleSystemQuadEx* fly = PoppyUtils::playParticleInNode(prize, "particles/catchfly.plist",
                                                               Vec2(prize->getContentSize().width / 2,
                                                                    prize->getContentSize().height / 2));
    // 1.2 seconds is the 0.2 of growing plus the 1.0 of flight, so the trail stops as the prize
    // arrives.
    if (fly) fly->runAction(engine::Sequence::create(engine::DelayTime::create(1.2f),
                                                     engine::CallFunc::create([fly] { fly->stopSystem(); })));
    // The prize is hidden before the next one is started and removed only after that call, so it
    // stays in the tree while the call runs.
    prize->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 1.1f),
        engine::Spawn::create(engine::MoveTo::create(1.0f, target), engine::ScaleTo::create(1.0f, 0.5f)),
        engine::Hide::create(), engine::CallFunc::create([this] {
          if (flyVoicePending) {
            flyVoicePending = false;
            Common::sound.play("P011:poppy_intro06");
          }
          showGetItem();
        }),
        engine::RemoveSelf::create()));
    (void)parent;
  });
}

// --- Buttons each frame ---

void P011::updateButtonStatus(float) {
  // Derives the controls from the game state anew in each frame, so code elsewhere that changes a
  // flag need not update the buttons itself.
  switch (catchState) {
    case 0: {
      setEnabledIfChanged(leftLamp, false);
      setEnabledIfChanged(rightLamp, false);
      setEnabledIfChanged(lever, false);
      if (toysButton) {
        if (!firstFrameDone || showingCaught || turnActive) {
          setEnabledIfChanged(toysButton, false);
          hideButton(toysButton);
        } else {
          setEnabledIfChanged(toysButton, true);
          // Hidden while the won prizes flew to it: it comes back with them gone.
          if (!toysButton->isVisible() && runsNoAction(toysButton))
            InteractiveAnimation::show(toysButton, kTQAniTypeShowPopIn, 0, 1.0f, 0.3f, nullptr, nullptr);
        }
      }
      if (turnActive || !firstFrameDone || showingCaught || curtainBusy) {
        setEnabledIfChanged(startButton, false);
        setEnabledIfChanged(changeButton, false);
        hideButton(changeButton);
        break;
      }
      // Acts only on the change from disabled to enabled, so the pictures and the hint are not
      // restarted in each frame. The hint waits for the first finished turn, because before that
      // the end of the intro sound starts it.
      if (startButton && !startButton->isEnabled()) {
        setPictures(startButton, "game/p011_catch/button1.png", "game/p011_catch/button2.png");
        startButton->setEnabled(true, true);
        if (turnEnded) playStartButtonAni(3.0f);
      }
      if (changeButton) {
        if (!changeButton->isVisible() && !curtainBusy && runsNoAction(changeButton) && stagePrizeCount >= 2)
          InteractiveAnimation::show(changeButton, kTQAniTypeShowPopIn, 0, 1.0f, 0.3f, nullptr, nullptr);
        if (stagePrizeCount >= 2) setEnabledIfChanged(changeButton, true);
      }
      break;
    }
    case 1:
      setEnabledIfChanged(leftLamp, true);
      setEnabledIfChanged(rightLamp, true);
      setEnabledIfChanged(lever, true);
      setEnabledIfChanged(changeButton, false);
      hideButton(changeButton);
      setEnabledIfChanged(toysButton, false);
      hideButton(toysButton);
      // The start button turns into the catch button only once the lever has been tilted, so the
      // claw can't be dropped by a press before any steering.
      if (leverTilted && startButton && !startButton->isEnabled()) {
        setPictures(startButton, "game/p011_catch/catchNormal.png", "game/p011_catch/catchDown.png");
        startButton->setEnabled(true, true);
        playStartButtonAni(3.0f);
      }
      break;
    default:
      setEnabledIfChanged(leftLamp, false);
      setEnabledIfChanged(rightLamp, false);
      setEnabledIfChanged(startButton, false);
      setEnabledIfChanged(lever, false);
      break;
  }
  // Spoken once, the first time the change button can be used.
  if (changeButton && changeButton->isEnabled() && changeVoicePending && stagePrizeCount >= 2) {
    changeVoicePending = false;
    Common::sound.play("P011:poppy_intro07");
  }
}

void P011::playStartButtonAni(float delay) {
  if (!startButton) return;
  InteractiveAnimation::tip(startButton, kTQAniTypeTipPulse, delay, 0, true, 5.0f, 1.0f, nullptr, nullptr);
  // Cancels a voice line that is still waiting, so two hints in quick succession don't both speak.
  sceneJson->stopActionByTag(kVoiceActionTag);
  // The line is chosen when the delay is over, not when the hint is requested, so it fits the
  // state at that moment.
  auto* voice = engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([this] {
                                           Common::sound.play(catchState != 0 ? "P011:poppy_intro04"
                                                                              : "P011:poppy_intro02");
                                         }));
  voice->setTag(kVoiceActionTag);
  sceneJson->runAction(voice);
}

// Ends only the pulse; a voice line already scheduled on sceneJson is not cancelled.
void P011::stopStartButtonAni() {
  if (startButton) InteractiveAnimation::stopTip(startButton);
}

void P011::playStickAni() {
  if (lever) InteractiveAnimation::tip(lever, kTQAniTypeTipPulse, 0, 0, true, 5.0f, 1.0f, nullptr, nullptr);
}

void P011::stopStickAni() {
  if (lever) InteractiveAnimation::stopTip(lever);
}
