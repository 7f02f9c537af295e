/*
 * Throws corn kernels into the air in waves, pops the ones a finger strings together, and hands
 * the total to the picking scene when time runs out. Waves come from path strings in a plist;
 * launched kernels live in one list that the per-frame update, the touch handlers and the clean-up
 * share, and each carries a record of whether it was hit, popped or high. A touch adds kernels to
 * the swipe list, and lifting the finger pops them, scores them and empties that list. The state
 * field runs from 0 (waiting for the first kernels) through 1 (world frozen for a guided swipe) to
 * 2 (countdown running). Building must follow the order config, physics world, bowl, because each
 * step uses the one before.
 */
#include "minigames/stalls/popcorn/P0104.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/touch/ZKBase.h"
#include "framework/touch/ZKTouchEvent.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/PLoader.h"
#include "game/toolkit/ParticleSystemQuadEx.h"
#include "game/toolkit/PoppyUnits.h"
#include "game/toolkit/YqNodeTouchStandard.h"
#include "game/toolkit/physics/BodyInfo.h"
#include "game/toolkit/physics/Box2dHelper.h"
#include "game/toolkit/physics/PhysicsLoader.h"
#include "minigames/stalls/popcorn/Box2dP0104.h"
#include "minigames/stalls/popcorn/HDrawLine.h"
#include "minigames/stalls/popcorn/P0103.h"
#include "minigames/stalls/popcorn/PopcornScenes.h"
#include "minigames/stalls/popcorn/cornElementConfig.h"

using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p010_popcorn_03.json";
const char* const kConfigFile = "game/p010_popcorn/p0010Gm.plist";
const char* const kShapeFile = "game/box2d/p010popCorn4.plist";
const char* const kDir = "game/p010_popcorn/";
constexpr float kRadiansPerDegree = 0.017453292f;

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P0104", message.c_str());
}

// A file-scope object, so its constructor receives the game number and the two scene functions
// during static initialisation, before any scene exists.
PLoader s_loader(kGameNumberP0104, P0104::createSceneNode, P0104::asyncLoadSceneResource);

// Empty items between separators are kept, so later parts hold their index: "5::3" gives "5", "",
// "3". A trailing separator adds nothing, and an empty text gives an empty list.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::stringstream items(text);
  for (std::string item; std::getline(items, item, separator);) out.push_back(item);
  return out;
}

// Empty items are skipped here, unlike in split, so "1,,2" gives two numbers. Text that is no
// number reads as 0, because strtod reports no error.
std::vector<float> numbers(const std::string& part) {
  std::vector<float> out;
  for (const std::string& item : split(part, ','))
    if (!item.empty()) out.push_back(static_cast<float>(std::strtod(item.c_str(), nullptr)));
  return out;
}

engine::FiniteTimeAction* call(std::function<void()> fn) { return engine::CallFunc::create(std::move(fn)); }

}  // namespace

engine::Node* P0104::createSceneNode(void* data) { return createInitialised<P0104>(data); }

void P0104::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr); }

P0104::P0104() {
  // One swipe count is drawn per step of five, so k = 3 gives 15 plus the random number. They are
  // drawn once per scene, and countContinueNum compares them with the number of scoring swipes.
  for (int k = 0; k < 10; ++k) awardCounts.push_back(5 * k + PoppyUnits::RandomInt::getRandomNum(5));
}

P0104::~P0104() {
  // Each list holds its own reference: kernels from initCornElementBox2d, swipeList from
  // touchInCornElement. A kernel that is in both is therefore released twice, once for each
  // retain.
  for (ZKSprite* k : kernels) k->release();
  for (ZKSprite* k : swipeList) k->release();
  if (world) world->release();
}

// Gives null for a null kernel and for one whose user object is missing or of another type, so
// callers test the result before they read a flag.
cornElementConfig* P0104::recordOf(engine::Node* kernel) {
  return kernel ? dynamic_cast<cornElementConfig*>(kernel->getUserObject()) : nullptr;
}

// Goes through world space, so the node may sit at any depth in the layout. A node without a
// parent has its position taken as a world point. The local "world" is that point and hides the
// physics world member.
Vec2 P0104::inLayout(const engine::Node* node) const {
  const Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
  return sceneJson->convertToNodeSpace(world);
}

// --- Building ------------------------------------------------------------------------------------

