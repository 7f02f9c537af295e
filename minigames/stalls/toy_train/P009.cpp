/*
 * Runs a toy train game: the player drives four cars over a tile map, stops them where a ghost
 * train marks the next station and drives animals off the track with a siren. init builds layout,
 * map, train and animals in that order, since later steps use what earlier ones set. Two intro
 * voices then lead to onCountDownActionFinish, which starts update. A frame moves the cars first
 * and then judges deliveries and animals from carTiles and speed. Touch handlers change lever,
 * switches and animal, and the next frame reads the result. updateUI ends the game.
 */
#include "minigames/stalls/toy_train/P009.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXObjectGroup.h"
#include "engine/nodes/TMXTiledMap.h"
#include "engine/nodes/TMXTilesetInfo.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/ParticleSystemQuadEx.h"
#include "game/toolkit/tilemap/TiledMapHelper.h"

using engine::Vec2;

namespace {

// Indexed by layoutVariant - 1, so the variant has to be 1 or 2.
const char* const kLayouts[2] = {"game/json/p009_train.json", "game/json/p009_train_01.json"};
const char* const kLocomotiveFile = "game/skeleton/P009/huoche1";
const char* const kCarriageFile = "game/skeleton/P009/huoche2";
// Stands for "no tile": the path search result is compared with it, and targetTile holds it
// between deliveries.
const Vec2 kNoTile(-1, -1);
const Vec2 kCarLift(0, 10);  // the cars stand a little above their tile's centre
// Action tags let one action be found or stopped on a node without touching its other actions.
constexpr int kHandleTurnTag = 9101;
constexpr int kLeverMoveTag = 9102;
constexpr int kHornTag = 9103;
constexpr int kBreathTag = 9104;
// Map tiles on which the locomotive counts as inside a tunnel; they belong to layout variant 1,
// the one for which update calls updateTunnel.
const Vec2 kTunnelTiles[] = {{0, 11}, {0, 10}, {0, 9}, {1, 9}, {2, 9}, {2, 8}, {4, 3},
                             {4, 2},  {4, 1},  {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}};

// Zero lets init pick the layout at random; 1 or 2 forces that layout for scenes created
// afterwards.
int s_forcedVariant = 0;

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P009", message.c_str());
}

PLoader s_loader(kGameNumberP009, P009::createSceneNode, P009::asyncLoadSceneResource);

// Headings 1, 4, 7 and 10 are the four straight ones: going by the skins they share with the ghost
// train, up, left, down and right. The numbers between them belong to bends.
bool isStraight(int heading) { return heading == 1 || heading == 4 || heading == 7 || heading == 10; }

// Builds layout node names: ("animal", 1, "block") gives "animal01block". Text beyond 63
// characters is cut off.
std::string twoDigits(const char* prefix, int n, const char* suffix = "") {
  char text[64];
  std::snprintf(text, sizeof text, "%s%02d%s", prefix, n, suffix);
  return text;
}

// Each position swapped with a uniformly chosen earlier or equal one.
template <class T>
void shuffleForward(std::vector<T>& items) {
  // Position i swaps with one of 0..i, which makes all orders equally likely. Empty and
  // one-element vectors skip the loop.
  std::mt19937& engine = ZKUtils::randomEngine();
  for (size_t i = 1; i < items.size(); ++i) {
    std::uniform_int_distribution<size_t> pick(0, i);
    std::swap(items[i], items[pick(engine)]);
  }
}

// A missing key gives an empty string, which matches none of the track types in headingFor and
// skinFor.
std::string stringOf(const engine::ValueMap& map, const char* key) {
  auto it = map.find(key);
  return it == map.end() ? std::string() : it->second.asString();
}

// Puts "light" before the extension, so "a.png" becomes "alight.png". The plain lambda in
// onSteeringHandleTouchAble undoes exactly this, so the two must change together.
std::string litFile(const std::string& file) {
  const size_t dot = file.rfind('.');
  return dot == std::string::npos ? file + "light" : file.substr(0, dot) + "light" + file.substr(dot);
}

}  // namespace

engine::Node* P009::createSceneNode(void* data) { return createInitialised<P009>(data); }

// Both layouts are preloaded because the variant is not chosen until init runs.
void P009::asyncLoadSceneResource() {
  for (const char* file : kLayouts) ZKLayerJsonPreload::getInstance()->asyncPreload(file, nullptr, nullptr);
}

// Values other than 1 and 2 return the choice to chance.
void P009::setForcedVariant(int variant) { s_forcedVariant = (variant == 1 || variant == 2) ? variant : 0; }

// The limits belong to the lower rating: 119 seconds give 3 stars, 120 give 2, 179 still 2, and
// 180 give 1.
int P009::starsForSeconds(int64_t seconds) { return seconds < 120 ? 3 : seconds < 180 ? 2 : 1; }

// Turns a map object's position into a tile. x counts in half tile widths; y grows upwards and is
// flipped so that row 0 is at the top. With 80x40 tiles and a map 20 tiles high, (200, 360) gives
// column 400 / 80 = 5 and row (760 - 360) / 40 = 10. The result can be fractional, which createMap
// logs.
Vec2 P009::stationTile(float x, float y, float mapHeightTiles, const engine::Size& tileSize) {
  if (tileSize.width <= 0 || tileSize.height <= 0) return kNoTile;
  return Vec2(2 * x / tileSize.width, ((mapHeightTiles - 1) * tileSize.height - y) / tileSize.height);
}

// Gives the heading a car has on a track tile, from the tile's type and the heading h it arrives
// with. Bends turn a straight heading into an in-between one, and the next straight tile settles
// it: going up (1), a leftDown tile gives 2 and a leftRight tile after it gives 4, left. On a
// second bend tile, type2 decides whether the car keeps the in-between heading or straightens.
// Pairs not listed leave h unchanged.
int P009::headingFor(const std::string& type, const std::string& type2, int h) {
  auto either = [&](const char* a, const char* b) { return type2 == a || type2 == b; };
  if (type == "upDown") {
    if (h == 1 || h == 6 || h == 11) return 1;
    if (h == 5 || h == 7 || h == 12) return 7;
  } else if (type == "leftRight") {
    if (h == 2 || h == 4 || h == 9) return 4;
    if (h == 3 || h == 8 || h == 10) return 10;
  } else if (type == "leftDown") {
    if (h == 1) return 2;
    if (h == 2) return either("left", "down") ? 2 : 4;
    if (h == 10) return 12;
    if (h == 12) return either("left", "down") ? 12 : 7;
  } else if (type == "rightUp") {
    if (h == 4) return 6;
    if (h == 6) return either("up", "right") ? 6 : 1;
    if (h == 7) return 8;
    if (h == 8) return either("up", "right") ? 8 : 10;
  } else if (type == "downRight") {
    if (h == 1) return 3;
    if (h == 3) return either("down", "right") ? 3 : 10;
    if (h == 4) return 5;
    if (h == 5) return either("down", "right") ? 5 : 7;
  } else if (type == "leftUp") {
    if (h == 7) return 9;
    if (h == 9) return either("left", "up") ? 9 : 4;
    if (h == 10) return 11;
    if (h == 11) return either("left", "up") ? 11 : 1;
  }
  return h;
}

