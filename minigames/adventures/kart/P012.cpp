/*
 * Runs a four-kart race from the starting lights to the result. Setup turns one segment list into
 * a chain of road points, and the ground strips, physics edges, margins and finish are built from
 * it. Each frame then steps the physics, moves the karts, scrolls the layers by the shared offset
 * and tests for hits. Obstacle overlaps are queued as impacts and settled by runPropsEffect, which
 * runs after the physics step and so may destroy bodies. cars is sorted by rank in place, so its
 * order changes during the race.
 */
#include "minigames/adventures/kart/P012.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "engine/events/Touch.h"
#include "framework/touch/ZKTouchEvent.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/JzUtils.h"
#include "game/toolkit/physics/Box2dHelper.h"
#include "game/toolkit/physics/PhysicsLoader.h"
#include "minigames/adventures/kart/EnemyCar.h"
#include "minigames/adventures/kart/HeroCar.h"
#include "minigames/adventures/kart/Lolly.h"
#include "minigames/adventures/kart/TerrianBottom.h"
#include "minigames/adventures/kart/TerrianSurface.h"

using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p012_kart.json";
const char* const kConfigFile = "game/p012_kart/P012Data.plist";
constexpr float kPi = 3.14159265358979f;
// Thirty degrees in radians, the steering limit to either side.
constexpr float kMaxTurn = 0.5235987755982988f;

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P012", message.c_str());
}

PLoader s_loader(kGameNumberP012, P012::createSceneNode, P012::asyncLoadSceneResource);

const engine::Value* find(const engine::ValueMap& map, const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}
// A missing key reads as 0 without an error; where absence must count as a failure, test with find
// first, as loadConfig does for roadWidth.
float number(const engine::ValueMap& map, const std::string& key) {
  const engine::Value* v = find(map, key);
  return v ? v->asFloat() : 0;
}
// The pointer leads into the given map, so it must not outlive that map. A value of another type
// counts as missing.
const engine::ValueMap* dict(const engine::ValueMap& map, const std::string& key) {
  const engine::Value* v = find(map, key);
  return v && v->getType() == engine::Value::Type::MAP ? &v->asValueMap() : nullptr;
}

// The node must already have a parent, since its position is read in the parent's space.
Vec2 worldOf(const engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

// The image file with its `count` characters before ".png" replaced.
std::string swapDigits(const std::string& file, int count, const std::string& value) {
  // With a count of 2, "props01.png" and "03" give "props03.png". A name without ".png", or with
  // too few characters before it, comes back unchanged.
  std::string out = file;
  const size_t dot = out.rfind(".png");
  if (dot != std::string::npos && dot >= static_cast<size_t>(count)) out.replace(dot - count, count, value);
  return out;
}

const char* obstaclePicture(int kind) {
  switch (kind) {
    case 1: return "game/p012_kart/track/box.png";
    case 2: return "game/p012_kart/track/slope2.png";
    case 3: return "game/p012_kart/track/speedup.png";
    case 4: return "game/p012_kart/track/muddy1.png";
    case 5: return "game/p012_kart/UI/itembutton/props01.png";
    case 6: return "game/p012_kart/UI/itembutton/props02.png";
    case 11: return "game/p012_kart/track/slope1.png";
    case 12: return "game/p012_kart/track/muddy2.png";
    default: return nullptr;
  }
}

}  // namespace

engine::Node* P012::createSceneNode(void* data) { return createInitialised<P012>(data); }

void P012::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr); }

P012::P012() {
  // There is no gravity because the road is seen from above: y is progress along the track, not
  // height.
  world = Box2dHelper::createWorld(b2Vec2(0, 0));
  world->SetContactListener(this);
}

P012::~P012() {
  for (const char* key : {"P012:sfx_01", "P012:sfx_02", "P012:sfx_03", "P012:sfx_04", "P012:sfx_16", "P012:sfx_17"})
    Common::sound.stop(key);
  // jzUtils is still unset if init gave up before initJzData, which is why it is tested.
  if (jzUtils) JzUtils::destory();
  // Nodes outlive the world only by this destructor's end: nothing reads a body after it.
  for (CarSprite* car : cars) car->release();
  Box2dHelper::destroyWorld(world);
}

// Later code uses most of these nodes without a null test, so a name that new code relies on in
// that way belongs in this list too.
bool P012::layoutComplete() const {
  for (const char* name : {"tracks", "carLayer", "elementLayer", "finish", "zebra", "propsBtn", "props", "scroll",
                           "item1", "item2", "timer", "light", "red", "yellow", "green", "clock", "pointer", "ruler",
                           "player", "npc1", "npc2", "npc3", "rankLayer", "copperA", "copperB"}) {
    if (!sceneJson->getSubNode(name)) {
      logLine(std::string("the layout lacks ") + name);
      return false;
    }
  }
  for (int i = 1; i <= 4; ++i) {
    if (!sceneJson->getSubNode(ZKUtils::stringAddInt("startline", i, 2)) ||
        !sceneJson->getSubNode(ZKUtils::stringAddInt("rank", i, 2))) {
      logLine("the layout lacks a start line or rank slot " + std::to_string(i));
      return false;
    }
  }
  return true;
}

bool P012::init() {
  if (!PBase::init()) return false;
  initSceneJson(kLayoutFile);
  if (!sceneJson || !layoutComplete()) {
    if (!sceneJson) logLine("the layout could not be loaded");
    return false;
  }
  tracks = sceneJson->getSubLayer("tracks");
  carLayer = sceneJson->getSubLayer("carLayer");
  elementLayer = sceneJson->getSubLayer("elementLayer");
  propsBtn = sceneJson->getSubButton<ZKButton>("propsBtn");
  if (!tracks || !carLayer || !elementLayer || !propsBtn) {
    logLine("the layout's race layers or prop button have the wrong kind");
    return false;
  }
  // The order of these steps matters. initControlParam resets the draw indexes that initDataSet
  // advances, loadConfig supplies the roadWidth that checkMargin needs, initCar reads the last
  // road point, and initPhysics adds shapes to the bodies that initCar made.
  initJzData();
  initNpcNoList();
  initControlParam();
  if (!loadConfig() || !initDataSet()) return false;
  initTerrian();
  if (!initCar() || !initPhysics() || !initElement()) return false;
  initRank();
  initRuler();
  initData();
  initEvent();
  scheduleUpdate();
  return true;
}

// --- Preparation -------------------------------------------------------------------------------

void P012::initJzData() {
  jzUtils = JzUtils::getInstance();
  jzUtils->setGamTip([this] { gameTips(); });
  jzUtils->initHand("game/p000_general/hand03.png");
  addChild(jzUtils, 1000);
}

void P012::initNpcNoList() {
  int first = GameManager::getInstance()->currentPlayInfo.modelNo;
  // Models run from 0 to 6, and a choice outside that range becomes a random one. The loop below
  // draws until four differ, which it can reach because there are seven.
  if (first < 0 || first > 6) first = ZKUtils::randomInt(7);
  npcNoList = {first};
  while (npcNoList.size() < 4) {
    const int model = ZKUtils::randomInt(7);
    if (std::find(npcNoList.begin(), npcNoList.end(), model) == npcNoList.end()) npcNoList.push_back(model);
  }
}

