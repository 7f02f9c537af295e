/*
 * Plays a jumping course: a diagonal row of steps is built from a plist configuration picked at
 * random, a runner hops along it one tap at a time, and a slide, a conveyor belt or a cannon ends
 * it. A tap in onSceneTouchAbe prepares the jump, update moves it on a frame at a time through
 * cameraUpdate and npcPosUpdate, and npcDownHandler decides what the landing means. A fall runs
 * through moveNpcInWater, splash and gameSave back to the checkpoint. The flags canTap, standing,
 * falling, cameraOff and slideCameraOff are shared by these stages and decide which of them act.
 * stepIndex counts from zero, while the configuration lists and stepNumber count from one.
 */
#include "minigames/adventures/wipeout/P014.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/skeleton/Event.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "framework/utils/ZKUtils.h"
#include "game/toolkit/HStencilNode.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/JudgetCrashArea.h"
#include "game/toolkit/PoppyUnits.h"
#include "game/toolkit/YqNodeTouchStandard.h"
#include "game/toolkit/YqPolygon.h"
#include "game/toolkit/schedule/YqScheduleManager.h"

using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p014_wipeout_01.json";
const char* const kLevel = "game/p014_wipeout/level/";
const char* const kSlideFile = "game/p014_wipeout/p014slide.plist";
const char* const kCannonFile = "game/p014_wipeout/p014cannon.plist";
// Indexed by modelNo in step with kGroups: this table gives the skeleton folder and file name, the
// other the sound group, so an entry must keep the same place in both. initSkeletonNpc lets just
// 0, 3, 5 and 6 through.
const char* const kModels[7] = {"boy", "dragon", "alien", "primitive", "vampire", "wolf", "zombie"};
const char* const kGroups[7] = {"Boy", "Dragon", "Alien", "Primitive", "Vampire", "Wolf", "Zombie"};
const char* const kSlots[] = {"fa01", "lian", "bo", "xiu01", "xiu02", "shoubi02", "shoubi01", "shoubi02", "shou01",
                              "shou02", "yi", "ku02", "ku03", "ku01", "jiao", "xie", "jiao2", "xie2"};
// Outline of a stick in the stick's own coordinates. initStickList turns the points into child
// markers pos1 to pos10, so they move with the stick, and stickCoversLanding reads them back in
// this order to form its polygon.
const Vec2 kStickOutline[10] = {{3, 298},   {26, 367}, {79, 402}, {503, 200}, {523, 149},
                                {514, 119}, {502, 97}, {479, 76}, {463, 63},  {427, 68}};
const Vec2 kStickCentre(263, 238);
const Vec2 kStepSpacing(200, 100);

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P014", message.c_str());
}

// A file-scope object, constructed before the scene is ever asked for; it hands the loader the
// game number, the scene factory and the preload function.
PLoader s_loader(kGameNumberP014, P014::createSceneNode, P014::asyncLoadSceneResource);

std::string level(const char* name) { return std::string(kLevel) + name; }

// Returns the zero vector for a zero-length input, so callers can multiply the result by a speed
// or a length without a division by zero.
Vec2 unit(const Vec2& v) { return v.lengthSquared() > 0 ? v.getNormalized() : Vec2(); }

// The point in `node`'s parent space.
Vec2 inParentOf(engine::Node* node, const Vec2& world) { return node->getParent()->convertToNodeSpace(world); }

// Goes through the parent because a node's position is expressed in its parent's space. The node
// must therefore be attached to a parent already, and the same holds for inParentOf.
Vec2 worldOf(engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

// Whether the runner lies in the rotated rectangle of an area layer.
bool insideArea(engine::Node* area, engine::Node* runner) {
  // A missing area counts as outside, so callers can pass the result of getChildByName straight
  // in.
  if (!area || !area->getParent()) return false;
  // In the area's own coordinates its rotation and scale drop out, which makes the plain width and
  // height comparison below valid.
  Vec2 p = area->convertToNodeSpace(worldOf(runner));
  const engine::Size& size = area->getContentSize();
  return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

}  // namespace

engine::Node* P014::createSceneNode(void* data) { return createInitialised<P014>(data); }

void P014::asyncLoadSceneResource() {
  ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr);
  // These are the json and atlas pairs that the init methods later request from the same cache
  // with addSkeletonData, so the paths here and there have to stay identical for the preload to be
  // of use.
  for (const char* name : {"ripple01", "pipeline", "spray", "leaf"}) {
    const std::string base = std::string("game/skeleton/p014/") + name;
    ZKSkeletonDataCache::getInstance()->addSkeletonDataAsync(base + ".json", base + ".atlas", nullptr, nullptr);
  }
}

P014::P014()
    : scheduleManager(std::make_unique<YqScheduleManager>()),
      crashArea(std::make_unique<JudgetCrashArea>()),
      polygon1(std::make_unique<YqPolygon>()),
      polygon2(std::make_unique<YqPolygon>()) {
  // The constructor cannot report a failure, so the result is kept and init refuses to build the
  // scene when it is false.
  configRead = readConfigFile();
  scrollTotal = Vec2();
  stepIndex = 0;
  // A checkpoint is a step number counted from one, whereas stepIndex counts from zero; 1 here and
  // 0 above mean the same first step.
  checkpoint = 1;
}

P014::~P014() {
  // Balances the retain in initEnd. The pointer is still null when init stopped before reaching
  // that point.
  if (endPlatform) endPlatform->release();
}

// --- Configuration -------------------------------------------------------------------------

std::vector<int> P014::parseRangeList(const std::string& text) {
  // Expands a colon-separated list of ranges: "2-4:7-7" gives 2, 3, 4, 7. A single step has to be
  // written as a range, since a part without both numbers is skipped, and a reversed range such as
  // "9-7" adds nothing. Numbers covered twice stay in the list twice.
  std::vector<int> out;
  size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    size_t end = text.find(':', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    int a = 0, b = 0;
    if (std::sscanf(part.c_str(), "%d-%d", &a, &b) == 2)
      for (int v = a; v <= b; ++v) out.push_back(v);
    start = end + 1;
    // Ends the loop after the last part. With a trailing colon the last part is empty, matches no
    // range and is dropped.
    if (end == text.size()) break;
  }
  // Callers depend on ascending order: initWaterPipe finds neighbouring pipes by comparing an
  // entry with the one before it, and initStickList treats the first, second and last entries
  // specially.
  std::sort(out.begin(), out.end());
  return out;
}