// Picks the number of the car's "fangxiang" skin; 0 means keep the present one. Straight headings
// have fixed skins, while a bend also depends on the tile being left, the tile being entered and
// whether the car changed tile in this frame.
int P009::skinFor(int heading, const std::string& oldType, const std::string& newType, bool moved) {
  switch (heading) {
    case 1: return 11;
    case 4: return 7;
    case 7: return 3;
    case 10: return 15;
    default: break;
  }
  // These headings arise from going up or down (1 to 2 or 3, 7 to 8 or 9). While the old tile is
  // still upDown the straight skin stays. On a later bend tile, heading 3 shows 13, between 11
  // (up) and 15 (right), and then 15 once the new tile is leftRight.
  const bool vertical = heading == 2 || heading == 3 || heading == 8 || heading == 9;
  if (vertical) {
    if (oldType == "upDown") return 0;
    const bool across = newType == "leftRight";
    switch (heading) {
      case 2: return across || moved ? 9 : 0;
      case 3: return across ? 15 : moved ? 13 : 0;
      case 8: return across || moved ? 1 : 0;
      case 9: return across ? 7 : moved ? 5 : 0;
      default: return 0;
    }
  }
  // The mirror case: these headings arise from going left or right, so leftRight is the type that
  // delays the change and upDown the one that completes the turn.
  if (heading == 5 || heading == 6 || heading == 11 || heading == 12) {
    if (oldType == "leftRight") return 0;
    const bool along = newType == "upDown";
    switch (heading) {
      case 5: return along || moved ? 5 : 0;
      case 6: return along ? 11 : moved ? 9 : 0;
      case 11: return along ? 11 : moved ? 13 : 0;
      case 12: return along ? 3 : moved ? 1 : 0;
      default: return 0;
    }
  }
  return 0;
}

P009::P009() = default;

// Marks the scene dead through the shared flag, then detaches the voice callbacks, which hold a
// raw pointer to this scene, before the sounds are stopped.
P009::~P009() {
  *alive = false;
  for (int id : introIds) engine::AudioEngine::setFinishCallback(id, nullptr);
  for (const char* key : {"P009:sfx_04", "P009:sfx_10", "P009:sfx_03", "P009:poppy_intro01", "P009:poppy_intro02",
                          "P009:poppy_intro03", "P009:poppy_intro04", "P009:poppy_intro05", "P009:poppy_intro06"})
    Common::sound.stop(key);
  // The helper outlives the scene: it must not keep this scene's map.
  if (tiled && tiled->getTmxMap() == tileMap) tiled->initTmxData(static_cast<engine::TMXTiledMap*>(nullptr));
}

// Builds the scene and returns false as soon as a required piece is missing. The order matters:
// createMap sets the map and layer that initBubble and initTrain use, and trainMoveIn needs the
// positions initTrain saved. Input stays disabled at the end until onCountDownActionFinish enables
// it.
bool P009::init() {
  if (!PBase::init()) return false;
  tiled = TiledMapHelper::getInstance();
  layoutVariant = s_forcedVariant ? s_forcedVariant : ZKUtils::randomInt(2) + 1;
  // The locomotive's tile; the carriages stand on the three rows after it, so for variant 1 the
  // train covers (15, 19) to (15, 22).
  startTile = layoutVariant == 1 ? Vec2(15, 19) : Vec2(6, 18);
  initSceneJson(kLayouts[layoutVariant - 1]);
  if (!sceneJson) {
    logLine("the layout could not be loaded");
    return false;
  }
  if (!initUI() || !createMap() || !initBubble() || !initTrain() || !initAnimal()) return false;
  initMask();
  trainMoveIn();
  sceneJson->setEnabled(false, true);
  return true;
}

// --- Building -----------------------------------------------------------------------------------

bool P009::initUI() {
  // Names that later code fetches and uses without a null check are verified here, so a layout
  // lacking one fails at once with a log line instead of crashing in play. A node newly used that
  // way belongs in this list.
  for (const char* name : {"handle1Layer", "handle1", "base1", "handle2Layer", "handle2", "signboard1", "signboard2",
                           "arrowleft", "arrowright", "leftdown", "rightdown", "leftup", "rightup", "siren", "siren1",
                           "timer", "target", "upperlayer", "ui"}) {
    if (!sceneJson->getSubNode(name)) {
      logLine(std::string("the layout has no ") + name);
      return false;
    }
  }
  const Vec2 origin = visibleOrigin;
  sceneJson->getSubNode("handle2Layer")->setPosition(sceneJson->getSubNode("handle2Layer")->getPosition() + origin);
  for (const char* name : {"handle1Layer", "siren", "timer", "target"})
    sceneJson->getSubNode(name)->setPosition(sceneJson->getSubNode(name)->getPosition() - origin);
  engine::Node* target = sceneJson->getSubNode("target");
  PoppyUtils::layerChange(target, topLayer, target->getLocalZOrder());
  timeLabel = sceneJson->getSubLabel<engine::Label>("timeText");
  goalLabel = sceneJson->getSubLabel<engine::Label>("targetnow");
  if (timeLabel) timeLabel->setString("00:90");
  // The goal on display is a literal, whereas the end of the game follows kDeliveries and
  // getPeople compares with 5; the three have to agree.
  if (auto* goal = sceneJson->getSubLabel<engine::Label>("targetgoal")) goal->setString("6");

  handle1 = sceneJson->getSubSprite<ZKSprite>("handle1");
  handle2 = sceneJson->getSubSprite<ZKSprite>("handle2");
  if (!handle1 || !handle2) {
    logLine("the handles are not sprites");
    return false;
  }
  // Only the x is used later: turnSpeedHandleOn moves the lever along y and keeps this column.
  handle1Saved = handle1->getPosition();
  auto refuseMove = [](engine::Node*, ZKTouchEvent*) { return false; };
  // Makes a layout node answer touches while its move handler always says no, so it acts as a
  // button. Returns null for a missing node, which callers skip.
  auto controls = [&](const char* name) {
    ZKBase* base = sceneJson->getSubBase(name);
    if (!base) return base;
    base->setEnabled(true);
    base->setMoveAble(true);
    base->setOnWillMoveTo(refuseMove);
    base->noClickMoveEffect();
    return base;
  };
  for (const char* name : {"base1", "handle1"}) {
    if (ZKBase* base = controls(name))
      base->setOnTouchAble([this](engine::Node*, ZKTouchEvent*) {
        // The lever is refused before the start, after the end, and while checkAnimal has locked
        // it because an animal blocks the track.
        if (!leverUsable || !isStarted() || isGameFinished()) return false;
        // Using the lever proves the hint was understood, so both the hand and the spotlight go
        // away before it is switched over.
        stopSpeedHandleTip();
        stopMaskTip();
        turnSpeedHandleOn(!leverOn);
        return true;
      });
  }
  // The handle and both signboards share one handler, so touching any of them turns the same
  // switches.
  for (const char* name : {"handle2", "signboard1", "signboard2"}) {
    if (ZKBase* base = controls(name))
      base->setOnTouchAble([this](engine::Node* n, ZKTouchEvent* e) { return onSteeringHandleTouchAble(n, e); });
  }
  if (ZKBase* siren = controls("siren1")) {
    engine::Node* node = sceneJson->getSubNode("siren1");
    siren->setOnTouchAble([this, node](engine::Node*, ZKTouchEvent*) {
      if (!ZKUtils::canClick("siren", 500)) return false;
      // Touch shrinks the button to 0.8 and release restores 1.0. Stopping the previous scaling
      // first keeps a quick tap from running both at once and ending at the wrong size.
      node->stopAllActions();
      onSirenClick();
      node->runAction(engine::ScaleTo::create(0.1f, 0.8f));
      return true;
    });
    siren->setOnTouchEnded([node](engine::Node*, ZKTouchEvent*) {
      node->stopAllActions();
      node->runAction(engine::ScaleTo::create(0.1f, 1.0f));
    });
  }
  auto* left = sceneJson->getSubSprite<ZKSprite>("arrowleft");
  // The left arrow starts lit; afterwards each turn of the steering handle relights one arrow and
  // dims the other.
  if (left) left->loadSpriteTexture(litFile(left->getSpriteFileName()), false, true);
  return true;
}