void P012::initControlParam() {
  running = raceFinished = false;
  firstRankVoice = firstBoxVoice = fingerLifted = true;
  bananaCount = lollyCount = 0;
  offset = Vec2();
  treeSpacing = 150;
  treeRowStep = 200;
  firstIndex = lastIndex = 0;
  // No real index is -1, so the first resetDrawPoint sees a change and fills visiblePoints.
  drawnFirst = drawnLast = -1;
  for (int i = 0; i < 4; ++i) {
    engine::Node* line = sceneJson->getSubNode(ZKUtils::stringAddInt("startline", i + 1, 2));
    // The start lines and the karts have different parents, so the place goes through world space;
    // the kart then stands 50 below its line.
    startPositions[i] = carLayer->convertToNodeSpace(worldOf(line)) - Vec2(0, 50);
  }
}

bool P012::loadConfig() {
  const engine::ValueMap config = engine::FileUtils::getInstance()->getValueMapFromFile(kConfigFile);
  const engine::ValueMap* carList = dict(config, "carList");
  const engine::ValueMap* propsData = dict(config, "propsData");
  if (!carList || !propsData || !find(config, "roadWidth")) {
    logLine(std::string(kConfigFile) + " lacks carList, roadWidth or propsData");
    return false;
  }
  const engine::ValueMap* heroCar = dict(*carList, "heroCar");
  if (!heroCar) {
    logLine("carList lacks heroCar");
    return false;
  }
  heroAcc = number(*heroCar, "accelerate");
  heroMax = number(*heroCar, "maxVelocity");
  for (int i = 0; i < 3; ++i) {
    const engine::ValueMap* enemy = dict(*carList, "enemy" + std::to_string(i + 1));
    if (!enemy) {
      logLine("carList lacks enemy" + std::to_string(i + 1));
      return false;
    }
    enemyAcc[i] = number(*enemy, "accelerate");
    enemyMax[i] = number(*enemy, "maxVelocity");
    // The braces fill the record by position, so this order must match the order of its fields.
    // The same holds for propsConfig below.
    enemyRanges[i] = {number(*enemy, "min1"), number(*enemy, "min2"), number(*enemy, "min3"),
                      number(*enemy, "max1"), number(*enemy, "max2"), number(*enemy, "max3")};
  }
  roadWidth = number(config, "roadWidth");
  const engine::ValueMap& p = *propsData;
  propsConfig = {number(p, "useTime1"), number(p, "useTime2"), number(p, "acceTime"), number(p, "acceRate"),
                 number(p, "deceTime"), number(p, "deceRate"), number(p, "deceRateBanana"), number(p, "impactRate1"),
                 number(p, "impactTime1"), number(p, "impactRate2"), number(p, "impactTime2"),
                 number(p, "lollyLinearVelocity"), number(p, "lollyAngluarVelocity"), number(p, "springTime"),
                 number(p, "springScale"), number(p, "spriteDeceRate"), number(p, "spriteAcceRate")};
  return true;
}

int P012::getPropsType(int n) {
  // The data numbers kinds without a gap while the game does not: 5 becomes 11 and 6 becomes 12.
  // Anything outside 1 to 6 gives 0, which initDataSet drops.
  static const int kinds[7] = {0, 1, 2, 3, 4, 11, 12};
  return n >= 1 && n <= 6 ? kinds[n] : 0;
}

bool P012::initDataSet() {
  const engine::ValueMap config = engine::FileUtils::getInstance()->getValueMapFromFile(kConfigFile);
  const float w = winSize.width;
  leftMargin = rightMargin = w / 2;
  lineX = number(config, "lineX");
  lineY = number(config, "lineY");
  Vec2 p(w / 2, 0);
  roadPoints = {p};
  // Picks one of two roads at random for this race.
  const int n = ZKUtils::randomInt(2) + 1;
  const engine::Value* list = find(config, ZKUtils::stringAddInt("line", n, 2));
  if (!list || list->getType() != engine::Value::Type::VECTOR) {
    logLine(std::string(kConfigFile) + " lacks its segment list " + std::to_string(n));
    return false;
  }
  for (const engine::Value& entry : list->asValueVector()) {
    if (entry.getType() != engine::Value::Type::MAP) continue;
    const engine::ValueMap& segment = entry.asValueMap();
    const int roadType = static_cast<int>(number(segment, "roadType"));
    const int count = static_cast<int>(number(segment, "roadCount"));
    const engine::Value* add = find(segment, "isAddProps");
    const bool addProps = add && add->asBool();
    const int propsPos = static_cast<int>(number(segment, "propsPos"));
    for (int k = 1; k <= count; ++k) {
      // propsPos counts steps from 1 within the segment, and the item sits where that step begins.
      // A position of 0, or one past roadCount, places nothing.
      if (addProps && k == propsPos) {
        propsInfo info;
        info.type = getPropsType(static_cast<int>(number(segment, "propsType")));
        info.x = p.x;
        info.y = p.y;
        info.fx = number(segment, "fx");
        if (info.type != 0) pending.push_back(info);
      }
      if (roadType == 1) {
        // A straight step adds a single point, lineY higher, while a bend adds a run of samples.
        p.y += lineY;
        checkMargin(p);
        roadPoints.push_back(p);
      } else if (roadType == 2 || roadType == 3) {
        const float s = roadType == 2 ? -lineX : lineX;
        // A bend shifts the road by lineX, to the left for type 2 and to the right for type 3,
        // while it climbs 22.5 times lineY. The two middle points passed below stand straight
        // above its start and straight below its end.
        const Vec2 e(p.x + s, p.y + 22.5f * lineY);
        checkMargin(e);
        std::vector<Vec2> samples;
        JzUtils::getPointVector(samples, p, Vec2(p.x, p.y + 9 * lineY), Vec2(p.x + s, p.y + 9 * lineY), e, 30, 2);
        // Sample 0 is skipped because the list already ends with the point the bend starts from.
        // Adding e itself makes the next segment begin exactly on the last stored point.
        for (size_t j = 1; j < samples.size(); ++j) roadPoints.push_back(samples[j]);
        roadPoints.push_back(e);
        p = e;
      }
    }
  }
  // One point is only the starting place; it takes two to make a line for the ground and the
  // edges.
  if (roadPoints.size() < 2) {
    logLine("the segment list makes no road");
    return false;
  }
  // Fills visiblePoints now, because initTerrian builds the strips from it.
  resetDrawPoint();
  roadStartY = 0;
  roadEndY = roadPoints.back().y;
  return true;
}

void P012::checkMargin(const Vec2& p) {
  const float w = winSize.width;
  // On a 960 wide screen with a roadWidth of 200, a first point at x 480 sets the margins to 480 -
  // 200 - 960 = -680 and 480 + 200 + 480 = 1160. They bound both the tree rows and the sideways
  // scroll.
  if (p.x <= leftMargin) leftMargin = p.x - roadWidth - w;
  if (p.x >= rightMargin - w / 2) rightMargin = p.x + roadWidth + w / 2;
}

