/*
 * Runs a timed driving game in which a machine turns on the spot while it stands still, drives
 * where it faces while the screen is held, and draws in rubbish until the room is empty and the
 * exit opens. Each frame works out a velocity, gives it to the Box2D body, steps the world, casts
 * the suction rays and then pulls the marked pieces. Two back layers take turns as current room
 * and next room, and a layer tag of 1 or 2 tells their sprites apart. A room's config has to be
 * read before its layer is found, and the layer found before its bodies are made. gameState leads
 * from the intro (-1) through the tutorial (0 and 1) to timed play (2).
 */
#include "minigames/stalls/cleaning_machine/P007.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "framework/actions/ZKActionDelayTimeRandom.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/Loading.h"
#include "game/PLoader.h"
#include "game/toolkit/YqNodeTouchStandard.h"
#include "game/toolkit/physics/BodyInfo.h"
#include "game/toolkit/physics/BodyUserData.h"
#include "game/toolkit/physics/Box2dHelper.h"
#include "game/toolkit/physics/PhysicsLoader.h"
#include "minigames/stalls/cleaning_machine/Box2dP007.h"
#include "minigames/stalls/cleaning_machine/GoodRef.h"

using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p007_clean.json";
const char* const kCourseFile = "game/p007_clean/p007Gm.plist";
const char* const kShapeFile1 = "game/box2d/p007clean1.plist";
const char* const kShapeFile2 = "game/box2d/p007clean2.plist";
const char* const kRayNames[10] = {"YqPos1_1", "YqPos1_2", "YqPos2_1", "YqPos2_2", "YqPos3_1",
                                   "YqPos3_2", "YqPos4_1", "YqPos4_2", "YqPos5_1", "YqPos5_2"};
constexpr float kPtm = Box2dBase::kPtmRatio;
// Body angles are counter-clockwise radians while node rotation is clockwise degrees, so this
// equals the sprite rotation of -63 at which the intro in gameInstructor ends. Change the two
// together.
constexpr float kMachineStartAngle = 1.0995574f;  // 63 degrees
constexpr int kBrushActionTag = 7001;
constexpr int kPointerChildTag = 202;
constexpr float kPi = 3.14159265358979f;

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P007", message.c_str());
}

PLoader s_loader(kGameNumberP007, P007::createSceneNode, P007::asyncLoadSceneResource);

// A node's position is given in its parent's space, so the parent does the conversion; a node
// without a parent is taken to be in world space already.
Vec2 worldOf(const engine::Node* node) {
  return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// A component that float rounding left a hair from zero is zero: a facing along an axis is
// exactly along it.
float snap(float v) { return std::fabs(v) < 1e-5f ? 0.0f : v; }

engine::FiniteTimeAction* slide(const Vec2& by, float seconds) {
  return engine::EaseInOut::create(engine::MoveBy::create(seconds, by), 1.0f);
}

// A missing file gives an empty map, so callers test for empty() once and cover both a missing and
// an empty file.
engine::ValueMap readPlist(const std::string& file) {
  auto* files = engine::FileUtils::getInstance();
  if (!files->isFileExist(file)) return {};
  return files->getValueMapFromFile(file);
}

// Callers read the keys with at(), which throws on an absent key, so this check has to come before
// those reads. It stops at the first key that is lacking and logs it.
bool hasKeys(const engine::ValueMap& map, std::initializer_list<const char*> keys, const std::string& file) {
  for (const char* key : keys) {
    if (map.find(key) == map.end()) {
      logLine(file + " lacks " + key);
      return false;
    }
  }
  return true;
}

}  // namespace

engine::Node* P007::createSceneNode(void* data) { return createInitialised<P007>(data); }

void P007::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr); }

P007::~P007() {
  // The release balances the retain in initBox2d. physics is still null when init gave up before
  // reaching that step.
  Common::sound.stop("P007:sfx_01");
  if (physics) physics->release();
}

// Turns a list of ranges into one vector per comma-separated item: "1-1,2-5" gives {1,1} and
// {2,3,4,5}. An item without a dash, or with its first number above its second, gives an empty
// vector; the item keeps its place in the list, and readNextConfig refuses it when that gate's
// turn comes.
std::vector<std::vector<int>> P007::stringConvertArray(const std::string& text) {
  std::vector<std::vector<int>> out;
  std::stringstream items(text);
  for (std::string item; std::getline(items, item, ',');) {
    std::vector<int> numbers;
    const size_t dash = item.find('-');
    if (dash != std::string::npos) {
      const int a = std::atoi(item.substr(0, dash).c_str());
      const int b = std::atoi(item.substr(dash + 1).c_str());
      if (a == b) {
        numbers = {a, a};
      } else {
        for (int n = a; n <= b; ++n) numbers.push_back(n);
      }
    }
    out.push_back(numbers);
  }
  return out;
}

// --- Creation ------------------------------------------------------------------------------------

bool P007::init() {
  if (!PBase::init()) return false;
  // The course has to be read first because it fills gateCandidates, from which readNextConfig
  // picks the room. The steps below depend on the gateId, sceneKind and counts that the second
  // call sets.
  if (!readFromConfig() || !readNextConfig()) return false;
  initSceneJson(kLayoutFile);
  if (!sceneJson) return false;
  if (!initGameElement()) return false;
  changeSceneBackground();
  if (!changeGateLayer()) return false;
  initScenePos();
  initMaxBoudary();
  // Needs obstacleLayer from changeGateLayer, since body positions are expressed in that layer's
  // space. The boundary, machine, obstacles and rubbish can be created only once this has made the
  // world.
  if (!initBox2d()) return false;
  polygon = YqPolygon();
  initPointerList();
  initProgress();
  createBox2dBoundary();
  initTouch();
  if (!createBox2dMachine()) return false;
  createBox2dObstacleC();
  createBox2dObstacleR();
  if (!createBox2dGood()) return false;
  // The world stays paused, with its bodies disabled, until onEnterTransitionDidFinish starts it.
  physics->setPause(true);
  gameInstructor();
  dust = engine::ParticleSystemQuad::create("particles/clean.plist");
  if (dust) {
    dust->setPosition(Vec2());
    dust->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
    dust->setVisible(false);
    sceneJson->addChild(dust, machine->getLocalZOrder() - 1);
  }
  setDoorPos();
  return true;
}

bool P007::readFromConfig() {
  const engine::ValueMap course = readPlist(kCourseFile);
  if (course.empty()) {
    logLine(std::string("the course ") + kCourseFile + " could not be read");
    return false;
  }
  if (!hasKeys(course, {"Mc_MaxSpeed", "Mc_AccSpeed", "Mc_RSpeed", "Gate_Num", "Good_Speed", "Gate_Pass"}, kCourseFile))
    return false;
  mcMaxSpeed = course.at("Mc_MaxSpeed").asFloat();
  mcAccSpeed = course.at("Mc_AccSpeed").asFloat();
  mcRSpeed = course.at("Mc_RSpeed").asFloat();
  gateNum = static_cast<int>(course.at("Gate_Num").asFloat());
  goodSpeed = static_cast<float>(course.at("Good_Speed").asInt());
  gateCandidates = stringConvertArray(course.at("Gate_Pass").asString());
  if (gateNum < 1) {
    logLine("the course has no gate");
    return false;
  }
  return true;
}