// Hands the map to the shared helper, then collects the switches and stations from it. initTmxData
// must come before any of the layer getters, which would otherwise not refer to this map.
bool P009::createMap() {
  mapLayer = sceneJson->getSubLayer("mapLayer");
  tileMap = sceneJson->getSubTMXTiledMap("Map");
  if (!mapLayer || !tileMap) {
    logLine("the layout has no map layer or tile map");
    return false;
  }
  tiled->initTmxData(tileMap);
  if (!tiled->getMoveLayer()) {
    logLine("the tile map has no moveLayer");
    return false;
  }
  for (engine::TMXLayer* layer : {tiled->getChangeLayer(), tiled->getMoveLayer(), tiled->getChangeLayerAuto()}) {
    if (!layer || !layer->getTileSet()) continue;
    if (engine::Texture2D* texture = engine::TextureCache::getInstance()->getTextureForKey(layer->getTileSet()->sourceImage))
      texture->setAntiAliasTexParameters();
  }
  // Keeps one starting point per group of switch tiles: a change point closer than 5 tiles to one
  // already kept is dropped. With (3, 4) kept, (5, 4) is dropped at distance 2, while (8, 4) at
  // distance 5 is kept. canFlipSwitches and the steering handler start from these points.
  if (engine::TMXLayer* change = tiled->getChangeLayer()) {
    const engine::Size size = change->getLayerSize();
    for (int x = 0; x < static_cast<int>(size.width); ++x)
      for (int y = 0; y < static_cast<int>(size.height); ++y) {
        const Vec2 tile(static_cast<float>(x), static_cast<float>(y));
        if (!tiled->isValidTileCoord(tile) || tiled->isChangePoint(tile) != 2) continue;
        bool near = false;
        for (const Vec2& point : switchPoints) near = near || point.distance(tile) < 5;
        if (!near) switchPoints.push_back(tile);
      }
  }
  if (engine::TMXObjectGroup* group = tiled->getStations()) {
    const float height = tileMap->getMapSize().height;
    for (const engine::Value& value : group->getObjects()) {
      if (value.getType() != engine::Value::Type::MAP) continue;
      const engine::ValueMap& object = value.asValueMap();
      // Numbers missing from the map object read as 0.
      auto number = [&](const char* key) {
        auto it = object.find(key);
        return it == object.end() ? 0.0f : it->second.asFloat();
      };
      const Vec2 tile = stationTile(number("x"), number("y"), height, tileMap->getTileSize());
      HouseStruct house{tile.x, tile.y, static_cast<int>(number("no")), stringOf(object, "direction")};
      // A station off the track is only reported; it still joins the list. The ghost train and
      // delivery test compare whole tiles exactly, so a fractional station could not be matched.
      if (tile.x != std::floor(tile.x) || tile.y != std::floor(tile.y) || tiled->getProperty(tiled->getMoveLayer(), tile).empty())
        logLine("station " + std::to_string(house.no) + " is not on a whole track tile");
      stations.push_back(house);
    }
  }
  if (stations.empty()) logLine("the map has no stations");
  // nextStation walks this shuffled list and wraps, so no entry comes up again before the others
  // have had their turn.
  shuffleForward(stations);
  return true;
}

// Prepares the bubble that shows the waiting visitor, the visitor order and the lamps. The bubble
// starts with a placeholder picture, and showCurrentBubble gives it its real one and its place.
bool P009::initBubble() {
  bubble = ZKSprite::create("base/none.png");
  if (!bubble) return false;
  bubble->setAnchorPoint(Vec2(0.5f, 0.0f));
  bubble->setVisible(false);
  mapLayer->addChild(bubble, 1000001);
  // These numbers select the pictures profile0.png to profile6.png; a new picture needs its number
  // here.
  visitorList = {0, 1, 2, 3, 4, 5, 6};
  shuffleForward(visitorList);
  // Station numbers double as lamp numbers, so station 2 uses "light02". All lamps start green,
  // meaning no train is awaited.
  for (int no = 1; no <= 3; ++no) {
    auto* lamp = sceneJson->getSubSkeleton<ZKSkeletonAnimation>(twoDigits("light", no));
    if (!lamp) {
      logLine("the layout has no lamp " + twoDigits("light", no));
      return false;
    }
    lamp->playAnimation("aniGreen", false);
  }
  return true;
}

// Creates the locomotive and three carriages. cars, carTiles and savedCarPositions are filled
// together and share an index, with 0 for the locomotive, so they must stay the same length.
bool P009::initTrain() {
  const int mapZ = tileMap->getLocalZOrder();
  for (int i = 0; i < 4; ++i) {
    ZKSkeletonAnimation* car = ZKSkeletonAnimation::createWithFile(i == 0 ? kLocomotiveFile : kCarriageFile);
    if (!car) {
      logLine(std::string("the train skeleton could not be loaded: ") + (i == 0 ? kLocomotiveFile : kCarriageFile));
      return false;
    }
    const Vec2 tile = startTile + Vec2(0, static_cast<float>(i));
    car->setAnchorPoint(Vec2(0.5f, 0.25f));
    car->playAnimation("aniIdle", true);
    car->setSkin("fangxiang11");
    car->setPosition(tiled->positionForTileCoord(tile) + kCarLift);
    // A car's tag holds its heading; trainMoveAction rewrites it and the path search, tilesAhead
    // and isStraight checks read it.
    car->setTag(kTrainDirectionUp);
    mapLayer->addChild(car, mapZ + 1);
    cars.push_back(car);
    carTiles.push_back(tile);
    savedCarPositions.push_back(car->getPosition());
  }
  locomotive = cars[0];
  locomotiveSkin = "fangxiang11";
  ZKLayer* upper = sceneJson->getSubLayer("upperlayer");
  auto particle = [&](const char* file) {
    // Automatic removal is turned off because these effects are stopped and restarted many times
    // through kept pointers. A missing effect is null and is tolerated by the code that uses it.
    ParticleSystemQuadEx* p = PoppyUtils::playParticleInNode(upper, file, Vec2());
    if (p) p->setAutoRemoveOnFinish(false);
    return p;
  };
  smoke = particle("particles/trainsmoke.plist");
  horn = particle("particles/trainhorn.plist");
  tunnelSmoke = particle("particles/traincave.plist");
  if (horn) horn->stopSystem();
  if (tunnelSmoke) {
    tunnelSmoke->setVisible(false);
    // One step behind the tunnel mouth, so the smoke inside is drawn under the picture of the
    // opening.
    if (engine::Node* mouth = sceneJson->getSubNode("shandong02")) tunnelSmoke->setLocalZOrder(mouth->getLocalZOrder() - 1);
  }
  bindParticles("guadian11");
  return true;
}