void P012::resetDrawPoint() {
  // Both indexes only move forward. With offset.y at -1000 and a height of 640, points are dropped
  // while the next one is still below 920, which keeps one point under the screen's edge, and
  // points are taken up to y 2800.
  const float oy = offset.y, h = winSize.height;
  const int count = static_cast<int>(roadPoints.size());
  while (firstIndex + 1 < count && roadPoints[firstIndex + 1].y < -oy - h / 8) ++firstIndex;
  while (lastIndex < count && roadPoints[lastIndex].y <= 1800 - oy) ++lastIndex;
  // The copy is made just when the window has moved. lastIndex is one past the last drawn point,
  // and the max keeps the range from running backwards.
  if (firstIndex != drawnFirst || lastIndex != drawnLast) {
    drawnFirst = firstIndex;
    drawnLast = lastIndex;
    visiblePoints.assign(roadPoints.begin() + firstIndex, roadPoints.begin() + std::max(firstIndex, lastIndex));
  }
}

void P012::updateDrawPoint() {
  resetDrawPoint();
  for (TerrianSprite* strip : strips) strip->updateTriangles(visiblePoints);
}

bool P012::initTerrian() {
  auto* cache = engine::TextureCache::getInstance();
  struct Strip {
    const char* file;
    TerrianSprite::textData data;
    bool bottom;
    int z;
  };
  const Strip list[4] = {{"game/p012_kart/snow.png", {nullptr, roadWidth, 0, 0, 0}, true, 140},
                         {"game/p012_kart/surfaceA.png", {nullptr, roadWidth, 256, 52, 76}, false, 160},
                         {"game/p012_kart/surfaceB.png", {nullptr, -roadWidth, 256, 4, 124}, false, 160},
                         {"game/p012_kart/track/middledot.png", {nullptr, 0, 256, 16, 16}, false, 140}};
  for (const Strip& s : list) {
    TerrianSprite::textData data = s.data;
    data.texture = cache->addImage(s.file);
    TerrianSprite* strip = nullptr;
    // A missing texture costs only its own strip: it is logged and the race is still built.
    if (!data.texture)
      logLine(std::string("no ground texture ") + s.file);
    else if (s.bottom)
      strip = TerrianBottom::create(visiblePoints, data);
    else
      strip = TerrianSurface::create(visiblePoints, data, false);
    if (!strip) continue;
    tracks->addChild(strip, s.z);
    strips.push_back(strip);
  }
  // At 150 the lines lie over the snow and the middle dots at 140 but under the road surfaces at
  // 160. Obstacles added to tracks share this level.
  if (engine::Node* zebra = sceneJson->getSubNode("zebra")) zebra->setLocalZOrder(150);
  for (int i = 1; i <= 4; ++i) sceneJson->getSubNode(ZKUtils::stringAddInt("startline", i, 2))->setLocalZOrder(150);
  return true;
}

bool P012::initCar() {
  const float h = winSize.height;
  // The finish lies two thirds of a screen short of the last road point, so road still shows
  // beyond it: about 427 pixels at a height of 640.
  const Vec2 finish(roadPoints.back().x, roadPoints.back().y - 2 * h / 3);
  hero = HeroCar::create("car01", npcNoList[0], world);
  if (!hero) return false;
  hero->setStartPoint(startPositions[2]);
  hero->setPositionFormPhysics(startPositions[2].x, startPositions[2].y);
  hero->setFinishPoint(finish);
  hero->setSpeedInfo(heroAcc, heroMax);
  hero->setPropsConfig(propsConfig);
  hero->setRank(4);
  carLayer->addChild(hero);
  // The hero has taken the third start line, so the computer karts get the first, second and
  // fourth. The ranks given here hold until updateRank sorts by position.
  const int starts[3] = {0, 1, 3};
  std::vector<CarSprite*> list;
  for (int i = 0; i < 3; ++i) {
    EnemyCar* enemy = EnemyCar::create(ZKUtils::stringAddInt("car", i + 2, 2), npcNoList[i + 1], world);
    if (!enemy) return false;
    enemy->setFinishPoint(finish);
    enemy->setPropsConfig(propsConfig);
    enemy->setStartPoint(startPositions[starts[i]]);
    enemy->setPositionFormPhysics(startPositions[starts[i]].x, startPositions[starts[i]].y);
    enemy->setSpeedInfo(enemyAcc[i], enemyMax[i]);
    enemy->setAccelerateData(enemyRanges[i]);
    enemy->setRank(i + 1);
    carLayer->addChild(enemy);
    enemies.push_back(enemy);
    list.push_back(enemy);
  }
  cars = list;
  // The hero goes last, and sortByRank keeps the order of equal karts, so on a level start he
  // stays behind the others.
  cars.push_back(hero);
  // cars holds a reference of its own to each kart, so the pointers stay valid until the
  // destructor releases them.
  for (CarSprite* car : cars) car->retain();
  return true;
}

bool P012::initPhysics() {
  // Both edges follow the same road points, shifted sideways by roadWidth, so the drivable road is
  // twice roadWidth across.
  leftEdge = Box2dHelper::createEdge(world, 0, 0, roadPoints.data(), static_cast<int>(roadPoints.size()), -roadWidth,
                                     true);
  rightEdge = Box2dHelper::createEdge(world, 0, 0, roadPoints.data(), static_cast<int>(roadPoints.size()), roadWidth,
                                      true);
  PhysicsLoader* loader = PhysicsLoader::getInstance();
  loader->reset();
  if (!loader->addShapesWithFile("game/p012_kart/car/P012Car.plist")) logLine("the kart shapes are missing");
  loader->addFixturesToBody(hero->getBody(), "car01", 1, 0xFFFF, 0);
  for (EnemyCar* enemy : enemies) {
    loader->addFixturesToBody(enemy->getBody(), enemy->getName(), 1, 0xFFFF, 0);
    // The computer karts aim their ray casts at the left edge, so it has to exist before this
    // loop.
    enemy->setRayCastInfo(leftEdge);
  }
  return true;
}

void P012::addTreeSide(bool left, float edge, float width, float rowY, int rowZ) {
  const int n = static_cast<int>(std::floor(width / treeSpacing));
  if (n <= 0) return;  // a row with no room adds nothing
  // Spreads the leftover room over the cells: a width of 500 at a spacing of 150 gives 3 cells of
  // about 167 each. A tree may stray up to half a cell further from the road.
  const float g = width / n;
  for (int k = 0; k < n; ++k) {
    const int spread = static_cast<int>(g) / 2;
    const float dx = static_cast<float>(ZKUtils::randomInt(spread));
    const float x = left ? edge - 75 - g * k - dx : edge + 75 + g * k + dx;
    float y = rowY + ZKUtils::randomInt(150);
    const int c = ZKUtils::randomInt(50);
    const char* file = "game/p012_kart/treeA.png";
    // c runs from 0 to 49. Values 0 to 3 give a house, 4 to 19 treeB, and the rest treeA; the cell
    // next to the road gets treeA instead of treeB.
    if (c > 3) {
      if (c <= 19 && k != 0) file = "game/p012_kart/treeB.png";
    } else {
      file = "game/p012_kart/house.png";
      y = rowY + 150 + ZKUtils::randomInt(50);
      // A house is wide, so it uses up this cell and the three after it. Its x was worked out
      // before the jump, but its z order below uses the raised k.
      k += 3;
    }
    ZKSprite* tree = ZKSprite::create(file);
    if (!tree) continue;
    tree->setAnchorPoint(left ? Vec2(1, 0.5f) : Vec2(0, 0.5f));
    tree->setPosition(x, y);
    // Within a row, what stands nearer the road is drawn on top. Rows lie 100 apart in z, with
    // nearer rows higher, so they do not mix while a row has fewer than 100 cells.
    elementLayer->addChild(tree, left ? n + rowZ - k : rowZ + n - k);
    trees.push_back(tree);
  }
}