// Counts the gate before any check, so after the call gatesStarted is the 1-based number of the
// current room while the local gate is its 0-based index. A failed read has used up its gate as
// well.
bool P007::readNextConfig() {
  const int gate = gatesStarted;
  ++gatesStarted;
  if (gate >= static_cast<int>(gateCandidates.size()) || gateCandidates[static_cast<size_t>(gate)].empty()) {
    // An empty list would ask for a random index of -1.
    logLine("Gate_Pass has no candidates for gate " + std::to_string(gate + 1));
    return false;
  }
  const std::vector<int>& candidates = gateCandidates[static_cast<size_t>(gate)];
  ZKUtils::randomize();
  // The argument is the highest index wanted, not the count: four candidates ask for 0 to 3. The
  // clamp below keeps the index inside the vector whatever comes back.
  const int pick = PoppyUnits::RandomInt::getRandomNum(static_cast<int>(candidates.size()) - 1);
  configId = candidates[static_cast<size_t>(std::clamp(pick, 0, static_cast<int>(candidates.size()) - 1))];
  const std::string file = "game/p007_clean/p007Config" + std::to_string(configId) + ".plist";
  const engine::ValueMap config = readPlist(file);
  if (config.empty()) {
    logLine("the gate file " + file + " could not be read");
    return false;
  }
  if (!hasKeys(config, {"ObstacleR_Num", "ObstacleC_Num", "Rubish_Num", "Gate_ID", "Scene"}, file)) return false;
  const int id = config.at("Gate_ID").asInt();
  // The machine's body is made in the room of Gate_ID 1 only: it must come first, and once.
  if ((gate == 0) != (id == 1)) {
    logLine(file + ": Gate_ID " + std::to_string(id) + (gate == 0 ? " opens the course (1 must)" : " repeats the first room"));
    return false;
  }
  obstacleRNum = static_cast<int>(config.at("ObstacleR_Num").asFloat());
  obstacleCNum = static_cast<int>(config.at("ObstacleC_Num").asFloat());
  rubbishNum = static_cast<int>(config.at("Rubish_Num").asFloat());
  gateId = id;
  // closeDoor still needs the kind of the room being left, to know which exit pair to shut, so it
  // is saved before the new kind overwrites it. The tag flips between 1 and 2 because sprites of
  // the old and the new room share the same lists during the scroll.
  previousScene = sceneKind;
  sceneKind = config.at("Scene").asInt();
  layerTag = layerTag == 1 ? 2 : 1;
  return true;
}

bool P007::initGameElement() {
  // Runs for each room, but looks the nodes up once only. Later curBack and nextBack are swapped
  // to follow the rooms, and a second lookup would undo that swap.
  if (!curBack) {
    curBack = sceneJson->getSubLayer("backLayer1");
    nextBack = sceneJson->getSubLayer("backLayer2");
    machine = sceneJson->getSubSprite<ZKSprite>("cleanerS");
    minutesLabel = sceneJson->getSubLabel<engine::Label>("time2");
    tensLabel = sceneJson->getSubLabel<engine::Label>("time4");
    unitsLabel = sceneJson->getSubLabel<engine::Label>("time5");
    if (!curBack || !nextBack || !machine || !minutesLabel || !tensLabel || !unitsLabel) {
      logLine("the layout lacks its back layers, the machine or the clock");
      return false;
    }
    // sectorPointUpdate and markInPolygon use the ray and suction points on later frames without a
    // null check, so a layout that lacks one is refused here.
    for (const char* name : kRayNames)
      if (!sceneJson->getSubNode(name)) {
        logLine(std::string("the layout lacks the ray point ") + name);
        return false;
      }
    for (int i = 1; i <= 7; ++i)
      if (!sceneJson->getSubNode("YqPos6_" + std::to_string(i))) {
        logLine("the layout lacks the suction point YqPos6_" + std::to_string(i));
        return false;
      }
    for (ZKLayer* layer : {curBack, nextBack})
      if (!bgChild(layer, "door") || !bgChild(layer, "floor") || !bgChild(layer, "doorl_3")) {
        logLine("a back layer lacks its doors");
        return false;
      }
    // Records the closed position of each door leaf before anything slides. Opening moves are
    // relative, so these are the positions that closeDoor and setDoorPos rely on.
    for (ZKLayer* layer : {curBack, nextBack})
      for (int pair = 1; pair <= 3; ++pair)
        for (const char* side : {"doorl_", "doorr_"})
          if (engine::Node* door = bgChild(layer, side + std::to_string(pair))) doorHome[door] = door->getPosition();
    curBack->setTag(1);
    nextBack->setTag(2);
    machineSaved = machine->getPosition();
    machineScale = machine->getScale();
    curBackSaved = curBack->getPosition();
  }
  // The machine moves freely between 20% and 80% of the window height; outside that band
  // sceneUpdate scrolls the room instead. A window 1000 high gives 200 and 800.
  bandLow = 0.2f * winSize.height;
  bandHigh = 0.8f * winSize.height;
  minutesLabel->setString("2");
  tensLabel->setString("0");
  unitsLabel->setString("0");
  return true;
}

engine::Node* P007::backChild(ZKLayer* layer, const std::string& name) const {
  return layer ? layer->getChildByName(name) : nullptr;
}

engine::Node* P007::bgChild(ZKLayer* layer, const std::string& name) const {
  engine::Node* bg = backChild(layer, "bg");
  return bg ? bg->getChildByName(name) : nullptr;
}

// Room nodes carry the gate id as a suffix, so stem "leftBt" in room 3 finds "leftBt3". The result
// follows gateId and obstacleLayer, which have to belong to the same room.
engine::Node* P007::roomChild(const std::string& stem) const {
  return obstacleLayer ? obstacleLayer->getChildByName(stem + std::to_string(gateId)) : nullptr;
}

void P007::changeSceneBackground() {
  for (int i = 1; i <= 4; ++i) {
    if (engine::Node* n = bgChild(curBack, "bg_" + std::to_string(i))) n->setVisible(sceneKind == 0);
    if (engine::Node* n = bgChild(curBack, "bg2_" + std::to_string(i))) n->setVisible(sceneKind != 0);
  }
}

// Has to run after gateId changes and before anything that calls roomChild. The four markers are
// checked here because initScenePos and initMaxBoudary use theirs without a test. In the first
// room physics doesn't exist yet, and initBox2d sets the body space instead.
bool P007::changeGateLayer() {
  obstacleLayer = backChild(curBack, "obstacle" + std::to_string(gateId));
  if (!obstacleLayer) {
    logLine("the back layer has no room obstacle" + std::to_string(gateId));
    return false;
  }
  for (const char* stem : {"LeftTpMax", "leftBt", "rightBt", "rightTp"})
    if (!roomChild(stem)) {
      logLine("the room " + std::to_string(gateId) + " lacks " + stem);
      return false;
    }
  if (physics) physics->setBodySpace(obstacleLayer);
  return true;
}

// Puts the other layer where the current room's LeftTpMax marker lies, so it starts at the top of
// this room. The marker's world position includes the current scroll, so curBack must be at rest
// when this runs; sceneUpdate later adds its scroll to the position saved here.
void P007::initScenePos() {
  engine::Node* top = roomChild("LeftTpMax");
  const Vec2 at = nextBack->getParent()->convertToNodeSpace(worldOf(top));
  nextBack->setPosition(at);
  nextBackSaved = at;
  curBackSaved = curBack->getPosition();
}

void P007::initMaxBoudary() {
  // This is the height at which upward scrolling ends. In a kind 0 room it equals the window
  // height, which leaves a scroll range of zero; a marker at 1500 in a window 1000 high lets the
  // layer go down to -500.
  topBound = sceneKind != 0 ? roomChild("LeftTpMax")->getPositionY() : winSize.height;
}

bool P007::initBox2d() {
  PhysicsLoader::getInstance()->reset();
  physics = Box2dP007::create();
  physics->retain();
  physics->initWordByJson(sceneJson, true, kShapeFile1);
  // Without gravity a body moves only through the velocity or force this class gives it, or
  // through contacts.
  physics->getB2dWorld()->SetGravity(b2Vec2(0, 0));
  physics->setContactListner();
  if (!PhysicsLoader::getInstance()->addShapesWithFile(kShapeFile2) ||
      !PhysicsLoader::getInstance()->getBodyDef("cleaner")) {
    logLine("the machine's shapes could not be read");
    return false;
  }
  physics->setBodySpace(obstacleLayer);
  return true;
}

void P007::initProgress() {
  auto* frame = sceneJson->getSubSprite<ZKSprite>("progressBar1");
  engine::Node* parent = frame ? frame->getParent() : sceneJson;
  engine::Sprite* bar = engine::Sprite::create("game/p007_clean/bar/progressBar2.png");
  // An empty sprite stands in for an unreadable picture so that the bar still exists. The bar
  // stores the energy, and without it getEnergy would return 0 and LogicalMcVeloty would hold the
  // machine still.
  if (!bar) bar = engine::Sprite::create();
  energyBar = engine::ProgressTimer::create(bar);
  energyBar->setType(engine::ProgressTimer::Type::BAR);
  // The midpoint on the left edge with a change rate on x alone makes the bar shrink towards the
  // left while its height stays the same.
  energyBar->setMidpoint(Vec2(0, 0.5f));
  energyBar->setBarChangeRate(Vec2(1, 0));
  energyBar->setScale(1.0f);
  energyBar->setPosition(Vec2(222.08f, 123.36f));
  energyBar->setPercentage(100);
  parent->addChild(energyBar, (frame ? frame->getLocalZOrder() : 0) + 2);
}