bool P014::valueIsInArray(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// A missing key is an error and returns false, which makes readConfigFile fail. A key that is
// present with no ranges in it gives an empty list and true, meaning that the course has no step
// of that kind.
bool P014::stringConvertArray(const engine::ValueMap& dict, const std::string& key, std::vector<int>& list) {
  auto it = dict.find(key);
  if (it == dict.end()) {
    logLine("the configuration has no " + key);
    return false;
  }
  list = parseRangeList(it->second.asString());
  return true;
}

bool P014::readConfigFile() {
  configNumber = ZKUtils::randomInt(3) + 1;
  const std::string file = "game/p014_wipeout/p014config" + std::to_string(configNumber) + ".plist";
  if (!engine::FileUtils::getInstance()->isFileExist(file)) {
    logLine("the configuration " + file + " could not be found");
    return false;
  }
  const engine::ValueMap dict = engine::FileUtils::getInstance()->getValueMapFromFile(file);
  // Leaves out unchanged and returns false when the key is missing, so it can be chained with the
  // list reads in one condition.
  auto number = [&](const char* key, float& out) {
    auto it = dict.find(key);
    if (it == dict.end()) {
      logLine(std::string("the configuration has no ") + key);
      return false;
    }
    out = it->second.asFloat();
    return true;
  };
  float stepNum = 0, overType = 0;
  GameConfig& c = gameConfig;
  // Each key is required. The chain stops at the first one missing, so gameConfig may then be
  // partly filled; configRead stays false and init does not go on to use it.
  if (!number("Game_StepNum", stepNum) || !number("Game_OverType", overType) ||
      !stringConvertArray(dict, "WaterPipe_Step", c.pipeSteps) || !stringConvertArray(dict, "LR_Stake", c.leafSteps) ||
      !stringConvertArray(dict, "UpDow_LRStake", c.sinkingSteps) ||
      !stringConvertArray(dict, "UpDow_LRStake_TopToDown", c.risingSteps) ||
      !stringConvertArray(dict, "LR_Stick", c.stickSteps) || !stringConvertArray(dict, "Save_Step", c.saveSteps) ||
      !stringConvertArray(dict, "UpDown_Step", c.bobbingSteps) || !number("Stake_Speed", c.stakeSpeed) ||
      !number("Stick_Speed", c.stickSpeed) || !number("LRStake_Speed", c.leafSpeed) ||
      !number("Pass_Speed", c.passSpeed) || !number("WaterPile_RockTime", c.rockTime) ||
      !number("WaterPile_ContinueTime", c.sprayWindow) || !number("WaterPile_IntervalDelay", c.pipeDelay))
    return false;
  c.stepNum = static_cast<int>(stepNum);
  c.overType = static_cast<int>(overType);
  // Bounds the number of sprites initMap creates. The lower limit also guarantees the first two
  // steps, from whose markers init derives courseDir.
  if (c.stepNum < 2 || c.stepNum > 200) {
    logLine("the configuration's step count is out of range");
    return false;
  }
  // Numbers of the two places just past the last step, which getJumptStepType maps to the finale.
  // With a stepNum of 20 they are 21 and 22, and 23 is the end platform.
  c.endNumber1 = static_cast<float>(c.stepNum + 1);
  c.endNumber2 = static_cast<float>(c.stepNum + 2);
  return true;
}

// Turns a zero-based index into a type code: 1 plain, 2 stick, 3 up/down, 4 pipe, 5 slide, 6 leaf,
// 7 belt, 8 cannon, 9 save step, 10 end platform, 0 nothing. The order of the tests is a priority:
// a step listed both as pipe and as stick is a pipe. With a stepNum of 20, index 19 is the last
// step, 20 and 21 are the finale and 22 is the end platform.
int P014::getJumptStepType(const GameConfig& c, int index) {
  const int n = index + 1;
  const float nf = static_cast<float>(n);
  if (nf == c.endNumber1 || nf == c.endNumber2) return c.overType == 5 || c.overType == 7 ? c.overType : 8;
  if (valueIsInArray(c.pipeSteps, n)) return 4;
  if (valueIsInArray(c.leafSteps, n)) return 6;
  if (valueIsInArray(c.sinkingSteps, n) || valueIsInArray(c.bobbingSteps, n) || valueIsInArray(c.risingSteps, n))
    return 3;
  if (valueIsInArray(c.saveSteps, n)) return 9;
  if (valueIsInArray(c.stickSteps, n)) return 2;
  if (n == c.stepNum + 3) return 10;
  return n <= c.stepNum ? 1 : 0;
}

// Rise per frame in the first half of a hop, so that short hops climb faster. The division is
// between integers: 30 frames give 4 and thus 8.0, and anything above 140 frames gives 0, a flat
// hop.
float P014::hopHeight(int frames) { return 2.0f * static_cast<float>(140 / std::max(1, frames)); }

// --- Creation --------------------------------------------------------------------------------

bool P014::init() {
  if (!PBase::init()) return false;
  if (!configRead) return false;
  initSceneJson(kLayoutFile);
  if (!sceneJson) {
    logLine("the layout could not be loaded");
    return false;
  }
  // The course pieces and the runner live in stake. Scrolling means moving that one layer, so
  // positions inside it stay valid while the view moves.
  active = sceneJson->getSubLayer("active");
  stake = sceneJson->getSubLayer("stake");
  engine::Node* s1 = sceneJson->getSubNode("stick_start1");
  engine::Node* e1 = sceneJson->getSubNode("stick_end1");
  engine::Node* s2 = sceneJson->getSubNode("stick_start2");
  engine::Node* e2 = sceneJson->getSubNode("stick_end2");
  if (!active || !stake || !s1 || !e1 || !s2 || !e2) {
    logLine("the layout lacks a course layer or a stick direction");
    return false;
  }
  // The two layout marker pairs give the directions in which sticks travel. The first also orients
  // the reach corridors, the leaves and the push of a pipe's spray.
  stickDir1 = e1->getPosition() - s1->getPosition();
  stickDir2 = e2->getPosition() - s2->getPosition();
  // The finale's path is read now so that a missing file leaves the course unplayed.
  std::vector<std::vector<Vec2>> curves;
  if (gameConfig.overType == 5 && !readPath(kSlideFile, curves)) return false;
  // One flight for each cannonLevel from 1 to 3; onCannonEmitter uses the level minus one as the
  // index.
  if (gameConfig.overType != 5 && gameConfig.overType != 7 && (!readPath(kCannonFile, curves) || curves.size() < 3)) {
    logLine("the cannon needs three flights");
    return false;
  }
  // The order from here on matters. initMap fills steps, the up/down pieces take their drawing
  // order from them, courseDir is measured between the first two, and the sticks, pipes, save
  // points and finale are then placed with courseDir.
  if (!initMap()) return false;
  for (int kind = 0; kind < 3; ++kind) initUpDownStep(kind);
  stepa1 = steps[0];
  // A touch acts when it begins; the move and end handlers are deliberately empty, so holding or
  // dragging has no effect on the jump.
  YqNodeTouchStandard::setTouchEvent(
      sceneJson, [this](engine::Node* n, ZKTouchEvent* e) { return onSceneTouchAbe(n, e); },
      [](engine::Node*, ZKTouchEvent*) { return false; }, [](engine::Node*, ZKTouchEvent*) {});
  // The vector from one landing marker to the next, meaning one step's worth of course. Hop
  // lengths, scrolling and the placing of repeated pieces are all multiples of it.
  courseDir = getNpcPosConvertPos(steps[1], sceneJson) - getNpcPosConvertPos(steps[0], sceneJson);
  const Vec2 u = unit(courseDir);
  // Free distance between two steps along the slope. Dividing the picture's width by the cosine
  // gives the stretch of the diagonal it covers: for a courseDir of (200, 100) and a width of 180,
  // that is 223.6 - 201.2, about 22.4.
  gapLength = courseDir.length() - stepa1->getContentSize().width / std::cos(std::atan2(u.y, u.x));
  if (!initStickList() || !initSkeletonNpc()) return false;
  initLeftOrRightStep();
  initWaterPipe();
  initScheDuleMg();
  if (!initEnd() || !initSavePosList()) return false;
  initPolygon();
  // Needs the sticks and leaves to exist already, as the schedules keep their nodes and their
  // indices. Nothing moves yet, because initScheDuleMg has paused the manager.
  addStickListSchdule(2);
  addStickListSchdule(6);
  addNpcSchdule();
  scheduleUpdate();
  initStepAmnList();
  if (auto* data = ZKSkeletonDataCache::getInstance()->addSkeletonData("game/skeleton/p014/spray.json",
                                                                       "game/skeleton/p014/spray.atlas"))
    splashNode = ZKSkeletonAnimation::createWithData(data);
  if (!splashNode) {
    logLine("the splash skeleton could not be loaded");
    return false;
  }
  // A single splash node is kept for the whole course. It stays hidden until splash places it at
  // the point of a fall.
  splashNode->setVisible(false);
  stake->addChild(splashNode, -1);
  for (int i = 1; i <= 3; ++i) {
    // Tiles that the layout lacks are simply left out; activeGrass copes with either list being
    // empty.
    if (auto* a = sceneJson->getSubSprite<ZKSprite>("bglu" + std::to_string(i))) bglu.push_back(a);
    if (auto* b = sceneJson->getSubSprite<ZKSprite>("bgrd" + std::to_string(i))) bgrd.push_back(b);
  }
  instruction();
  return true;
}

engine::Node* P014::addMarker(engine::Node* parent, const std::string& name, const Vec2& at, float size, int z) {
  // A marker is a fully transparent, hidden square that serves as a named point. Because it is a
  // child, it follows its parent's movement, and other methods find it by name and convert its
  // position to whatever space they need.
  auto* marker = engine::LayerColor::create(engine::Color4B(255, 0, 0, 0), size, size);
  marker->setName(name);
  marker->setPosition(at);
  marker->setVisible(false);
  parent->addChild(marker, z);
  return marker;
}

bool P014::initMap() {
  const GameConfig& c = gameConfig;
  // Runs to stepNum inclusive and so makes one sprite more than there are steps. That extra one
  // stays hidden and supplies the landing marker for the jump to the cannon.
  for (int i = 0; i <= c.stepNum; ++i) {
    const int n = i + 1;
    const bool pipe = valueIsInArray(c.pipeSteps, n);
    ZKSprite* step = ZKSprite::create(level(pipe ? "stepd.png" : "stepa.png"));
    if (!step) {
      logLine("the step picture could not be loaded");
      return false;
    }
    // Step 1 stands at (350, 200), step 2 at (550, 300), and so on, so a zero-based index i is at
    // (200i + 350, 100i + 200). initEnd and the other builders repeat this formula and must change
    // with it.
    step->setPosition(Vec2(n * 200.0f + 150, (n + 1) * 100.0f));
    // Nearer steps draw over farther ones. The gaps of ten leave room for what belongs to a step:
    // ripple at -2, shadow at -1, save point at +2, sticks at +4 or +8 and the runner at +5.
    stake->addChild(step, (c.stepNum + 2 - i) * 10);
    sceneJson->addSubNode("stepa" + std::to_string(n), step);
    // These kinds are shown by other nodes. Their sprites are still kept, since their markers, box
    // and drawing order are used for landing tests and for placing those nodes.
    if (n == 1 || i == c.stepNum || valueIsInArray(c.leafSteps, n) || valueIsInArray(c.sinkingSteps, n) ||
        valueIsInArray(c.bobbingSteps, n) || valueIsInArray(c.risingSteps, n) || valueIsInArray(c.saveSteps, n))
      step->setVisible(false);
    addMarker(step, "NpcPos", Vec2(85, 218), 20, 10);
    // The corridor a moving target must lie in to be reached from this step.
    const Vec2 u = unit(stickDir1);
    const engine::Size& size = step->getContentSize();
    const Vec2 p0 = Vec2(size.width / 2 + 195, size.height / 2 - 10) - u * 120;
    // Entries 3, 5, 6 and 7, counted from one, are the corners of the parallelogram tested by
    // getNpcInArea, and 8 is a point inside it. Entries 1, 2 and 5 are the places
    // getNpcNpcInAreaPos can choose for a failed jump.
    const Vec2 corridor[8] = {p0,       p0 + u * 60,  p0 + u * 120, p0 - u * 60, p0 - u * 150, p0 - u * 150 + Vec2(80, 80),
                              p0 + u * 120 + Vec2(80, 80), p0 + Vec2(25, 25)};
    for (int k = 0; k < 8; ++k)
      addMarker(step, "NpcPos_s" + std::to_string(n) + std::to_string(k + 1), corridor[k], 20, 1000);
    steps.push_back(step);
  }
  if (engine::Node* start = sceneJson->getSubNode("start")) start->setLocalZOrder((c.stepNum + 2) * 10 + 1);
  return true;
}

// Builds the bobbing (0), sinking (1) or rising (2) steps, each a picture cut off by a mask at the
// water line. A step that cannot be built is skipped, so getStencilNodeByJumpNum may return null
// for it and its callers check for that.
void P014::initUpDownStep(int kind) {
  const GameConfig& c = gameConfig;
  const std::vector<int>& list = kind == 0 ? c.bobbingSteps : kind == 1 ? c.sinkingSteps : c.risingSteps;
  for (size_t j = 0; j < list.size(); ++j) {
    const int s = list[j];
    ZKSprite* step = getStepSprite(s - 1);
    ZKSprite* background = ZKSprite::create(level(kind == 0 ? "stepc.png" : "stepa.png"));
    ZKSprite* stencil = ZKSprite::create(level(kind == 0 ? "stepcmask.png" : "stepaMesh.png"));
    if (!step || !background || !stencil) {
      logLine("an up/down step could not be built for step " + std::to_string(s));
      continue;
    }
    const float w = background->getContentSize().width, h = background->getContentSize().height;
    // Every second bobbing step starts with its node 100 higher and its mask 100 lower, which puts
    // neighbours out of phase while the water line stays at the same height.
    const float b = j % 2 == 0 ? 100.0f : 0.0f;
    // A sinking step begins with its mask near the upper limit of stepUpdownUpdate and a rising
    // one at the lower limit, so each has its full travel ahead when it is set in motion.
    stencil->setPosition(kind == 0 ? Vec2(w / 2, h / 2 - 70 - b) : kind == 1 ? Vec2(w / 2, h / 2 - 50)
                                                                              : Vec2(w / 2, -h / 2 + 82));
    HStencilNode* node = HStencilNode::createStencil(w, h, background, stencil, 1);
    if (!node) continue;
    stake->addChild(node, step->getLocalZOrder());
    const float sf = static_cast<float>(s);
    if (kind == 0) {
      node->setPosition(Vec2((sf - 1) * 200 + 345, sf * 100 + b - 43));
    } else if (kind == 1) {
      node->setPosition(Vec2((sf - 1) * 200 + 350, (sf - 2) * 100 + 175));
      background->loadSpriteTexture(level("stepb.png"), false, true);
    } else {
      node->setPosition(Vec2((sf - 1) * 200 + 350, (sf - 1) * 100 + 200));
    }
    // The same (85, 218) landing spot as on a plain step, shifted by half the picture's size; on a
    // bobbing step it lies 80 higher.
    addMarker(node, "NpcPos", kind == 0 ? Vec2(85 - w / 2, 218 - h / 2 + 80) : Vec2(85 - w / 2, 218 - h / 2), 20,
              1000);
    UpDownStep record;
    record.node = node;
    record.background = background;
    record.stencil = stencil;
    record.kind = kind;
    // Bobbing steps move from the start. The other two kinds wait until landOnUpDown clears this
    // flag.
    record.stopped = kind != 0;
    record.stepNumber = s;
    record.bottomLimit = record.topLimit = kind == 0 ? 2.0f : 0.0f;
    upDownSteps.push_back(record);
  }
}

void P014::initLeftOrRightStep() {
  auto* data = ZKSkeletonDataCache::getInstance()->addSkeletonData("game/skeleton/p014/leaf.json",
                                                                   "game/skeleton/p014/leaf.atlas");
  const Vec2 u = unit(stickDir1);
  for (size_t j = 0; j < gameConfig.leafSteps.size(); ++j) {
    const int s = gameConfig.leafSteps[j];
    ZKSprite* step = getStepSprite(s - 1);
    ZKSkeletonAnimation* leaf = data ? ZKSkeletonAnimation::createWithData(data) : nullptr;
    if (!step || !leaf) {
      logLine("the leaf of step " + std::to_string(s) + " could not be built");
      // Without a leaf the step has nothing to land on, and npcDownHandler then treats a jump to
      // it as a fall.
      continue;
    }
    leaf->setAnchorPoint(Vec2(0, 0));
    addMarker(leaf, "NpcPos", Vec2(-5, 50), 20, 10);
    // Leaves start on alternating sides of their steps. The random part is added to a fixed 118,
    // so a leaf begins at least some way off the landing spot.
    const Vec2 v = j % 2 == 0 ? u : -u;
    const float r = static_cast<float>(PoppyUnits::RandomInt::getRandomNum(92));
    leaf->setPosition(step->getPosition() + v * (r + 118) + Vec2(-35, -35) + Vec2(-30, -48));
    leaf->setSavedPosition(leaf->getPosition());
    stake->addChild(leaf, step->getLocalZOrder());
    // Centre of this leaf's corridor: one course step ahead with a fixed correction. The markers
    // are children of the leaf, so the reachable region drifts with it.
    const Vec2 q = courseDir + Vec2(-80, 50);
    const Vec2 corridor[8] = {q,       q + v * 60,  q + v * 120, q - v * 60, q - v * 120, q - v * 120 + Vec2(100, 100),
                              q + v * 120 + Vec2(100, 100), q + Vec2(25, 25)};
    for (int k = 0; k < 8; ++k)
      addMarker(leaf, "NpcPos_s" + std::to_string(s) + std::to_string(k + 1), corridor[k], 20, 1000);
    leaf->playAnimation("aniIdle", true, 0);
    Leaf record;
    record.node = leaf;
    record.stepNumber = s;
    record.dir = v;
    leaves.push_back(record);
  }
}

bool P014::initStickList() {
  auto* stick1 = sceneJson->getSubSprite<ZKSprite>("stick1");
  auto* stick2 = sceneJson->getSubSprite<ZKSprite>("stick2");
  if (!stick1 || !stick2) {
    logLine("the layout has no stick1 or stick2");
    return false;
  }
  // Moving the two layout sticks into stake makes them scroll with the course. Their positions are
  // read afterwards, since the copies are placed in that same layer.
  PoppyUtils::layerChange(stick1, stake, 0);
  PoppyUtils::layerChange(stick2, stake, 0);
  stick1->setVisible(false);
  stick2->setVisible(false);
  const Vec2 p1 = stick1->getPosition(), p2 = stick2->getPosition();
  const Vec2 u1 = unit(stickDir1), u2 = unit(stickDir2);
  const std::vector<int>& list = gameConfig.stickSteps;
  int copies1 = 0, copies2 = 0;
  for (size_t j = 0; j < list.size(); ++j) {
    const int s = list[j];
    // The drawing order of the stick's own step. The runner stands at +5, so sticks of variant 2
    // at +4 pass behind the runner and those of variant 1 at +8 pass in front.
    const int z = (gameConfig.stepNum + 2 - (s - 1)) * 10;
    const Vec2 along = courseDir * static_cast<float>(s - 1);
    Stick stick;
    stick.stepNumber = s;
    // The first two entries use the layout's own nodes and the later ones are copies. Variant 2 is
    // the picture of stick1, moving along stickDir1; variant 1 is that of stick2, moving along
    // stickDir2.
    if (j == 0) {
      stick.node = stick1;
      stick1->setPosition(p1 + along);
      stick1->setLocalZOrder(z + 4);
      stick.variant = 2;
    } else if (j == 1) {
      stick.node = stick2;
      stick2->setPosition(p2 + along + u2 * 170);
      stick2->setLocalZOrder(z + 8);
      stick.variant = 1;
    } else {
      // The last stick has a fixed variant and those between are drawn at random.
      stick.variant = j + 1 == list.size() ? 2 : PoppyUnits::RandomInt::getRandomNum(1) + 1;
      ZKSprite* from = stick.variant == 2 ? stick1 : stick2;
      ZKSprite* copy = ZKSprite::create(from->getSpriteFileName());
      if (!copy) return false;
      if (stick.variant == 2) {
        // Copies of the same variant start alternately with and without an offset of 170 along
        // their direction, so that they do not all cross at the same moment.
        copy->setPosition(p1 + along + u1 * (copies1++ % 2 == 0 ? 170.0f : 0.0f));
        from->getParent()->addChild(copy, z + 4);
      } else {
        copy->setPosition(p2 + along + u2 * (copies2++ % 2 == 0 ? 0.0f : 170.0f));
        from->getParent()->addChild(copy, z + 8);
      }
      sceneJson->addSubNode("stick" + std::to_string(j + 1), copy);
      stick.node = copy;
    }
    stick.node->setVisible(true);
    for (int k = 0; k < 10; ++k) addMarker(stick.node, "pos" + std::to_string(k + 1), kStickOutline[k], 5, 1000);
    addMarker(stick.node, "centerPos", kStickCentre, 20, 1002);
    sticks.push_back(stick);
  }
  return true;
}

void P014::initWaterPipe() {
  auto* templ = sceneJson->getSubSkeleton<ZKSkeletonAnimation>("pipeline1_anm");
  const std::vector<int>& list = gameConfig.pipeSteps;
  if (!templ) {
    if (!list.empty()) logLine("the layout has no pipeline1_anm");
    return;
  }
  const Vec2 p = templ->getPosition();
  // Hidden first, so the layout's pipe does not show on a course without pipe steps; the loop
  // shows it again for the first entry.
  templ->setVisible(false);
  int series = 0, place = 0, previousM = 0;
  for (size_t j = 0; j < list.size(); ++j) {
    const int s = list[j];
    templ->setVisible(true);
    templ->playAnimation("aniPipeline00", true, 0);
    ZKSkeletonAnimation* node = templ;
    if (j > 0) {
      auto* data = ZKSkeletonDataCache::getInstance()->addSkeletonData("game/skeleton/p014/pipeline.json",
                                                                       "game/skeleton/p014/pipeline.atlas");
      node = data ? ZKSkeletonAnimation::createWithData(data) : nullptr;
      if (!node) {
        logLine("the pipe skeleton could not be loaded");
        return;
      }
      node->playAnimation("aniPipeline00", true, 0);
      templ->getParent()->addChild(node);
    }
    node->setPosition(p + courseDir * static_cast<float>(s - 1));
    node->setLocalZOrder(static_cast<int>((gameConfig.stepNum - s + 3) * 10 + 3));
    addMarker(node, "", Vec2(440, 98), 20, 10);
    // Pipes on consecutive steps form a series. Steps 4, 5, 6 and 9 give series 1 with places 0, 1
    // and 2, and series 2 with place 0.
    if (j == 0 || list[j - 1] + 1 != s) {
      ++series;
      place = 0;
    } else {
      ++place;
    }
    WaterPipe pipe;
    pipe.node = node;
    if (place > 0) {
      // Later pipes of a series wait in proportion to their place: with a pipeDelay of 2, places 1
      // and 2 wait 2 and 4 seconds.
      pipe.startDelay = gameConfig.pipeDelay * static_cast<float>(place);
    } else {
      int m = ZKUtils::randomInt(3) + 1;
      // Keeps two successive series from getting the same random wait at their first pipe. One
      // unit of m is worth 0.8 seconds.
      if (m == previousM) m += 1;
      previousM = m;
      pipe.startDelay = gameConfig.pipeDelay + static_cast<float>(m) * 0.8f;
    }
    pipe.rockTime = gameConfig.rockTime;
    pipe.sprayWindow = gameConfig.sprayWindow;
    pipe.series = series;
    pipe.stepNumber = s;
    pipes.push_back(pipe);
  }
  for (int k = 1; k <= series; ++k) {
    GroupPipe group;
    group.series = k;
    for (const WaterPipe& pipe : pipes) group.count += pipe.series == k ? 1 : 0;
    pipeGroups.push_back(group);
  }
  // Installed once pipes has its final size. The listener keeps an index and looks the pipe up
  // when it fires, so it does not hold a reference taken while the vector was still growing.
  for (size_t i = 0; i < pipes.size(); ++i) {
    pipes[i].node->setCompleteListener([this, i](int track, int) {
      WaterPipe& pipe = pipes[i];
      // Just the end of the closing spray animation on track 0 counts, and done stops a pipe from
      // being counted twice. waterParticleUpdate restarts the series when finished reaches count.
      if (track != 0 || pipe.state != 2 || pipe.done || pipe.node->getAnimationName(0) != "aniPipeline03") return;
      pipe.done = true;
      for (GroupPipe& group : pipeGroups)
        if (group.series == pipe.series) ++group.finished;
    });
  }
}

// The schedules are registered during init but must not run before the scene is on screen;
// onEnterTransitionDidFinish releases them.
void P014::initScheDuleMg() { scheduleManager->setPause(true); }

// Places the pieces of the chosen finale, then the end platform that the three share, with its
// ripple and shadow. A missing piece returns false and init gives up, so later code can rely on
// those checked here.
bool P014::initEnd() {
  auto* platform = sceneJson->getSubSprite<ZKSprite>("endStepa");
  if (!platform) {
    logLine("the layout has no endStepa");
    return false;
  }
  const int n = gameConfig.stepNum;
  const Vec2 u = unit(courseDir);
  const float g = gapLength;
  Vec2 platformAt, rippleAt, shadowAt;
  if (gameConfig.overType == 7) {
    conveyor = sceneJson->getSubNode("convery1");
    engine::Node* front = sceneJson->getSubNode("converya");
    if (!conveyor || !conveyor->getChildByName("container1") || !front) {
      logLine("the layout lacks the conveyor");
      return false;
    }
    // Must follow the assignment of conveyor, because the belt is added to that node as a child.
    initPass();
    // Finale pieces are positioned in fractions of a step with initMap's formula. With a stepNum
    // of 20, s is 21.2 and the conveyor stands at (4590, 2320).
    const float s = static_cast<float>(n) + 1.2f;
    conveyor->setVisible(true);
    conveyor->setPosition(Vec2(200 * s + 350, 100 * s + 200));
    conveyor->setLocalZOrder(10);
    if (ZKSprite* cover = ZKSprite::create(level("conveyora1.png"))) {
      cover->setPosition(front->getPosition());
      stake->addChild(cover, 100);
    }
    const float e = static_cast<float>(n) + 4.7f;
    platformAt = Vec2(200 * e + 350, 100 * e + 200);
    rippleAt = Vec2(200 * e + 359, 100 * e + 94);
    shadowAt = Vec2(200 * e + 353, 100 * e + 107);
  } else if (gameConfig.overType == 5) {
    auto* slide = sceneJson->getSubSprite<ZKSprite>("slide1");
    auto* slideB = sceneJson->getSubSprite<ZKSprite>("slideB_28");
    if (!slide || !slideB || !slide->getChildByName("slideBeginPos1")) {
      logLine("the layout lacks the slide");
      return false;
    }
    const float s = static_cast<float>(n) + 0.6f;
    slide->setVisible(true);
    slide->setPosition(Vec2(200 * s + 350, 100 * s + 200));
    slide->setLocalZOrder(10);
    slideB->setVisible(true);
    slideB->setPosition(Vec2(200 * s + 370, 100 * s + 190));
    slideB->setLocalZOrder(1000);
    const float e = static_cast<float>(n) + 3;
    platformAt = Vec2(200 * e + 350, 100 * e + 200);
    rippleAt = Vec2(200 * e + 353, 100 * e + 84);
    shadowAt = Vec2(200 * e + 353, 100 * e + 107);
  } else {
    cannon1 = ZKSkeletonAnimation::createWithFile("game/skeleton/p014/cannon1");
    cannon2 = ZKSkeletonAnimation::createWithFile("game/skeleton/p014/cannon2");
    if (!cannon1 || !cannon2) {
      logLine("the cannon skeletons could not be loaded");
      return false;
    }
    const Vec2 at = Vec2((n - 1) * 200.0f + 350, (n - 1) * 100.0f + 200) + u * (g + 200) + Vec2(-10, -130) +
                    Vec2(50, 50);
    cannon1->setPosition(at);
    cannon2->setPosition(at);
    // The two halves enclose the runner: landing at the cannon gives the runner an order of 25,
    // between this one at 10 and the other at 1000.
    stake->addChild(cannon2, 10);
    stake->addChild(cannon1, 1000);
    // The flight starts at this event of the firing animation rather than at the tap, which keeps
    // the launch in time with the picture.
    cannon1->setEventListener([this](int track, const engine::skeleton::Event& event) {
      if (track == 0 && event.getName() == "Emitter") onCannonEmitter();
    });
    platformAt = Vec2(n * 200.0f + 350, n * 100.0f + 200) + u * (2 * (g + 200) + 200);
    rippleAt = platformAt + Vec2(-3, -110);
    shadowAt = platformAt + Vec2(3, -92);
  }
  // Taking the platform out of its old parent drops that parent's reference. This one keeps the
  // node alive until stake adopts it and is given back in the destructor.
  platform->retain();
  endPlatform = platform;
  sceneJson->removeSubNode("endStepa", false);
  platform->removeFromParentAndCleanup(false);
  addMarker(platform, "NpcPos", Vec2(81, 250), 20, 1000);
  sceneJson->addSubNode("stepa" + std::to_string(n + 2), platform);
  platform->setPosition(platformAt);
  stake->addChild(platform, 0);
  if (auto* data = ZKSkeletonDataCache::getInstance()->addSkeletonData("game/skeleton/p014/ripple01.json",
                                                                       "game/skeleton/p014/ripple01.atlas")) {
    endRipple = ZKSkeletonAnimation::createWithData(data);
    if (endRipple) {
      endRipple->setPosition(rippleAt);
      stake->addChild(endRipple, -11);
    }
  }
  if (ZKSprite* shadow = ZKSprite::create(level("stepS.png"))) {
    shadow->setPosition(shadowAt);
    stake->addChild(shadow, -11);
  }
  return true;
}

bool P014::initSavePosList() {
  auto* save1 = sceneJson->getSubSprite<ZKSprite>("save1");
  if (!save1) {
    logLine("the layout has no save1");
    return false;
  }
  PoppyUtils::layerChange(save1, stake, 0);
  save1->setVisible(false);
  // Read after the move into stake and before the loop, which moves save1 itself to the first save
  // step. The others are measured from the layout's original position.
  const Vec2 s0 = save1->getPosition();
  for (size_t j = 0; j < gameConfig.saveSteps.size(); ++j) {
    const int s = gameConfig.saveSteps[j];
    ZKSprite* node = save1;
    if (j > 0) {
      node = ZKSprite::create(save1->getSpriteFileName());
      if (!node) return false;
      save1->getParent()->addChild(node);
    }
    node->setVisible(true);
    node->setPosition(s0 + courseDir * static_cast<float>(s - 1));
    ZKSprite* step = getStepSprite(s - 1);
    node->setLocalZOrder((step ? step->getLocalZOrder() : 0) + 2);
    saves.emplace_back(s, node);
  }
  return true;
}

// Adds a ripple and a shadow for the steps from index 1 to stepNum - 1. Leaves and save points get
// neither, so playRipple finds nothing for them. The lists store the number counted from one, as
// the look-ups expect.
void P014::initStepAmnList() {
  auto* data = ZKSkeletonDataCache::getInstance()->addSkeletonData("game/skeleton/p014/ripple01.json",
                                                                   "game/skeleton/p014/ripple01.atlas");
  for (int i = 1; i <= gameConfig.stepNum - 1; ++i) {
    const int t = typeOf(static_cast<float>(i));
    if (t == 6 || t == 9) continue;
    const Vec2 o(200.0f * i, 100.0f * i);
    const int z = (gameConfig.stepNum + 2 - i) * 10;
    const UpDownStep* upDown = t == 3 ? getStencilNodeByJumpNum(static_cast<float>(i)) : nullptr;
    const int kind = upDown ? upDown->kind : 0;
    if (ZKSkeletonAnimation* ripple = data ? ZKSkeletonAnimation::createWithData(data) : nullptr) {
      ripple->setPosition((t == 3 ? Vec2(355, 100) + (kind != 0 ? Vec2(5, 5) : Vec2()) : Vec2(353, 76)) + o);
      stake->addChild(ripple, z - 2);
      ripple->playAnimation("aniStandby", true, 0);
      ripples.emplace_back(i + 1, ripple);
    }
    if (ZKSprite* shadow = ZKSprite::create(level("stepS.png"))) {
      Vec2 nudge;
      // Small corrections per kind of up/down step, since their pictures sit slightly differently
      // from that of a plain step.
      if (t == 3) nudge = kind == 0 ? Vec2(-5, 0) : kind == 1 ? Vec2(0, 5) : Vec2(0, -4);
      shadow->setPosition(Vec2(353, 76) + o + Vec2(0, 32) + nudge);
      stake->addChild(shadow, z - 1);
      shadows.emplace_back(i + 1, shadow);
    }
  }
}

bool P014::initSkeletonNpc() {
  int model = GameManager::getInstance()->currentPlayInfo.modelNo;
  // Any other model is replaced by a random one of these four, for which the scale, and later the
  // winner's scale, are chosen.
  if (model != 0 && model != 3 && model != 5 && model != 6) {
    PoppyUnits::Filter filter;
    filter.addData(4);
    const int pick = filter.getFilerRandomData();
    model = pick == 1 ? 0 : pick == 2 ? 3 : pick == 3 ? 5 : 6;
  }
  modelNo = model;
  const std::string name = kModels[model];
  runner = ZKSkeletonAnimation::createWithFile("game/skeleton/npc/" + name + "/" + name + "back");
  if (!runner) {
    logLine("the runner skeleton of " + name + " could not be loaded");
    return false;
  }
  runner->setAnimationMix("aniIdle", "aniRun", 0.2f);
  runner->setAnimationMix("aniRun", "aniIdle", 0.2f);
  // The runner has no parent yet, so the first step is passed as the reference node. Its parent is
  // stake, the layer the runner joins just below, so the coordinates already fit.
  runner->setPosition(getNpcPosConvertPos(steps[0], steps[0]));
  runnerStart = runner->getPosition();
  // The value npcResetZorder gives for index 0, just above the first step.
  stake->addChild(runner, (gameConfig.stepNum + 2) * 10 + 5);
  if (engine::Node* stand = sceneJson->getSubNode("npc_88")) stand->setVisible(false);
  runner->playAnimation("aniIdle", true, 0);
  savedScale = model == 0 || model == 3 ? 0.65f : model == 5 ? 0.45f : 0.4f;
  runner->setScale(savedScale);
  standing = true;
  return true;
}

// Type 6 sets up the leaves and any other value the sticks. The callbacks capture an index into
// the vector, which has to keep its order and size from here on.
void P014::addStickListSchdule(int type) {
  if (type == 6) {
    for (size_t p = 0; p < leaves.size(); ++p) {
      Leaf& leaf = leaves[p];
      YqScheduleControl control;
      control.id = leaf.stepNumber;
      control.startTime = 0;
      control.node = leaf.node;
      const float r = static_cast<float>(PoppyUnits::RandomInt::getRandomNum(7));
      // The draw varies the speed: 2 gives the configured speed and 5 gives 0.7 of it.
      const Vec2 v = -(unit(p % 2 == 1 ? stickDir2 : stickDir1) * gameConfig.leafSpeed) * (1.2f - r / 10);
      control.velocityX = v.x;
      control.velocityY = v.y;
      control.onCycleEnd = [this, p](engine::Node*) { leftRightStepListCallBack(leaves[p]); };
      leaf.schedule = YqSchedule::create(control);
      scheduleManager->addYqSchedule(leaf.schedule);
    }
    return;
  }
  for (size_t p = 0; p < sticks.size(); ++p) {
    Stick& stick = sticks[p];
    YqScheduleControl control;
    control.id = stick.stepNumber;
    control.startTime = 0;
    control.phase2Time = 1.5f;
    control.node = stick.node;
    stick.node->setUserTag(static_cast<float>(p + 1));
    // A draw of 2 keeps the configured speed, and each unit above or below changes it by a tenth.
    const float e = 1.0f + 0.1f * static_cast<float>(PoppyUnits::RandomInt::getRandomNum(5) - 2);
    const Vec2 v = unit(stick.variant == 1 ? stickDir2 : stickDir1) * (gameConfig.stickSpeed * e);
    control.velocityX = v.x;
    control.velocityY = v.y;
    control.onPhase3 = [this, p](engine::Node*) { stickListCallBack(sticks[p]); };
    stick.schedule = YqSchedule::create(control);
    scheduleManager->addYqSchedule(stick.schedule);
  }
}

// The runner has one schedule, registered as ended and therefore idle. stickCrashNpc, followType6
// and judgetWaterCrashNpc wake it by overwriting its velocity, times and callbacks, so each of
// them must set every field it depends on.
void P014::addNpcSchdule() {
  YqScheduleControl control;
  control.node = runner;
  control.ended = true;
  control.onCycleEnd = [this](engine::Node*) { npcScheduleEndCallBack(); };
  npcSchedule = YqSchedule::create(control);
  scheduleManager->addYqSchedule(npcSchedule);
}

void P014::instruction() {
  auto* veil = engine::LayerColor::create(engine::Color4B(0, 0, 0, 153), winSize.width, winSize.height);
  sceneJson->addChild(veil, 9999);
  hintVeil = veil;
  ZKSprite* hint = ZKSprite::create("game/p014_wipeout/hint1.png");
  if (!hint) return;
  hint->setPosition(Vec2(0.8f * winSize.width, 0.4f * winSize.height));
  sceneJson->addChild(hint, 10000);
  PoppyUtils::layerChange(hint, bottomLayer, 10000);
  InteractiveAnimation::tip(hint, kTQAniTypeTipGlow, 0.0f, 0, true, 0.0f, 1.0f, nullptr, nullptr);
  hintSprite = hint;
  hintShown = true;
}

void P014::instructorEnd() {
  // Called on every prepared jump; after the first one hintShown is false and the call does
  // nothing.
  if (!hintShown) return;
  hintShown = false;
  if (hintSprite) {
    hintSprite->stopAllActions();
    // The closing callback runs about 0.7 seconds later, when the members are already null, so it
    // works on its own copies of the pointers.
    engine::Node* hint = hintSprite;
    engine::Node* veil = hintVeil;
    hint->runAction(engine::Sequence::create(engine::FadeOut::create(0.5f), engine::DelayTime::create(0.2f),
                                             engine::CallFunc::create([hint, veil] {
                                               if (veil) veil->removeFromParent();
                                               hint->removeFromParent();
                                             }),
                                             nullptr));
    hintSprite = nullptr;
  }
  if (hintVeil) hintVeil->runAction(engine::FadeOut::create(0.5f));
  hintVeil = nullptr;
}

void P014::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  // Play opens here: clearing paused lets update get past its early return, and canTap admits the
  // first jump. Doing it after the transition keeps taps and moving obstacles out of the scene
  // change.
  paused = false;
  canTap = true;
  waterWaveAciton();
  scheduleManager->setPause(false);
  Common::sound.play("P014:poppy_intro01");
}