bool P0104::init() {
  if (!PBase::init()) return false;
  initSceneJson(kLayoutFile);
  if (!sceneJson) return false;
  // Later code uses several of these nodes without a null test (the bowl in shakeScene, "miss" in
  // commobEnd), so a layout that lacks one must fail here.
  for (const char* name : {"bgc01", "bowlPos", "combo", "num1", "num2", "miss"}) {
    if (!sceneJson->getSubNode(name)) {
      logLine(std::string(kLayoutFile) + " lacks " + name);
      return false;
    }
  }
  // The short-circuit keeps the order: initBox2d passes on the gravity and damping just read, and
  // initBowlBox2d needs the world and shapes that initBox2d loads.
  if (!readFromConfig() || !initBox2d() || !initBowlBox2d()) return false;
  initDrawLine();
  initGameElement();
  initCommbo();
  return true;
}

// When the file does not exist the map stays empty and the first key check fails. Checking the
// keys first means the at() calls below always find their entry. The path strings are not among
// these keys; stringConvertArray looks for them itself.
bool P0104::readFromConfig() {
  auto* files = engine::FileUtils::getInstance();
  if (files->isFileExist(kConfigFile)) config = files->getValueMapFromFile(kConfigFile);
  for (const char* key : {"Gravity", "UpLinearDamping", "DownLinearDamping", "DownLinearDampingBomb", "PathNum",
                          "UpAngularVelocity"}) {
    if (config.find(key) == config.end()) {
      logLine(std::string(kConfigFile) + " lacks " + key);
      return false;
    }
  }
  gravity = config.at("Gravity").asFloat();
  upLinearDamping = config.at("UpLinearDamping").asFloat();
  downLinearDamping = config.at("DownLinearDamping").asFloat();
  downLinearDampingBomb = config.at("DownLinearDampingBomb").asFloat();
  pathCount = config.at("PathNum").asInt();
  upAngularVelocity = config.at("UpAngularVelocity").asFloat();
  pathIndex = 1;
  stringConvertArray(config, "path1", points, speeds, angles, interval, delay);
  return true;
}

// Reads one wave from "points:speeds:angles:interval:delay", where the first three are comma
// lists. For example "1,2:10,12:0,15:0.5:2" throws from pos_1 at speed 10 and angle 0, then half a
// second later from pos_2 at speed 12 and angle 15, and waits 2 s after that. A missing key leaves
// the lists empty, which makes a wave without launches.
void P0104::stringConvertArray(const engine::ValueMap& map, const std::string& key, std::vector<float>& points,
                               std::vector<float>& speeds, std::vector<float>& angles, float& interval,
                               float& delay) {
  points.clear();
  speeds.clear();
  angles.clear();
  // Only the interval is reset. The delay is left alone, so a path that gives none keeps the delay
  // of the path before it.
  interval = 0;
  auto it = map.find(key);
  if (it == map.end()) {
    logLine(std::string(kConfigFile) + " lacks " + key);
    return;
  }
  const std::vector<std::string> parts = split(it->second.asString(), ':');
  if (parts.size() > 0) points = numbers(parts[0]);
  if (parts.size() > 1) speeds = numbers(parts[1]);
  if (parts.size() > 2) angles = numbers(parts[2]);
  if (parts.size() > 3 && !numbers(parts[3]).empty()) interval = numbers(parts[3]).back();
  // Any further parts also count as delays, and the last one that holds a number wins.
  for (size_t i = 4; i < parts.size(); ++i)
    if (!numbers(parts[i]).empty()) delay = numbers(parts[i]).back();
  // A launch reads its speed and angle by the point's index: short lists would be read past.
  const size_t n = std::min({points.size(), speeds.size(), angles.size()});
  if (n < points.size()) {
    logLine(key + " gives fewer speeds or angles than launch points");
    points.resize(n);
  }
}

// After the last path the index stays above pathCount. The lists then keep the last wave's values,
// but launchCornElement returns before it uses them.
void P0104::readNextConfig() {
  ++pathIndex;
  if (pathIndex <= pathCount)
    stringConvertArray(config, "path" + std::to_string(pathIndex), points, speeds, angles, interval, delay);
}

bool P0104::initBox2d() {
  world = new Box2dP0104();
  // Definitions of several files accumulate: only this scene's shapes may answer.
  PhysicsLoader::getInstance()->reset();
  world->initWordByJson(sceneJson, true, kShapeFile);
  if (!PhysicsLoader::getInstance()->getBodyDef("niblet") || !PhysicsLoader::getInstance()->getBodyDef("bgc01")) {
    logLine(std::string(kShapeFile) + " lacks the shapes niblet and bgc01");
    return false;
  }
  world->getB2dWorld()->SetGravity(b2Vec2(0, gravity));
  world->setContactListner();
  world->setlineDamp(downLinearDamping);
  world->setlineDampBomb(downLinearDampingBomb);
  world->setUpAngularVelocity(upAngularVelocity);
  return true;
}