// Energy has no field of its own: the bar's percentage, 0 to 100, is the value that driving
// depends on, so changing the bar changes the game.
float P007::getEnergy() const { return energyBar ? energyBar->getPercentage() : 0; }
void P007::setEnergy(float value) {
  if (energyBar) energyBar->setPercentage(value);
}

// Holding drains 20 points a second, so a full bar lasts about five seconds. Once less than 1
// point is left it becomes exactly 0, the value at which LogicalMcVeloty stops the machine. After
// release it regains 2 points per frame whatever dt is, which makes 50 frames from empty to full.
void P007::updateProgress(float dt) {
  if (gameState == -1) return;
  float value = getEnergy();
  if (held) {
    if (value - 1 >= 0) {
      value -= 20 * dt;
    } else {
      Common::sound.stop("P007:sfx_01");
      value = 0;
    }
  } else {
    value = std::min(100.0f, value + 2);
  }
  setEnergy(value);
}

// Makes one pointer per piece of rubbish, and none in a kind 0 room, which doesn't scroll. It
// reads rubbishNum and sceneKind, so it has to follow readNextConfig.
void P007::initPointerList() {
  for (ZKSprite* p : pointers) p->removeFromParent();
  pointers.clear();
  if (sceneKind == 0) return;
  for (int i = 0; i < rubbishNum; ++i) {
    ZKSprite* pointer = ZKSprite::create("game/p007_clean/rubicon.png");
    ZKSprite* child = ZKSprite::create("game/p007_clean/rubiconB.png");
    child->setTag(kPointerChildTag);
    child->setPosition(pointer->getContentSize().width / 2, 28);
    pointer->addChild(child);
    pointer->setAnchorPoint(Vec2(0.5f, 0.5f));
    pointer->setScale(0.7f);
    pointer->setVisible(false);
    sceneJson->addChild(pointer, 1000);
    pointers.push_back(pointer);
  }
}

void P007::updatePointerListPos() {
  if (sceneKind == 0 || pointersSuspended || pointers.empty()) return;
  const Vec2 from = worldOf(machine);
  const float left = -winSize.width, right = 2 * winSize.width, top = winSize.height;
  // The rubbish list can hold pieces of two rooms during a change, so the layer tag picks those of
  // the current one. Pointer i then belongs to the i-th piece in this filtered list.
  std::vector<ZKSprite*> roomPieces;
  for (ZKSprite* piece : rubbish)
    if (piece->getUserTag() == layerTag) roomPieces.push_back(piece);
  const size_t count = std::min(pointers.size(), roomPieces.size());
  // Puts pointer i where the line from machine to piece crosses a horizontal screen edge. With the
  // machine at (100, 300), the piece at (700, 1500) and the edge at 1000, t is 700/1200 and x
  // comes to 450. A shift of -1 or 1 moves the pointer half its height down or up, back onto the
  // screen. Equal heights are refused because t would divide by zero.
  auto place = [&](size_t i, float edgeY, float rotation, float shift) {
    ZKSprite* pointer = pointers[i];
    const Vec2 to = worldOf(roomPieces[i]);
    if (!YqPolygon::segmentsCross(from, to, Vec2(left, edgeY), Vec2(right, edgeY)) || to.y == from.y) return false;
    const float t = (edgeY - from.y) / (to.y - from.y);
    const Vec2 cross(from.x + t * (to.x - from.x), edgeY + shift * pointer->getBoundingBox().size.height / 2);
    pointer->setPosition(sceneJson->convertToNodeSpace(cross));
    pointer->setRotation(rotation);
    if (engine::Node* child = pointer->getChildByTag(kPointerChildTag)) child->setRotation(rotation);
    pointer->setVisible(true);
    return true;
  };
  for (size_t i = 0; i < count; ++i) {
    auto* ref = dynamic_cast<GoodRef*>(roomPieces[i]->getUserObject());
    if (!ref || ref->state != GoodRef::kUntouched) {
      pointers[i]->setVisible(false);
      continue;
    }
    if (!place(i, top, 0, -1)) pointers[i]->setVisible(false);
  }
  // The second pass tries the bottom edge for pointers that the first pass left hidden. It depends
  // on that pass having hidden each one that didn't cross the top. A piece on the screen crosses
  // neither edge and so keeps no pointer.
  for (size_t i = 0; i < count; ++i) {
    auto* ref = dynamic_cast<GoodRef*>(roomPieces[i]->getUserObject());
    if (ref && ref->state == GoodRef::kUntouched && !pointers[i]->isVisible()) place(i, 0, 180, 1);
  }
}

// --- Touch -----------------------------------------------------------------------------------------

void P007::initTouch() {
  YqNodeTouchStandard::setTouchEvent(
      sceneJson, [this](engine::Node* n, ZKTouchEvent* e) { return onSceneTouchAbe(n, e); },
      [this](engine::Node* n, ZKTouchEvent* e) { return onSceneWillMoveTo(n, e); },
      [this](engine::Node* n, ZKTouchEvent* e) { onSceneTouchEnded(n, e); });
}

bool P007::onSceneTouchAbe(engine::Node*, ZKTouchEvent*) {
  if (touchBlocked || !roomActive || gameState == -1 || ended) return false;
  brushesStopped = false;
  held = true;
  fadeSuspended = true;
  fadeTime = 0;
  fadeArmed = false;
  // Stops the previous motor sound, which may still be fading out, before a new one starts.
  // motorId then refers to the new sound, and the volume starts again from 1 for the next fade.
  Common::sound.stop("P007:sfx_01");
  motorId = Common::sound.play("P007:sfx_01");
  motorVolume = 1;
  changeMcSwitch(false);
  onMcClearRotation(true);
  if (gameState == 0) instructorEnd();
  return true;
}

bool P007::onSceneWillMoveTo(engine::Node*, ZKTouchEvent*) { return false; }

void P007::onSceneTouchEnded(engine::Node*, ZKTouchEvent*) {
  // Braking in LogicalMcVeloty compares signs with this snapshot to notice that an axis has passed
  // zero, so it is taken at the moment of release, before any braking.
  releaseVelocity = velocity;
  held = false;
  if (physics) physics->setPause(false);
  changeMcSwitch(true);
  fadeTime = 0;
  fadeSuspended = false;
  fadeArmed = true;
}

// The flag is about the "light_off" node and not the motor: true shows that node. A press
// therefore passes false and a release passes true.
void P007::changeMcSwitch(bool on) {
  if (engine::Node* light = sceneJson->getSubNode("light_off")) light->setVisible(on);
}

// --- Intro and tutorial ----------------------------------------------------------------------------

void P007::fadeNode(const std::string& name, bool in, float seconds) {
  engine::Node* node = sceneJson->getSubNode(name);
  if (!node) return;
  // Stops a fade still running on the node, found by the shared tag, so that a fade in and a fade
  // out don't both drive its opacity.
  node->stopActionByTag(7100);
  engine::Action* fade = in ? static_cast<engine::Action*>(engine::FadeIn::create(seconds))
                            : static_cast<engine::Action*>(engine::FadeOut::create(seconds));
  fade->setTag(7100);
  node->runAction(fade);
}

void P007::hintFadeIn() { fadeNode("hint", true, 0.2f); }
void P007::hintFadeOut() { fadeNode("hint", false, 0.2f); }

void P007::spinBrushes(bool on) {
  for (int i = 1; i <= 4; ++i) {
    engine::Node* brush = sceneJson->getSubNode("cleaner" + std::to_string(i));
    if (!brush) continue;
    // The running spin is removed even when a new one is about to start; otherwise repeated calls
    // would stack up and the brush would turn faster. Odd brushes turn at 600 degrees a second one
    // way, even ones the other way.
    brush->stopActionByTag(kBrushActionTag);
    if (!on) continue;
    engine::Action* spin = engine::RepeatForever::create(engine::RotateBy::create(0.1f, i % 2 == 1 ? 60.0f : -60.0f));
    spin->setTag(kBrushActionTag);
    brush->runAction(spin);
  }
}