void P014::onExit() {
  PBase::onExit();
  unscheduleUpdate();
}

// --- Look-ups --------------------------------------------------------------------------------

ZKSprite* P014::getStepSprite(int index) const {
  // The vector holds stepNum + 1 sprites, so the indices of the finale beyond stepNum, and the
  // platform's, give null.
  if (index < 0 || index >= static_cast<int>(steps.size())) return nullptr;
  return steps[static_cast<size_t>(index)];
}

engine::Node* P014::getStepNodeByJumpNum(float index) {
  const int t = typeOf(index);
  switch (t) {
    case 3: {
      UpDownStep* step = getStencilNodeByJumpNum(index);
      return step ? step->node.get() : nullptr;
    }
    case 6: {
      // The leaf of the runner's step, whichever index is asked.
      Leaf* leaf = getLeafStepByJumNum(stepIndex);
      return leaf ? leaf->node : nullptr;
    }
    case 7:
      return conveyor;
    case 5:
      return sceneJson->getSubNode("slide1");
    case 9:
      return getSaveStepByJumNum(index);
    case 10:
      return endPlatform;
    case 4:
    case 8:
      return nullptr;
    default:
      return getStepSprite(static_cast<int>(index));
  }
}

// Like the look-ups below, this takes a zero-based index and compares it with numbers counted from
// one: index 4 finds step 5. Null means that the step has no such piece. The pointer refers into
// the vector, so the vector must not grow while it is in use.
P014::Stick* P014::getStickByJumNum(float index) {
  for (Stick& stick : sticks)
    if (stick.stepNumber == static_cast<int>(index) + 1) return &stick;
  return nullptr;
}