// Moves the effects to another bone of the locomotive. They are unbound first so that none stays
// attached to the bone of the previous skin.
void P009::bindParticles(const std::string& bone) {
  for (ParticleSystemQuadEx* p : {smoke, horn, tunnelSmoke}) {
    if (!p) continue;
    locomotive->removeBindNode(p);
    locomotive->bindNodeToBone(p, bone);
  }
}

// Checks that both animals have their standing node, a point on the track and a point to leave to,
// and saves their homes for createAnimal.
bool P009::initAnimal() {
  for (int k = 1; k <= 2; ++k) {
    if (!stayAnimal(k) || !sceneJson->getSubNode(twoDigits("animal", k, "block")) ||
        !sceneJson->getSubNode(twoDigits("animal", k, "leave"))) {
      logLine("the layout lacks animal " + std::to_string(k) + " or its points");
      return false;
    }
    // The user tag is the kind of animal, from which hideAnimal picks the cry. The second animal's
    // kind differs between the layouts.
    stayAnimal(k)->setUserTag(k == 1 ? 1.0f : layoutVariant == 1 ? 3.0f : 2.0f);
    animalHomes.push_back(stayAnimal(k)->getPosition());
  }
  return true;
}

ZKSkeletonAnimation* P009::stayAnimal(int k) const {
  return sceneJson->getSubSkeleton<ZKSkeletonAnimation>(twoDigits("animal", k, "stay"));
}

// Sets up the darkened screen with a bright hole used by the lever hint. Both parts are optional:
// playMaskTip skips the spotlight if either is missing.
void P009::initMask() {
  ZKLayer* ui = sceneJson->getSubLayer("ui");
  const Vec2 centre(winSize.width / 2, winSize.height / 2);
  spotlightTexture = engine::RenderTexture::create(static_cast<int>(winSize.width), static_cast<int>(winSize.height));
  if (spotlightTexture) {
    spotlightTexture->setAnchorPoint(Vec2(0.5f, 0.5f));
    spotlightTexture->setPosition(ui->convertToNodeSpace(centre));
    spotlightTexture->setVisible(false);
    ui->addChild(spotlightTexture, 9999);
  }
  spotlightMask = engine::Sprite::create("game/p006_target/mask.png");
  if (spotlightMask) {
    // This blending draws no colour of its own but scales what is there by one minus the mask:
    // where the mask is 1, a darkness of 0.6 becomes 0, and where it is 0 the darkness stays.
    spotlightMask->setBlendFunc(engine::BlendFunc{0x0000, 0x0301});  // zero, one minus source colour
    spotlightMask->setPosition(ui->convertToNodeSpace(centre));
    spotlightMask->setVisible(false);
    ui->addChild(spotlightMask, 9999);
  }
}

// Plays the arrival. All cars are shifted by the same four rows and slide back in the same 3
// seconds, so their spacing holds. carTiles already names the final tiles and is left alone.
void P009::trainMoveIn() {
  const Vec2 offset = tiled->positionForTileCoord(startTile + Vec2(0, 4)) + kCarLift - locomotive->getPosition();
  for (size_t i = 0; i < cars.size(); ++i) {
    cars[i]->setPosition(cars[i]->getPosition() + offset);
    cars[i]->runAction(engine::MoveTo::create(3.0f, savedCarPositions[i]));
  }
  Common::sound.play("P009:sfx_04");
  // The delay equals the slide's duration, so the running sound gives way to the stopping sound as
  // the cars come to rest.
  sceneJson->runAction(engine::Sequence::create(engine::DelayTime::create(3.0f), engine::CallFunc::create([] {
    Common::sound.stop("P009:sfx_04");
    Common::sound.play("P009:sfx_10");
  })));
}

// --- Shown and the start --------------------------------------------------------------------------

void P009::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  playIntroVoice("P009:poppy_intro01", &P009::playSecondIntro);
  playCloudAni();
}

// Plays a voice and calls next when it ends, which chains the intro steps. The id is kept for the
// destructor to detach the callback, and the weak token lets a late callback notice that the scene
// is gone.
void P009::playIntroVoice(const std::string& key, void (P009::*next)()) {
  const int id = Common::sound.play(key);
  if (id < 0) {
    // A voice that cannot play (missing, refused) ends at once, so the game still starts.
    (this->*next)();
    return;
  }
  introIds.push_back(id);
  std::weak_ptr<bool> token = alive;
  engine::AudioEngine::setFinishCallback(id, [this, token, next](int, const std::string&) {
    if (!token.expired() && *token.lock()) (this->*next)();
  });
}

void P009::playSecondIntro() { playIntroVoice("P009:poppy_intro04", &P009::onGameRealStart); }

void P009::onGameRealStart() { onCountDownActionFinish(); }

// Starts play, at most once. The clock for the star rating begins here, so the intro costs the
// player no time.
void P009::onCountDownActionFinish() {
  if (isStarted() || isGameFinished()) return;
  startTime = ZKUtils::millisecond();
  createAnimal();
  showCurrentBubble();
  sceneJson->setEnabled(true, true);
  updating = true;
  scheduleUpdate();
  // hand is created by playMaskTip, so at this first call only the spoken hint gets scheduled.
  playSpeedHandleTip(3);
  playMaskTip();
}

// Skips frames longer than a second, so a stall does not throw the cars far along the track.
// Movement comes first because the checks after it rely on the new tiles and speed.
void P009::update(float dt) {
  if (!updating || dt > 1.0f) return;
  trainMoveAction(dt);
  for (int i = 0; i < static_cast<int>(cars.size()); ++i) setTrainZorder(i);
  if (layoutVariant == 1) updateTunnel();
  checkDelivery();
  checkAnimal();
  updateUI();
  if (maskTipRunning) drawMask();
}

// --- The train ------------------------------------------------------------------------------------

Vec2 P009::trainNextTile(int car) {
  return tiled->getNextMoveAbleTile(carTiles[static_cast<size_t>(car)],
                                    static_cast<TrainDirection>(cars[static_cast<size_t>(car)]->getTag()), car == 0);
}