// Plays the intro on a fixed timeline. The entrance opens from 1 to 2 s, the machine drives up 300
// from 2.5 to 4.5 s, and the doors then take 0.5 s to close. brushLock is cleared at 5 s, the
// machine turns by -63 degrees until 5.6 s, and the tutorial begins at 6.1 s. A change to one
// delay moves the steps after it in the same sequence.
void P007::gameInstructor() {
  initInstructor();
  hintFadeOut();
  if (engine::Node* left = bgChild(curBack, "doorl_1"))
    left->runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.0f), engine::CallFunc::create([] { Common::sound.play("P007:sfx_06"); }),
         slide(Vec2(120, 0), 1.0f)}));
  if (engine::Node* right = bgChild(curBack, "doorr_1"))
    right->runAction(engine::Sequence::create({engine::DelayTime::create(1.0f), slide(Vec2(-120, 0), 1.0f)}));
  handHint = ZKSprite::create("game/p007_clean/hint1.png");
  handHint->setPosition(0.8f * winSize.width - visibleOrigin.x, 0.2f * winSize.height + 50);
  handHint->setOpacity(0);
  sceneJson->addChild(handHint, 1001);
  spinBrushes(true);
  instructorHandle(2);
  machine->setPosition(machineSaved - Vec2(0, 300));
  machine->setRotation(0);
  machine->runAction(engine::Sequence::create(
      {engine::DelayTime::create(2.5f), engine::EaseSineOut::create(engine::MoveBy::create(2.0f, Vec2(0, 300))),
       engine::CallFunc::create([this] {
         spinBrushes(false);
         Common::sound.play("P007:sfx_06");
         for (const char* name : {"doorl_1", "doorr_1"})
           if (engine::Node* door = bgChild(curBack, name))
             door->runAction(engine::EaseInOut::create(engine::MoveTo::create(0.5f, doorHome[door]), 1.0f));
       }),
       engine::DelayTime::create(0.5f), engine::CallFunc::create([this] { brushLock = false; }),
       engine::RotateBy::create(0.6f, -63.0f), engine::DelayTime::create(0.5f),
       engine::CallFunc::create([this] { instructorBegin(); })}));
}

void P007::instructorBegin() {
  touchBlocked = false;
  overlay = engine::DrawNode::create();
  sceneJson->addChild(overlay, 1000);
  overlayPhase = 1;
  overlayAlpha = 0;
  fadeNode("arrowb1", true, 0.5f);
  fadeNode("circle", true, 0.5f);
  // onSceneTouchAbe refuses presses at -1, so from here they count. The first press calls
  // instructorEnd, which sets 1; updateInstructor sets 2 once the overlay has gone, and only then
  // does the clock run.
  gameState = 0;
  hintFadeOut();
  if (handHint) handHint->runAction(engine::FadeIn::create(0.5f));
}

void P007::instructorEnd() {
  // Ends whatever actions still run on the machine, so that none of them moves the sprite once the
  // player is driving.
  machine->stopAllActions();
  if (machineBody) machineBody->SetEnabled(true);
  if (handHint) {
    ZKSprite* hint = handHint;
    hint->stopAllActions();
    hint->runAction(engine::Sequence::create(
        {engine::FadeOut::create(0.5f), engine::DelayTime::create(0.5f), engine::RemoveSelf::create()}));
    // The sprite removes itself from its parent a second later, when its sequence ends, so the
    // pointer is dropped now and nothing can use it after that.
    handHint = nullptr;
  }
  gameState = 1;
}

void P007::updateInstructor() {
  if (!overlay) return;
  auto paint = [this](float alpha) {
    overlay->clear();
    overlay->drawSolidRect(sceneJson->convertToNodeSpace(Vec2()),
                           sceneJson->convertToNodeSpace(Vec2(winSize.width, winSize.height)),
                           engine::Color4F(0, 0, 0, alpha));
  };
  if (gameState == 0) {
    if (overlayPhase == 1) {
      // Darkens by 0.04 a frame, reaching 0.6 after 15 frames. overlayAlpha then goes back to 0
      // because the fade-out below uses it to count upwards, 0.02 a frame over 30 frames. The
      // small tolerance absorbs rounding in the repeated additions.
      overlayAlpha = std::min(0.6f, overlayAlpha + 0.04f);
      paint(overlayAlpha);
      if (overlayAlpha >= 0.6f - 1e-4f) {
        overlayPhase = 2;
        overlayAlpha = 0;
      }
    }
  } else if (gameState == 1) {
    overlayAlpha += 0.02f;
    paint(std::max(0.0f, 0.6f - overlayAlpha));
    if (overlayAlpha >= 0.6f - 1e-4f) {
      overlay->removeFromParent();
      overlay = nullptr;
      overlayPhase = -1;
      gameState = 2;
    }
  }
}

void P007::instructorHandle(int kind) {
  engine::Node* marks[3] = {sceneJson->getSubNode("arrowb1"), sceneJson->getSubNode("arrowb2"),
                            sceneJson->getSubNode("circle")};
  switch (kind) {
    case 0:
      fadeNode("arrowb2", true, 0.2f);
      fadeNode("arrowb1", false, 0.2f);
      fadeNode("circle", false, 0.2f);
      break;
    case 1:
      fadeNode("arrowb2", false, 0.2f);
      break;
    // Kind 2 sets the opacity to 0, so a later fade in can bring the marks back. Kind 3 makes the
    // nodes invisible, after which a change of opacity no longer shows.
    case 2:
      for (engine::Node* m : marks)
        if (m) m->setOpacity(0);
      break;
    case 3:
      for (engine::Node* m : marks)
        if (m) m->setVisible(false);
      break;
    default:
      fadeNode("arrowb1", true, 0.5f);
      fadeNode("circle", true, 0.5f);
  }
}

void P007::playTip() {
  if (!floorMarker) return;
  // Ends on a fade in, so the marker stays lit beside the open exit until setDoorPos resets its
  // opacity for the next room.
  floorMarker->runAction(engine::Sequence::create(
      {engine::FadeIn::create(0.5f), engine::FadeOut::create(0.5f), engine::FadeIn::create(0.5f)}));
}

// --- Shown and left --------------------------------------------------------------------------------

void P007::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  touchBlocked = false;
  // Bodies were created disabled and the world paused during init; both have to be undone before a
  // step moves anything.
  resumeBodyActive(true);
  if (physics) physics->setPause(false);
  scheduleUpdate();
  updateStopped = false;
}

void P007::onExit() {
  PBase::onExit();
  unscheduleUpdate();
}

// --- The frame -------------------------------------------------------------------------------------

void P007::update(float dt) {
  if (updateStopped) return;
  // The order matters. The velocity is decided first, cameraUpdate hands it to the body, and
  // box2dUpdate steps the world. The rays then start from the points' current positions and mark
  // pieces, which goodComeToMachine pulls in the same frame. A force applied there takes effect in
  // the next step.
  LogicalMcVeloty(dt);
  cameraUpdate(dt);
  box2dUpdate(dt);
  sectorPointUpdate();
  sectorCrashUpdate(dt);
  goodComeToMachine();
  if (!roomActive) changeSceneUpdate(dt);
  updatePointerListPos();
  updateInstructor();
  updateGameIsOver();
  updateProgress(dt);
  soundFadeOut(dt);
  if (dust) dust->setPosition(machine->getPosition());
  if (gameState == 2) updateCountGameTime(dt);
}

void P007::updateCountGameTime(float dt) {
  elapsed += dt;
  if (elapsed >= kPlaySeconds) {
    minutesLabel->setString("0");
    tensLabel->setString("0");
    unitsLabel->setString("0");
    endGame();
    return;
  }
  setCountTime();
}

// Splits the remaining whole seconds over three labels: 95 left gives 1, 3 and 5. r % 10 serves as
// the units digit because a minute is a multiple of ten seconds.
void P007::setCountTime() {
  const int r = static_cast<int>(kPlaySeconds) - static_cast<int>(std::floor(elapsed));
  minutesLabel->setString(std::to_string(r / 60));
  tensLabel->setString(std::to_string((r % 60) / 10));
  unitsLabel->setString(std::to_string(r % 10));
}

void P007::soundFadeOut(float dt) {
  if (!fadeArmed || fadeSuspended || touchBlocked) return;
  fadeTime += dt;
  // Takes away a growing share of the volume that is left, and the share reaches 1 at 0.3 s, so
  // the sound ends at zero. With frames of 0.1 s the volume goes from 1 to about 0.67, 0.22 and 0.
  motorVolume -= motorVolume * std::min(1.0f, fadeTime / 0.3f);
  if (motorId >= 0) engine::AudioEngine::setVolume(motorId, motorVolume);
  if (fadeTime >= 0.3f) {
    Common::sound.stop("P007:sfx_01");
    fadeArmed = false;
  }
}

// --- Doors, exit and rooms -------------------------------------------------------------------------