P014::Leaf* P014::getLeafStepByJumNum(float index) {
  for (Leaf& leaf : leaves)
    if (leaf.stepNumber == static_cast<int>(index) + 1) return &leaf;
  return nullptr;
}

P014::UpDownStep* P014::getStencilNodeByJumpNum(float index) {
  for (UpDownStep& step : upDownSteps)
    if (step.stepNumber == static_cast<int>(index) + 1) return &step;
  return nullptr;
}

P014::WaterPipe* P014::getWaterPipeByJumNum(float index) {
  for (WaterPipe& pipe : pipes)
    if (pipe.stepNumber == static_cast<int>(index) + 1) return &pipe;
  return nullptr;
}

engine::Node* P014::getSaveStepByJumNum(float index) const {
  for (const auto& [number, node] : saves)
    if (number == static_cast<int>(index) + 1) return node;
  return nullptr;
}

ZKSkeletonAnimation* P014::getStepSkeletonAnmJumpNum(float index) const {
  for (const auto& [number, node] : ripples)
    if (number == static_cast<int>(index) + 1) return node;
  return nullptr;
}

// Gives node's landing marker in the coordinates of other's parent, so the result can be passed
// directly to other->setPosition. Without the marker or a parent it returns (0, 0), which callers
// cannot tell from a real point.
Vec2 P014::getNpcPosConvertPos(engine::Node* node, engine::Node* other) const {
  engine::Node* marker = node ? node->getChildByName("NpcPos") : nullptr;
  if (!marker || !other || !other->getParent()) return Vec2();
  return other->getParent()->convertToNodeSpace(node->convertToWorldSpace(marker->getPosition()));
}

// --- Taps and jumps --------------------------------------------------------------------------

void P014::copyJumpBlock() {
  // Must run before a tap changes stepIndex or jumpType. prevStepIndex is then the step being
  // left, and the rest of the jump reads the kind of take-off from it.
  prevK = jumpK;
  prevN = jumpN;
  prevCheckpoint = checkpoint;
  prevStepIndex = stepIndex;
  prevJumpType = jumpType;
  prevCanTap = canTap;
}

// Prepares a jump without moving the runner: it records the take-off, picks the type of the next
// step, tests whether a moving target can be reached and works out the number of frames. The
// movement follows in cameraUpdate once cameraOff is cleared near the end.
bool P014::onSceneTouchAbe(engine::Node*, ZKTouchEvent*) {
  if (finished || !canTap || paused) return false;
  copyJumpBlock();
  cameraOff = true;
  slideCameraOff = true;
  jumpK = 0;
  canTap = false;
  // Lets go of an up/down step's marker. Together with the ended schedule below, this removes
  // whatever was carrying the runner, which would otherwise fight the jump.
  runner->followNode(nullptr);
  standing = false;
  scheduleManager->setScheduleEndByNode(runner);
  if (gameConfig.overType == 7 && gameConfig.stepNum - static_cast<int>(stepIndex) == 2 &&
      !Common::sound.isPlaying("P014:conveyor"))
    Common::sound.play("P014:conveyor");
  // Lifts the runner over the pieces of the current step for the flight; npcResetZorder sets the
  // proper value on landing.
  runner->setLocalZOrder(runner->getLocalZOrder() + 4);
  const int t = typeOf(prevStepIndex);
  // Landing at the cannon sets stepIndex to stepNum + 2, which has type 10. A tap there fires the
  // cannon, and no ordinary jump is prepared.
  if (t == 10) {
    if (gameConfig.overType == 8) gunJump();
    finished = true;
    return false;
  }
  if (t == 3) {
    UpDownStep* from = getStencilNodeByJumpNum(prevStepIndex);
    // The take-off height matters later: landOnUpDown compares it with the target's height to
    // decide between a landing and a fall.
    jumpStart = from ? getNpcPosConvertPos(from->node.get(), runner) : runner->getPosition();
  } else if (t == 1 || t == 2) {
    jumpStart = getNpcPosConvertPos(getStepSprite(static_cast<int>(prevStepIndex)), runner);
  } else {
    jumpStart = runner->getPosition();
  }
  if (t == 5) return false;
  // Within the belt's end area a tap leads to the end platform. arriveEndType1 prepares that jump
  // completely, so the ordinary preparation below is skipped.
  if (inEndArea) {
    Common::sound.stop("P014:run");
    Common::sound.play("P014:jump");
    arriveEndType1();
    runner->playAnimation("aniJump", false, 0);
    return false;
  }
  stickTestOff = false;
  falling = false;
  // A tap on the belt runs a stretch along it and leaves stepIndex as it is. Taps stay open during
  // the run, and runAnimation keeps a repeated tap from restarting the running animation.
  if (typeOf(stepIndex) == 7 && t == 7) {
    canTap = true;
    if (!Common::sound.isPlaying("P014:run")) Common::sound.play("P014:run");
    jumpType = 7;
    if (runAnimation) {
      runAnimation = false;
      runner->playAnimation("aniRun", true, 0);
    }
  } else {
    Common::sound.play("P014:jump");
    stepIndex += 1;
    jumpType = typeOf(stepIndex);
    runner->playAnimation("aniJump", false, 0);
    reachable = true;
    // Just jumps onto a leaf, or from a leaf onto an up/down step, can miss because of the leaf's
    // drift. For the rest reachable stays true.
    if (jumpType == 6 || (jumpType == 3 && t == 6)) {
      engine::Node* source = reachSource();
      engine::Node* target = nullptr;
      if (jumpType == 6) {
        Leaf* leaf = getLeafStepByJumNum(stepIndex);
        target = leaf ? leaf->node : nullptr;
      } else if (UpDownStep* step = getStencilNodeByJumpNum(stepIndex)) {
        target = step->node.get();
      }
      if (source && target) {
        reachable = getNpcInArea(source, target);
        // The point the runner flies to instead, from where npcDownHandler or landOnUpDown drops
        // the runner into the water. Mode 0 means that the target is a leaf, mode 1 that the
        // runner leaves one.
        if (!reachable) fallbackPoint = getNpcNpcInAreaPos(source, target, jumpType == 6 ? 0 : 1);
      }
    }
  }
  // Depends on jumpType and prevStepIndex, so it comes after both are set. hopReady then makes
  // npcJumpToDestination work out its step on the first frame.
  jumpN = npcJumpByType();
  hopReady = true;
  jumpFinished = 1;
  swept = 1;
  cameraOff = false;
  // stepIndex has already advanced, so it now equals the number, counted from one, of the step
  // just left. That is what setSaveStartPos compares with the save steps.
  setSaveStartPos();
  runner->setOpacity(255);
  instructorEnd();
  return true;
}

// Returns the length of the jump in frames, as the distance divided by the speed per frame: 200
// units at a stakeSpeed of 10 take 20 frames.
int P014::npcJumpByType() {
  jumpK = 0;
  float x = courseDir.x;
  float speed = gameConfig.stakeSpeed;
  if (jumpType == 5) {
    x = courseDir.length();
  } else if (jumpType == 7) {
    // A run along the belt takes half the frames of a hop of the same length.
    if (typeOf(prevStepIndex) == 7)
      speed *= 2;
    else
      x = courseDir.length();
  } else if (jumpType == 8 && cannon1) {
    ZKSprite* last = getStepSprite(gameConfig.stepNum - 1);
    if (last) x = (inParentOf(last, worldOf(cannon1)) - last->getPosition() + Vec2(10, 130)).x;
  }
  // A jump lasts at least one frame: a zero count would divide the hop by zero.
  const float frames = speed > 0 ? x / speed : 1.0f;
  // Written as a negation so that a result which is not a number also ends up as one frame. The
  // cap below keeps the conversion within the range of int.
  if (!(frames >= 1.0f)) return 1;
  return static_cast<int>(std::min(frames, 100000.0f));
}

// Moves the node by one frame of a hop to a target that stands still. In the first half it follows
// the straight line and climbs by height; in the second it keeps its horizontal pace and comes
// down evenly. start and frames count just on the first call after hopReady is set.
void P014::npcJumpToDestination(engine::Node* node, const Vec2& start, const Vec2& target, int frames,
                                float height) {
  frames = std::max(1, frames);
  if (hopReady) {
    hopJ = 0;
    hopN = frames;
    hopReady = false;
    hopStep = (target - start) / static_cast<float>(frames);
  }
  Vec2 p = node->getPosition();
  // The last frame puts the node exactly on the target, whatever rounding has built up.
  if (jumpK >= jumpN - 1) {
    p = target;
  } else if (2 * hopJ < hopN) {
    p = p + hopStep + Vec2(0, height);
  } else {
    // True once, on the first frame of the second half: frame 10 of 20, or frame 11 of 21. The
    // height left is spread over half the frames, so 60 above the target in a 20-frame hop gives 6
    // per frame.
    if (2 * hopJ == hopN + hopN % 2) hopRate = 2 * (p.y - target.y) / static_cast<float>(std::max(1, jumpN));
    p = p + Vec2(hopStep.x, -hopRate);
  }
  node->setPosition(p);
  ++hopJ;
  if (hopJ >= hopN) hopReady = true;
}

// The variant for moving targets. With followX and followY the distance left is divided by the
// frames left anew on each call, so the path bends towards wherever the target now is: 30 units
// with 10 frames left give 3. Without them it climbs and descends by the same height along a fixed
// line.
void P014::npcJumpToDestination(engine::Node* node, const Vec2& start, const Vec2& target, int frames, float height,
                                bool followY, bool followX) {
  frames = std::max(1, frames);
  if (hopReady) {
    hopJ = 0;
    hopN = frames;
    hopReady = false;
    hopStep = (target - start) / static_cast<float>(frames);
  }
  const Vec2 p = node->getPosition();
  // Frames left, never zero: the last frame places the node on the target anyway.
  const float left = static_cast<float>(std::max(1, jumpN - jumpK));
  Vec2 step = hopStep;
  float vx = 0, vy = height;
  if (followY) {
    step = Vec2();
    vy = (p.y - target.y) / left;
  }
  if (followX) vx = (p.x - target.x) / left;
  if (2 * hopJ < hopN)
    node->setPosition(p + Vec2(0, height) + step + Vec2(-vx, 0));
  else if (jumpK >= jumpN - 1)
    node->setPosition(target);
  else
    node->setPosition(p + step - Vec2(vx, vy));
  ++hopJ;
  if (hopJ >= hopN) hopReady = true;
}