bool P0104::initBowlBox2d() {
  // The prefix selects the shape for the next body, so it has to be set before every creation;
  // initCornElementBox2d switches it to "niblet" in the same way.
  world->setPreFixString("bgc01");
  return world->createBowlStaticEdge(inLayout(sceneJson->getSubNode("bowlPos")) + visibleOrigin, 1) != nullptr;
}

// May be called repeatedly: it does nothing while a line exists. removeDrawLine drops the line
// after a swipe, and the next hit in touchInCornElement builds a new one here.
void P0104::initDrawLine() {
  if (line) return;
  engine::Sprite* stamp = engine::Sprite::create(std::string(kDir) + "line.png");
  if (!stamp) return;
  stamp->setOpacity(120);
  line = HDrawLine::create(sceneJson, stamp);
  if (!line) return;
  line->setPosition(Vec2(0, 0));
  sceneJson->addChild(line, 999);
}

void P0104::initGameElement() {
  cornNum = dynamic_cast<engine::Label*>(sceneJson->getSubNode("cornNum"));
  timerSeconds = dynamic_cast<engine::Label*>(sceneJson->getSubNode("text_timer4"));
  timerTenths = dynamic_cast<engine::Label*>(sceneJson->getSubNode("text_timer1"));
  if (timerSeconds) timerSeconds->setString("40");
  if (timerTenths) timerTenths->setString("0");
}

// Hides the combo display and parks both digits 40 below their layout places. The saved positions
// are the resting places that commboShake later moves them to.
void P0104::initCommbo() {
  combo = sceneJson->getSubSprite<ZKSprite>("combo");
  tensDigit = sceneJson->getSubSprite<ZKSprite>("num1");
  onesDigit = sceneJson->getSubSprite<ZKSprite>("num2");
  for (const char* name : {"combo", "num1", "num2", "miss"}) sceneJson->getSubNode(name)->setOpacity(0);
  tensSaved = tensDigit ? tensDigit->getPosition() : Vec2();
  onesSaved = onesDigit ? onesDigit->getPosition() : Vec2();
  if (tensDigit) tensDigit->setPosition(tensSaved - Vec2(0, 40));
  if (onesDigit) onesDigit->setPosition(onesSaved - Vec2(0, 40));
}

void P0104::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  // Without a world nothing below may start, since update and the launches use it unchecked.
  if (!world) return;
  scheduleUpdate();
  initTouch();
  initMotionStreak();
  launchCornElement(0);
  Common::sound.play("P010:poppy_intro02");
}

void P0104::onExit() { PBase::onExit(); }

void P0104::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
  engine::Node::draw(renderer, transform, flags);
}

void P0104::initTouch() {
  YqNodeTouchStandard::setTouchEvent(
      sceneJson, [this](engine::Node* n, ZKTouchEvent* e) { return onSceneTouchAbe(n, e); },
      [this](engine::Node* n, ZKTouchEvent* e) { return onSceneWillMoveTo(n, e); },
      [this](engine::Node* n, ZKTouchEvent* e) { onSceneTouchEnded(n, e); });
}

void P0104::initMotionStreak() {
  if (streak) return;
  streak = engine::MotionStreak::create(0.1f, 0.1f, 20, engine::Color3B(240, 240, 240), std::string(kDir) + "streak.png");
  if (!streak) return;
  streak->setBlendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED);
  sceneJson->addChild(streak, 1002);
}

// --- Waves ---------------------------------------------------------------------------------------

void P0104::launchCornElement(float) {
  if (pathIndex > pathCount) return;
  // Re-arms the five-chain count, so one wave can add at most one to fiveChainWaves, however many
  // long swipes it sees.
  waveArmed = true;
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i)
    runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(i) * interval),
                                       call([this, i] { launchOne(i); })));
  // A path without launch points still waits its delay before the next one.
  const float last = n > 0 ? static_cast<float>(n - 1) * interval : 0.0f;
  runAction(engine::Sequence::create(engine::DelayTime::create(last + delay), call([this] {
                                       readNextConfig();
                                       wavePending = false;
                                     })));
}

void P0104::launchOne(size_t i) {
  // The path may have been read anew in between (its lists are the current wave's).
  if (i >= points.size()) return;
  const std::string name = "pos_" + std::to_string(static_cast<int>(points[i]));
  engine::Node* from = sceneJson->getSubNode(name);
  if (!from) {
    logLine(std::string(kLayoutFile) + " lacks " + name);
    return;
  }
  const Vec2 p = inLayout(from);
  // Fallen kernels are cleared away only here, just before a new one joins. Until then they stay
  // in the list and take part in the checks that update makes over it.
  deleteCornElementPos();
  ZKSprite* kernel = initCornElementBox2d(p);
  if (!kernel) return;
  auto* body = static_cast<b2Body*>(kernel->getUserData());
  if (!body) return;
  const float a = angles[i] * kRadiansPerDegree;
  const float s = speeds[i];
  body->SetLinearDamping(upLinearDamping);
  body->SetTransform(body->GetPosition(), a);
  // The angle is measured from straight up, so sine gives the sideways part and cosine the upward
  // part: speed 10 at 30 degrees becomes (5, 8.66), and 0 degrees goes straight up.
  body->SetLinearVelocity(b2Vec2(s * std::sin(a), s * std::cos(a)));
}