void P007::setDoorPos() {
  doorZone = bgChild(curBack, "door");
  floorMarker = bgChild(curBack, "floor");
  engine::Node* reference = bgChild(curBack, sceneKind == 1 ? "doorl_2" : "doorl_3");
  if (!doorZone || !floorMarker || !reference) return;
  // The recorded closed position is used because the leaf itself may stand 120 aside after
  // opening, which would shift the exit zone and the marker with it.
  const auto home = doorHome.find(reference);
  const Vec2 at = home != doorHome.end() ? home->second : reference->getPosition();
  floorMarker->setOpacity(0);
  doorZone->setPosition(at + Vec2(-227, -110));
  floorMarker->setPosition(at + Vec2(-100, -45));
}

void P007::slideDoors(ZKLayer* layer, int pair, bool open) {
  engine::Node* left = bgChild(layer, "doorl_" + std::to_string(pair));
  engine::Node* right = bgChild(layer, "doorr_" + std::to_string(pair));
  if (!left || !right) return;
  if (open) {
    // The slide is relative to where each leaf stands now, so the pair has to be closed
    // beforehand; opening it twice would carry the leaves 240 away from home.
    left->runAction(slide(Vec2(120, 0), 0.5f));
    right->runAction(slide(Vec2(-120, 0), 0.5f));
  }
}

void P007::openDoor(int entrance) {
  Common::sound.play("P007:sfx_06");
  if (entrance == 0) {
    Common::sound.play("Poppy:tone");
    slideDoors(curBack, sceneKind == 1 ? 2 : 3, true);
    return;
  }
  // While createNextElement calls this, curBack is the new room, so the bushes and the visible
  // exit pair are set for that room before pair 1, its entrance, opens.
  const bool one = sceneKind == 1;
  if (engine::Node* n = bgChild(curBack, "bush")) n->setVisible(!one);
  if (engine::Node* n = bgChild(curBack, "bush2")) n->setVisible(one);
  for (const char* side : {"doorl_", "doorr_"}) {
    if (engine::Node* n = bgChild(curBack, std::string(side) + "2")) n->setVisible(one);
    if (engine::Node* n = bgChild(curBack, std::string(side) + "3")) n->setVisible(!one);
  }
  slideDoors(curBack, 1, true);
}

void P007::closeDoor() {
  Common::sound.play("P007:sfx_06");
  auto closePair = [this](ZKLayer* layer, int pair, bool releaseLock) {
    for (const char* side : {"doorl_", "doorr_"}) {
      engine::Node* door = bgChild(layer, side + std::to_string(pair));
      if (!door) continue;
      auto home = doorHome.find(door);
      if (home == doorHome.end()) continue;
      door->stopAllActions();
      auto* move = engine::EaseInOut::create(engine::MoveTo::create(0.5f, home->second), 1.0f);
      // The character at index 4 tells "doorl_" from "doorr_". Only the left leaf of the current
      // room's entrance carries the callback, so brushLock is released once, when that leaf has
      // closed.
      if (releaseLock && side[4] == 'l')
        door->runAction(engine::Sequence::create({move, engine::CallFunc::create([this] { brushLock = false; })}));
      else
        door->runAction(move);
    }
  };
  closePair(curBack, 1, true);
  closePair(curBack, sceneKind == 1 ? 2 : 3, false);
  closePair(nextBack, 1, false);
  // By now the layers have been swapped and nextBack is the room just left. Its exit pair depends
  // on that room's kind, kept in previousScene.
  closePair(nextBack, previousScene == 1 ? 2 : 3, false);
  Common::sound.play("P007:sfx_06");
}

void P007::updateGameIsOver() {
  if (exitRunning || !exitOpen || !doorZone) return;
  const engine::Size size = doorZone->getContentSize();
  const Vec2 a = doorZone->convertToWorldSpace(Vec2()), b = doorZone->convertToWorldSpace(Vec2(size.width, size.height));
  const Vec2 m = worldOf(machine);
  // The machine's position point has to lie inside the door zone. The minimum and maximum of both
  // corners keep the test right even if a transform swaps them.
  if (m.x < std::min(a.x, b.x) || m.x > std::max(a.x, b.x) || m.y < std::min(a.y, b.y) || m.y > std::max(a.y, b.y))
    return;
  if (gatesStarted == 1) instructorHandle(2);
  brushLock = true;
  hintFadeOut();
  if (machineBody) machineBody->SetEnabled(false);
  const Vec2 centre = machine->getParent()->convertToNodeSpace(worldOf(doorZone)) + Vec2(size.width / 2, size.height / 2);
  const Vec2 d = centre - machine->getPosition();
  std::vector<engine::FiniteTimeAction*> steps;
  // From here a sequence steers the machine: turn sideways, line up with the door, turn up, drive
  // in. An offset of (30, 150) turns to 90, moves across in 0.3 s, turns to 0 and moves up in 0.5
  // s, the limit for either move. A sideways offset of 10 or less is corrected at once without
  // turning.
  if (d.x > 10) steps.push_back(engine::RotateTo::create(0.5f, 90));
  if (d.x < -10) steps.push_back(engine::RotateTo::create(0.5f, 270));
  const bool turned = std::fabs(d.x) > 10;
  steps.push_back(engine::MoveBy::create(turned ? std::min(std::fabs(d.x) / 100, 0.5f) : 0.0f, Vec2(d.x, 0)));
  steps.push_back(engine::RotateTo::create(0.5f, 0));
  steps.push_back(engine::MoveBy::create(std::min(std::fabs(d.y) / 100, 0.5f), Vec2(0, d.y)));
  steps.push_back(engine::CallFunc::create([this] {
    if (gatesStarted >= gateNum) {
      gameOverMcOutScene();
    } else {
      goToNextGame();
      gameGateMap();
    }
  }));
  machine->runAction(engine::Sequence::create(steps));
  // The two flags keep later frames from starting the sequence again; roomClean sets them anew
  // when the next room is empty.
  exitRunning = true;
  exitOpen = false;
}

void P007::gameOverMcOutScene() {
  machine->runAction(engine::Sequence::create({engine::DelayTime::create(0.5f),
                                               engine::MoveBy::create(0.5f, Vec2(0, 300)),
                                               engine::CallFunc::create([this] {
                                                 endGame();
                                                 gameGateMap();
                                               })}));
}

void P007::goToNextGame() {
  if (!isGoodPutOk()) return;
  if (gatesStarted > gateNum) {
    updateStopped = true;
    return;
  }
  Common::sound.play("P007:sfx_05");
  // d1 and d2 are twice the distances to cover, chosen so that both motions stop after 0.8 s. A
  // machine at 583 has 400 to go: d1 is 800, the speed 1000 and the deceleration 1250, and 1000 *
  // 0.8 - 1250 * 0.64 / 2 = 400. Because the times are equal, changeSceneUpdate needs to test only
  // the machine's speed.
  const float d1 = std::fabs(2 * (machine->getPositionY() - 183));
  const float d2 = std::fabs(2 * sceneJson->convertToNodeSpace(worldOf(nextBack)).y);
  mcSpeed = d1 / 0.8f;
  mcDecel = d1 / 0.64f;
  layerSpeed = d2 / 0.8f;
  layerDecel = d2 / 0.64f;
  if (machineBody) {
    machineBody->SetEnabled(false);
    machineBody->SetLinearVelocity(b2Vec2(0, 0));
    machineBody->SetAngularVelocity(0);
  }
  roomActive = false;
  touchBlocked = true;
  held = false;
  pointersSuspended = true;
  physics->setPause(true);
  // The old bodies go before new ones are added to the same lists; the machine's body is spared.
  removeLastBodyElement();
  // The building methods work on curBack, so the next layer takes that place while its room is
  // made. The swap after success restores the old room as curBack, which changeSceneUpdate expects
  // while it scrolls both.
  swapCurNext();
  if (!createNextElement()) {
    abandon("the next room could not be built");
    return;
  }
  swapCurNext();
}

bool P007::createNextElement() {
  if (!readNextConfig()) return false;
  initPointerList();
  physics->setCameraPos(Vec2());
  changeSceneBackground();
  initGameElement();
  if (!changeGateLayer()) return false;
  initMaxBoudary();
  createBox2dBoundary();
  createBox2dObstacleC();
  createBox2dObstacleR();
  // Refills the picture choice with 11 entries for the new room, before createBox2dGood draws from
  // it.
  picturePicker.addData(11);
  if (!createBox2dGood()) return false;
  updateStopped = false;
  scheduleUpdate();
  velocity = Vec2();
  setDoorPos();
  openDoor(1);
  return true;
}