void P012::addTree(int row, float spacing, float rowStep) {
  treeSpacing = spacing;
  const float y = rowStep * row;
  const int last = std::max(0, lastIndex - 1);
  const int count = static_cast<int>(roadPoints.size());
  // treeCursor keeps its place between calls and only moves up the road, so rows must be added in
  // ascending order.
  treeCursor = std::min(treeCursor, count - 1);
  const float d = roadPoints[treeCursor].x;
  while (treeCursor < last && y > roadPoints[treeCursor].y) ++treeCursor;
  const float f = roadPoints[treeCursor].x;
  // Takes the outer side of the road at both cursor positions, before and after the move. With x
  // 480 and 400 and a roadWidth of 200, trees start left of 200 and right of 680.
  const float l = std::min(d, f) - roadWidth, r = std::max(d, f) + roadWidth;
  const int z = 50000 - 100 * row;
  addTreeSide(true, l, l - leftMargin, y, z);
  addTreeSide(false, r, rightMargin - r, y, z);
}

bool P012::initElement() {
  const int rows = static_cast<int>(std::floor(roadEndY / treeRowStep));
  for (int i = 0; i < rows; ++i) addTree(i, treeSpacing, treeRowStep);

  const float w = winSize.width, h = winSize.height, ox0 = visibleOrigin.x;
  const bool wide = Common::isWideScreenDevice();
  const float btnHalf = propsBtn->getContentSize().width * propsBtn->getScaleX() / 2;
  propsBtn->setPositionX(wide ? w - 2 * ox0 - btnHalf - 20 : w - ox0 - btnHalf - 20);
  engine::Node* timer = sceneJson->getSubNode("timer");
  const engine::Size ts = timer->getContentSize();
  timer->setPosition(wide ? w - 2 * ox0 - ts.width / 2 - 10 : w - ox0 - ts.width / 2 - 10, h - ts.height / 2);
  PoppyUtils::layerChange(timer, topLayer, 0);
  engine::Node* light = sceneJson->getSubNode("light");
  // Remembers the light's place in the layout before it is parked just above the screen;
  // playLightAni brings it back there.
  lightHome = light->getPosition();
  light->setPosition(wide ? w / 2 - ox0 : w / 2, h + light->getContentSize().height / 2 + 10);
  engine::Node* clock = sceneJson->getSubNode("clock");
  const float clockHalf = clock->getContentSize().width * clock->getScaleX() / 2;
  clock->setPositionX(wide ? clockHalf + 20 : ox0 + clockHalf + 20);
  sceneJson->getSubNode("ruler")->setPositionX(propsBtn->getPositionX());
  engine::Node* finish = sceneJson->getSubNode("finish");
  const Vec2 f = hero->getFinishPoint();
  finish->setPosition(f);
  if (ZKBase* zebra = sceneJson->getSubBase("zebra")) {
    // The finish line is a clone of the start's zebra, laid along the lower side of the finish
    // node.
    if (ZKBase* copy = zebra->cloneToNode(tracks, 150, false, true))
      copy->nodeInstance()->setPosition(f.x, f.y - finish->getContentSize().height / 2);
  }
  return true;
}

void P012::initRank() {
  for (int i = 1; i <= 4; ++i) {
    engine::Node* slot = sceneJson->getSubNode(ZKUtils::stringAddInt("rank", i, 2));
    slot->setLocalZOrder(150);
    // Indexed by rank from 1 to 4. The nodes wander later, so updateRank needs these fixed places
    // as its targets.
    rankSlots[i] = slot->getPosition();
  }
  for (CarSprite* car : cars) {
    // Each kart takes the node of its rank from initCar and keeps that node from here on; a change
    // of rank moves the node to another slot.
    car->setRankNode(sceneJson->getSubNode(ZKUtils::stringAddInt("rank", car->getRank(), 2)));
    car->loadRankNode(true);
  }
  engine::Node* layer = sceneJson->getSubNode("rankLayer");
  const float x = Common::isWideScreenDevice() ? layer->getPositionX() : layer->getPositionX() + visibleOrigin.x;
  layer->setPosition(x + 35, layer->getPositionY() - 130);
  PoppyUtils::layerChange(layer, topLayer, 0);
  updateRank();
}

void P012::initRuler() {
  int npc = 1;
  for (CarSprite* car : cars) {
    engine::Node* marker =
        sceneJson->getSubNode(car == hero ? std::string("player") : ZKUtils::stringAddInt("npc", npc++, 1));
    // Must come before the first updateRuler, which moves the marker and uses the player's saved
    // height as the bottom of the scale.
    if (ZKBase* base = ZKBase::convertToZKBase(marker)) base->saveCurrentProperties();
    car->setRuler(marker);
  }
  updateRuler();
}

void P012::initData() {
  // Stores the hero's starting place, which runScreen uses as his place on the screen. It has to
  // be read before the loop below moves the karts down to y -100 for their entrance.
  xLeft = xRight = hero->getPositionX();
  yLow = yHigh = hero->getPositionY();
  for (CarSprite* car : cars) car->setPositionFormPhysics(car->getStartPoint().x, -100);
}

void P012::initEvent() {
  // Touches on the layout stay off through the entrance and the lights, until startGame turns them
  // on.
  sceneJson->setEnabled(false, true);
  sceneJson->noClickMoveEffect();
  sceneJson->setTouchSwallowsTouches(true);
  sceneJson->setOnTouchAble([this](engine::Node* n, ZKTouchEvent* e) { return onTouchBegan(n, e, kTouchLayout); });
  sceneJson->setOnWillMoveTo([this](engine::Node* n, ZKTouchEvent* e) { return onTouchMoved(n, e, kTouchLayout); });
  sceneJson->setOnTouchEnded([this](engine::Node* n, ZKTouchEvent* e) { onTouchEnded(n, e, kTouchLayout); });
  propsBtn->setEnabled(false);
  propsBtn->setTouchOneNodeOnce(false);
  propsBtn->setClickAniType(ZKButton::ClickAniBounce);
  propsBtn->setOnClick([this](engine::Node* n, ZKTouchEvent* e) { onClickProBtn(n, e); });
  propsBtn->setOnTouchAble([this](engine::Node*, ZKTouchEvent*) {
    propsBtn->runAction(engine::ScaleTo::create(0.1f, 0.9f));
    return true;
  });
  propsBtn->setOnWillMoveTo([](engine::Node*, ZKTouchEvent*) { return false; });
  propsBtn->setOnTouchEnded([this](engine::Node*, ZKTouchEvent*) { propsBtn->setScale(1); });
}

// --- Start ---------------------------------------------------------------------------------------

void P012::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  moveInCar();
  Common::sound.play("P012:poppy_intro01");
}