ZKSprite* P0104::initCornElementBox2d(const Vec2& point) {
  ZKSprite* kernel = ZKSprite::create(std::string(kDir) + "03/niblet.png");
  if (!kernel) return nullptr;
  kernel->setPosition(point);
  sceneJson->addChild(kernel, 1000);
  world->setPreFixString("niblet");
  // If no body can be made, the sprite is taken out again and never reaches the list, so listed
  // kernels start out with a body. The sprite's user data is where the other methods read that
  // body from.
  if (!world->createBodyByShapeListId(-1, b2_dynamicBody, kernel, -3)) {
    kernel->removeFromParent();
    return nullptr;
  }
  kernel->retain();
  kernels.push_back(kernel);
  kernel->setUserObject(cornElementConfig::create());
  return kernel;
}

// Drops the world's list entry for a body. It has to run before the body is destroyed, or the list
// would keep an entry pointing at freed memory. Returning right after the erase matters too,
// because the iterator is no longer valid.
void P0104::deleteBodyInfo(b2Body* body) {
  auto& list = world->getDynamicBodyBodyList();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if ((*it)->body != body) continue;
    (*it)->release();
    list.erase(it);
    return;
  }
}

void P0104::deleteCornElementPos() {
  // The index advances only past kernels that stay. After an erase the next kernel has slid into
  // the same slot, so advancing would skip it.
  for (size_t i = 0; i < kernels.size();) {
    ZKSprite* kernel = kernels[i];
    if (kernel->getPosition().y > -50) {
      ++i;
      continue;
    }
    if (auto* body = static_cast<b2Body*>(kernel->getUserData())) {
      deleteBodyInfo(body);
      Box2dHelper::destroyBody(body);
    }
    // Code that reads the body through the user data, such as the delayed kick in changeTexture,
    // tests for null, so the pointer must not outlive the body.
    kernel->setUserData(nullptr);
    if (cornElementConfig* record = recordOf(kernel)) record->removed = true;
    // A swipe never holds a kernel this low (it is dropped below -30), but the list must not
    // keep one that left the scene.
    for (auto it = swipeList.begin(); it != swipeList.end(); ++it)
      if (*it == kernel) {
        (*it)->release();
        swipeList.erase(it);
        break;
      }
    kernel->removeFromParentAndCleanup(true);
    kernel->release();
    kernels.erase(kernels.begin() + static_cast<long>(i));
  }
}

// Starts the next wave when every listed kernel is popped, or when every one has sunk below -10,
// popped or not. With two popped and a third still unpopped at 200, both tests fail and it waits.
void P0104::updateDownLaunch() {
  if (wavePending) return;
  bool allPopped = true, allBelow = true;
  for (ZKSprite* kernel : kernels) {
    cornElementConfig* record = recordOf(kernel);
    allPopped = allPopped && record && record->popped;
    allBelow = allBelow && inLayout(kernel).y < -10;
  }
  // With no kernel in play this is true and launches nothing, as it always has.
  if (allPopped) {
    // Set before the launch, so the following frames do not start the same wave again. The
    // callback at the end of launchCornElement clears it once the next path is read.
    wavePending = true;
    if (!kernels.empty()) launchCornElement(0);
  } else if (allBelow) {
    wavePending = true;
    launchCornElement(0);
  }
}

// --- Swiping -------------------------------------------------------------------------------------

void P0104::moveStreakTo(const Vec2& location) {
  if (!streak) return;
  streak->setPosition(Common::isWideScreenDevice() ? location - visibleOrigin : location);
}

Vec2 P0104::fingerOf(const ZKTouchEvent* event) const {
  // In the move hook the event's location is where the layout would go, not the finger.
  if (event->touch && sceneJson->getParent()) return sceneJson->getParent()->convertToNodeSpace(event->touch->getLocation());
  return event->location;
}

bool P0104::onSceneTouchAbe(engine::Node*, ZKTouchEvent* event) {
  if (inputLocked) return false;
  const Vec2 at = fingerOf(event);
  // The first contact is tested as well as later moves, so a plain tap on a kernel counts as a
  // swipe of one.
  touchInCornElement(at);
  swipeOver = false;
  Common::sound.play("P010:sfx_16");
  // Reset before the move, otherwise the streak would draw a ribbon from where the last swipe
  // ended to the new touch.
  if (streak) streak->reset();
  moveStreakTo(at);
  return true;
}