void P007::changeSceneUpdate(float dt) {
  // This is the exact distance for constant deceleration over one frame, so the sum doesn't depend
  // on the frame rate. The speeds are lowered only after both steps have been computed from their
  // old values.
  const float machineStep = mcSpeed * dt - mcDecel * dt * dt / 2;
  const float layerStep = layerSpeed * dt - layerDecel * dt * dt / 2;
  mcSpeed -= mcDecel * dt;
  layerSpeed -= layerDecel * dt;
  machine->setPositionY(machine->getPositionY() - machineStep);
  curBack->setPositionY(curBack->getPositionY() - layerStep);
  nextBack->setPositionY(nextBack->getPositionY() - layerStep);
  if (mcSpeed > 0) return;
  // The last frame may overshoot, so the resting positions are set outright. This must come before
  // the swap, while curBack still means the room being left.
  machine->setPositionY(machineSaved.y);
  curBack->setPositionY(curBackSaved.y);
  nextBack->setPositionY(0);
  roomActive = true;
  touchBlocked = false;
  removeLastElement();
  swapCurNext();
  // The sprites travelled with their layers while the world was paused. Their bodies have to be
  // moved to match before they are enabled, or the first step would begin from stale positions.
  resetBodyPos();
  resumeBodyActive(true);
  instructorHandle(3);
  closeDoor();
  initScenePos();
  // resetBodyPos leaves the machine out, so its body is placed here. The minus sign turns the
  // sprite's clockwise degrees into Box2D's counter-clockwise angle.
  if (machineBody) {
    const Vec2 p = physics->toBodySpace(machine);
    machineBody->SetTransform(b2Vec2(p.x / kPtm, p.y / kPtm), -machine->getRotation() * kPi / 180);
  }
  physics->setPause(false);
  held = false;
  pointersSuspended = false;
  physics->setCameraPos(Vec2());
}

void P007::swapCurNext() {
  // Each saved position belongs to its layer, so the two pairs are swapped together.
  std::swap(curBack, nextBack);
  std::swap(curBackSaved, nextBackSaved);
}

void P007::removeLastElement() {
  const int old = layerTag == 1 ? 2 : 1;
  for (std::vector<ZKSprite*>* list : {&columns, &obstacles, &rubbish}) {
    std::vector<ZKSprite*> kept, gone;
    for (ZKSprite* sprite : *list) (sprite->getUserTag() == old ? gone : kept).push_back(sprite);
    *list = kept;
    for (ZKSprite* sprite : gone) {
      // The body this refers to was already destroyed by removeLastBodyElement, so the sprite must
      // not keep it, above all a layout sprite that lives on.
      sprite->setUserData(nullptr);
      // Layout sprites stay in their back layer, hidden, for a later visit of the same room.
      if (list == &rubbish) sprite->removeFromParent();
      else sprite->setVisible(false);
    }
  }
}

void P007::gameGateMap() {
  // Here g is the number of the room now entered: at 2, "rooma1" gets the picture for a room left
  // and "rooma2" the one for the current room.
  const int g = gatesStarted;
  auto* before = sceneJson->getSubSprite<ZKSprite>("rooma" + std::to_string(g - 1));
  auto* now = sceneJson->getSubSprite<ZKSprite>("rooma" + std::to_string(g));
  const char* first = g == 2 ? "game/p007_clean/bar/rooma2.png" : "game/p007_clean/bar/roomb2.png";
  const char* second = g == 6 ? "game/p007_clean/bar/rooma3.png" : "game/p007_clean/bar/roomb3.png";
  if (before) before->loadSpriteTexture(first, false, true);
  if (now) now->loadSpriteTexture(second, false, true);
  if (engine::Node* cleaners = sceneJson->getSubNode("cleaners"); cleaners && now)
    cleaners->runAction(engine::MoveTo::create(0.5f, cleaners->getParent()->convertToNodeSpace(worldOf(now))));
  if (g >= gateNum)
    if (engine::Node* flag = sceneJson->getSubNode("flag")) flag->setVisible(false);
}

// An empty list counts as done. A single piece that is not yet kTaken keeps the room open, even if
// it is already being pulled.
bool P007::isGoodPutOk() const {
  for (ZKSprite* piece : rubbish) {
    auto* ref = dynamic_cast<GoodRef*>(piece->getUserObject());
    if (ref && ref->state != GoodRef::kTaken) return false;
  }
  return true;
}

void P007::roomClean() {
  exitOpen = true;
  exitRunning = false;
  playTip();
  if (gatesStarted == 1) instructorHandle(0);
  if (gatesStarted <= gateNum) openDoor(0);
}

void P007::endGame() {
  // The clock reaches its end on every later frame too: one game, one result.
  if (ended || !ZKUtils::canClick("finishGameP007", 2000)) return;
  ended = true;
  ++endCount;
  Common::sound.stop("P007:sfx_01");
  engine::ValueMap extra;
  extra["time"] = engine::Value(elapsed);
  finishGame(starsFor(takenCount), {{"p007_1", takenCount}}, extra);
}

void P007::abandon(const std::string& why) {
  logLine(why + "; back to the hub");
  // The flag allows one scene change only, even if several failures are reported; the reason is
  // logged each time.
  if (abandoned) return;
  abandoned = true;
  updateStopped = true;
  unscheduleUpdate();
  Loading::gotoScene(kGameNumberP031, nullptr);
}

void P007::dropGoods(const std::vector<ZKSprite*>& sprites, std::function<void()> callback, const Vec2& target,
                     float delay) {
  float longest = 0;
  for (ZKSprite* sprite : sprites) {
    auto* wait = ZKActionDelayTimeRandom::create(0.1f, 0.4f);
    // The 0.5 is the sum of the three moves, 0.3 + 0.1 + 0.1. With a delay of 1 and a wait of 0.4
    // a piece takes 1.9 s, and if that is the longest the callback comes at 2.1 s.
    const float duration = delay + wait->getDuration() + 0.5f;
    longest = std::max(longest, duration);
    sprite->runAction(engine::Sequence::create(
        {engine::Show::create(), engine::DelayTime::create(delay), wait, engine::MoveTo::create(0.3f, target),
         engine::MoveTo::create(0.1f, target + Vec2(0, 20)), engine::MoveTo::create(0.1f, target)}));
    if (auto* ref = dynamic_cast<GoodRef*>(sprite->getUserObject())) ref->dropped = true;
  }
  if (callback) scheduleOnce([callback](float) { callback(); }, longest + 0.2f, "dropGoodsEnd");
}

// The machine and the pieces hang under different parents, so their positions can be compared only
// after conversion to this common space.
Vec2 P007::inLayout(const engine::Node* node) const { return sceneJson->convertToNodeSpace(worldOf(node)); }

// Gives the unit vector in which the sprite points: rotation 0 gives (0, 1) and rotation 90 gives
// (1, 0). The height cancels out in the division, and a height of zero falls back to up. snap
// makes the small component exactly zero, which the diagonal test in LogicalMcVeloty depends on.
Vec2 P007::facing() const {
  const float a = -machine->getRotation() * kPi / 180;
  const float h = machine->getContentSize().height;
  Vec2 d(snap(-h * std::sin(a)), snap(h * std::cos(a)));
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  return length > 0 ? Vec2(d.x / length, d.y / length) : Vec2(0, 1);
}

// --- Bodies ----------------------------------------------------------------------------------------

void P007::createBox2dBoundary() {
  engine::Node* leftBt = roomChild("leftBt");
  engine::Node* rightBt = roomChild("rightBt");
  engine::Node* rightTp = roomChild("rightTp");
  if (!leftBt || !rightBt || !rightTp) return;
  float width = rightBt->getPositionX() - leftBt->getPositionX();
  float height = rightTp->getPositionY() - leftBt->getPositionY();
  if (sceneKind == 0) height -= 81;
  physics->createStaticThreeEdgeShapeBody(leftBt->getPosition(), true, engine::Size(width, height));
  // The new body is disabled at once, as are the obstacles and the rubbish; resumeBodyActive
  // enables them together when the room is ready.
  if (!physics->getStaticBodyList().empty()) physics->getStaticBodyList().back()->body->SetEnabled(false);
}