void P012::moveInCar() {
  float longest = 0;
  for (int r = 1; r <= 4; ++r) {
    for (CarSprite* car : cars) {
      if (car->getRank() != r) continue;
      // Karts set off half a second apart in rank order, so rank 4 leaves after 1.5 s. longest
      // keeps the latest arrival, not the last departure, because the distances may differ.
      const float delay = (r - 1) * 0.5f;
      const float time = JzUtils::getRelativityTime(car->getPosition(), car->getStartPoint(), 200);
      longest = std::max(longest, delay + time);
      car->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                              engine::MoveTo::create(time, car->getStartPoint()),
                                              engine::CallFunc::create([car] {
                                                // MoveTo moved the node alone; this sets the place
                                                // through the physics too, so that the body waits at
                                                // the start line.
                                                car->setPositionFormPhysics(car->getStartPoint().x,
                                                                            car->getStartPoint().y);
                                                car->playShakeAni();
                                                car->playHintAni();
                                              })));
      break;
    }
  }
  scheduleOnce(
      [this](float) {
        playLightAni();
        Common::sound.play("P012:sfx_04");
      },
      longest + 1.0f / 60, "moveInCarSchedule");
}

void P012::playLightAni() {
  engine::Node* light = sceneJson->getSubNode("light");
  // Read while the light is still parked above the screen, so that it can return there once the
  // race has started.
  const Vec2 away = light->getPosition();
  auto show = [this](const char* child, const char* key) {
    return engine::CallFunc::create([this, child, key] {
      sceneJson->getSubNode(child)->setVisible(true);
      Common::sound.play(key);
    });
  };
  InteractiveAnimation::move(light, static_cast<TQAniTypeMove>(4), lightHome, 0, 0, Vec2(), 0,
                             [] { Common::sound.play("Common:movein01"); },
                             [this, light, away, show] {
                               // Red comes 0.5 s after the light has arrived, yellow and green one
                               // second apart, and the start 0.5 s after green: 3 s in all.
                               light->runAction(engine::Sequence::create(
                                   engine::DelayTime::create(0.5f), show("red", "P012:sfx_05"),
                                   engine::DelayTime::create(1), show("yellow", "P012:sfx_05"),
                                   engine::DelayTime::create(1), show("green", "P012:sfx_015"),
                                   engine::DelayTime::create(0.5f), engine::CallFunc::create([this, light, away] {
                                     startGame();
                                     InteractiveAnimation::move(light, static_cast<TQAniTypeMove>(6), away, 0, 0,
                                                                Vec2(), 0);
                                   })));
                             });
}

void P012::startGame() {
  running = true;
  // updateTimer measures from this moment, so the entrance and the lights do not count as race
  // time.
  minuteStart = ZKUtils::millisecond();
  for (CarSprite* car : cars) car->stopShakeAni();
  hero->stopHintAni();
  Common::sound.stop("P012:sfx_04");
  const Vec2 from = worldOf(hero);
  jzUtils->playHandleTipsAniEx(from, from + Vec2(100, 0));
  sceneJson->setEnabled(true, true);
  // Comes after the layout has been enabled, so the button stays off until scrollProps has a prop
  // to offer.
  propsBtn->setEnabled(false);
  Common::sound.play("P012:poppy_intro03");
}

// --- Per frame -----------------------------------------------------------------------------------

void P012::update(float dt) {
  // The physics runs even before the start, and PreSolve is called from inside this step. The
  // later calls depend on each other: the karts move before the scroll, the scroll sets the offset
  // for the drawn road and new obstacles, and hits are found before they are applied.
  world->Step(dt, 8, 2);
  if (!running) return;
  runCar(dt);
  runGameAI(dt);
  runScreen();
  updateDrawPoint();
  addElement();
  removeElement();
  updateRank();
  obstacleImpactTest();
  runPropsEffect();
  autoMoveToEnd();
  onFinishedGame();
  updateSpeedMeter();
  updateRuler();
  updateTimer(dt);
}

void P012::runCar(float dt) {
  for (CarSprite* car : cars) car->runCar(dt);
  if (hero->isFinished()) return;
  const float a = hero->getAngleFormPhysics();
  if (fingerLifted) {
    // With the finger up, the kart straightens by 0.05 radians a frame, and the clamp at 0 stops
    // it from swinging over: 0.12 goes to 0.07, 0.02 and then 0.
    float next = a;
    if (a < 0) next = std::min(0.0f, a + 0.05f);
    else if (a > 0) next = std::max(0.0f, a - 0.05f);
    if (next != a) hero->setRotationFormPhysics(next);
  } else if (std::fabs(a) > kMaxTurn) {
    hero->setAngleVelocity(0);
  }
}

void P012::runScreen() {
  const float x = hero->getPositionX(), y = hero->getPositionY();
  const float h = winSize.height, w = winSize.width;
  // Keeps the hero at his starting height while the road slides past. With yHigh 200 and the hero
  // at 1200, offset.y is -1000. The limits stop the scroll at the bottom of the road and where the
  // road's end reaches the top of the screen.
  if (y + offset.y < yLow) {
    offset.y = std::min(0.0f, yLow - y);
  } else if (y + offset.y > yHigh) {
    offset.y = std::max(h - roadEndY, yHigh - y);
  }
  if (x + offset.x < xLeft) {
    offset.x = std::min(xLeft - leftMargin, xLeft - x);
  } else if (x + offset.x > xRight) {
    // worldOf still uses last frame's scroll, so this is where the hero is drawn now. Letting him
    // drift a pixel further right each frame, up to the middle of the screen, avoids a sudden
    // sideways jump.
    const float t = std::min(w / 2, worldOf(hero).x + 1);
    xLeft = xRight = t;
    offset.x = std::max(t - rightMargin, t - x);
  }
  tracks->setPosition(offset);
  carLayer->setPosition(offset);
  elementLayer->setPosition(offset);
}

void P012::runGameAI(float dt) {
  // Computer karts adjust their speed just while the hero is at top speed. The distance passed is
  // positive for a kart ahead of him.
  if (hero->isMaxVelocity())
    for (EnemyCar* enemy : enemies) enemy->runAccelerateAI(enemy->getPositionY() - hero->getPositionY(), dt);
  for (EnemyCar* enemy : enemies) {
    if (!enemy->isUseProps() || enemy->getActiveProps() == 0) continue;
    const int prop = enemy->getActiveProps();
    if (prop == 1 || prop == 2) {
      propsInfo info;
      info.type = prop == 2 ? kPropsLolly : kPropsBanana;
      info.x = enemy->getPositionX();
      info.y = enemy->getPositionY();
      // The firing kart goes on the hit list first, so its own banana or lolly does not hit it,
      // and addObstacle finds the owner there.
      info.hitList.push_back(enemy);
      addObstacle(info);
    } else if (prop == 3) {
      enemy->setEffectType(kPropsSpeedUp);
    }
    enemy->setActiveProps(0);
  }
}

void P012::addElement() {
  // Obstacles appear 500 pixels above the screen. With a height of 640 and offset.y at -1000,
  // those below y 2140 are placed.
  const float limit = winSize.height + 500 - offset.y;
  for (size_t i = 0; i < pending.size();) {
    if (pending[i].y < limit) {
      // Works on a copy because the entry is erased first and addObstacle writes the new node into
      // its argument. After the erase, i already points at the next entry.
      propsInfo info = pending[i];
      pending.erase(pending.begin() + static_cast<long>(i));
      addObstacle(info);
    } else {
      ++i;
    }
  }
}