// Moves the runner one frame according to the type of step being jumped to. The target is worked
// out again on each call, because sticks, leaves and steps live in a layer that scrolls and some
// of them move by themselves.
void P014::npcPosUpdate() {
  const Vec2 start = runner->getPosition();
  const float h = hopHeight(jumpN);
  switch (jumpType) {
    case 5: {
      engine::Node* slide = sceneJson->getSubNode("slide1");
      engine::Node* begin = slide ? slide->getChildByName("slideBeginPos1") : nullptr;
      if (begin) npcJumpToDestination(runner, start, inParentOf(runner, worldOf(begin)) + Vec2(10, -60), jumpN, h);
      break;
    }
    case 10:
      npcJumpToDestination(runner, start, getNpcPosConvertPos(endPlatform, runner), jumpN, h);
      break;
    case 0:
      break;
    case 6: {
      Leaf* leaf = getLeafStepByJumNum(stepIndex);
      // An unreachable leaf is replaced by the fixed point chosen at the tap, and the landing then
      // counts as a fall.
      if (!reachable)
        npcJumpToDestination(runner, start, fallbackPoint, jumpN, h);
      else if (leaf)
        npcJumpToDestination(runner, start, getNpcPosConvertPos(leaf->node, runner), jumpN, h, true, true);
      break;
    }
    case 3: {
      UpDownStep* step = getStencilNodeByJumpNum(stepIndex);
      if (!step) break;
      const Vec2 target = getNpcPosConvertPos(step->node.get(), runner);
      // Bobbing and rising steps are tracked. A sinking step stands still until it is landed on,
      // so a fixed arc is enough from firm ground; from a leaf it is tracked, or missed at
      // fallbackPoint.
      if (step->kind != 1)
        npcJumpToDestination(runner, start, target, jumpN, h, true, true);
      else if (typeOf(prevStepIndex) != 6)
        npcJumpToDestination(runner, start, target, jumpN, h, false, false);
      else if (reachable)
        npcJumpToDestination(runner, start, target, jumpN, h, true, true);
      else
        npcJumpToDestination(runner, start, fallbackPoint, jumpN, h);
      break;
    }
    case 7: {
      const bool fromBelt = typeOf(prevStepIndex) == 7;
      if (standing) {
        // Standing on the belt means being carried backwards by carry. The run in the next branch
        // adds stakeSpeed forwards against the same drift.
        runner->setPosition(start - carry);
      } else if (fromBelt) {
        runner->setPosition(start + unit(courseDir) * gameConfig.stakeSpeed - carry);
      } else if (engine::Node* container = conveyor ? conveyor->getChildByName("container1") : nullptr) {
        npcJumpToDestination(runner, start, getNpcPosConvertPos(container, runner), jumpN, h);
      }
      break;
    }
    default: {
      if (standing) break;
      Vec2 target = getNpcPosConvertPos(getStepSprite(static_cast<int>(stepIndex)), runner);
      if (jumpType == 8) {
        // The target is the hidden extra sprite of initMap; the offset moves it from a step's
        // landing spot to the cannon's opening.
        target = target + Vec2(45, 50);
        cannonFlag = 1;
      }
      npcJumpToDestination(runner, start, target, jumpN, h);
    }
  }
}

// Plays one frame of a jump: the layer moves back while the runner moves forward within it. When
// jumpK reaches jumpN it closes the jump and hands over to npcDownHandler.
void P014::cameraUpdate() {
  if (jumpK < jumpN) {
    // Spreads one step's worth of course over the jump, so that a complete hop scrolls the view by
    // exactly one step.
    Vec2 v = courseDir / static_cast<float>(std::max(1, jumpN));
    if (jumpType == 7) {
      if (!standing) {
        const bool fromBelt = typeOf(prevStepIndex) == 7;
        v = unit(courseDir) * gameConfig.stakeSpeed * (fromBelt ? 1.0f : 1.8f) - carry;
      } else {
        // The layer moves forward by as much as the runner is carried back, so a standing runner
        // keeps the same place on the screen while the belt slides past.
        v = -carry;
        canTap = true;
        // Index stepNum has the finale's type, so the state stays "on the belt" however often the
        // runner runs and stops.
        stepIndex = static_cast<float>(gameConfig.stepNum);
      }
    }
    // The first hop does not scroll; the runner moves across the screen instead. The matching
    // scrollTotal then stays zero as well.
    if (stepIndex <= 1) v = Vec2();
    activeGrass(v, false);
    stake->setPosition(stake->getPosition() - v);
    npcPosUpdate();
    // Sum of the scrolling since the last checkpoint. moveNpcToStartPos moves the layer back by
    // this amount, so whatever scrolls the layer during play has to be added here.
    scrollTotal = scrollTotal + v;
    // Held while standing, so that on the belt the jump does not run out and this method keeps
    // carrying the runner.
    if (!standing) ++jumpK;
  }
  if (jumpK >= jumpN) {
    cameraOff = true;
    jumpK = 0;
    if (!falling) canTap = true;
    jumpFinished = 2;
    // Before the handler, because a hit by a stick raises the drawing order further from the
    // landed value.
    npcResetZorder();
    npcDownHandler();
  }
}

void P014::playRipple(float index) {
  if (ZKSkeletonAnimation* ripple = getStepSkeletonAnmJumpNum(index)) {
    ripple->playAnimation("aniRipple", false, 0);
    ripple->addAnimation("aniStandby", true, 0, 0);
  }
}

void P014::npcPlayAnm(int kind) {
  switch (kind) {
    case 1: runner->playAnimation("aniIdle", true, 0); break;
    case 2: runner->playAnimation("aniFall", false, 0); break;
    case 3: runner->playAnimation("aniJump", false, 0); break;
    case 4:
      runner->playAnimation("aniLand", false, 0);
      runner->addAnimation("aniIdle", true, 0, 0);
      break;
    case 5:
      runner->playAnimation("aniMiss", false, 0);
      runner->addAnimation("aniFall", false, 0, 0);
      break;
    case 6: runner->playAnimation("aniSlide", false, 0); break;
    default: break;
  }
}

// Decides by jumpType what the landing does: light up the step, ride it, start a finale or fall.
// Types 5 and 8 pass the movement on to a path, types 3, 6 and 2 can end in the water, and the
// belt turns the camera on again so that the carrying goes on.
void P014::npcDownHandler() {
  standing = true;
  ZKSprite* step = getStepSprite(static_cast<int>(stepIndex));
  auto landPlain = [&](const char* picture) {
    if (step) step->loadSpriteTexture(level(picture), false, true);
    Common::sound.play("P014:floor01");
    Common::sound.play("P014:step01");
    playRipple(stepIndex);
    npcPlayAnm(4);
  };
  switch (jumpType) {
    case 5:
      finished = true;
      jumpK = 0;
      Common::sound.play("P014:slide");
      Common::sound.play("P014:poppy_amaze");
      jumpN = npcJumpByType();
      npcPlayAnm(6);
      startSlidePath();
      // From here camearSlideUpdate drives the runner along the path, while cameraOff keeps
      // cameraUpdate from moving the runner as well.
      slideCameraOff = false;
      stepIndex = static_cast<float>(gameConfig.stepNum + 2);
      cameraOff = true;
      canTap = false;
      break;
    case 8:
      jumpK = 0;
      jumpN = npcJumpByType();
      gunPlayCannon();
      stepIndex = static_cast<float>(gameConfig.stepNum + 2);
      cameraOff = true;
      slideCameraOff = true;
      canTap = false;
      playRipple(stepIndex);
      npcPlayAnm(4);
      break;
    case 4:
      landPlain("stepdlight.png");
      break;
    case 3:
      landOnUpDown();
      break;
    case 6: {
      Leaf* leaf = getLeafStepByJumNum(stepIndex);
      // Covers both a leaf that had drifted out of reach and a step whose leaf could not be built.
      if (!reachable || !leaf) {
        moveNpcInWater(0);
        break;
      }
      Common::sound.play("P014:floor01");
      canTap = true;
      followType6();
      leaf->node->playAnimation("aniLeaf", false, 0);
      leaf->node->addAnimation("aniIdle", true, 0, 0);
      npcPlayAnm(4);
      break;
    }
    case 7:
      if (typeOf(prevStepIndex) == 7) {
        jumpK = 0;
        cameraOff = false;
        slideCameraOff = true;
        runAnimation = true;
        Common::sound.stop("P014:run");
        runner->playAnimation("aniIdle", false, 0);
      } else {
        Common::sound.play("P014:floor03");
        jumpK = 0;
        cameraOff = false;
        slideCameraOff = true;
        npcPlayAnm(4);
      }
      break;
    case 10:
      gameWillOver();
      break;
    case 2: {
      jumpK = 0;
      slideCameraOff = true;
      Stick* stick = getStickByJumNum(stepIndex);
      // A stick lying over the landing spot at this moment knocks the runner off at once. One that
      // arrives later is caught by stickCrashNpc.
      if (stick && stickCoversLanding(*stick)) {
        runner->setLocalZOrder(runner->getLocalZOrder() + 4);
        Common::sound.play("P014:stick02");
        moveNpcInWater(1);
      } else {
        landPlain("stepb.png");
      }
      break;
    }
    case 9:
      if (auto* save = dynamic_cast<ZKSprite*>(getSaveStepByJumNum(stepIndex)))
        save->loadSpriteTexture(level("save2.png"), false, true);
      Common::sound.play("P014:floor01");
      Common::sound.play("P014:step01");
      Common::sound.play("Poppy:tone");
      npcPlayAnm(4);
      break;
    case 0:
      break;
    default:
      landPlain("stepb.png");
  }
}

void P014::landOnUpDown() {
  UpDownStep* step = getStencilNodeByJumpNum(stepIndex);
  if (!step) return;
  engine::Node* marker = step->node->getChildByName("NpcPos");
  const Vec2 p = getNpcPosConvertPos(step->node.get(), runner);
  const bool fromLeaf = typeOf(prevStepIndex) == 6;
  auto ride = [&] {
    // Attaches the runner to the step's marker, so the two move together until the next tap
    // detaches the runner.
    runner->followNode(marker, Vec2());
    Common::sound.play("P014:floor01");
  };
  if (step->kind == 0) {
    // A bobbing step can be landed on from almost anywhere; a take-off more than 600 below its
    // marker falls short.
    if (jumpStart.y < p.y - 600) {
      moveNpcInWater(1);
      return;
    }
    ride();
    stencilCHangePng(*step, 1);
    if (typeOf(prevStepIndex) == 3) playRipple(stepIndex);
    npcPlayAnm(4);
    return;
  }
  if (step->kind == 1) {
    // From a leaf the reach test made at the tap decides. Otherwise the take-off must be less than
    // 150 below the marker: with the marker at 500, a start at 400 lands and one at 340 falls.
    if (fromLeaf ? !reachable : !(jumpStart.y > p.y - 150)) {
      moveNpcInWater(fromLeaf ? 0 : 1);
      return;
    }
  }
  // A sinking or rising step lets the next tap in only once it has arrived.
  step->stopped = false;
  canTap = false;
  ride();
  stencilCHangePng(*step, 0);
  playRipple(stepIndex);
  npcPlayAnm(4);
}

void P014::npcResetZorder() {
  // Five above the step at stepIndex, by the same formula as in initMap: with a stepNum of 20,
  // index 3 gives 195.
  runner->setLocalZOrder(static_cast<int>((gameConfig.stepNum + 2 - stepIndex) * 10 + 5));
}

// Scrolls two endless strips of background tiles along with the course. A tile that passes the end
// of its strip is placed one tile beyond the one at the other end, so a few pictures are enough
// for any distance.
void P014::activeGrass(const Vec2& v, bool backwards) {
  if (bglu.empty() && bgrd.empty()) return;
  const Vec2 w = backwards ? -v : v;
  // The distance travelled, turned to the slope of the left strip. It is a length and so has no
  // sign, which is why the left strip's test treats the two directions separately.
  const Vec2 k = unit(Vec2(608.2f, 304.68f)) * w.length();
  auto highest = [](std::vector<ZKSprite*>& list) {
    return *std::max_element(list.begin(), list.end(),
                             [](ZKSprite* a, ZKSprite* b) { return a->getPositionY() < b->getPositionY(); });
  };
  auto lowest = [](std::vector<ZKSprite*>& list) {
    return *std::min_element(list.begin(), list.end(),
                             [](ZKSprite* a, ZKSprite* b) { return a->getPositionY() < b->getPositionY(); });
  };
  if (!bglu.empty()) {
    // Copied before the loop moves anything, so that all tiles are compared with the strip as it
    // stood at the start of the frame.
    const Vec2 top = highest(bglu)->getPosition(), bottom = lowest(bglu)->getPosition();
    for (ZKSprite* tile : bglu) {
      const float g = backwards ? tile->getPositionY() + k.y : tile->getPositionY() - k.y;
      if (!backwards && g < 262.62f)
        tile->setPosition(top + Vec2(547.38f, 274.212f));
      else if (backwards && g > 1160)
        tile->setPosition(bottom - Vec2(547.38f, 274.212f));
      else
        tile->setPosition(tile->getPosition() - w);
    }
  }
  if (!bgrd.empty()) {
    const Vec2 top = highest(bgrd)->getPosition(), bottom = lowest(bgrd)->getPosition();
    for (ZKSprite* tile : bgrd) {
      const float g = tile->getPositionY() - w.y;
      if (!backwards && g < -120)
        tile->setPosition(top + Vec2(426.94f, 213.5f));
      else if (backwards && g > 520)
        tile->setPosition(bottom - Vec2(426.94f, 213.5f));
      else
        tile->setPosition(tile->getPosition() - w);
    }
  }
}