void P007::createBox2dObstacleR() {
  for (int i = 1; i <= obstacleRNum; ++i) {
    auto* sprite = dynamic_cast<ZKSprite*>(obstacleLayer->getChildByName(
        "obstacle" + std::to_string(gateId) + "_" + std::to_string(i)));
    if (!sprite) break;
    sprite->setUserTag(layerTag);
    b2Body* body = physics->createStaticRectShapeBody(sprite, false);
    // removeLastElement hides layout sprites instead of removing them, so a room that comes round
    // again has to show them here.
    sprite->setVisible(true);
    if (body) body->SetEnabled(false);
    obstacles.push_back(sprite);
  }
}

void P007::createBox2dObstacleC() {
  for (int i = 1; i <= obstacleCNum; ++i) {
    auto* sprite =
        dynamic_cast<ZKSprite*>(obstacleLayer->getChildByName("column" + std::to_string(gateId) + "_" + std::to_string(i)));
    if (!sprite) {
      logLine("the room lacks column" + std::to_string(gateId) + "_" + std::to_string(i));
      break;
    }
    sprite->setUserTag(layerTag);
    b2Body* body = physics->createStaticRectShapeBody(sprite, true);
    sprite->setVisible(true);
    if (body) body->SetEnabled(false);
    columns.push_back(sprite);
  }
}

bool P007::createBox2dMachine() {
  physics->setPreFixString("cleaner");
  if (gateId == 1) {
    // The machine's body is made once, in room 1, and then kept for the whole course;
    // removeLastBodyElement passes it over.
    machineBody = physics->createBodyByShapeListId(-1, 1, false, b2_dynamicBody, false, 0, 0, 0, machine);
    if (!machineBody) {
      logLine("the machine has no body");
      return false;
    }
    const Vec2 p = physics->toBodySpace(machine);
    machineBody->SetTransform(b2Vec2(p.x / kPtm, p.y / kPtm), kMachineStartAngle);
    machine->setUserObject(GoodRef::create(static_cast<int>(physics->getDynamicBodyBodyList().size()), 1,
                                           GoodRef::kMachine, GoodRef::kUntouched));
    machineBody->SetEnabled(false);
    return true;
  }
  if (!machineBody) {
    logLine("the machine has no body outside the first room");
    return false;
  }
  machine->setScale(machineScale);
  machineBody->SetLinearVelocity(b2Vec2(0, 0));
  const Vec2 p = physics->toBodySpace(machine);
  machineBody->SetTransform(b2Vec2(p.x / kPtm, p.y / kPtm), -machine->getRotation() * kPi / 180);
  machineBody->SetEnabled(true);
  return true;
}

bool P007::createBox2dGood() {
  // The number of places a room offers depends on its id: 1 in room 1, 6 up to room 4, 8 up to
  // room 10 and 9 beyond. Each must have a matching node: place 4 in room 3 is "good3_4". If a
  // draw finds no node, the room is refused.
  const int positions = gateId == 1 ? 1 : gateId <= 4 ? 6 : gateId <= 10 ? 8 : 9;
  PoppyUnits::Filter places;
  places.addData(positions);
  for (int k = 0; k < rubbishNum; ++k) {
    const int n = places.getFilerRandomData();
    int c = picturePicker.getFilerRandomData();
    // A draw of 0 means the picker has nothing to give, so it is refilled with the 11 pictures and
    // asked again.
    if (c == 0) {
      picturePicker.addData(11);
      c = picturePicker.getFilerRandomData();
    }
    engine::Node* place =
        n > 0 ? obstacleLayer->getChildByName("good" + std::to_string(gateId) + "_" + std::to_string(n)) : nullptr;
    if (!place) {
      logLine("room " + std::to_string(gateId) + " has no place for piece " + std::to_string(k + 1));
      return false;
    }
    // Picture numbers are padded to two digits: 7 gives "rubbish_07.png" and 11 gives
    // "rubbish_11.png". The same prefix is handed to physics for the shape lookup, which is why it
    // is set back to "cleaner" after the loop.
    const std::string prefix = c <= 9 ? "rubbish_0" : "rubbish_";
    ZKSprite* sprite = ZKSprite::create("game/p007_clean/rubbish/" + prefix + std::to_string(c) + ".png");
    sprite->setPosition(place->getPosition());
    obstacleLayer->addChild(sprite, 100);
    physics->setPreFixString(prefix);
    b2Body* body = physics->createBodyByShapeListId(c, 2, false, b2_dynamicBody, false, 0, 0, 0, sprite);
    if (!body) {
      sprite->removeFromParent();
      return false;
    }
    sprite->setUserTag(layerTag);
    sprite->setUserObject(GoodRef::create(static_cast<int>(physics->getDynamicBodyBodyList().size()), n,
                                          GoodRef::kRubbish, GoodRef::kUntouched));
    body->SetEnabled(false);
    rubbish.push_back(sprite);
  }
  physics->setPreFixString("cleaner");
  return true;
}

void P007::removeLastBodyElement() {
  // These are references, so the assignment and the clear below change the lists held by physics.
  // Each body is destroyed before its info is released, since the release may free the info that
  // holds the pointer.
  std::vector<BodyInfo*>& dynamics = physics->getDynamicBodyBodyList();
  std::vector<BodyInfo*>& statics = physics->getStaticBodyList();
  std::vector<BodyInfo*> kept;
  for (BodyInfo* info : dynamics) {
    if (info->body == machineBody) {
      kept.push_back(info);
      continue;
    }
    Box2dHelper::destroyBody(info->body);
    info->release();
  }
  dynamics = kept;
  for (BodyInfo* info : statics) {
    Box2dHelper::destroyBody(info->body);
    info->release();
  }
  statics.clear();
}

void P007::resetBodyPos() {
  auto place = [this](b2Body* body) {
    engine::Node* node = BodyUserData::nodeOf(body);
    if (!node) return;
    const Vec2 p = physics->toBodySpace(node);
    body->SetTransform(b2Vec2(p.x / kPtm, p.y / kPtm), -node->getRotation() * kPi / 180);
  };
  for (BodyInfo* info : physics->getDynamicBodyBodyList())
    if (info->body != machineBody) place(info->body);
  for (BodyInfo* info : physics->getStaticBodyList()) place(info->body);
}

void P007::resumeBodyActive(bool on) {
  if (!physics) return;
  for (BodyInfo* info : physics->getDynamicBodyBodyList()) info->body->SetEnabled(on);
  for (BodyInfo* info : physics->getStaticBodyList()) info->body->SetEnabled(on);
}

// --- Driving ---------------------------------------------------------------------------------------

void P007::LogicalMcVeloty(float dt) {
  if (!machineBody) return;
  // With no energy left the machine stops dead instead of coasting, even while the screen is held.
  if (getEnergy() <= 0) {
    velocity = Vec2();
    machineBody->SetLinearVelocity(b2Vec2(0, 0));
    return;
  }
  // A contact set this flag, and it is cleared even if the normal proves useless. The velocity is
  // mirrored on the wall: (0, 200) against normal (0, -1) gives (0, -200). The heading follows it,
  // less 90 degrees because angle 0 faces up, and 70% of the speed remains, here (0, -140).
  if (physics->getIsChangeDir()) {
    Vec2 n = physics->getNormalPos();
    const float length = std::sqrt(n.x * n.x + n.y * n.y);
    physics->setIsChangeDir(false);
    if (length <= 0) return;
    n = Vec2(n.x / length, n.y / length);
    const float along = velocity.x * n.x + velocity.y * n.y;
    const Vec2 reflected = velocity + n * (2 * std::fabs(along));
    const float angle = std::atan2(reflected.y, reflected.x) - kPi / 2;
    machineBody->SetTransform(machineBody->GetPosition(), angle);
    velocity = reflected * 0.7f;
    return;
  }
  const Vec2 d = facing();
  const bool diagonal = d.x != 0 && d.y != 0;
  // On a diagonal heading only the part of the velocity along the facing is kept, which removes
  // sideways drift. When the heading lies along an axis the velocity is left whole.
  auto project = [&](const Vec2& v) { return d * (v.x * d.x + v.y * d.y); };
  if (held) {
    machineBody->SetAngularVelocity(0);
    velocity = (diagonal ? project(velocity) : velocity) + d * (mcAccSpeed * dt);
    // The limit applies to each axis by itself: with a limit of 300, (320, 100) becomes (300,
    // 100).
    if (std::fabs(velocity.x) >= mcMaxSpeed) velocity.x = std::copysign(mcMaxSpeed, velocity.x);
    if (std::fabs(velocity.y) >= mcMaxSpeed) velocity.y = std::copysign(mcMaxSpeed, velocity.y);
    return;
  }
  if (velocity.x == 0 && velocity.y == 0) return;
  velocity = (diagonal ? project(velocity) : velocity) - d * (0.8f * mcAccSpeed * dt);
  // Braking subtracts a fixed amount per frame and could push an axis past zero into reverse. An
  // axis whose sign no longer agrees with the velocity at release is therefore set to 0.
  if (releaseVelocity.x >= 0 ? velocity.x <= 0 : velocity.x >= 0) velocity.x = 0;
  if (releaseVelocity.y >= 0 ? velocity.y <= 0 : velocity.y >= 0) velocity.y = 0;
  machineBody->SetAngularVelocity(0);
  // Under 3 physics units a second the coasting ends at once. With the body still, cameraUpdate
  // can start turning the machine again.
  if (std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y) / kPtm < 3) {
    machineBody->SetLinearVelocity(b2Vec2(0, 0));
    velocity = Vec2();
  }
}