void P012::addObstacle(propsInfo& p) {
  const char* file = obstaclePicture(p.type);
  if (!file) {
    logLine("an obstacle of kind " + std::to_string(p.type) + " has no picture");
    return;
  }
  if (p.type == kPropsBox) {
    // One box item makes a row of four across the road, each an obstacle of its own that is taken
    // separately. With a roadWidth of 200 they stand at -150, -50, 50 and 150 from the centre.
    for (int j = 0; j < 4; ++j) {
      ZKSprite* box = ZKSprite::create(file);
      if (!box) continue;
      box->setPosition(p.x - roadWidth + (roadWidth / 2) * (j + 0.5f), p.y);
      tracks->addChild(box, 150);
      propsInfo copy = p;
      copy.node = box;
      obstacles.push_back(copy);
    }
    return;
  }
  if (p.type == kPropsLolly) {
    Lolly* lolly = Lolly::create(file, p, world);
    if (!lolly) return;
    const b2Vec2 v = hero->getBody()->GetLinearVelocity();
    lolly->setVelocity(Vec2(v.x, v.y), propsConfig.lollyLinearVelocity, propsConfig.lollyAngluarVelocity);
    elementLayer->addChild(lolly);
    p.node = lolly;
    obstacles.push_back(p);
    // The first kart on the hit list is the one that fired. PreSolve and runPropsEffect reach the
    // lolly through that kart.
    if (!p.hitList.empty()) p.hitList.front()->setLolly(lolly);
    return;
  }
  ZKSprite* sprite = ZKSprite::create(file);
  if (!sprite) return;
  sprite->setPosition(p.x + p.fx, p.y);
  tracks->addChild(sprite, 150);
  if (p.type == kPropsSpeedUp) {
    if (auto* arrow = ZKSkeletonAnimation::createWithFile("game/skeleton/p012_kart/arrow/p012jia")) {
      arrow->setPosition(sprite->getPositionX(), sprite->getPositionY() - sprite->getContentSize().height / 2);
      arrow->playAnimation("aniIdle", true, 0);
      tracks->addChild(arrow, 150);
    }
  }
  p.node = sprite;
  obstacles.push_back(p);
}