// Moves each car towards its next tile and updates its heading and skin. Speed is shared by the
// whole train, and carTiles names the tile a car is heading into or standing on, not the one it is
// leaving.
void P009::trainMoveAction(float dt) {
  engine::TMXLayer* move = tiled->getMoveLayer();
  for (size_t i = 0; i < cars.size(); ++i) {
    ZKSkeletonAnimation* car = cars[i];
    const Vec2 tile = carTiles[i];
    Vec2 next = trainNextTile(static_cast<int>(i));
    const Vec2 own = tiled->positionForTileCoord(tile) + kCarLift;
    Vec2 target = tiled->positionForTileCoord(next) + kCarLift;
    // No way on: the car stays on its tile rather than heading for a point off the track.
    if (next == kNoTile || car->getPosition().distanceSquared(target) > own.distanceSquared(target)) {
      // The distance test sends a car through the centre of its own tile before it goes on, so
      // corners are not cut. With its centre at 0 and the next at 80, a car at -10 is 90 away and
      // aims for 0; at 5 it is 75 away and aims for 80.
      target = own;
      next = tile;
    }
    // This runs once per car, so with four cars and the lever on, a frame of 0.05 seconds adds 4 x
    // 2 = 8 to the speed.
    speed += dt * acceleration;
    if (leverOn && braking) {
      // Near a station the lever's +40 and this -80 leave a net -40, but never below 30: the train
      // creeps on until the player switches the lever off, after which it can reach 0.
      speed -= 80 * dt;
      speed = std::max(speed, 30.0f);
    } else {
      speed = std::max(speed, 0.0f);
    }
    speed = std::min(speed, 100.0f);
    // A car already at its target has no direction to normalise, so it is skipped together with a
    // standing train.
    if (speed == 0 || car->getPosition() == target) continue;
    Vec2 way = target - car->getPosition();
    way.normalize();
    car->setPosition(car->getPosition() + way * (speed * dt));

    const engine::ValueMap nextProperties = tiled->getProperty(move, next);
    const std::string newType = stringOf(nextProperties, "type");
    const int heading = headingFor(newType, stringOf(nextProperties, "type2"), car->getTag());
    car->setTag(heading);
    const std::string oldType = stringOf(tiled->getProperty(move, tile), "type");
    // True just in the frame when the car takes over the next tile, not while it approaches the
    // centre of its own.
    const bool moved = next != tile;
    carTiles[i] = next;
    const int k = skinFor(heading, oldType, newType, moved);
    if (k) loadTrain(car, k);
  }
}

// Skins exist here under odd numbers, so an even n goes to the next odd one: 14 becomes 15 and 16
// wraps to 1. When the locomotive's skin changes, its effects move to the bone with the same
// number; carriages have none.
void P009::loadTrain(ZKSkeletonAnimation* car, int n) {
  const int k = n % 2 ? n : (n + 1) % 16;
  const std::string skin = "fangxiang" + std::to_string(k);
  car->setSkin(skin);
  if (car != locomotive || skin == locomotiveSkin) return;
  locomotiveSkin = skin;
  bindParticles("guadian" + std::to_string(k));
}

// Cars lower on the screen are drawn in front, with x breaking ties. In a 1000x600 window with the
// map at 0, a car at (400, 200) gets 400 x 1000 + 600 = 400600. One unit of height outweighs x as
// long as the cars are less than 1000 apart sideways.
void P009::setTrainZorder(int i) {
  ZKSkeletonAnimation* car = cars[static_cast<size_t>(i)];
  const double z = tileMap->getLocalZOrder() + (static_cast<double>(winSize.height) - car->getPositionY()) * 1000.0 +
                   (static_cast<double>(winSize.width) - car->getPositionX());
  car->setLocalZOrder(static_cast<int>(z));
}

// Tells whether all switches are free of cars, since turning a tile under a car would take its
// track away. The helper's list is cleared first so that it holds just the tiles gathered now.
bool P009::canFlipSwitches() {
  tiled->clearSwitchTiles();
  for (const Vec2& point : switchPoints) tiled->findChangeTile(point, tiled->getChangeLayer());
  for (const Vec2& carTile : carTiles)
    for (const Vec2& t : tiled->getSwitchTiles())
      if (t == carTile) return false;
  return true;
}

// Flips all switches at once, then turns the handle and swaps the arrows. A refused touch changes
// nothing.
bool P009::onSteeringHandleTouchAble(engine::Node*, ZKTouchEvent*) {
  // Looked up by tag, so a running hint on the handle does not block the turn.
  if (handle2->getActionByTag(kHandleTurnTag)) return false;
  if (!canFlipSwitches()) return false;
  if (!ZKUtils::canClick("steering", 500)) return false;
  for (const Vec2& point : switchPoints) tiled->changePath(point, tiled->getChangeLayer());

  // The handle swings between -30 and 30 degrees, and its sign also decides which arrow is lit:
  // negative means left.
  const float rotation = handle2->getRotation() > 0 ? -30.0f : 30.0f;
  auto* turn = engine::RotateTo::create(0.5f, rotation);
  turn->setTag(kHandleTurnTag);
  handle2->runAction(turn);
  auto* left = sceneJson->getSubSprite<ZKSprite>("arrowleft");
  auto* right = sceneJson->getSubSprite<ZKSprite>("arrowright");
  // Removes "light" but keeps the dot: "alight.png" becomes "a.png". Names without it pass
  // unchanged, so litFile(plain(...)) never adds the word twice.
  auto plain = [](ZKSprite* s) {
    std::string file = s->getSpriteFileName();
    const size_t at = file.rfind("light.");
    return at == std::string::npos ? file : file.erase(at, 5);
  };
  if (left && right) {
    const bool leftLit = rotation < 0;
    left->loadSpriteTexture(leftLit ? litFile(plain(left)) : plain(left), false, true);
    right->loadSpriteTexture(leftLit ? plain(right) : litFile(plain(right)), false, true);
  }
  for (const char* name : {"signboard1", "signboard2"}) {
    engine::Node* board = sceneJson->getSubNode(name);
    board->runAction(engine::Sequence::create(engine::RotateTo::create(0.15f, -5), engine::RotateTo::create(0.3f, 5),
                                              engine::RotateTo::create(0.3f, -5), engine::RotateTo::create(0.15f, 0)));
  }
  Common::sound.play("P009:sfx_05");
  return true;
}

// Switches the drive on or off, for the player's touch and for checkAnimal alike. Asking for the
// present state does nothing. Switching off only reverses the acceleration, so the train rolls to
// a halt.
void P009::turnSpeedHandleOn(bool on) {
  if (on == leverOn) return;
  ZKSprite* base = sceneJson->getSubSprite<ZKSprite>("base1");
  // The lever takes no touches during its 0.1 second move; the callback at the end enables it
  // again.
  base->setEnabled(false);
  handle1->setEnabled(false);
  handle1->setFlippedY(on);
  acceleration = on ? 40.0f : -40.0f;
  leverOn = on;
  Common::sound.play("P009:sfx_05");
  handle1->stopActionByTag(kLeverMoveTag);
  auto* move = engine::Sequence::create(engine::MoveTo::create(0.1f, Vec2(handle1Saved.x, on ? 130.0f : 22.0f)),
                                        engine::CallFunc::create([this, base] {
                                          base->setEnabled(true);
                                          handle1->setEnabled(true);
                                        }));
  move->setTag(kLeverMoveTag);
  handle1->runAction(move);
  // Reads leverOn, so it has to come after the assignment.
  updateLamps();
  playSteeringTip();
}

void P009::updateLamps() {
  const std::string ui = "game/p009_train/ui/";
  auto show = [&](const char* name, const char* picture) {
    if (auto* lamp = sceneJson->getSubSprite<ZKSprite>(name)) lamp->loadSpriteTexture(ui + picture, false, true);
  };
  if (leverOn) {
    show("leftdown", "deng1B.png");
    show("rightdown", "deng1B.png");
    show("leftup", "deng2A.png");
    show("rightup", "deng2A.png");
    if (!Common::sound.isPlaying("P009:sfx_04")) Common::sound.play("P009:sfx_04");
    Common::sound.stop("P009:sfx_10");
  } else {
    show("leftdown", "deng2B.png");
    show("rightdown", "deng2B.png");
    show("leftup", "deng1A.png");
    show("rightup", "deng1A.png");
    // The stopping sound is tied to the running sound still playing, so it is not heard when
    // nothing was running.
    if (Common::sound.isPlaying("P009:sfx_04")) {
      Common::sound.stop("P009:sfx_04");
      Common::sound.play("P009:sfx_10");
    }
  }
}