void P014::waterWaveAciton() {
  engine::Node* wave = sceneJson->getSubNode("BG8_1");
  ZKBase* base = ZKBase::convertToZKBase(wave);
  if (!wave || !base) return;
  const Vec2 saved = base->getSavedPosition();
  wave->setPosition(saved);
  // Waits 4 seconds, sweeps 2000 units along the course in 3 seconds and returns to the saved
  // place in no time, so the jump back starts the next round without a visible way back.
  wave->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::DelayTime::create(4.0f), engine::MoveBy::create(3.0f, unit(courseDir) * 2000),
      engine::MoveTo::create(0, saved), nullptr)));
}

// --- Obstacles -------------------------------------------------------------------------------

void P014::stickListCallBack(Stick& stick) {
  ZKSprite* step = getStepSprite(stick.stepNumber - 1);
  if (!step) return;
  const float distance = stick.node->getPosition().distance(getNpcPosConvertPos(step, stick.node));
  // Within this band of distances from the landing spot the stick goes on; closer than 190 or
  // farther than 520 it turns round.
  if (distance >= 190 && distance <= 520) return;
  YqScheduleControl& control = stick.schedule->getScheduleControl();
  // While this flag is set the velocity is not reversed again. Otherwise a stick still outside the
  // band would flip back and forth on the spot.
  if (control.phase3Done) return;
  control.phase3Done = true;
  control.velocityX = -control.velocityX;
  control.velocityY = -control.velocityY;
}

// Tests the stick's real outline against the step's landing marker, with both converted to the
// space of the step's parent. All ten outline markers and the centre are needed; if one is
// missing, the answer is no hit.
bool P014::stickCoversLanding(Stick& stick) {
  ZKSprite* step = getStepSprite(stick.stepNumber - 1);
  if (!step) return false;
  const Vec2 landing = getNpcPosConvertPos(step, step);
  std::vector<Vec2> outline;
  for (int k = 1; k <= 10; ++k) {
    engine::Node* marker = stick.node->getChildByName("pos" + std::to_string(k));
    if (!marker) return false;
    outline.push_back(inParentOf(step, stick.node->convertToWorldSpace(marker->getPosition())));
  }
  engine::Node* centre = stick.node->getChildByName("centerPos");
  if (!centre) return false;
  polygon2->setCenterPos(inParentOf(step, stick.node->convertToWorldSpace(centre->getPosition())));
  polygon2->updatePolygon(outline);
  return polygon2->isPointInPolygon(landing);
}

void P014::stickCrashNpc() {
  // For a runner who is already standing; a hit at the moment of landing is handled in
  // npcDownHandler. Setting stickTestOff below stops this test from firing again on the following
  // frames.
  if (!standing || falling) return;
  Stick* stick = getStickByJumNum(stepIndex);
  if (!stick || !stickCoversLanding(*stick)) return;
  canTap = false;
  stickTestOff = true;
  Common::sound.play("P014:stick02");
  if (jumpFinished != 2) return;
  scheduleManager->setScheduleEndByNode(runner);
  YqScheduleControl& mine = npcSchedule->getScheduleControl();
  const YqScheduleControl& theirs = stick->schedule->getScheduleControl();
  mine.phase1Time = 0;
  mine.phase4Time = 0;
  mine.startTime = scheduleManager->getAccutime();
  mine.ended = theirs.ended;
  mine.phase1Done = mine.phase2Done = mine.phase3Done = false;
  // The runner takes over the stick's velocity and is pushed along with it. npcScheduleEndCallBack
  // checks at the end of a cycle whether the runner has left the step.
  mine.velocityX = theirs.velocityX;
  mine.velocityY = theirs.velocityY;
  mine.onPhase1 = nullptr;
  mine.onCycleEnd = [this](engine::Node*) { npcScheduleEndCallBack(); };
  // Tells moveNpcInWater and splash that the runner was pushed off rather than struck on landing,
  // which changes the drop and where the spray appears.
  swept = 2;
}

void P014::npcScheduleEndCallBack() {
  ZKSprite* step = getStepSprite(static_cast<int>(stepIndex));
  const int t = typeOf(stepIndex);
  bool inside = false;
  if (step) {
    const Vec2 p = step->convertToNodeSpace(worldOf(runner));
    const engine::Size& size = step->getContentSize();
    inside = p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
  }
  if (t != 4) {
    // Still over the step, so the push simply continues into another cycle.
    if (inside) return;
    scheduleManager->setScheduleEndByNode(runner);
    stickTestOff = true;
    Stick* stick = getStickByJumNum(stepIndex);
    // A stick of variant 1 sends the runner down behind the step: from five above its order to one
    // below. For the other variant the runner falls in front.
    runner->setLocalZOrder(runner->getLocalZOrder() + (stick && stick->variant == 1 ? -6 : 4));
    Common::sound.play("P014:poppy_tragic01");
    moveNpcInWater(0);
    return;
  }
  Common::sound.play("P014:poppy_tragic02");
  scheduleManager->setScheduleEndByNode(runner);
  Common::sound.play(std::string(kGroups[modelNo]) + ":unhappy");
  // Reached on pipe steps. A runner hit by the spray goes straight back to the checkpoint, with no
  // fall into the water and no splash.
  gameSave();
}

void P014::leftRightStepListCallBack(Leaf& leaf) {
  ZKSprite* step = getStepSprite(leaf.stepNumber - 1);
  if (!step) return;
  YqScheduleControl& control = leaf.schedule->getScheduleControl();
  const float dx = getNpcPosConvertPos(leaf.node, stake).x - getNpcPosConvertPos(step, stake).x;
  const float far = leaf.stepNumber % 2 == 1 ? 238.0f : 268.0f;
  // Turns the leaf round when its marker is more than 268 to the left of its step, or more than
  // 238 or 268 to the right, depending on whether the step number is odd.
  if (dx < -268 || dx > far) {
    control.velocityX = -control.velocityX;
    control.velocityY = -control.velocityY;
  }
  // The runner standing on this leaf rides along, turns included.
  if (standing && getLeafStepByJumNum(stepIndex) == &leaf) {
    YqScheduleControl& mine = npcSchedule->getScheduleControl();
    mine.velocityX = control.velocityX;
    mine.velocityY = control.velocityY;
  }
}

// Copies the leaf's velocity into the runner's schedule so that the two drift together. There is
// no cycle callback, because riding along must not trigger the fall test meant for sticks.
// leftRightStepListCallBack passes on later turns.
void P014::followType6() {
  Leaf* leaf = getLeafStepByJumNum(stepIndex);
  if (!leaf) return;
  scheduleManager->setScheduleEndByNode(runner);
  YqScheduleControl& mine = npcSchedule->getScheduleControl();
  const YqScheduleControl& theirs = leaf->schedule->getScheduleControl();
  mine.phase1Time = 0;
  mine.ended = theirs.ended;
  mine.velocityX = theirs.velocityX;
  mine.velocityY = theirs.velocityY;
  mine.onCycleEnd = nullptr;
}

engine::Node* P014::reachSource() const {
  // The corridor belongs to the piece being left: the leaf itself when jumping from one, as its
  // markers drift with it, and otherwise the step's sprite, even if that is hidden.
  if (typeOf(prevStepIndex) == 6) {
    for (const Leaf& leaf : leaves)
      if (leaf.stepNumber == static_cast<int>(prevStepIndex) + 1) return leaf.node;
    return nullptr;
  }
  return getStepSprite(static_cast<int>(prevStepIndex));
}

namespace {
// The corridor marker k of a source piece (its step number's markers).
engine::Node* corridorMarker(engine::Node* source, int k) {
  for (engine::Node* child : source->getChildren())
    if (child->getName().rfind("NpcPos_s", 0) == 0 && child->getName().back() == static_cast<char>('0' + k))
      return child;
  return nullptr;
}
}  // namespace

bool P014::getNpcInArea(engine::Node* source, engine::Node* target) {
  std::vector<Vec2> outline;
  // This order walks round the parallelogram, which the polygon needs; 3, 6, 5, 7 would make its
  // sides cross.
  for (int k : {3, 5, 6, 7}) {
    engine::Node* marker = corridorMarker(source, k);
    // Without a corridor there is nothing to judge by, so the target counts as reachable and the
    // jump goes ahead normally.
    if (!marker) return true;
    outline.push_back(inParentOf(runner, source->convertToWorldSpace(marker->getPosition())));
  }
  engine::Node* centre = corridorMarker(source, 8);
  if (!centre) return true;
  polygon1->setCenterPos(inParentOf(runner, source->convertToWorldSpace(centre->getPosition())));
  polygon1->updatePolygon(outline);
  return polygon1->isPointInPolygon(getNpcPosConvertPos(target, runner));
}

// Chooses where a missed jump ends: marker 2 or 5 when the target lies beyond that side of the
// corridor, and marker 1 in the middle otherwise. The points are in the target's parent space,
// which the runner shares.
Vec2 P014::getNpcNpcInAreaPos(engine::Node* source, engine::Node* target, int mode) {
  Vec2 m[6];
  for (int k = 1; k <= 5; ++k) {
    engine::Node* marker = corridorMarker(source, k);
    m[k] = marker ? inParentOf(target, source->convertToWorldSpace(marker->getPosition())) : Vec2();
  }
  const Vec2 p = getNpcPosConvertPos(target, target);
  // The leaf whose drift matters. stepIndex has already advanced, so when the runner jumps from a
  // leaf it is the one before.
  Leaf* leaf = getLeafStepByJumNum(mode == 0 ? stepIndex : stepIndex - 1);
  const bool leftwards = leaf && leaf->schedule->getScheduleControl().velocityX < 0;
  if (leftwards) {
    if (p.y > m[4].y && p.y > m[2].y) return m[5];
    // On the side checked second, a target within 100 of the corridor's end marker still gets the
    // middle point instead of the far one.
    if (p.y < m[3].y && p.y < m[2].y && p.distance(m[3]) > 100) return m[2];
  } else {
    if (p.y < m[3].y && p.y < m[2].y) return m[2];
    if (p.y > m[4].y && p.y > m[2].y && p.distance(m[5]) > 100) return m[5];
  }
  return m[1];
}

bool P014::nextTargetReachable() {
  const float next = stepIndex + 1;
  const int target = typeOf(next);
  // reachSource works from prevStepIndex, so the value is swapped for the call and put back at
  // once; the take-off step of the last jump is still needed elsewhere.
  const float savedPrev = prevStepIndex;
  if (!(target == 6 || (target == 3 && typeOf(stepIndex) == 6))) return true;
  prevStepIndex = stepIndex;  // the source is the step stood on now
  engine::Node* source = reachSource();
  prevStepIndex = savedPrev;
  engine::Node* goal = nullptr;
  for (Leaf& leaf : leaves)
    if (target == 6 && leaf.stepNumber == static_cast<int>(next) + 1) goal = leaf.node;
  if (target == 3)
    if (UpDownStep* step = getStencilNodeByJumpNum(next)) goal = step->node.get();
  return !source || !goal || getNpcInArea(source, goal);
}

void P014::redrawUpDown(UpDownStep& step) {
  // Without a renderer nothing is shown, and the composition waits for the next drawn frame.
  if (!engine::Director::getInstance()->getRenderer()) return;
  // Composes the step anew, background first and mask second, so that the mask cuts the picture
  // already drawn. A change to the mask's position or the background shows up after this has run.
  step.node->drawBeginClear();
  static_cast<engine::Node*>(step.background)->visit();
  static_cast<engine::Node*>(step.stencil)->visit();
  step.node->drawEnd();
}

// Moves the masks of the up/down steps by 5 units a frame between two limits. Bobbing steps pause
// at both ends and turn round; sinking and rising ones go one way, stop and open the next tap.
void P014::stepUpdownUpdate(float dt) {
  const float h = stepa1->getContentSize().height;
  for (UpDownStep& step : upDownSteps) {
    step.elapsed += dt;
    const float lower = step.kind == 0 ? -h / 2 + 60 : -h / 2 + 82;
    const float upper = step.kind == 0 ? h / 2 : h / 2 - 50;
    if (step.stopped || step.elapsed <= step.startDelay) continue;
    const float y = step.stencil->getPositionY();
    // The margin of 6 is larger than one move of 5, so a mask cannot step past the limit without
    // being noticed.
    if (y >= upper - 6) {
      if (step.kind == 2) {
        canTap = true;
        step.stopped = true;
        continue;
      }
      if (step.kind == 0) {
        // The pause is counted in frames of 0.016: the usual limit of 2.0 takes about 125 frames.
        // A limit of 0, set when the runner lands, ends the pause on the next frame.
        step.topWait += 0.016f;
        if (step.topWait <= step.topLimit) continue;
        step.topWait = 0;
      }
      step.movingUp = false;
    } else if (y <= lower + 6) {
      if (step.kind == 1) {
        canTap = true;
        step.stopped = true;
        continue;
      }
      if (step.kind == 0) {
        step.bottomWait += 0.016f;
        if (step.bottomWait <= step.bottomLimit) continue;
        step.bottomWait = 0;
      }
      step.movingUp = true;
    }
    const float dy = step.movingUp ? 5.0f : -5.0f;
    step.stencil->setPositionY(y + dy);
    redrawUpDown(step);
    // The shortened pause applies once. As soon as the step moves again, the normal limits return.
    if (step.bottomLimit == 0 || step.topLimit == 0) step.bottomLimit = step.topLimit = 2.0f;
    step.movedFrames += 1;
    // The node moves against its mask, so the water line stays put while the step sinks or rises.
    step.node->setPositionY(step.node->getPositionY() - dy);
  }
}

void P014::stencilCHangePng(UpDownStep& step, int mode) {
  Common::sound.play("P014:step01");
  if (mode == 0) {
    step.background->loadSpriteTexture(level("stepb.png"), false, true);
  } else {
    // Mode 1 belongs to bobbing steps: besides changing the picture, it cuts short a pause in
    // progress, so that the step sets off with the runner on it.
    step.stopped = false;
    step.startDelay = 0;
    step.bottomLimit = step.topLimit = 0;
    step.background->loadSpriteTexture(level("stepclight.png"), false, true);
  }
}