bool P0104::onSceneWillMoveTo(engine::Node*, ZKTouchEvent* event) {
  if (inputLocked) return false;
  const Vec2 at = fingerOf(event);
  Common::sound.play("P010:sfx_16");
  touchInCornElement(at);
  moveStreakTo(at);
  return false;
}

// Collects the kernels under the finger. The point arrives in the space of the layout's parent, so
// it goes to world space and then into each kernel's own space, which accounts for its rotation
// and scale.
void P0104::touchInCornElement(const Vec2& point) {
  const Vec2 world = sceneJson->getParent() ? sceneJson->getParent()->convertToWorldSpace(point) : point;
  // Indexed: a hit may end the guided swipe, which changes nothing in the list.
  for (size_t i = 0; i < kernels.size(); ++i) {
    ZKSprite* kernel = kernels[i];
    cornElementConfig* record = recordOf(kernel);
    // Each kernel joins a swipe once. A popped kernel keeps its hit flag, so it can not be
    // collected or counted a second time.
    if (!record || record->hit) continue;
    const Vec2 local = kernel->convertToNodeSpace(world);
    // Only a visible pixel counts as a hit; the transparent parts of the sprite's rectangle let
    // the finger pass.
    if (!crash.isPixelAlphaZero(kernel, static_cast<int>(local.x), static_cast<int>(local.y))) continue;
    if (Common::sound.isPlaying("P010:poppy_intro02")) Common::sound.stop("P010:poppy_intro02");
    initDecoCornByPos(kernel);
    record->hit = true;
    // The swipe list's own reference, given back in removeDrawLine, or in deleteCornElementPos if
    // the kernel goes first.
    kernel->retain();
    swipeList.push_back(kernel);
    initDrawLine();
  }
}

void P0104::initDecoCornByPos(ZKSprite* kernel) {
  ZKSprite* marker = ZKSprite::create(std::string(kDir) + "ui2.png");
  if (marker) {
    marker->setScale(0.4f);
    const engine::Size size = kernel->getContentSize();
    marker->setPosition(Vec2(size.width * kernel->getScaleX() / 2, size.height * kernel->getScaleY() / 2));
    kernel->addChild(marker);
    markers.push_back(marker);
  }
  // The marker count serves as the length of the current swipe. It picks the sound, starting over
  // after seven: the eighth kernel plays number 1 again.
  const int n = static_cast<int>(markers.size());
  Common::sound.play("P010:sfx_09_" + std::to_string(n <= 7 ? n : n - 7));
  if (n > 4 && waveArmed) {
    waveArmed = false;
    ++fiveChainWaves;
  }
  // The guided swipe succeeds once as many markers exist as kernels in play. State 2 starts the
  // countdown, and clearing paused lets the frozen world move again while the finger is still
  // down.
  if (n == static_cast<int>(kernels.size()) && state == 1) {
    state = 2;
    paused = false;
    handEnd();
  }
}

void P0104::removeDecoCorn() {
  for (ZKSprite* marker : markers) marker->removeFromParent();
  markers.clear();
}

void P0104::onSceneTouchEnded(engine::Node*, ZKTouchEvent*) {
  if (inputLocked) return;
  if (state == 1) {
    // The guided swipe missed a kernel: it starts over.
    for (ZKSprite* marker : markers) marker->runAction(engine::FadeOut::create(0.2f));
    // Nothing is popped yet, so this only clears the hit flags and empties the list without adding
    // to the total. The markers go 0.3 s later, after their 0.2 s fade.
    removeDrawLine();
    runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), call([this] {
                                         for (ZKSprite* kernel : kernels)
                                           if (cornElementConfig* record = recordOf(kernel)) record->hit = false;
                                         removeDecoCorn();
                                       })));
    return;
  }
  if (streak) streak->reset();
  // The order matters. changeTexture sets the popped flags that removeDrawLine counts, and
  // shakeScene and countContinueNum read the swipe list, which removeDrawLine empties. Moving
  // removeDrawLine up would lose the score, the shake and the chain.
  changeTexture();
  shakeScene();
  countContinueNum();
  removeDrawLine();
  removeDecoCorn();
  swipeOver = true;
}