void P012::removeElement() {
  for (size_t i = 0; i < obstacles.size();) {
    engine::Node* node = obstacles[i].node;
    if (worldOf(node).y < -900) {
      // A lolly is just marked here, because its kart still points to it and its body must go as
      // well; runPropsEffect does both. Other obstacles are plain nodes and leave at once.
      if (auto* lolly = dynamic_cast<Lolly*>(node))
        lolly->setRemoved(true);
      else
        node->removeFromParent();
      obstacles.erase(obstacles.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

void P012::sortByRank(std::vector<CarSprite*>& list) {
  const size_t n = list.size();
  // A bubble sort with the greatest y first. The strict comparison leaves level karts in their old
  // order, so they do not swap ranks back and forth while side by side.
  for (size_t i = 0; i + 1 < n; ++i)
    for (size_t j = 0; j + 1 < n - i; ++j)
      if (list[j + 1]->getPositionY() > list[j]->getPositionY()) std::swap(list[j], list[j + 1]);
  for (size_t i = 0; i < n; ++i) list[i]->setRank(static_cast<int>(i) + 1);
}

void P012::updateRank() {
  if (raceFinished) return;
  sortByRank(cars);
  for (CarSprite* car : cars) {
    engine::Node* node = car->getRankNode();
    if (!node) continue;
    const Vec2 slot = rankSlots[car->getRank()];
    // A node already on its way finishes that move first. If the rank changed meanwhile, a later
    // frame finds it off its slot and starts the next move.
    if (node->getPositionY() == slot.y || node->getActionByTag(kRankActionTag)) continue;
    engine::FiniteTimeAction* move = engine::EaseOut::create(engine::MoveTo::create(0.4f, slot), 2);
    engine::Action* action = nullptr;
    auto* done = engine::CallFunc::create([car] { car->loadRankNode(false); });
    // A climbing node passes over the others and swells briefly; a falling one slides beneath
    // them.
    if (slot.y > node->getPositionY()) {
      node->setLocalZOrder(160);
      action = engine::Sequence::create(
          engine::Spawn::create(move, engine::Sequence::create(engine::ScaleTo::create(0.3f, 1.1f),
                                                               engine::ScaleTo::create(0.1f, 1))),
          done);
    } else {
      node->setLocalZOrder(140);
      action = engine::Sequence::create(move, done);
    }
    action->setTag(kRankActionTag);
    node->runAction(action);
  }
  if (firstRankVoice && hero->getRank() == 1) {
    firstRankVoice = false;
    if (!Common::sound.isPlaying("P012:poppy_intro04")) Common::sound.play("Poppy:tone");
  }
}

void P012::updateRuler() {
  auto* ruler = sceneJson->getSubNode("ruler");
  const float length = ruler->getContentSize().height - 110;
  ZKBase* playerBase = ZKBase::convertToZKBase(hero->getRuler());
  // The player's own marker moves along the scale, so its saved height is the base; its current
  // height would add up from frame to frame.
  const float base = playerBase ? playerBase->getSavedPosition().y : hero->getRuler()->getPositionY();
  for (CarSprite* car : cars) {
    const float span = car->getFinishPoint().y - car->getStartPoint().y;
    // With a start at y 100 and a finish at 10100 the span is 10000, so a kart at 2500 stands a
    // quarter of the way up. The cap keeps markers on the scale after the finish.
    const float p = span != 0 ? std::min(1.0f, car->getPositionY() / span) : 0;
    if (engine::Node* marker = car->getRuler()) marker->setPositionY(base + length * p);
    if (car == hero) {
      // The whole percent holds for many frames, so flyInPlane is called repeatedly and has to
      // ignore calls while a flight is on.
      const int percent = static_cast<int>(p * 100);
      if (percent == 25 || percent == 75) flyInPlane();
    }
  }
}

void P012::flyInPlane() {
  engine::Node* a = sceneJson->getSubNode("copperA");
  engine::Node* b = sceneJson->getSubNode("copperB");
  // During a flight one of the two is hidden, which makes this test the busy flag. The callback at
  // the end shows both again.
  if (!a->isVisible() || !b->isVisible()) return;
  sceneJson->playAnimationOnly("copperB", true, false, nullptr, [a, b](ZKActionTimeline*) {
    Common::sound.stop("P012:sfx_16");
    a->setVisible(true);
    b->setVisible(true);
  });
  auto spinWing = [](engine::Node* wing) {
    if (!wing || wing->getActionByTag(kWingTag)) return;
    auto* spin = engine::RepeatForever::create(engine::RotateBy::create(0.1f, 100));
    spin->setTag(kWingTag);
    wing->runAction(spin);
  };
  // Values 4 to 9 out of 0 to 9 show copperB, so it flies six times in ten and copperA four.
  if (ZKUtils::randomInt(10) > 3) {
    a->setVisible(false);
    spinWing(b->getChildByName("copperWing01"));
    spinWing(b->getChildByName("copperWing02"));
  } else {
    b->setVisible(false);
    spinWing(a->getChildByName("copperWing01"));
  }
  Common::sound.play("P012:sfx_16");
}

void P012::obstacleImpactTest() {
  for (propsInfo& obstacle : obstacles) {
    // A box that has been taken is merely hidden and stays in the list until it scrolls away, so
    // hidden obstacles must not count.
    if (!obstacle.node->isVisible()) continue;
    ZKBase* base = ZKBase::convertToZKBase(obstacle.node);
    if (!base) continue;
    const engine::Rect rect = base->getContentRectInWorld();
    for (CarSprite* car : cars) {
      if (checkInObstacleImpactList(obstacle, car) || car->isFilter()) continue;
      if (!rect.intersectsRect(car->getContentRectInWorld())) continue;
      // A lolly is spent on the first kart it meets, so the other karts go on its hit list too.
      // Other obstacles can still hit each remaining kart once.
      if (obstacle.type == kPropsLolly) {
        for (CarSprite* c : cars)
          if (!checkInObstacleImpactList(obstacle, c)) obstacle.hitList.push_back(c);
      } else {
        obstacle.hitList.push_back(car);
      }
      if (car == hero) obstacle.hero = true;
      obstacleImpactInfo impact;
      impact.car = car;
      // The impact keeps a copy, so it does not depend on the place of the entry in obstacles,
      // which is erased from and added to.
      impact.info = obstacle;
      impact.info.hitList.clear();
      impacts.push_back(impact);
    }
  }
}

bool P012::checkInObstacleImpactList(const propsInfo& info, CarSprite* car) const {
  return std::find(info.hitList.begin(), info.hitList.end(), car) != info.hitList.end();
}

void P012::runPropsEffect() {
  for (obstacleImpactInfo& impact : impacts) {
    if (impact.handled) continue;
    impact.handled = true;
    CarSprite* car = impact.car;
    car->setEffectType(impact.info.type);
    if (impact.info.type == kPropsBox) {
      impact.info.node->setVisible(false);
      // Draws 1 for a banana, 2 for a lolly or 3 for a burst of speed; runGameAI and onClickProBtn
      // read the same numbers.
      car->setActiveProps(ZKUtils::randomInt(3) + 1);
      if (car == hero) scrollProps(car->getActiveProps());
      lastBoxTime = ZKUtils::millisecond();
      PoppyUtils::playParticleInNode(elementLayer, "particles/kartbox.plist", impact.info.node->getPosition());
      if (firstBoxVoice) {
        firstBoxVoice = false;
        Common::sound.play("P012:poppy_intro04");
      }
    } else if (impact.info.type == kPropsLolly) {
      // Marks the lolly only; the loop below removes it together with those that flew off the
      // screen or timed out.
      if (auto* lolly = dynamic_cast<Lolly*>(impact.info.node)) lolly->setRemoved(true);
    }
    const int t = impact.info.type;
    if (impact.info.hero && t != 5 && t != 6 && t != 12 && !Common::sound.isPlaying("P012:poppy_intro04"))
      Common::sound.play("Poppy:tone");
  }
  for (CarSprite* car : cars) {
    Lolly* lolly = car->getLolly();
    if (!lolly || !lolly->isRemoved()) continue;
    // The obstacle entry and the kart's pointer both go with the lolly, so no later hit test or
    // contact can reach it through them.
    obstacles.erase(std::remove_if(obstacles.begin(), obstacles.end(),
                                   [lolly](const propsInfo& p) { return p.node == lolly; }),
                    obstacles.end());
    lolly->removeLolly();
    car->setLolly(nullptr);
  }
  impacts.erase(std::remove_if(impacts.begin(), impacts.end(), [](const obstacleImpactInfo& i) { return i.handled; }),
                impacts.end());
}

void P012::scrollProps(int prop) {
  propsBtn->setEnabled(false);
  engine::Node* picture = propsBtn->getChildByName("props");
  engine::Node* scroll = propsBtn->getChildByName("scroll");
  if (!picture || !scroll) return;
  picture->setVisible(false);
  int i = 0;
  for (engine::Node* item : scroll->getChildren()) {
    const float h = item->getContentSize().height;
    item->setVisible(true);
    item->setAnchorPoint(Vec2(0.5f, 0));
    item->setPosition(item->getContentSize().width / 2, -2 * h / 3 - i * h);
    ++i;
  }
  scrollSpeed = 30;
  scrollDistance = 0;
  engine::Node* item1 = scroll->getChildByName("item1");
  engine::Node* item2 = scroll->getChildByName("item2");
  // Stops a reel still turning from an earlier box, so that two timers do not move the same items.
  unschedule("scrollSchedule");
  schedule(
      [this, prop, picture, scroll, item1, item2](float) {
        scrollDistance += scrollSpeed;
        // The reel runs longer for a higher prop. Prop 1 allows 134 * 9 = 1206 pixels: 40 steps of
        // 30 reach 1200, and the 41st ends it.
        if (scrollDistance <= 134.0f * (prop + 8)) {
          if (!item1 || !item2) return;
          item1->setPositionY(item1->getPositionY() + scrollSpeed);
          // The second item trails one height below the first. Once the first has left the top it
          // drops back to the second's place, so two items make an endless strip.
          item2->setPositionY(item1->getPositionY() - item1->getContentSize().height + scrollSpeed);
          if (item1->getPositionY() > scroll->getContentSize().height) item1->setPositionY(item2->getPositionY());
          return;
        }
        unschedule("scrollSchedule");
        if (item1) item1->setVisible(false);
        if (item2) item2->setVisible(false);
        picture->setVisible(true);
        if (auto* sprite = dynamic_cast<ZKSprite*>(picture))
          sprite->loadSpriteTexture(swapDigits(sprite->getSpriteFileName(), 2, ZKUtils::stringAddInt("", prop, 2)),
                                    false, true);
        picture->runAction(engine::Sequence::create(engine::ScaleTo::create(0.3f, 1.3f), engine::ScaleTo::create(0.1f, 1)));
        // The button wakes up only after the reel has stopped, so the prop cannot be fired before
        // it is shown.
        propsBtn->setEnabled(true);
      },
      "scrollSchedule");
}

void P012::onClickProBtn(engine::Node*, ZKTouchEvent*) {
  propsBtn->setEnabled(false);
  if (auto* picture = dynamic_cast<ZKSprite*>(propsBtn->getChildByName("props"))) {
    picture->loadSpriteTexture(swapDigits(picture->getSpriteFileName(), 2, "00"), false, true);
    // The picture may still be popping from scrollProps, so the action is stopped and the scale
    // put back.
    picture->stopAllActions();
    picture->setScale(1);
  }
  const int prop = hero->getActiveProps();
  if (prop == 1 || prop == 2) {
    propsInfo info;
    info.type = prop == 2 ? kPropsLolly : kPropsBanana;
    info.x = hero->getPositionX();
    info.y = hero->getPositionY();
    info.hitList.push_back(hero);
    info.hero = true;
    addObstacle(info);
    // The two counts go to finishGame with the result, lollies as p012_2 and bananas as p012_1.
    if (prop == 2) ++lollyCount;
    else ++bananaCount;
  } else if (prop == 3) {
    hero->setEffectType(kPropsSpeedUp);
  }
  hero->setActiveProps(0);
  Common::sound.play("P012:sfx_12");
}

void P012::updateSpeedMeter() {
  engine::Node* pointer = sceneJson->getSubNode("pointer");
  // The scale ends at the boosted top speed, not the normal one. With a top speed of 10 and an
  // acceRate of 1.5, m is 15, and a velocity of 7.5 asks for 52 + 114 = 166 degrees. A top of 0
  // rests the needle at 52.
  const int m = static_cast<int>(hero->getMaxVelocity() * propsConfig.acceRate);
  const float g = m != 0 ? 52 + 228 * hero->getVelocity() / m : 52;
  // The needle turns one degree a frame, so it sweeps towards a new speed.
  pointer->setRotation(pointer->getRotation() + 1 < g ? pointer->getRotation() + 1 : pointer->getRotation() - 1);
}

void P012::updateTimer(float) {
  auto* label = dynamic_cast<engine::Label*>(sceneJson->getSubNode("timer")->getChildByName("text"));
  if (!label) return;
  // The label itself stores the minutes: atoi stops at the colon, so "02:15" reads as 2.
  // minuteStart marks the start of the current minute and is set anew once 60 s have passed.
  int minutes = std::atoi(label->getString().c_str());
  int64_t seconds = (ZKUtils::millisecond() - minuteStart) / 1000;
  if (seconds > 59) {
    minuteStart = ZKUtils::millisecond();
    ++minutes;
    seconds = 0;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, static_cast<int>(seconds));
  label->setString(text);
}

// --- Steering ------------------------------------------------------------------------------------

bool P012::onTouchBegan(engine::Node*, ZKTouchEvent*, touchType) {
  if (!hero->isEnable()) return false;
  // Stops runCar from straightening the kart while the finger is down.
  fingerLifted = false;
  return true;
}

bool P012::onTouchMoved(engine::Node*, ZKTouchEvent* event, touchType) {
  if (!hero->isEnable()) return false;
  if (!event->touch) return false;
  const float previous = event->touch->getPreviousLocation().x, current = event->touch->getLocation().x;
  const float a = hero->getAngleFormPhysics();
  jzUtils->stopHandleTips();
  // Past the limit, a drag that would turn the kart further is refused, while one back towards the
  // middle still goes through.
  if ((a > kMaxTurn && current < previous) || (a < -kMaxTurn && current > previous)) {
    hero->setAngleVelocity(0);
    return false;
  }
  if (current == previous) return false;
  const bool left = current < previous;
  // Each move event turns the kart by 0.02 radians, with left positive, and leaves it turning
  // until the finger lifts or runCar finds it past the limit.
  hero->setRotationFormPhysics(a + (left ? 0.02f : -0.02f));
  hero->setAngleVelocity(left ? 1 : -1);
  ZKSkeletonAnimation* driver = hero->getDriver();
  if (driver) {
    const std::string t1 = driver->getPlayingAnimationName(1);
    const char* turn = left ? "aniTurnleft" : "aniTurnright";
    const int track = left ? 5 : 6;
    // Speeding up and slowing down on track 1 take precedence over the steering pose. Left plays
    // on track 5 and right on 6, and the opposite one is stopped first so that they do not blend.
    if (t1 != "aniAcc" && t1 != "aniSlow" && driver->getPlayingAnimationName(track) != turn) {
      driver->stopAnimation(left ? 6 : 5);
      driver->playAnimation(turn, false, track);
    }
  }
  return false;
}

void P012::onTouchEnded(engine::Node*, ZKTouchEvent*, touchType) {
  fingerLifted = true;
  hero->setAngleVelocity(0);
}

// --- Contacts and the finish ---------------------------------------------------------------------

CarSprite* P012::carOfBody(const b2Body* body) const {
  for (CarSprite* car : cars)
    if (car->getBody() == body) return car;
  return nullptr;
}

// Box2D calls this inside the step, with the world locked, so bodies must not be created or
// destroyed here.
void P012::PreSolve(b2Contact* contact, const b2Manifold*) {
  b2Body* a = contact->GetFixtureA()->GetBody();
  b2Body* b = contact->GetFixtureB()->GetBody();
  for (CarSprite* car : cars) {
    Lolly* lolly = car->getLolly();
    if (!lolly || !lolly->getBody()) continue;
    b2Body* body = lolly->getBody();
    if (body != a && body != b) continue;
    // The lolly passes through what it touches instead of being pushed. Disabling lasts for this
    // step, and PreSolve does it again while the contact goes on.
    contact->SetEnabled(false);
    b2Body* other = body == a ? b : a;
    b2Vec2 v = body->GetLinearVelocity();
    if (other == leftEdge) {
      // Gives a shallow flight a clear slant off the edge: (1, 10) becomes (5, 10). Only the
      // direction counts, since setVelocity scales it to the configured speed, and the positive x
      // sends the lolly back to the right.
      if (std::fabs(v.x) < v.y * 0.5f) v.x = v.y * 0.5f;
      lolly->setVelocity(Vec2(std::fabs(v.x), v.y), propsConfig.lollyLinearVelocity, propsConfig.lollyAngluarVelocity);
    } else if (other == rightEdge) {
      // The right edge's rule differs from the left's on purpose.
      if (std::fabs(v.x) > -v.y * 0.5f) v.x = v.y * 0.5f;
      // For a lolly flying up the road the test above holds whatever its x, so (4, 10) leaves as
      // (-5, 10), back to the left.
      lolly->setVelocity(Vec2(-std::fabs(v.x), v.y), propsConfig.lollyLinearVelocity, propsConfig.lollyAngluarVelocity);
    }
    return;
  }
  CarSprite* carA = carOfBody(a);
  CarSprite* carB = carOfBody(b);
  if (carA && carB) {
    // The kart further up the road counts as the one bumped, the other as the one that ran into
    // it.
    CarSprite* front = a->GetPosition().y >= b->GetPosition().y ? carA : carB;
    CarSprite* rear = front == carA ? carB : carA;
    for (CarSprite* car : cars)
      if ((car == front || car == rear) && car->isFilter()) return;
    if (front->getEffectType() != kPropsBumped) front->setEffectType(kPropsBumped);
    // A contact lasts for many steps, so the effect is set and the sparks are played just when the
    // state is new.
    if (rear->getEffectType() != kPropsBumpInto) {
      rear->setEffectType(kPropsBumpInto);
      b2WorldManifold manifold;
      contact->GetWorldManifold(&manifold);
      // The contact point comes in physics units of 32 pixels. It is then taken from the tracks'
      // space through world space into the rear kart's own, where the particles are added.
      const Vec2 point(manifold.points[0].x * 32, manifold.points[0].y * 32);
      PoppyUtils::playParticleInNode(rear, "particles/karthit.plist",
                                     rear->convertToNodeSpace(tracks->convertToWorldSpace(point)));
    }
    return;
  }
  CarSprite* one = carA ? carA : carB;
  b2Body* other = carA ? b : a;
  if (one == hero && (other == leftEdge || other == rightEdge)) hero->setEffectType(kPropsEdge);
}

void P012::onFinishedGame() {
  if (!hero->isFinished() || raceFinished) return;
  // Keeps this from being scheduled twice and also stops updateRank, so the ranks stay as they
  // were at the finish during the one second wait.
  raceFinished = true;
  scheduleOnce(
      [this](float) {
        const int stars = starsForRank(hero->getRank());
        std::map<std::string, int> counters{{"p012_1", bananaCount}, {"p012_2", lollyCount}};
        engine::ValueVector models, ranks;
        // cars is still sorted by rank, so both lists run from first to last place and their
        // entries match by position.
        for (CarSprite* car : cars) {
          models.emplace_back(car->getNpcID());
          ranks.emplace_back(car->getRank());
        }
        engine::ValueMap extra;
        extra["modelList"] = engine::Value(models);
        extra["rankList"] = engine::Value(ranks);
        extra["userModelNo"] = engine::Value(hero->getNpcID());
        finishGame(stars, counters, extra);
      },
      1.0f, "onFinishedGameSchedule2");
}