void P014::resetUpDownStep() {
  for (UpDownStep& step : upDownSteps) {
    const int i = step.stepNumber - 1;
    // Just the sinking and rising steps between the checkpoint and the place of the fall have been
    // used. stepIndex must still hold that place, so moveNpcToStartPos calls this before resetting
    // it.
    if (step.kind == 0 || i > static_cast<int>(stepIndex) || i < checkpoint) continue;
    const float w = step.background->getContentSize().width, h = step.background->getContentSize().height;
    const float fi = static_cast<float>(i);
    if (step.kind == 1) {
      step.stencil->setPosition(Vec2(w / 2, h / 2 - 50));
      // The same positions as in initUpDownStep, written with a zero-based index; the two have to
      // be kept in agreement.
      step.node->setPosition(Vec2(fi * 200 + 350, (fi - 1) * 100 + 175));
    } else {
      step.stencil->setPosition(Vec2(w / 2, -h / 2 + 82));
      step.node->setPosition(Vec2(fi * 200 + 350, fi * 100 + 200));
    }
    redrawUpDown(step);
    step.startDelay = 0;
    step.stopped = true;
    step.movingUp = true;
  }
}

// --- Pipes -----------------------------------------------------------------------------------

bool P014::pipeOnScreen(const WaterPipe& pipe) const {
  // Used to decide about sounds, so that pipes elsewhere on the course stay silent. The offset
  // moves the tested point from the node's origin into the picture.
  const Vec2 p = worldOf(pipe.node) + Vec2(70, 60);
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  return p.x >= 0 && p.y >= 0 && p.x <= win.width && p.y <= win.height;
}

void P014::waterParticleUpdate(float dt) {
  for (GroupPipe& group : pipeGroups) {
    // A series starts over when its last pipe has finished. Restarting pipes one by one would let
    // their delays drift apart.
    if (group.finished != group.count) continue;
    for (WaterPipe& pipe : pipes)
      if (pipe.series == group.series) {
        pipe.state = 0;
        pipe.done = false;
        pipe.extraDelay = 0;
        pipe.elapsed = 0;
      }
    group.finished = 0;
  }
  for (WaterPipe& pipe : pipes) {
    pipe.elapsed += dt;
    // A finished pipe keeps its clock at zero until its whole series is reset above.
    if (pipe.done) {
      pipe.state = 0;
      pipe.extraDelay = 0;
      pipe.elapsed = 0;
      continue;
    }
    // The pipe runs through state 0 waiting, 1 rocking and 2 spraying. With a startDelay of 2, a
    // rockTime of 1.5 and a sprayWindow of 2, it rocks from second 2 and sprays from 3.5; the
    // change to spraying has to happen by 5.5.
    const float start = pipe.startDelay + pipe.extraDelay;
    const float end = start + pipe.rockTime;
    if (pipe.state == 0 && start <= pipe.elapsed && pipe.elapsed <= end) {
      pipe.node->playAnimation("aniPipeline01", false, 0);
      pipe.node->setSlotOpacity("1/20001", 0);
      pipe.node->playAnimation("aniPipeline00", false, 0);
      pipe.node->addAnimation("aniPipeline01", true, 0, 0);
      pipe.state = 1;
      if (pipeOnScreen(pipe)) {
        ++pipeSoundCount;
        runActionDelay(0.5f, [] { Common::sound.play("P014:pipe01"); });
      }
    } else if (pipe.state == 1 && end <= pipe.elapsed && pipe.elapsed <= end + pipe.sprayWindow) {
      pipe.node->playAnimation("aniPipeline02", true, 0);
      pipe.node->setSlotOpacity("1/20001", 255);
      if (pipeOnScreen(pipe)) {
        ++pipeSoundCount;
        Common::sound.play(pipe.stepNumber == static_cast<int>(stepIndex) + 1 ? "P014:pipe02" : "P014:pipe03");
      }
      pipe.node->playAnimation("aniPipeline02", false, 0);
      pipe.node->addAnimation("aniPipeline03", false, 0, 0);
      pipe.state = 2;
    }
  }
}

void P014::judgetWaterCrashNpc() {
  if (typeOf(stepIndex) != 4 || !standing) return;
  WaterPipe* pipe = getWaterPipeByJumNum(stepIndex);
  // Being on the step is harmless while the pipe waits or rocks; the hit counts from the moment it
  // sprays.
  if (!pipe || pipe->state != 2) return;
  canTap = false;
  jumpK = 0;
  YqScheduleControl& control = npcSchedule->getScheduleControl();
  // A push already under way must not be started again on the next frame, or its end would keep
  // moving off.
  if (!control.ended) return;
  control.ended = false;
  control.phase1Done = control.phase2Done = control.phase3Done = false;
  control.phase1Time = control.phase2Time = control.phase3Time = 0;
  // The spray pushes the runner sideways for a short time. npcScheduleEndCallBack then sees a pipe
  // step and sends the runner back to the checkpoint.
  control.phase4Time = 0.32f;
  control.startTime = scheduleManager->getAccutime();
  const Vec2 v = unit(stickDir1) * 50;
  control.velocityX = v.x;
  control.velocityY = v.y;
  control.onCycleEnd = [this](engine::Node*) { npcScheduleEndCallBack(); };
  slideCameraOff = true;
  canTap = true;
}

// --- Finales ---------------------------------------------------------------------------------

bool P014::readPath(const std::string& file, std::vector<std::vector<Vec2>>& curves) {
  if (!engine::FileUtils::getInstance()->isFileExist(file)) {
    logLine("the path " + file + " could not be found");
    return false;
  }
  curves = ZKUtils::readBezierPonitsFromPlist(file, 10, 8);
  // One curve with points is enough for success, so single curves can still be empty and callers
  // check what they pick.
  for (const auto& curve : curves)
    if (!curve.empty()) return true;
  logLine("the path " + file + " has no points");
  return false;
}

void P014::startSlidePath() {
  std::vector<std::vector<Vec2>> curves;
  pathList.clear();
  pathIsCannon = false;
  pathK = 0;
  if (!readPath(kSlideFile, curves)) return;
  // The curves are joined into one path that is played a point per frame, so the number of points
  // sets the length of the slide.
  for (const auto& curve : curves) pathList.insert(pathList.end(), curve.begin(), curve.end());
  if (pathList.empty()) return;
  // Moves the whole path so that it begins where the runner is; without this the runner would jump
  // to the coordinates stored in the file.
  const Vec2 shift = runner->getPosition() - pathList.front();
  for (Vec2& p : pathList) p = p + shift;
  pathList.back() = pathList.back() + Vec2(-45, 25);
}

// Lowers the runner into the barrel first and then shows the moving power bar. Taps open together
// with the bar, so the cannon cannot be fired before there is a level to read.
void P014::gunPlayCannon() {
  runner->runAction(engine::Sequence::create(engine::MoveBy::create(0.2f, Vec2(0, -70)),
                                             engine::CallFunc::create([this] {
                                               initProgress();
                                               barRunning = true;
                                               if (cannonBar) cannonBar->runAction(engine::FadeIn::create(0.2f));
                                               if (bar) bar->runAction(engine::FadeIn::create(0.2f));
                                               canTap = true;
                                             }),
                                             nullptr));
  runner->addAnimation("aniIdle", true, 0, 0);
}

void P014::initProgress() {
  cannonBar = sceneJson->getSubLayer("cannon_bar");
  engine::Node* bar1 = sceneJson->getSubNode("bar1");
  barPercentage = 0;
  if (!cannonBar || !bar1) {
    logLine("the layout lacks the cannon bar");
    return;
  }
  cannonBar->setPosition(Vec2(0.8f * winSize.width, 0.5f * winSize.height));
  cannonBar->setOpacity(0);
  // After a failed shot the runner can come back here. The bar from the first time is used again,
  // with its percentage already set to zero above.
  if (bar) return;
  ZKSprite* sprite = ZKSprite::create("game/p014_wipeout/ui/bar2.png");
  bar = sprite ? engine::ProgressTimer::create(sprite) : nullptr;
  if (!bar) return;
  bar->setRotation(270);
  bar->setPosition(Vec2(10.46f, 2.82f));
  bar1->getParent()->addChild(bar, bar1->getLocalZOrder() + 2);
  bar->setScale(0.6f);
  bar->setType(engine::ProgressTimer::Type::BAR);
  bar->setMidpoint(Vec2(0, 0));
  // The bar grows along its width alone, and the rotation of 270 degrees set above stands it
  // upright on the screen.
  bar->setBarChangeRate(Vec2(1, 0));
  bar->setPercentage(0);
}

// Swings the bar between 0 and 100 by 2 a frame, 50 frames each way. The level follows from the
// value before this frame's step: 66 is still level 2 and 68 is level 3.
void P014::updateProgress() {
  const float p = barPercentage;
  if (p >= 100) barStep = -2;
  if (p <= 0) barStep = 2;
  cannonLevel = p > 66 ? 3 : p > 33 ? 2 : 1;
  barPercentage = p + barStep;
  if (bar) bar->setPercentage(barPercentage);
}

void P014::gunJump() {
  // Stops the bar, which fixes cannonLevel at the moment of the tap. The flight itself waits for
  // the event handled in onCannonEmitter.
  barRunning = false;
  runner->runAction(engine::RotateBy::create(0.2f, 24));
  Common::sound.play("P014:cannon");
  if (cannon1) cannon1->playAnimation("aniCannon", false, 0);
  if (cannon2) cannon2->playAnimation("aniCannon", false, 0);
  canTap = false;
}

void P014::onCannonEmitter() {
  slideCameraOff = false;
  cameraOff = true;
  runner->playAnimation("aniJump", false, 0);
  if (cannonBar) cannonBar->runAction(engine::FadeOut::create(1.0f));
  if (bar) bar->runAction(engine::FadeOut::create(1.0f));
  std::vector<std::vector<Vec2>> curves;
  pathList.clear();
  pathIsCannon = true;
  pathK = 0;
  if (!readPath(kCannonFile, curves) || curves.size() < static_cast<size_t>(cannonLevel)) return;
  // The level picks the flight: the weaker two end in the water and the third on the platform, as
  // camearSlideUpdate decides at the end of the path.
  pathList = curves[static_cast<size_t>(cannonLevel - 1)];
  if (pathList.empty()) return;
  const Vec2 shift = runner->getPosition() - pathList.front();
  for (Vec2& p : pathList) p = p + shift + Vec2(-20, -75);
}

// Plays the slide or the cannon flight, one path point per call, scrolling the course along with
// it. An empty path just switches this stage off.
void P014::camearSlideUpdate() {
  const int n = static_cast<int>(pathList.size());
  if (n == 0) {
    slideCameraOff = true;
    return;
  }
  // The finale covers two steps' worth of course, spread evenly over the points of the path.
  const Vec2 v = courseDir * 2.0f / static_cast<float>(n);
  if (pathK < n) {
    // Takes back the tilt of 24 degrees from gunJump little by little, so that the runner is
    // upright at the end of the flight.
    if (pathIsCannon) runner->setRotation(std::max(0.0f, runner->getRotation() - 24.0f / static_cast<float>(n)));
    runner->setPosition(pathList[static_cast<size_t>(pathK)]);
    activeGrass(v, false);
    stake->setPosition(stake->getPosition() - v);
    scrollTotal = scrollTotal + v;
    engine::Node* slide = sceneJson->getSubNode("slide1");
    canTap = insideArea(slide ? slide->getChildByName("slideEndArea1") : nullptr, runner);
    ++pathK;
    return;
  }
  runner->setRotation(0);
  pathK = 0;
  slideCameraOff = true;
  if (!pathIsCannon) {
    arriveEndType0();
  } else if (cannonLevel == 3) {
    gameWillOver();
  } else {
    moveNpcInWater(0);
  }
}

void P014::arriveEndType0() {
  runner->playAnimation("aniLand", false, 0);
  runner->addAnimation("aniIdle", true, 0, 0);
  cameraOff = true;
  slideCameraOff = true;
  stepIndex += 1;
  copyJumpBlock();
  gameWillOver();
}

void P014::initPass() {
  engine::Node* under = sceneJson->getSubNode("converyb");
  ZKSprite* first = ZKSprite::create(level("conveyorb.png"));
  ZKSprite* mask = ZKSprite::create(level("conveyorb.png"));
  if (!first || !mask) {
    logLine("the belt picture could not be loaded");
    return;
  }
  first->setPosition(passBase);
  mask->setPosition(passBase + passFar);
  passStencil = HStencilNode::createStencil(1000, 800, first, mask, 0);
  if (!passStencil) return;
  passTiles.push_back(first);
  // Thirteen more tiles, one passTile apart, share the first one's texture.
  for (int k = 1; k <= 13; ++k) {
    if (ZKSprite* tile = ZKSprite::createWithTexture(first->getTexture())) {
      passStencil->setBgSprite(tile, passBase + passTile * static_cast<float>(k));
      passTiles.push_back(tile);
    }
  }
  passStencil->setStencil(nullptr, passBase + passFar + Vec2(-5, -5));
  passStencil->setPosition(Vec2(210, 270));
  conveyor->addChild(passStencil, (under ? under->getLocalZOrder() : 0) + 5);
  first->setLocalZOrder(1);
  // Puts the far end of the belt first, the order updatePassPos relies on when it returns a tile
  // to the front of the list.
  std::reverse(passTiles.begin(), passTiles.end());
  addMarker(first, "NpcPos", Vec2(130, 80), 20, 1000);
}

void P014::updatePassPos() {
  // Also read by cameraUpdate and npcPosUpdate, so update calls this before them; the runner then
  // drifts as fast as the tiles.
  carry = unit(courseDir) * gameConfig.passSpeed;
  const Vec2 b = unit(-passFar);
  for (size_t i = 0; i < passTiles.size(); ++i) {
    ZKSprite* tile = passTiles[i];
    if (tile->getPositionY() > passBase.y - 28) {
      tile->setPosition(tile->getPosition() + b * gameConfig.passSpeed);
    } else {
      // The tile that ran off the near end comes back at the far end.
      passTiles.erase(passTiles.begin() + static_cast<long>(i));
      passTiles.insert(passTiles.begin(), tile);
      tile->setPosition(passBase + passFar + Vec2(-5, -5));
    }
  }
}

void P014::judgetPassBeginEreaUpdate() {
  if (falling || !conveyor) return;
  if (typeOf(stepIndex) == 7) playHandTip();
  // Coming onto the belt ends the jump's own camera movement and puts the runner just above the
  // conveyor, whose order is 10.
  if (insideArea(conveyor->getChildByName("beginJumpErea"), runner)) {
    cameraOff = slideCameraOff = true;
    runner->setLocalZOrder(12);
  }
}