// Pops the kernels that are hit but not yet popped. It walks the full kernel list, not the swipe
// list, and relies on the flags to choose.
void P0104::changeTexture() {
  int number = 0;
  for (ZKSprite* kernel : kernels) {
    cornElementConfig* record = recordOf(kernel);
    if (!record || !record->hit || record->popped) continue;
    record->popped = true;
    kernel->setScale(1);
    auto* body = static_cast<b2Body*>(kernel->getUserData());
    // The body is out of the simulation while the sprite changes its picture and is put back
    // below, before the kick.
    if (body) body->SetEnabled(false);
    kernel->loadSpriteTexture(std::string(kDir) + "03/popcorn0" + std::to_string(ZKUtils::randomInt(3) + 1) + ".png",
                              false, true);
    Common::sound.play("P010:sfx_10");
    if (ParticleSystemQuadEx* burst = ParticleSystemQuadEx::create("particles/popcorn.plist")) {
      burst->setAutoRemoveOnFinish(true);
      burst->setPosition(inLayout(kernel) + Vec2(0, 20));
      sceneJson->addChild(burst, 100);
    }
    if (body) body->SetEnabled(true);
    const int r = ZKUtils::randomInt(10);
    const float vx = static_cast<float>(ZKUtils::randomInt(2) == 1 ? r : -r);
    // The body is read again when the kick comes: the kernel may have left the world by then.
    kernel->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(number) * 0.02f),
                                               call([kernel, vx] {
                                                 if (auto* b = static_cast<b2Body*>(kernel->getUserData()))
                                                   b->SetLinearVelocity(b2Vec2(vx, 20));
                                               })));
    ++number;
  }
  if (number > 0 && number == static_cast<int>(points.size())) Common::sound.play("Poppy:tone");
}

void P0104::shakeScene() {
  if (swipeList.empty()) return;
  engine::Node* bowl = sceneJson->getSubNode("bgc01");
  // The two moves cancel out, so the bowl ends where it began. A swipe of three or more kernels
  // shakes it twice, a shorter one once.
  auto* once = engine::Sequence::create(engine::EaseBackInOut::create(engine::MoveBy::create(0.05f, Vec2(5, 15))),
                                        engine::EaseBackInOut::create(engine::MoveBy::create(0.05f, Vec2(-5, -15))),
                                        engine::DelayTime::create(0.02f));
  bowl->runAction(engine::Repeat::create(once, swipeList.size() >= 3 ? 2 : 1));
}

// The chain adds up kernels over several swipes, while swipes counts the lifts that caught at
// least one. Swipes of 2 and then 3 make the chain 2 and then 5, so the combo display appears on
// the second.
void P0104::countContinueNum() {
  const int n = static_cast<int>(swipeList.size());
  if (n < 1) return;
  chain += n;
  swipes += 1;
  if (chain > 2) commboShake();
  for (int count : awardCounts)
    if (count == swipes) {
      commboAwShake();
      // Two of the drawn counts may be equal; stopping at the first match shows one award per
      // swipe.
      break;
    }
}

void P0104::commboShake() {
  if (!combo || !tensDigit || !onesDigit) return;
  // A chain that grows again within 0.2 s would otherwise stack a second move on the first and
  // leave the digits off their places.
  tensDigit->stopAllActions();
  onesDigit->stopAllActions();
  tensDigit->setOpacity(0);
  onesDigit->setOpacity(0);
  tensDigit->setPosition(tensSaved - Vec2(0, 40));
  onesDigit->setPosition(onesSaved - Vec2(0, 40));
  // A chain of 12 shows 1 and 2 in their own places. A chain of 7 has no tens, so the tens sprite
  // carries the 7, shifted 25 to the right, and the ones sprite is hidden.
  const int t = chain / 10, o = chain % 10;
  const std::string digit = std::string(kDir) + "number/combohint";
  Vec2 tensTarget = tensSaved;
  if (t > 0) {
    onesDigit->setVisible(true);
    tensDigit->setPosition(tensSaved);
    tensDigit->loadSpriteTexture(digit + std::to_string(t) + ".png", false, true);
    onesDigit->loadSpriteTexture(digit + std::to_string(o) + ".png", false, true);
  } else {
    onesDigit->setVisible(false);
    tensDigit->setPosition(tensSaved + Vec2(25, -40));
    tensDigit->loadSpriteTexture(digit + std::to_string(o) + ".png", false, true);
    tensTarget = tensSaved + Vec2(25, 0);
  }
  Common::sound.play("Poppy:tone");
  combo->runAction(engine::FadeIn::create(0.1f));
  tensDigit->runAction(engine::Spawn::create(engine::EaseInOut::create(engine::MoveTo::create(0.2f, tensTarget), 2.0f),
                                             engine::FadeIn::create(0.2f)));
  onesDigit->runAction(engine::Spawn::create(engine::MoveTo::create(0.2f, onesSaved), engine::FadeIn::create(0.2f)));
}