void P007::cameraUpdate(float dt) {
  sceneUpdate(dt);
  if (!machineBody) return;
  const b2Vec2 v = machineBody->GetLinearVelocity();
  // While held, the wanted velocity decides, so a machine without energy counts as still; after
  // release the body's own velocity decides. A still machine turns at mcRSpeed, and the moment of
  // the next press fixes its direction.
  const bool still = held ? velocity.x == 0 && velocity.y == 0 : v.x == 0 && v.y == 0;
  if (!still) return;
  onMcClearRotation(false);
  if (!held) {
    // A wall hit blocks the rays from marking pieces until the machine, released, has come to rest
    // here.
    wallHit = false;
    if (gameState == -1) {
      machineBody->SetEnabled(false);
      return;
    }
  }
  machineBody->SetAngularVelocity(mcRSpeed);
}

void P007::sceneUpdate(float) {
  if (!roomActive || !machineBody) return;
  // velocity is kept in pixels a second, and the body needs physics units.
  machineBody->SetLinearVelocity(b2Vec2(velocity.x / kPtm, velocity.y / kPtm));
  const b2Vec2 body = machineBody->GetPosition();
  const Vec2 s = physics->fromBodySpace(Vec2(body.x * kPtm, body.y * kPtm), curBack->getParent());
  const float backY = curBack->getPositionY();
  auto scrollTo = [this](float y) {
    curBack->setPositionY(y);
    physics->setCameraPos(Vec2(0, y));
    nextBack->setPosition(nextBackSaved + Vec2(0, y));
  };
  if (s.y > bandHigh) {
    // Moves the layer down by exactly the excess above the band: at 850 with a limit of 800, a
    // layer at -100 goes to -150. The next line stops it once the top of the room reaches the top
    // of the window.
    scrollTo(backY + (bandHigh - s.y));
    if (curBack->getPositionY() <= winSize.height - topBound) scrollTo(winSize.height - topBound);
  } else if (s.y < bandLow) {
    curBack->setPositionY(backY + (bandLow - s.y));
    physics->setCameraPos(Vec2(0, curBack->getPositionY()));
    if (curBack->getPositionY() >= 0) {
      curBack->setPositionY(0);
      physics->setCameraPos(Vec2());
    }
  }
}

void P007::box2dUpdate(float dt) {
  if (physics) physics->update(dt);
}

void P007::onMcClearRotation(bool on) {
  if (brushLock) return;
  if (on) {
    spinBrushes(true);
    if (dust) dust->setVisible(true);
    hintFadeOut();
    return;
  }
  // cameraUpdate asks for a stop on each still frame. The flag lets the first request through
  // only; otherwise the hint's fade in would restart every frame. A press clears it.
  if (brushesStopped) return;
  brushesStopped = true;
  spinBrushes(false);
  hintFadeIn();
  if (dust) dust->setVisible(false);
}

// --- Suction ---------------------------------------------------------------------------------------

void P007::sectorPointUpdate() {
  for (int i = 0; i < 10; ++i) rayPoints[i] = physics->toBodySpace(sceneJson->getSubNode(kRayNames[i]));
}

void P007::sectorCrashUpdate(float) {
  // Pair 2 runs from "YqPos3_1" to "YqPos3_2", as the pair index counts from 0. The order counts
  // because a wall found by one ray sets wallHit, which stops the rays after it from marking
  // pieces.
  for (int pair : {2, 1, 3}) {
    const Vec2 a = rayPoints[2 * pair], b = rayPoints[2 * pair + 1];
    // Box2D asserts on a ray of no length.
    if (a.x == b.x && a.y == b.y) continue;
    physics->getB2dWorld()->RayCast(this, b2Vec2(a.x / kPtm, a.y / kPtm), b2Vec2(b.x / kPtm, b.y / kPtm));
  }
}

void P007::markInPolygon() {
  std::vector<Vec2> outline;
  for (int i = 1; i <= 6; ++i) outline.push_back(inLayout(sceneJson->getSubNode("YqPos6_" + std::to_string(i))));
  polygon.setCenterPos(inLayout(sceneJson->getSubNode("YqPos6_7")));
  polygon.updatePolygon(outline);
  for (ZKSprite* piece : rubbish) {
    auto* ref = dynamic_cast<GoodRef*>(piece->getUserObject());
    // Only untouched pieces are promoted, so a piece already being pulled or taken doesn't fall
    // back to an earlier state.
    if (ref && ref->state == GoodRef::kUntouched && polygon.isPointInPolygon(inLayout(piece))) ref->state = GoodRef::kMarked;
  }
}

// Box2D calls this for fixtures the ray meets, in no guaranteed order of distance. Returning 0
// ends the ray and returning 1 lets it go on, so the ray looks past pieces already marked. Any
// report while the machine moves also runs the polygon test, which can mark pieces no ray has
// touched.
float P007::ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float) {
  if (!machineBody) return 0;
  const b2Vec2 v = machineBody->GetLinearVelocity();
  if (v.x == 0 && v.y == 0) return 0;
  markInPolygon();
  b2Body* body = fixture->GetBody();
  engine::Node* node = BodyUserData::nodeOf(body);
  if (body->GetType() == b2_dynamicBody) {
    if (wallHit) return 0;
    auto* ref = node ? dynamic_cast<GoodRef*>(node->getUserObject()) : nullptr;
    if (!ref) return 0;
    if (ref->state == GoodRef::kMarked || ref->pullStarted) return 1;
    ref->state = GoodRef::kMarked;
    return 0;
  }
  // Only a static body tied to a node counts as a wall here; one without a node just ends the ray.
  if (node) wallHit = true;
  return 0;
}

void P007::goodComeToMachine() {
  const Vec2 at = inLayout(machine);
  for (ZKSprite* piece : rubbish) {
    auto* ref = dynamic_cast<GoodRef*>(piece->getUserObject());
    auto* body = static_cast<b2Body*>(piece->getUserData());
    if (!ref || ref->state != GoodRef::kMarked || !body) continue;
    const Vec2 p = inLayout(piece);
    Vec2 u = at - p;
    const float distance = std::sqrt(u.x * u.x + u.y * u.y);
    // At distance zero the direction stays (0, 0), which avoids a division by zero.
    if (distance > 0) u = Vec2(u.x / distance, u.y / distance);
    body->SetEnabled(false);
    if (!ref->pullStarted) {
      ref->pullStarted = true;
      // The first frame of a pull only switches the body off and leaves the whole method, so the
      // pieces after it in the list wait a frame. On the next frame the body is enabled again and
      // the pull begins.
      return;
    }
    body->SetEnabled(true);
    if (distance <= kTakeDistance) {
      machine->runAction(engine::Repeat::create(
          engine::Sequence::create({engine::ScaleTo::create(0.1f, 0.9f * machineScale),
                                    engine::ScaleTo::create(0.1f, machineScale)}),
          2));
      Common::sound.play("P007:sfx_03");
      ref->state = GoodRef::kTaking;
      piece->setVisible(false);
      body->SetEnabled(false);
      ref->state = GoodRef::kTaken;
      ++takenCount;
      // The state has to be kTaken before this test, or the last piece would keep the room from
      // counting as clean.
      if (isGoodPutOk()) roomClean();
    } else if (body->IsAwake()) {
      // The force has the same strength at any distance: with goodSpeed 5 and direction (0.6, 0.8)
      // it is (30, 40). It is applied on each frame, so the piece gathers speed on its way to the
      // machine.
      body->ApplyForceToCenter(b2Vec2(u.x * goodSpeed * 10, u.y * goodSpeed * 10), true);
    }
  }
}