void P014::judgetPassBeyondEreaUpdate() {
  // Applies when the last take-off was on the belt as well. A runner who stands too long is
  // carried back off the belt and falls.
  if (falling || !conveyor || typeOf(prevStepIndex) != 7) return;
  if (standing && insideArea(conveyor->getChildByName("beyondErear"), runner)) {
    cameraOff = slideCameraOff = true;
    runner->setLocalZOrder(9);
    moveNpcInWater(2);
  }
}

void P014::judgetPassEndEreaUpdate() {
  if (!conveyor) return;
  const bool inside = insideArea(conveyor->getChildByName("endJumpErea"), runner);
  // Recorded for the next tap: while it is true, onSceneTouchAbe turns the tap into the jump to
  // the end platform.
  if (typeOf(prevStepIndex) == 7) inEndArea = inside;
  if (inside) stopHandTip();
}

// Prepares the jump from the belt to the platform, setting the fields an ordinary tap would set.
// Its length comes from the real distance to the platform, because the runner can leave from
// anywhere in the end area.
void P014::arriveEndType1() {
  const Vec2 target = getNpcPosConvertPos(endPlatform, runner);
  const Vec2 v = unit(courseDir) * target.distance(runner->getPosition());
  cameraOff = false;
  slideCameraOff = true;
  // Before stepIndex changes, so that the belt is recorded as the take-off.
  copyJumpBlock();
  inEndArea = false;
  stepIndex = static_cast<float>(gameConfig.stepNum + 2);
  jumpType = typeOf(stepIndex);
  jumpK = 0;
  hopReady = true;
  const float frames = gameConfig.stakeSpeed > 0 ? v.length() / gameConfig.stakeSpeed : 1.0f;
  jumpN = frames >= 1 ? static_cast<int>(std::min(frames, 100000.0f)) : 1;
  stopHandTip();
}

void P014::playHandTip() {
  if (!handTip) {
    ZKSprite* hand = ZKSprite::create("game/p000_general/hand02.png");
    if (!hand) return;
    const Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    hand->setPosition(Vec2(0.8f * winSize.width - origin.x, 0.3f * winSize.height));
    hand->setVisible(false);
    sceneJson->addChild(hand, 99);
    handTip = hand;
  }
  // Called on every frame spent on the belt; this keeps a second tip from being started while one
  // is waiting or already showing.
  if (handTip->getNumberOfRunningActions() > 0 || handTip->isVisible()) return;
  engine::Node* hand = handTip;
  hand->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([hand] {
                                             hand->setVisible(true);
                                             InteractiveAnimation::tip(hand, kTQAniTypeTipPulse, 0.0f, 0, true, 0.0f,
                                                                       1.0f, nullptr, nullptr);
                                           }),
                                           nullptr));
}

void P014::stopHandTip() {
  if (!handTip) return;
  InteractiveAnimation::stopTip(handTip);
  handTip->setVisible(false);
  handTip->stopAllActions();
}

void P014::gameWillOver() {
  if (endRipple) {
    endRipple->playAnimation("aniRipple", false, 0);
    endRipple->addAnimation("aniStandby", true, 0, 0);
  }
  if (auto* platform = dynamic_cast<ZKSprite*>(endPlatform)) platform->loadSpriteTexture(level("stepb.png"), false, true);
  Common::sound.play("P014:floor01");
  Common::sound.play("P014:step01");
  Common::sound.stop("P014:conveyor");
  runner->playAnimation("aniLand", false, 0);
  // Half a second after the landing the runner, seen from behind, is hidden and a front view of
  // the same model takes its place, attached to the platform so that it moves with the final pan.
  runActionDelay(0.5f, [this] {
    runner->setVisible(false);
    const std::string name = kModels[modelNo];
    ZKSkeletonAnimation* winner = ZKSkeletonAnimation::createWithFile("game/skeleton/npc/" + name + "/" + name + "front");
    if (!winner) {
      logLine("the winner skeleton of " + name + " could not be loaded");
      return;
    }
    winner->setPosition(runner->getPosition());
    winner->playAnimation("aniHappy", false, 0);
    winner->addAnimation("aniIdle", true, 0, 0);
    winner->setScale(modelNo == 0 ? 0.42f : modelNo == 3 || modelNo == 5 ? 0.43f : 0.35f);
    Common::sound.play(std::string(kGroups[modelNo]) + ":happy");
    Common::sound.play("Effect:correct01");
    PoppyUtils::playParticleInNode(winner, "particles/p014end.plist", Vec2(0, 100));
    runner->getParent()->addChild(winner, runner->getLocalZOrder());
    winner->followNode(endPlatform->getChildByName("NpcPos"), Vec2(9.5f, -10));
  });
  // The frame logic ends here and the rest runs on actions, so no obstacle or camera code can
  // disturb the ending.
  unscheduleUpdate();
  cameraOff = true;
  slideCameraOff = true;
  const Vec2 inLayout = sceneJson->convertToNodeSpace(worldOf(endPlatform));
  // Moves the layer so that the platform comes to rest at a fixed place in the layout, 200 units
  // along the course from (528.6, 292.1), however far the view had scrolled.
  const Vec2 by = Vec2(528.6f, 292.1f) + unit(courseDir) * 200 - inLayout;
  stake->runAction(engine::Sequence::create(engine::MoveBy::create(0.5f, by), engine::DelayTime::create(2.0f),
                                            engine::CallFunc::create([this] { endGame(); }), nullptr));
}

void P014::endGame() {
  if (!ZKUtils::canClick("finishGameP014", 2000)) return;
  const int seconds = static_cast<int>(elapsedTime);
  engine::ValueMap extra;
  // Whole seconds, rounded down: 42.9 counts as 42. The star rating uses the same value.
  extra["time"] = engine::Value(seconds);
  finishGame(starsForSeconds(seconds), {{"p014_1", fallCount}, {"p014_2", cannonFlag}}, extra);
}

// --- Falls and checkpoints -------------------------------------------------------------------

void P014::setSaveStartPos() {
  const int index = static_cast<int>(stepIndex);
  // Runs as the runner leaves a save step, so the scrolling is counted from that step and a later
  // fall scrolls back exactly to it.
  if (valueIsInArray(gameConfig.saveSteps, index)) scrollTotal = Vec2();
  for (int s : gameConfig.saveSteps)
    if (s <= index) checkpoint = std::max(checkpoint, s);
}

// Starts a fall: chooses the drop and the voice from the kinds of step involved, stops the jump
// and runs the drop as actions that end in splash. Mode 0 drops at once; the others show the miss
// animation and wait half a second first.
void P014::moveNpcInWater(int mode) {
  Common::sound.play(std::string(kGroups[modelNo]) + ":unhappy");
  Common::sound.stop("P014:conveyor");
  Common::sound.play("P014:poppy_tragic03");
  const int t = typeOf(stepIndex), p = typeOf(prevStepIndex);
  const float h = stepa1->getContentSize().height;
  Vec2 first(0, -0.625f * h), second(0, -200);
  float d = 0.625f * h, secondTime = 0.35f;
  const char* voice = t == 5 ? "P014:poppy_intro03" : t == 8 ? "P014:poppy_intro04" : "P014:poppy_intro02";
  const bool wasSwept = swept == 2;
  if (t == 6 || p == 6) {
    first = Vec2(0, -20), d = 20, second = Vec2(0, -100), secondTime = 0.15f;
  } else if (t == 7) {
    first = p == 1 ? Vec2(-40, -2 * h / 3) : Vec2(0, -h / 3), d = p == 1 ? 2 * h / 3 : h / 3;
    voice = "P014:poppy_intro02";
  } else if (t == 2) {
    voice = "P014:poppy_intro02";
    if (!wasSwept)
      first = Vec2(0, -0.75f * h), d = 0.75f * h, second = Vec2(0, -100), secondTime = 1.0f / 12;
    else
      first = Vec2(0, -0.5f * h), d = 0.5f * h, second = Vec2(0, -180), secondTime = 0.15f;
  } else if (t == 10) {
    first = Vec2(-30, 30), d = 0, second = Vec2(0, -75), secondTime = 0.15f;
    voice = "P014:poppy_intro02";
  }
  Common::sound.play(voice);
  cameraOff = true;
  canTap = false;
  jumpK = 0;
  jumpN = 0;
  // Keeps cameraUpdate from opening taps and the stick and belt tests from acting during the fall.
  // The next prepared jump clears it.
  falling = true;
  Common::sound.play("P014:out1");
  // A drop of 5 units per 0.016 seconds: a step height of 200 gives a distance of 125 and so 0.4
  // seconds.
  const float firstTime = d / 5 * 0.016f;
  // Carries the cause of the fall by value, so the splash does not depend on what swept holds by
  // the time it runs.
  auto* splashCall = engine::CallFunc::create([this, mode, wasSwept] { splash(mode, wasSwept); });
  if (mode == 0) {
    runner->stopAllAnimation();
    // Here the spray rises between the two moves, while the other branch shows it after both.
    runner->runAction(engine::Sequence::create(engine::MoveBy::create(firstTime, first), splashCall,
                                               engine::MoveBy::create(secondTime, second), nullptr));
  } else {
    runner->setVisible(true);
    runner->playAnimation("aniMiss", false, 0);
    runner->addAnimation("aniFall", false, 0, 0.2f);
    runner->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::MoveBy::create(firstTime, first),
                                               engine::MoveBy::create(secondTime, second), splashCall, nullptr));
  }
  ++fallCount;
}

void P014::splash(int mode, bool wasSwept) {
  Vec2 at = runner->getPosition();
  // Falls from the side of a step put the spray a little to the left of the runner's own position.
  if (mode == 1 || mode == 2 || (typeOf(stepIndex) == 2 && !wasSwept)) at = at + Vec2(-70, 0);
  splashNode->setPosition(at);
  splashNode->setVisible(true);
  runner->setVisible(false);
  Common::sound.play("P014:out");
  splashNode->playAnimation("aniSpray", false, 0);
  // The end of the spray triggers the return to the checkpoint, so the course does not scroll back
  // while the splash is still playing.
  splashNode->setCompleteListener([this](int track, int) {
    if (track != 0) return;
    splashNode->setCompleteListener(nullptr);
    runner->setVisible(false);
    gameSave();
    splashNode->setVisible(false);
  });
}

void P014::gameSave() {
  runner->clearSlotFadeTo();
  moveNpcToStartPos();
}

// Brings the runner and the course back to the checkpoint. The runner is moved at once but stays
// transparent while the layer scrolls back for half a second, and then blinks in and takes taps
// again.
void P014::moveNpcToStartPos() {
  scrollingBack = true;
  stake->runAction(engine::Sequence::create(engine::MoveBy::create(0.5f, scrollTotal), engine::CallFunc::create([this] {
                                              scrollingBack = false;
                                              setNpcSlotOpacity();
                                              runner->setVisible(true);
                                              npcFadeOutIn();
                                              // The distance has been used up. It is cleared here
                                              // and not earlier, because update reads it during
                                              // the scroll to move the grass.
                                              scrollTotal = Vec2();
                                            }),
                                            nullptr));
  runner->setScale(savedScale);
  runner->setRotation(0);
  runner->setPosition(getNpcPosConvertPos(getStepSprite(checkpoint - 1), runner));
  runner->followNode(nullptr);
  // Both resets cover the range from the checkpoint to the place of the fall, so they must run
  // before stepIndex is set back on the line after them.
  resetJumpStepPng();
  resetUpDownStep();
  stepIndex = static_cast<float>(checkpoint - 1);
  runnerStart = runner->getPosition();
  runner->setOpacity(0);
}

void P014::resetJumpStepPng() {
  // Starts at the step of the fall and stops just after the checkpoint step, giving back the unlit
  // picture that belongs to each kind of step.
  for (int i = static_cast<int>(stepIndex); i >= checkpoint; --i) {
    const int t = typeOf(static_cast<float>(i));
    ZKSprite* step = getStepSprite(i);
    if (t == 3) {
      if (UpDownStep* upDown = getStencilNodeByJumpNum(static_cast<float>(i)))
        upDown->background->loadSpriteTexture(level(upDown->kind == 0 ? "stepc.png" : "stepa.png"), false, true);
      continue;
    }
    if (t == 6 || !step) continue;
    step->loadSpriteTexture(level(t == 4 ? "stepd.png" : "stepa.png"), false, true);
  }
}

void P014::npcFadeOutIn() {
  auto* blink = engine::Sequence::create(engine::FadeOut::create(0.1f), engine::FadeIn::create(0.1f), nullptr);
  // Three blinks of 0.2 seconds pass before taps and the stick test are switched on again, so a
  // stick cannot hit the runner who has just returned.
  runner->runAction(engine::Sequence::create(engine::Repeat::create(blink, 3), engine::CallFunc::create([this] {
                                               finished = false;
                                               canTap = true;
                                               stickTestOff = false;
                                             }),
                                             nullptr));
  npcResetZorder();
  runner->playAnimation("aniIdle", true, 0);
}

void P014::setNpcSlotOpacity() {
  for (const char* slot : kSlots) runner->setSlotOpacity(slot, 255);
}

// --- The frame -------------------------------------------------------------------------------

void P014::update(float dt) {
  // Runs before the paused test because the manager has its own pause switch. Obstacles and the
  // pushed runner have therefore moved before the checks below look at them.
  scheduleManager->update(dt);
  if (paused) return;
  elapsedTime += dt;
  stepUpdownUpdate(dt);
  if (gameConfig.overType == 7) updatePassPos();
  // A landing in this call can switch on the path stage, which then starts in the same frame. The
  // stick, belt and water tests come after both, so they see the runner's final position.
  if (!cameraOff) cameraUpdate();
  if (!slideCameraOff) camearSlideUpdate();
  if (!stickTestOff) stickCrashNpc();
  if (gameConfig.overType == 7) {
    judgetPassBeginEreaUpdate();
    judgetPassBeyondEreaUpdate();
    judgetPassEndEreaUpdate();
  }
  judgetWaterCrashNpc();
  // This frame's share of the half-second scroll back: with a scrollTotal of (400, 200) and a dt
  // of 0.016 it is (12.8, 6.4). The grass thus keeps pace with the layer's own action.
  if (scrollingBack) activeGrass(scrollTotal * dt / 0.5f, true);
  waterParticleUpdate(dt);
  if (barRunning) updateProgress();
}