// Switches between open-air and tunnel smoke by the locomotive's tile. Testing whether the smoke
// is active makes the switch happen on entering and leaving rather than in each frame.
void P009::updateTunnel() {
  const Vec2 tile = carTiles[0];
  inTunnel = std::any_of(std::begin(kTunnelTiles), std::end(kTunnelTiles), [&](const Vec2& t) { return t == tile; });
  if (!smoke) return;
  if (inTunnel && smoke->isActive()) {
    smoke->stopSystem();
    if (tunnelSmoke) tunnelSmoke->setVisible(true);
  } else if (!inTunnel && !smoke->isActive()) {
    smoke->resetSystem();
    if (tunnelSmoke) tunnelSmoke->setVisible(false);
  }
  if (inTunnel && horn && horn->isActive()) horn->stopSystem();
}

// --- Tips -----------------------------------------------------------------------------------------

void P009::playSpeedHandleTip(float delay) {
  // checkDelivery calls this in each frame while the train creeps over the station, so a hint
  // already running must not be restarted.
  if (hand && hand->getNumberOfRunningActions() > 0) return;
  // A delay of 0 shows the hand without the voice. Otherwise the new voice replaces one still
  // waiting, so they do not pile up.
  if (delay != 0) {
    auto* voice = engine::Sequence::create(engine::DelayTime::create(delay),
                                           engine::CallFunc::create([] { Common::sound.play("P009:poppy_intro03"); }));
    voice->setTag(kLeverTipActionTag);
    sceneJson->stopActionByTag(kLeverTipActionTag);
    sceneJson->runAction(voice);
  }
  if (hand) InteractiveAnimation::tip(hand, static_cast<TQAniTypeTip>(1), delay, 0, true, 5, 1, nullptr, nullptr);
}

void P009::stopSpeedHandleTip() {
  // Also cancels a voice that has not been spoken yet.
  sceneJson->stopActionByTag(kLeverTipActionTag);
  if (hand) InteractiveAnimation::stopTip(hand);
}

void P009::playSteeringTip() {
  // Shown once per game. If the handle is busy the flag stays set, and the next lever change tries
  // again.
  if (!steeringTipPending || handle2->getNumberOfRunningActions() > 0) return;
  steeringTipPending = false;
  auto* voice = engine::Sequence::create(engine::DelayTime::create(5),
                                         engine::CallFunc::create([] { Common::sound.play("P009:poppy_intro02"); }));
  voice->setTag(kSteeringTipActionTag);
  sceneJson->runAction(voice);
  InteractiveAnimation::tip(handle2, static_cast<TQAniTypeTip>(0), 5, 0, true, 5, 1, nullptr, nullptr);
}

void P009::stopSteeringTip() {
  sceneJson->stopActionByTag(kSteeringTipActionTag);
  InteractiveAnimation::stopTip(handle2);
}

void P009::playSirenTip() {
  engine::Node* siren = sceneJson->getSubNode("siren");
  if (siren->getNumberOfRunningActions() > 0) return;
  Common::sound.play("P009:poppy_intro06");
  InteractiveAnimation::tip(siren, static_cast<TQAniTypeTip>(0), 3, 0, true, 5, 1, nullptr, nullptr);
}

void P009::stopSirenTip() { InteractiveAnimation::stopTip(sceneJson->getSubNode("siren")); }

// Points the hand and a shrinking spotlight at the lever. The lever's position goes through world
// space because hand and mask hang under other parents.
void P009::playMaskTip() {
  engine::Node* base = sceneJson->getSubNode("base1");
  ZKLayer* ui = sceneJson->getSubLayer("ui");
  const Vec2 baseWorld = base->getParent()->convertToWorldSpace(base->getPosition());
  if (!hand) {
    hand = ZKSprite::create("game/p000_general/hand02.png");
    if (hand && ui->getParent()) {
      ui->getParent()->addChild(hand, 10000);
      hand->setPosition(ui->getParent()->convertToNodeSpace(baseWorld) + Vec2(20, -20));
      hand->setOpacity(0);
    }
  }
  if (hand) InteractiveAnimation::tip(hand, static_cast<TQAniTypeTip>(1), 1, 0, true, 0, 1, nullptr, nullptr);
  if (!spotlightMask || !spotlightTexture) return;
  // Tells update to redraw the darkness each frame, which the moving and shrinking mask needs.
  maskTipRunning = true;
  spotlightTexture->setVisible(true);
  // The hole starts far larger than its final size and closes in on the lever within a second.
  spotlightMask->setScale(17);
  spotlightMask->runAction(engine::Spawn::create(engine::MoveTo::create(1.0f, ui->convertToNodeSpace(baseWorld)),
                                                 engine::ScaleTo::create(1.0f, 1.5f)));
}

void P009::stopMaskTip() {
  maskTipRunning = false;
  if (hand) InteractiveAnimation::stopTip(hand);
  if (spotlightTexture) spotlightTexture->setVisible(false);
}

// Repaints the texture with a 0.6 black and cuts the hole where the mask is now.
void P009::drawMask() {
  // Without a renderer (tests that skip drawing) there is nothing to cut the hole into.
  if (!spotlightTexture || !spotlightMask || !engine::Director::getInstance()->getRenderer()) return;
  spotlightTexture->beginWithClear(0, 0, 0, 0.6f);
  const Vec2 place = spotlightMask->getPosition();
  // The texture's space is the window's: the mask is drawn at its place on screen.
  spotlightMask->setPosition(spotlightMask->getParent()->convertToWorldSpace(place));
  // Visible just for this one drawing into the texture; otherwise the mask would also be drawn as
  // an ordinary child of the ui layer.
  spotlightMask->setVisible(true);
  spotlightMask->visit();
  spotlightMask->setVisible(false);
  // Put back at once, so the mask's running move carries on in its parent's coordinates.
  spotlightMask->setPosition(place);
  spotlightTexture->end();
}

// --- Deliveries -----------------------------------------------------------------------------------