void P0104::commboAwShake() {
  if (swipeList.empty()) return;
  ZKSprite* award = ZKSprite::create(std::string(kDir) + "commbo.png");
  if (!award) return;
  // Appears at the middle kernel of the swipe, index 2 of 5, so it has to run before the list is
  // emptied.
  award->setPosition(inLayout(swipeList[swipeList.size() / 2]));
  award->setScale(0);
  award->setOpacity(0);
  sceneJson->addChild(award, 2000);
  award->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.5f), engine::ScaleTo::create(0.5f, 0)),
                            engine::FadeIn::create(0.05f)),
      engine::FadeOut::create(0.2f), engine::DelayTime::create(0.2f), engine::RemoveSelf::create()));
}

// updateGameOver calls this on every frame while a missed kernel lies low. Only full opacity
// passes the test, and setting 254 at once closes it, so "miss" plays once until commboShake has
// faded the combo in again.
void P0104::commobEnd() {
  if (!combo || combo->getOpacity() != 255) return;
  combo->setOpacity(254);
  combo->runAction(engine::FadeOut::create(0.2f));
  engine::Node* miss = sceneJson->getSubNode("miss");
  miss->setScale(0);
  miss->runAction(engine::Sequence::create(engine::FadeIn::create(0.2f), engine::DelayTime::create(0.5f),
                                           engine::FadeOut::create(0.2f)));
  miss->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1), engine::DelayTime::create(0.5f),
                                           engine::ScaleTo::create(0.2f, 0)));
}

// --- The line through the swipe ------------------------------------------------------------------

void P0104::updateLine() {
  if (!line) return;
  // Kernels keep moving, so the line is wiped and redrawn each frame at their current positions.
  // Fewer than two kernels draw nothing.
  line->renderTextureClear();
  for (size_t i = 1; i < swipeList.size(); ++i) line->drawLine(inLayout(swipeList[i - 1]), inLayout(swipeList[i]));
}

// Gives up a swipe in progress when one of its kernels falls below -30. Nothing has been popped at
// that point, so those kernels lose their hit flag and add nothing to the total.
void P0104::updateLinePos() {
  if (swipeOver) return;
  for (ZKSprite* kernel : swipeList)
    if (inLayout(kernel).y < -30) {
      removeDrawLine();
      // Must leave at once, because removeDrawLine has just emptied the list being looped over.
      return;
    }
}

// Closes a swipe, whether it scored or not: popped kernels go into the total, the others become
// free to be hit again, and the list's references are released. The layout owns the line, so the
// pointer is cleared as soon as the line is removed.
void P0104::removeDrawLine() {
  if (line) {
    line->removeFromParent();
    line = nullptr;
  }
  for (ZKSprite* kernel : swipeList) {
    if (cornElementConfig* record = recordOf(kernel)) {
      if (record->popped && record->hit) ++popped;
      else if (record->hit) record->hit = false;
    }
    kernel->release();
  }
  swipeList.clear();
  handOver.popped = popped;
  setCornNum();
}

void P0104::setCornNum() {
  if (!cornNum) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", popped);
  cornNum->setString(text);
}

// --- Per frame -----------------------------------------------------------------------------------

void P0104::update(float dt) {
  // During the guided swipe the world stands still and the return below skips the rest, yet the
  // line still has to follow the finger's new hits.
  if (state == 1) updateLine();
  if (paused) return;
  // The world moves first, so the line and all the height checks below work with this frame's
  // positions.
  world->update(dt);
  updateLine();
  updateLinePos();
  if (state == 2) updateCountTime(dt);
  updateGameOver();
  updateInstruction();
  updateDownLaunch();
  updateCornHighBeyondCover();
}

void P0104::updateInstruction() {
  // The guide waits for at least two kernels, to have a path to show, and for the oldest to climb
  // above 490. The world then freezes with them in the air, and touches are accepted.
  if (state != 0 || kernels.size() < 2 || inLayout(kernels.front()).y <= 490) return;
  handInstruction(inLayout(kernels.front()), inLayout(kernels.back()), true, 0);
  state = 1;
  inputLocked = false;
  paused = true;
}