void P009::showCurrentBubble() {
  if (stations.empty()) return;
  const HouseStruct& s = stations[static_cast<size_t>(nextStation)];
  const int mapZ = tileMap->getLocalZOrder();
  // The ghost cars are made once and reused. If one fails, those already made are removed, so a
  // later call starts afresh and no half train is left.
  if (!ghostLocomotive) {
    for (int i = 0; i < 4; ++i) {
      ZKSkeletonAnimation* ghost = ZKSkeletonAnimation::createWithFile(i == 0 ? kLocomotiveFile : kCarriageFile);
      if (!ghost) {
        logLine("the ghost train could not be made");
        for (ZKSkeletonAnimation* made : ghostCars) made->removeFromParent();
        ghostCars.clear();
        return;
      }
      ghost->setAnchorPoint(Vec2(0.5f, 0.25f));
      ghost->setOpacity(128);
      ghost->playAnimation("aniIdle", true);
      mapLayer->addChild(ghost, mapZ + 1);
      ghostCars.push_back(ghost);
    }
    ghostLocomotive = ghostCars[0];
  }
  targetTile = Vec2(s.x, s.y);
  ghostTiles.clear();
  for (int i = 0; i < 4; ++i) {
    const float f = static_cast<float>(i);
    Vec2 offset;
    const char* skin = "fangxiang11";
    // The ghost locomotive stands on the station tile and its carriages trail behind: for "left"
    // at (5, 8) they stand on (6, 8), (7, 8) and (8, 8). A direction that is not recognised counts
    // as up.
    if (s.direction == "left") offset = Vec2(f, 0), skin = "fangxiang7";
    else if (s.direction == "right") offset = Vec2(-f, 0), skin = "fangxiang15";
    else if (s.direction == "down") offset = Vec2(0, -f), skin = "fangxiang3";
    else offset = Vec2(0, f);
    const Vec2 tile = targetTile + offset;
    ZKSkeletonAnimation* ghost = ghostCars[static_cast<size_t>(i)];
    ghost->setSkin(skin);
    ghost->setPosition(tiled->positionForTileCoord(tile) + kCarLift);
    ghost->stopAllActions();
    ghost->setOpacity(0);
    // Show is needed because getPeople hid the ghosts after the previous delivery. The blinking
    // ends half visible.
    ghost->runAction(engine::Sequence::create(engine::Show::create(), engine::FadeTo::create(0.2f, 122),
                                              engine::FadeTo::create(0.2f, 0), engine::FadeTo::create(0.2f, 122),
                                              engine::FadeTo::create(0.2f, 0), engine::FadeTo::create(0.2f, 122)));
    // A filled ghostTiles is what tells checkDelivery that a delivery is open.
    ghostTiles.push_back(tile);
  }
  if (engine::Node* station = sceneJson->getSubNode("station" + std::to_string(s.no))) {
    ZKLayer* upper = sceneJson->getSubLayer("upperlayer");
    PoppyUtils::layerChange(bubble, upper, 1000000);
    bubble->setPosition(upper->convertToNodeSpace(station->getParent()->convertToWorldSpace(station->getPosition())));
    visitorIndex = (visitorIndex + 1) % static_cast<int>(visitorList.size());
    const int visitor = visitorList[static_cast<size_t>(visitorIndex)];
    // Noted when the visitor appears, not when the train arrives; no bubble follows the last
    // delivery, so the list matches the deliveries at the end.
    deliveredVisitors.push_back(visitor);
    bubble->loadSpriteTexture("game/p009_train/bubble/profile" + std::to_string(visitor) + ".png", false, true);
    // Ends the endless breathing of the previous bubble and resets the size it may have stopped
    // at.
    bubble->stopAllActions();
    bubble->setScale(1);
    ZKSprite* b = bubble;
    InteractiveAnimation::show(bubble, static_cast<TQAniTypeShow>(0), 0.8f, 1, 0.3f, nullptr, [b] {
      auto* breath = engine::RepeatForever::create(
          engine::Sequence::create(engine::ScaleTo::create(1, 1.03f), engine::ScaleTo::create(1, 1)));
      breath->setTag(kBreathTag);
      b->runAction(breath);
    });
  }
  if (auto* lamp = sceneJson->getSubSkeleton<ZKSkeletonAnimation>(twoDigits("light", s.no))) {
    lamp->playAnimation("aniGreenoff", false);
    lamp->addAnimation("aniYellowoff", false, 0, 0);
    lamp->addAnimation("anired", false, 0, 0);
  }
  sceneJson->runAction(engine::Sequence::create(engine::DelayTime::create(0.9f),
                                                engine::CallFunc::create([] { Common::sound.play("Common:idea"); })));
}

// Counts a delivery when the train stands with its locomotive or first carriage on any of the four
// ghost tiles, which leaves the player some room for error. While it is still moving there, the
// train is braked and the lever hint appears.
void P009::checkDelivery() {
  if (ghostTiles.empty()) return;
  bool onSpot = false;
  for (const Vec2& ghost : ghostTiles) onSpot = onSpot || ghost == carTiles[0] || ghost == carTiles[1];
  if (onSpot) {
    passedVoiceArmed = false;
    if (speed == 0) {
      passedVoiceArmed = true;
      // Released here because getPeople empties ghostTiles, after which this method returns early
      // and would leave the brake on.
      braking = false;
      getPeople();
    } else {
      playSpeedHandleTip(0);
      braking = true;
    }
    return;
  }
  braking = false;
  // Leaving the spot without having stopped plays the "passed" voice once; reaching the spot again
  // rearms it, and a completed delivery keeps it silent.
  if (speed > 0 && !passedVoiceArmed) {
    passedVoiceArmed = true;
    ++passedVoiceCount;
    Common::sound.play("P009:poppy_intro05");
    stopSpeedHandleTip();
  }
}

// Closes the delivery: lamp back to green, ghosts and bubble hidden, count raised and the next
// station scheduled.
void P009::getPeople() {
  if (stations.empty()) return;
  const HouseStruct& s = stations[static_cast<size_t>(nextStation)];
  if (auto* lamp = sceneJson->getSubSkeleton<ZKSkeletonAnimation>(twoDigits("light", s.no))) {
    lamp->playAnimation("aniRedoff", false);
    lamp->addAnimation("aniGreen", false, 0, 0);
  }
  nextStation = (nextStation + 1) % static_cast<int>(stations.size());
  // The first animal sets out only after the first delivery; from then on hideAnimal keeps them
  // coming.
  if (delivered == 0) showAnimal();
  ++delivered;
  for (ZKSkeletonAnimation* ghost : ghostCars) {
    ghost->stopAllActions();
    ghost->setVisible(false);
  }
  // Emptying the list stops the next frame from counting the same stop again.
  ghostTiles.clear();
  targetTile = kNoTile;
  bubble->stopAllActions();
  InteractiveAnimation::hideNotCleanUp(bubble, static_cast<TQAniTypeHide>(0));
  Common::sound.play("P009:sfx_09");
  Common::sound.play("Poppy:tone");
  // After the sixth delivery no new bubble is scheduled, and updateUI takes over.
  if (delivered > 5) return;
  stopSpeedHandleTip();
  // The lever hint restarts after 0.1 seconds and the next station appears after 2.1.
  sceneJson->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f),
                                                engine::CallFunc::create([this] { playSpeedHandleTip(3); }),
                                                engine::DelayTime::create(2.0f),
                                                engine::CallFunc::create([this] { showCurrentBubble(); })));
}

// Shows the count and ends the game at the goal. Hints and updates stop before finishTheGame, and
// the isGameFinished test prevents a second ending.
void P009::updateUI() {
  if (goalLabel) goalLabel->setString(std::to_string(delivered));
  if (delivered < kDeliveries || isGameFinished()) return;
  stopSpeedHandleTip();
  stopSteeringTip();
  stopSirenTip();
  updating = false;
  unscheduleUpdate();
  finishTheGame();
}