void P0104::handInstruction(const Vec2& from, const Vec2& to, bool repeat, float delay) {
  if (!hand) {
    hand = ZKSprite::create("game/p000_general/hand03.png");
    if (!hand) return;
    hand->setOpacity(0);
    hand->setAnchorPoint(Vec2(0, 1));
    sceneJson->addChild(hand, 1000);
  }
  // Ends any earlier hint, so two rounds never drive the hand at once. One round takes 4.4 s: 0.2
  // fade in, 1.0 move, 0.2 fade out and 3.0 pause.
  hand->stopAllActions();
  ZKSprite* target = hand;
  auto start = [target, from, to, repeat] {
    auto* round = engine::Sequence::create(
        {engine::Place::create(from), engine::FadeOut::create(0), engine::Show::create(), engine::FadeIn::create(0.2f),
         engine::MoveTo::create(1.0f, to), engine::FadeOut::create(0.2f), engine::Hide::create(),
         engine::DelayTime::create(3.0f)});
    target->runAction(repeat ? static_cast<engine::Action*>(engine::RepeatForever::create(round)) : round);
  };
  if (delay != 0) hand->runAction(engine::Sequence::create(engine::DelayTime::create(delay), call(start)));
  else start();
}

void P0104::handEnd() {
  if (!hand) return;
  hand->stopAllActions();
  hand->runAction(engine::FadeOut::create(0.2f));
}

// Ends the chain, not the game: an unpopped kernel at height 0 or lower sets it to zero. The
// kernel stays in the list until a later launch clears it, so this repeats each frame until then.
void P0104::updateGameOver() {
  for (ZKSprite* kernel : kernels) {
    cornElementConfig* record = recordOf(kernel);
    if (!record || record->popped || inLayout(kernel).y > 0) continue;
    chain = 0;
    commobEnd();
    return;
  }
}

// Two limits keep the sound from repeating at the edge. Rising past 650 plays it once; a kernel
// that dips to 600 and climbs again stays silent, and only a fall below 200 arms it anew.
void P0104::updateCornHighBeyondCover() {
  for (ZKSprite* kernel : kernels) {
    cornElementConfig* record = recordOf(kernel);
    if (!record) continue;
    const float y = inLayout(kernel).y;
    if (y > 650) {
      if (!record->high) Common::sound.play("P010:sfx_11");
      record->high = 1;
    } else if (y < 200) {
      record->high = 0;
    }
  }
}

void P0104::updateCountTime(float dt) {
  elapsed += dt;
  const float r = kPlaySeconds - elapsed;
  if (r <= 0) {
    gameWillOver();
    if (timerSeconds) timerSeconds->setString("00");
    if (timerTenths) timerTenths->setString("0");
    // Returning here keeps a negative remainder out of the labels.
    return;
  }
  const int s = static_cast<int>(r);
  const int tenth = static_cast<int>((r - static_cast<float>(s)) * 10);
  if (timerSeconds) timerSeconds->setString((s < 10 ? "0" : "") + std::to_string(s));
  if (timerTenths) timerTenths->setString(std::to_string(9 - tenth));
  // The whole part reaches 4 when just under 5 s remain. Six beeps with five one-second gaps then
  // span the rest of the countdown, and the flag keeps later frames from queueing them again.
  if (s <= 4 && !warned) {
    warned = true;
    std::vector<engine::FiniteTimeAction*> beeps;
    for (int i = 0; i < 6; ++i) {
      if (i) beeps.push_back(engine::DelayTime::create(1.0f));
      beeps.push_back(call([] { Common::sound.play("P010:sfx_12"); }));
    }
    runAction(engine::Sequence::create(beeps));
  }
}

// --- The end -------------------------------------------------------------------------------------

void P0104::gameWillOver() {
  // The count-down may reach zero on several frames; the scene ends once.
  if (finishing) return;
  finishing = true;
  // With input locked, lifting the finger after this neither pops nor counts a swipe that was
  // still open.
  inputLocked = true;
  if (ParticleSystemQuadEx* stars = ParticleSystemQuadEx::create("particles/finish.plist")) {
    stars->setAutoRemoveOnFinish(true);
    stars->setPosition(sceneJson->convertToNodeSpace(Vec2(winSize.width / 2, winSize.height / 2)));
    sceneJson->addChild(stars, 1003);
  }
  runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), call([this] {
                                       // Ends what is still queued on the scene, such as kernel
                                       // launches, before the change of scene.
                                       stopAllActions();
                                       gotoNextGame();
                                     })));
}

void P0104::gotoNextGame() {
  // The scene change happens once, even if this is called again.
  if (handOvers++ > 0) return;
  handOver.popped = popped;
  handOver.fiveChainWaves = fiveChainWaves;
  auto* next = new P0103();
  // Passes a pointer to a member of this scene, not a copy. That holds because init, which reads
  // the data, runs right below while this scene is still alive.
  next->sceneData = &handOver;
  // The pool now owns the new scene, so a failed init needs no delete.
  next->autorelease();
  if (!next->init()) {
    logLine("the picking scene could not be built");
    popcornReplaceWithFade(nullptr, 0);
    return;
  }
  popcornReplaceWithFade(next, 0.8f);
}