void P009::finishTheGame() {
  // Whole seconds, rounded down: 119.9 counts as 119 and still earns three stars.
  const int64_t seconds = (ZKUtils::millisecond() - startTime) / 1000;
  engine::ValueVector models;
  for (int visitor : deliveredVisitors) models.emplace_back(visitor);
  engine::ValueMap extra;
  extra["modelList"] = engine::Value(std::move(models));
  finishGame(starsForSeconds(seconds), {{"p009_1", kDeliveries}}, extra);
}

// --- Animals --------------------------------------------------------------------------------------

void P009::createAnimal() {
  const int k = animalCount % 2 + 1;
  animal = stayAnimal(k);
  animal->stopAllActions();
  animal->setPosition(animalHomes[static_cast<size_t>(k - 1)]);
  animal->setVisible(true);
  animal->setTag(0);
}

Vec2 P009::animalTile() const {
  // The animal stands where it walks to on the track.
  engine::Node* block = sceneJson->getSubNode(twoDigits("animal", animalCount % 2 + 1, "block"));
  return tiled->tileCoordForPosition(tileMap->convertToNodeSpace(block->getParent()->convertToWorldSpace(block->getPosition())));
}

// Lists up to count tiles in front of the locomotive, without its own. The heading is kept fixed,
// which is why callers ask only while it runs straight. The list is shorter where the track ends.
std::vector<Vec2> P009::tilesAhead(int count) {
  std::vector<Vec2> ahead;
  Vec2 tile = carTiles[0];
  const auto heading = static_cast<TrainDirection>(locomotive->getTag());
  for (int i = 0; i < count; ++i) {
    tile = tiled->getNextMoveAbleTile(tile, heading, false);
    if (tile == kNoTile) break;
    ahead.push_back(tile);
  }
  return ahead;
}

// Sends the animal onto the track, unless one of the next five tiles lies within 2 tiles of its
// spot; then it tries again a second later, so it does not step right in front of the train.
void P009::showAnimal() {
  if (!animal || isGameFinished()) return;
  const int k = animalCount % 2 + 1;
  engine::Node* block = sceneJson->getSubNode(twoDigits("animal", k, "block"));
  const Vec2 destination = animal->getParent()->convertToNodeSpace(block->getParent()->convertToWorldSpace(block->getPosition()));
  if (isStraight(locomotive->getTag())) {
    const Vec2 at = animalTile();
    for (const Vec2& t : tilesAhead(5)) {
      if (t.distance(at) <= 2) {
        std::weak_ptr<bool> token = alive;
        sceneJson->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this, token] {
          if (!token.expired()) showAnimal();
        })));
        return;
      }
    }
  }
  ZKSkeletonAnimation* a = animal;
  a->playAnimation("aniWalk", true);
  a->runAction(engine::Sequence::create(engine::MoveTo::create(2.0f, destination), engine::CallFunc::create([a] {
    // Set on arrival, so an animal still walking does not lock the lever.
    a->setTag(1);
    a->playAnimation("aniIdle", true);
  })));
}

// Stops the train before an animal standing on the track. The lever stays locked until the siren
// changes the animal's tag.
void P009::checkAnimal() {
  if (!animal) return;
  if (animal->getTag() != 1) {
    leverUsable = true;
    return;
  }
  if (!isStraight(locomotive->getTag())) return;
  const Vec2 at = animalTile();
  for (const Vec2& t : tilesAhead(2)) {
    // Closer than 2 tiles counts as blocked: with the animal at (5, 5), tile (5, 4) blocks and (5,
    // 3), at squared distance 4, does not.
    if (t.distanceSquared(at) >= 4) continue;
    leverUsable = false;
    // Switching the lever off makes this false in the next frame, so the hint and sounds start
    // once per stop.
    if (leverOn) {
      turnSpeedHandleOn(false);
      playSirenTip();
      Common::sound.play("P009:sfx_10");
      Common::sound.stop("P009:sfx_04");
    }
    return;
  }
}

// Sounds the siren, drives off an animal standing within 200 units of the locomotive, and puffs
// the horn. The lever hint follows only if the train has come to a stand.
void P009::onSirenClick() {
  stopSirenTip();
  if (!Common::sound.isPlaying("P009:sfx_03")) Common::sound.play("P009:sfx_03");
  if (animal && animal->getTag() == 1) {
    const Vec2 a = animal->getParent()->convertToWorldSpace(animal->getPosition());
    const Vec2 l = locomotive->getParent()->convertToWorldSpace(locomotive->getPosition());
    if (a.distance(l) < 200) {
      if (!Common::sound.isPlaying("P009:poppy_intro06")) Common::sound.play("Poppy:tone");
      hideAnimal();
      if (speed == 0) playSpeedHandleTip(3);
    }
  }
  // The horn's puff replaces the smoke for a second. A touch during the puff or in the tunnel
  // leaves the effects alone.
  if (!horn || !smoke || horn->isActive() || inTunnel) return;
  horn->resetSystem();
  smoke->stopSystem();
  auto* back = engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
    horn->stopSystem();
    smoke->resetSystem();
  }));
  back->setTag(kHornTag);
  sceneJson->runAction(back);
}

void P009::hideAnimal() {
  ZKSkeletonAnimation* a = animal;
  // Set before anything else runs, so checkAnimal frees the lever in the next frame and a second
  // siren touch finds nothing to drive off.
  a->setTag(2);
  const int kind = static_cast<int>(a->getUserTag());
  Common::sound.play(kind == 1 ? "P009:sfx_06" : kind == 2 ? "P009:sfx_08" : "P009:sfx_07");
  a->playAnimation("aniShock", false);
  a->addAnimation("aniWalk", true, 0, 0);
  const int k = animalCount % 2 + 1;
  engine::Node* leave = sceneJson->getSubNode(twoDigits("animal", k, "leave"));
  const Vec2 destination = a->getParent()->convertToNodeSpace(leave->getParent()->convertToWorldSpace(leave->getPosition()));
  a->stopAllActions();
  // The animal pauses half a second for its shock, walks off, and then hands over to the other
  // one, which sets out 2 seconds later. The count is raised before createAnimal because that
  // picks the animal from it.
  a->runAction(engine::Sequence::create(
      engine::DelayTime::create(0.5f), engine::MoveTo::create(2.0f, destination), engine::CallFunc::create([this, a] {
        a->setVisible(false);
        a->setTag(0);
        a->playAnimation("aniIdle", true);
        ++animalCount;
        createAnimal();
        sceneJson->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f),
                                                      engine::CallFunc::create([this] { showAnimal(); })));
      })));
}

// --- Clouds ---------------------------------------------------------------------------------------

void P009::playCloudAni() {
  engine::Node* cloud = sceneJson->getSubNode(ZKUtils::randomInt(2) ? "cloudc" : "clouda");
  engine::Node* goal = sceneJson->getSubNode(ZKUtils::randomInt(2) ? "cloudd" : "cloudb");
  if (!cloud || !goal) return;
  const Vec2 from = cloud->getPosition();
  const Vec2 to = cloud->getParent()->convertToNodeSpace(goal->getParent()->convertToWorldSpace(goal->getPosition()));
  cloud->runAction(engine::Sequence::create(engine::MoveTo::create(15.0f + static_cast<float>(ZKUtils::randomInt(10)), to),
                                            engine::Place::create(from),
                                            engine::CallFunc::create([this] { playCloudAni(); })));
}
