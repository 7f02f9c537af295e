#include "minigames/stalls/shooting_gallery/P006.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/events/Touch.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/touch/ZKTouchEvent.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/YqNodeTouchStandard.h"
#include "game/toolkit/physics/PhysicsLoader.h"
#include "game/toolkit/schedule/YqSchedule.h"
#include "game/toolkit/schedule/YqScheduleManager.h"
#include "minigames/stalls/shooting_gallery/Box2dP006.h"
#include "minigames/stalls/shooting_gallery/CansConfig.h"

using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p006_target.json";
const char* const kDir = "game/p006_target/";
constexpr float kNever = 9999.0f;
constexpr int kSquashTag = 600;

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P006", message.c_str());
}

PLoader s_loader(kGameNumberP006, P006::createSceneNode, P006::asyncLoadSceneResource);

engine::FiniteTimeAction* eased(engine::ActionInterval* action) { return engine::EaseInOut::create(action, 1.0f); }

engine::FiniteTimeAction* call(std::function<void()> fn) { return engine::CallFunc::create(fn); }

ZKBase* baseOf(engine::Node* node) { return ZKBase::convertToZKBase(node); }

Vec2 savedOf(engine::Node* node) {
  ZKBase* base = baseOf(node);
  return base ? base->getSavedPosition() : (node ? node->getPosition() : Vec2());
}

float savedRotationOf(engine::Node* node) {
  ZKBase* base = baseOf(node);
  return base ? base->getSavedRotation() : 0.0f;
}

}  // namespace

engine::Node* P006::createSceneNode(void* data) { return createInitialised<P006>(data); }

void P006::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr); }

int P006::starsForScore(int score) { return score > 7500 ? 3 : score > 3000 ? 2 : 1; }

P006::targetGoodConfig P006::parseRow(const std::string& row) {
  targetGoodConfig config;
  std::vector<float>* lists[4] = {&config.waits, &config.part2, &config.part3, &config.stays};
  size_t from = 0;
  for (int part = 0; !row.empty() && from <= row.size(); ++part) {
    const size_t end = std::min(row.find(':', from), row.size());
    const std::string text = row.substr(from, end - from);
    std::vector<float> values;
    size_t at = 0;
    while (at < text.size()) {
      const size_t dash = std::min(text.find('-', at), text.size());
      const std::string number = text.substr(at, dash - at);
      if (!number.empty()) values.push_back(std::strtof(number.c_str(), nullptr));
      at = dash + 1;
    }
    std::sort(values.begin(), values.end());
    if (part < 4) *lists[part] = values;
    else if (!values.empty()) config.single = values.back();
    from = end + 1;
  }
  return config;
}

float P006::randVectorFloat(const std::vector<float>& list) {
  // An empty list must not ask the generator for an index of -1.
  if (list.empty()) return -1.0f;
  return list[static_cast<size_t>(PoppyUnits::RandomInt::getRandomNum(static_cast<int>(list.size()) - 1))];
}

P006::~P006() {
  if (physics) physics->release();
  delete scheduleManager;
  if (mask) mask->release();
  Common::sound.stop("P006:sfx_14");
}

bool P006::init() {
  if (!PBase::init()) return false;
  if (!readFromConfig()) return false;
  initSceneJson(kLayoutFile);
  if (!sceneJson) {
    logLine("the layout could not be loaded");
    return false;
  }
  for (const char* name : {"can", "score1", "switchTarget1", "switchTarget2", "btarget", "pendulum", "point1", "point2",
                           "fladellum", "bellDoorBird", "carAmn", "cock", "switchTargetAmn", "stick4", "carInScenePos"}) {
    if (!sceneJson->getSubNode(name)) {
      logLine(std::string("the layout has no ") + name);
      return false;
    }
  }
  initGameElementInitStatus();
  if (!initBox2d()) return false;
  initScheduleMg();
  intEdgetBox2d();
  initGameElment();
  if (!initCansBox2d(false)) {
    logLine("the tutorial can could not be made");
    return false;
  }
  initTouch(sceneJson, kTouchScene);
  initTarget();
  sceneJson->setZoomAble(true, false);
  clockPointAction();
  gameScore(0);
  return true;
}

// --- Set-up -------------------------------------------------------------------------------------

bool P006::readFromConfig() {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  if (!files->isFileExist(kConfigFile)) {
    logLine(std::string("no configuration ") + kConfigFile);
    return false;
  }
  const engine::ValueMap map = files->getValueMapFromFile(kConfigFile);
  auto count = map.find("Target_TYPE");
  if (count == map.end() || count->second.asInt() <= 0) {
    logLine(std::string(kConfigFile) + " has no Target_TYPE");
    return false;
  }
  kindCount = count->second.asInt();
  kindTable.assign(static_cast<size_t>(kindCount), targetGoodConfig());
  for (int i = 1; i <= kindCount; ++i)
    if (!stringConvertArray(map, std::to_string(i), kindTable[static_cast<size_t>(i - 1)])) return false;
  return true;
}

bool P006::stringConvertArray(const engine::ValueMap& map, const std::string& key, targetGoodConfig& row) {
  auto it = map.find(key);
  if (it == map.end()) {
    logLine(std::string(kConfigFile) + " has no row " + key);
    return false;
  }
  row = parseRow(it->second.asString());
  return true;
}

void P006::initGameElementInitStatus() {
  initTargetStatusByType(kP006GoodMouse);
  initTargetStatusByType(kP006GoodCar);
  if (engine::Node* bar = sceneJson->getSubNode("stick4")) bar->setRotation(-120);
  initTargetStatusByType(kP006GoodStick);
  initTargetStatusByType(kP006GoodPendulum);
  if (auto* skeleton = sceneJson->getSubSkeleton<ZKSkeletonAnimation>("switchTargetAmn"))
    skeleton->playAnimation("aniTarget2", false);
  if (engine::Node* label = sceneJson->getSubNode("score10")) label->setOpacity(0);
  initTargetStatusByType(kP006GoodSwitch1);
  car = sceneJson->getSubSkeleton<ZKSkeletonAnimation>("carAmn");
  if (car) car->playAnimation("aniCar", true);

  bird = sceneJson->getSubSkeleton<ZKSkeletonAnimation>("bellDoorBird");
  if (bird) {
    bird->playAnimation("aniIdle", true);
    targetConfig* config = targetConfig::create(100, kP006GoodNone, 100);
    bird->setUserObject(config);
    if (auto* label = sceneJson->getSubLabel<engine::Label>("birdscore")) {
      label->setOpacity(0);
      bird->bindNodeToBone(label, "fenshuguadian", Vec2(), true, 0, true, 0.4f);
    }
    bird->setCompleteListener([this](int track, int) { birdAmnCompelete(track); });
    bird->setClickAble(true);
    bird->setTouchOneNodeOnce(false);
    YqNodeTouchStandard::setTouchEvent(
        bird, [this](engine::Node* n, ZKTouchEvent* e) { return onBirdTouchAbe(n, e); },
        [](engine::Node*, ZKTouchEvent*) { return false; }, [](engine::Node*, ZKTouchEvent*) {});
  }
}

bool P006::initBox2d() {
  if (!engine::FileUtils::getInstance()->isFileExist(kShapeFile)) {
    logLine(std::string("no shape file ") + kShapeFile);
    return false;
  }
  PhysicsLoader::getInstance()->reset();
  physics = Box2dP006::create();
  physics->retain();
  physics->initWordByJson(sceneJson, true, kShapeFile);
  if (!physics->getB2dWorld() || !PhysicsLoader::getInstance()->getBodyDef("can")) {
    logLine(std::string(kShapeFile) + " has no shape can");
    return false;
  }
  physics->getB2dWorld()->SetGravity(b2Vec2(0, -14));
  physics->setContactListner();
  return true;
}

void P006::initScheduleMg() { scheduleManager = new YqScheduleManager(); }

void P006::intEdgetBox2d() {
  physics->createStaticThreeEdgeShapeBody(Vec2(-1000, 200), true, engine::Size(winSize.width + 2000, winSize.height));
}

void P006::initGameElment() {
  fan = sceneJson->getSubLayer("fladellum");
  if (fan)
    fan->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.5f, 10)));
  const int fanSound = Common::sound.play("P006:sfx_17");
  if (fanSound >= 0) ZKUtils::stopEffectFadeOut(fanSound, 1.0f, 5.0f, nullptr);

  engine::Node* pendulum = sceneJson->getSubNode("pendulum");
  engine::Node* target = sceneJson->getSubNode("btarget");
  pendulumSaved = savedOf(pendulum);
  Vec2 d = layoutPoint(pendulum) - layoutPoint(target);
  const float length = d.length();
  d = length > 0 ? d * (1.0f / length) : Vec2(0, 1);
  pendulumAway = pendulumSaved + d * 120.0f;
  pendulum->setPosition(pendulumAway);

  const char* names[4] = {"text_timer4", "text_timer3", "text_timer2", "text_timer1"};
  for (int i = 0; i < 4; ++i) timerLabels[i] = sceneJson->getSubLabel<engine::Label>(names[i]);
  setTimerLabels(1, 1, 5);
  for (int i = 1; i <= 4; ++i)
    if (engine::Node* label = sceneJson->getSubNode(ZKUtils::stringAddInt("qscore", i, 1))) label->setVisible(i == 1);
}

ZKSprite* P006::initCansBox2d(bool launched) {
  const std::string picture = std::string(kDir) + "can" + std::to_string(ZKUtils::randomInt(3) + 1) + ".png";
  ZKSprite* can = ZKSprite::create(picture, true);
  if (!can) return nullptr;
  engine::Node* start = sceneJson->getSubNode("can");
  int place = 0;
  if (launched) {
    canPlaces.addData(5);
    place = canPlaces.getFilerRandomData();
    start = sceneJson->getSubNode(ZKUtils::stringAddInt("canPos", place, 1));
  }
  can->setPosition(start ? layoutPoint(start) : Vec2(winSize.width / 2, 200));
  sceneJson->addChild(can, 100);
  physics->setPreFixString("can");
  b2Body* body = physics->createBodyByShapeListId(-1, b2_dynamicBody, can, launched ? -2 : 1);
  if (!body) {
    can->removeFromParent();
    return nullptr;
  }
  if (launched) initTouch(can, kTouchCan);
  can->setUserObject(CansConfig::create());
  cans.push_back(can);
  if (launched) {
    const float r1 = static_cast<float>(PoppyUnits::RandomInt::getRandomNum(5));
    const float r2 = static_cast<float>(PoppyUnits::RandomInt::getRandomNum(5));
    body->SetLinearVelocity(b2Vec2(place <= 2 ? 8 + r1 : -6, 17 + r2));
  } else {
    body->SetLinearVelocity(b2Vec2(10, 16));
  }
  return can;
}

void P006::initTouch(engine::Node* node, touchKind kind) {
  ZKBase* base = baseOf(node);
  if (!base) return;
  base->setTouchOneNodeOnce(false);
  base->setClickAble(true);
  ZKBase::TouchQuestion able;
  switch (kind) {
    case kTouchScene: able = [this](engine::Node* n, ZKTouchEvent* e) { return onSceneTouchAbe(n, e); }; break;
    case kTouchCan: able = [this](engine::Node* n, ZKTouchEvent* e) { return onCansTouchAbe(n, e); }; break;
    case kTouchTarget: able = [this](engine::Node* n, ZKTouchEvent* e) { return onTargetTouchAbe(n, e); }; break;
  }
  YqNodeTouchStandard::setTouchEvent(
      base, std::move(able), [](engine::Node*, ZKTouchEvent*) { return false; }, [](engine::Node*, ZKTouchEvent*) {});
}

void P006::initTarget() {
  struct Entry {
    const char* name;
    int first;
    int count;
    int id;
    P006GoodType kind;
    int score;
  };
  const Entry table[] = {
      {"switchTarget1", 0, 0, 1, kP006GoodSwitch1, 10}, {"switchTarget2", 0, 0, 2, kP006GoodSwitch2, 20},
      {"btarget", 0, 0, 3, kP006GoodPendulum, 50},      {"mtarget_", 1, 6, 101, kP006GoodMouse, 20},
      {"ftarget", 1, 4, 201, kP006GoodCrow, 50},        {"btarget", 1, 3, 301, kP006GoodStick, 20},
      {"cctarget", 0, 0, 17, kP006GoodRooster, 50},     {"ctarget2", 0, 0, 801, kP006GoodCar, 10},
      {"rtarget", 1, 2, 1001, kP006GoodRabbit, 50},     {"htarget", 1, 2, 1101, kP006GoodHorse, 10},
      {"vtarget", 1, 3, 1201, kP006GoodVulture, 20},
  };
  for (const Entry& entry : table) {
    const int n = entry.count ? entry.count : 1;
    for (int i = 0; i < n; ++i) {
      const std::string name = entry.count ? ZKUtils::stringAddInt(entry.name, entry.first + i, 1) : entry.name;
      auto* sprite = sceneJson->getSubSprite<ZKSprite>(name);
      if (!sprite) {
        logLine("the layout has no target " + name);
        continue;
      }
      int score = entry.score;
      if (entry.kind == kP006GoodStick && i == 2) score = 10;
      targetConfig* config = targetConfig::create(entry.id + i, entry.kind, score);
      config->shown = entry.kind == kP006GoodCar;
      sprite->setUserObject(config);
      initTouch(sprite, kTouchTarget);
      targets.push_back(sprite);
    }
  }
  if (ZKSprite* first = getTargetTypeByTag(kP006GoodSwitch1, 1)) {
    first->setOpacity(0);
    first->setPositionY(first->getPositionY() - 5);
  }
}

void P006::clockHands(float minuteSpeed, float hourSpeed) {
  engine::Node* hands[2] = {sceneJson->getSubNode("point2"), sceneJson->getSubNode("point1")};
  const float speeds[2] = {minuteSpeed, hourSpeed};
  for (int i = 0; i < 2; ++i) {
    if (!hands[i]) continue;
    hands[i]->stopActionByTag(kClockActionTag);
    engine::Action* turn = engine::RepeatForever::create(engine::RotateBy::create(1.0f, speeds[i]));
    turn->setTag(kClockActionTag);
    hands[i]->runAction(turn);
  }
}

void P006::clockPointAction() { clockHands(13.0f, 0.18055557f); }

void P006::gameScore(int n) {
  totalScore += n;
  if (auto* label = sceneJson->getSubLabel<engine::Label>("score1")) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", totalScore);
    label->setString(text);
    label->stopAllActions();
    label->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.85f), engine::ScaleTo::create(0.1f, 1.0f)));
  }
}

// --- Shown, per frame, clock ---------------------------------------------------------------------

void P006::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), call([this] {
                                       updating = true;
                                       scheduleUpdate();
                                     })));
  runAction(engine::Sequence::create(engine::DelayTime::create(1.5f), call([this] { tutorialReady = true; })));
  Common::sound.play("P006:poppy_intro01");
  scheduleManager->setPause(false);
}

void P006::onExit() {
  PBase::onExit();
  unscheduleUpdate();
  updating = false;
}

void P006::update(float dt) {
  physics->update(dt);
  if (gameOver) return;
  scheduleManager->update(dt);
  updateBeyondEdge();
  updateCarPos();
  maskInstruction();
  updateCansPos();
  launchCans_Update();
  if (!openingPending) updateAnimalSchedul();
  if (clockRunning) updateGameCountTime(dt);
}

int P006::getRemainingSeconds() const { return kGameSeconds - static_cast<int>(std::floor(elapsed)); }

void P006::setTimerLabels(int minutes, int tens, int ones) {
  const int values[3] = {minutes, tens, ones};
  for (int i = 0; i < 3; ++i)
    if (timerLabels[i + 1]) timerLabels[i + 1]->setString(std::to_string(values[i]));
}

void P006::updateGameCountTime(float dt) {
  elapsed += dt;
  const int remaining = getRemainingSeconds();
  if (remaining <= 0) {
    setTimerLabels(0, 0, 0);
    inputLocked = true;
    gameOver = true;
    clockRunning = false;
    scheduleManager->setPause(true);
    gameWillOver();
    return;
  }
  const int beyond = remaining >= 60 ? remaining - 60 : remaining;
  setTimerLabels(remaining >= 60 ? 1 : 0, beyond / 10, beyond % 10);
  if (remaining <= 42 && !carCalled) carDriveIn();
  if (remaining <= 15) last15 = true;
  if (remaining <= 10) last10 = true;
}

void P006::gameWillOver() {
  Common::sound.stop("P006:sfx_14");
  runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), call([this] { gotoNextGame(); })));
}

void P006::gotoNextGame() { endGame(); }

void P006::endGame() {
  if (!ZKUtils::canClick("finishGameP006", 2000)) return;
  engine::UserDefault* store = engine::UserDefault::getInstance();
  const int total = store->getIntegerForKey(kTotalScoreKey, 0) + totalScore;
  store->setIntegerForKey(kTotalScoreKey, total);
  engine::ValueMap extra;
  extra["maxScore"] = engine::Value(totalScore);
  finishGame(starsForScore(totalScore), {{"p006_1", totalScore}, {"p006_2", total}, {"p006_3", cansHit}}, extra);
}

// --- Tutorial and count-down ---------------------------------------------------------------------

void P006::maskInstruction() {
  if (!tutorialReady || !tutorialPending || cans.empty()) return;
  ZKSprite* can = cans.front();
  if (!tutorialOverlay) {
    mask = ZKSprite::create(std::string(kDir) + "mask.png", true);
    if (!mask) return;
    mask->retain();
    mask->setScale(22.666668f);
    mask->setBlendFunc({0 /* GL_ZERO */, 0x0301 /* GL_ONE_MINUS_SRC_COLOR */});
    tutorialOverlay = engine::RenderTexture::create(static_cast<int>(winSize.width), static_cast<int>(winSize.height));
    if (!tutorialOverlay) return;
    tutorialOverlay->getSprite()->getTexture()->setAntiAliasTexParameters();
    tutorialOverlay->setAnchorPoint(Vec2(0.5f, 0.5f));
    sceneJson->addChild(tutorialOverlay, 1000);
  }
  if (mask->getScale() >= 0.8f) mask->setScale(mask->getScale() - 0.4f);
  tutorialOverlay->beginWithClear(0, 0, 0, 0.6f);
  Vec2 at = layoutPoint(can);
  if (Common::isWideScreenDevice()) at += visibleOrigin;
  mask->setPosition(at);
  mask->setRotation(can->getRotation());
  static_cast<engine::Node*>(mask)->visit();
  tutorialOverlay->end();
  tutorialOverlay->setPosition(Vec2(winSize.width / 2, winSize.height / 2));
  initTouch(can, kTouchCan);
  if (mask->getScale() < 0.8f) {
    inputLocked = false;
    playCircleTip(can);
  }
}

void P006::playCircleTip(ZKSprite* can) {
  if (tipShown) return;
  tipShown = true;
  hand = ZKSprite::create("game/p000_general/hand02.png", true);
  if (!hand) return;
  Vec2 at = layoutPoint(can) + Vec2(20, -30);
  if (Common::isWideScreenDevice()) at += visibleOrigin;
  hand->setPosition(at);
  hand->setOpacity(0);
  sceneJson->addChild(hand, 2000);
  InteractiveAnimation::tip(hand, kTQAniTypeTipGlow, 0, 0, true, 0, 1, nullptr, nullptr);
}

void P006::endTutorial() {
  tutorialPending = false;
  engine::RenderTexture* overlay = tutorialOverlay;
  ZKSprite* tipHand = hand;
  if (overlay) overlay->runAction(engine::FadeOut::create(0.5f));
  if (tipHand) InteractiveAnimation::stopTip(tipHand);
  runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), call([this, overlay, tipHand] {
                                       if (overlay) overlay->removeFromParent();
                                       if (tipHand) tipHand->removeFromParent();
                                       if (overlay == tutorialOverlay) tutorialOverlay = nullptr;
                                       if (tipHand == hand) hand = nullptr;
                                     })));
}

void P006::onGameRealStart() {
  runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), call([this] {
                                       Common::sound.stop("P006:poppy_intro01");
                                       countdownTimmer();
                                     })));
}

void P006::countdownTimmer() {
  if (!countdownSprite) {
    Common::sound.play("Common:countdown");
    countdownSprite = ZKSprite::create(std::string(kDir) + "3.png", true);
    if (!countdownSprite) return;
    countdownSprite->setBlendFunc({0x0302 /* GL_SRC_ALPHA */, 0x0303 /* GL_ONE_MINUS_SRC_ALPHA */});
    countdownSprite->setScale(0.8f);
    countdownSprite->saveCurrentProperties();
    countdownSprite->setPosition(Vec2(winSize.width / 2, winSize.height / 2));
    countdownSprite->setVisible(false);
    sceneJson->addChild(countdownSprite, 900);
    countdownSprite->setTag(1);
  } else {
    const int t = countdownSprite->getTag();
    countdownSprite->setTag(t + 1);
    if (t + 1 > 4) {
      countdownSprite->setVisible(false);
      smallProcessStep();
      Common::sound.play("P006:poppy_intro02");
      startMs = ZKUtils::millisecond();
      clockRunning = true;
      scheduleManager->setPause(false);
      initTargetSchedule(kP006GoodNone);
      return;
    }
    const char* pictures[3] = {"2.png", "1.png", "gohint.png"};
    countdownSprite->loadSpriteTexture(std::string(kDir) + pictures[t - 1], false, true);
  }
  const float saved = countdownSprite->getSavedScale();
  countdownSprite->setOpacity(0);
  countdownSprite->runAction(engine::Sequence::create(
      engine::ScaleTo::create(0, saved * 1.5f), engine::Show::create(),
      engine::Spawn::create(engine::EaseIn::create(engine::ScaleTo::create(0.2f, saved), 2.0f),
                            engine::FadeIn::create(0.5f)),
      engine::DelayTime::create(0.3f), engine::FadeOut::create(0), call([this] { countdownTimmer(); })));
}

void P006::updateCansPos() {
  if (!tutorialPending || cans.empty()) return;
  ZKSprite* can = cans.front();
  auto* body = static_cast<b2Body*>(can->getUserData());
  if (body && body->IsEnabled() && layoutPoint(can).x >= winSize.width / 2) body->SetEnabled(false);
}

// --- Cans ----------------------------------------------------------------------------------------

void P006::launchCans_Update() {
  if (!last15 || cansLaunched) return;
  cansLaunched = true;
  launchCans();
}

void P006::launchCans() {
  const float wait = 0.7f + 0.3f * static_cast<float>(ZKUtils::randomInt(1001)) / 1000.0f;
  runAction(engine::Sequence::create(engine::DelayTime::create(wait), call([this] {
                                       if (gameOver) return;
                                       initCansBox2d(true);
                                       launchCans();
                                     })));
}

bool P006::onSceneTouchAbe(engine::Node*, ZKTouchEvent*) {
  Common::sound.play("P006:sfx_16");
  return true;
}

bool P006::onCansTouchAbe(engine::Node* node, ZKTouchEvent*) {
  if (inputLocked || !physics->getGameStart()) return false;
  auto* can = dynamic_cast<ZKSprite*>(node);
  auto* config = can ? dynamic_cast<CansConfig*>(can->getUserObject()) : nullptr;
  if (!config) return false;
  config->tapCount += 1;
  if (config->tapCount > 2) return false;
  cansHit += 1;
  if (tutorialPending) endTutorial();
  if (auto* body = static_cast<b2Body*>(can->getUserData())) body->SetEnabled(true);
  physics->setPauseAngular(false);
  config->hit = true;
  Common::sound.play("P006:sfx_03");
  if (cans.size() == 1) onGameRealStart();
  gameScore(100);
  const Vec2 at = layoutPoint(can);
  ZKUtils::playParticle("particles/can2.plist", sceneJson, 1000, true, false, at, 1, 0);
  ZKUtils::playParticle("particles/can.plist", sceneJson, 1000, true, false, at, 1, 0);
  can->setVisible(false);
  return false;
}

// --- The bird ------------------------------------------------------------------------------------

void P006::birdComeOut() {
  if (!bird) return;
  Common::sound.play("P006:sfx_10");
  if (engine::Node* label = sceneJson->getSubNode("birdscore")) label->setOpacity(0);
  bird->playAnimation("aniBird1", false, 0);
  bird->addAnimation("aniBird2", false, 0, 0);
}

void P006::birdAmnCompelete(int track) {
  if (track != 0 || !bird) return;
  const std::string name = bird->getAnimationName(0);
  if (name == "aniBird1") {
    birdOut = true;
    birdHit = false;
  } else if (name == "aniBird2") {
    bird->playAnimation("aniIdle", true);
    Common::sound.stop("P006:sfx_09");
  }
}

bool P006::onBirdTouchAbe(engine::Node*, ZKTouchEvent* event) {
  if (!birdOut || !bird) return false;
  if (bird->getAnimationName(0) == "aniBird1") birdHit = false;
  if (birdHit) return false;
  birdHit = true;
  ZKUtils::playParticle("particles/targethit.plist", bird, 100, true, false, Vec2(0, 240), 1, 0);
  if (PoppyUtils::isClickInSkeleton(bird, "box", event)) {
    gameScore(100);
    Common::sound.play("P006:sfx_19");
    if (engine::Node* label = sceneJson->getSubNode("birdscore")) label->setOpacity(0);
    bird->stopAllActions();
    bird->stopAllAnimation();
    bird->playAnimation("aniBird2", false, 0);
  }
  return false;
}

// --- Helpers -------------------------------------------------------------------------------------

Vec2 P006::layoutPoint(const engine::Node* node) const {
  if (!node) return Vec2();
  const engine::Node* parent = node->getParent();
  if (!parent || parent == sceneJson) return node->getPosition();
  return sceneJson->convertToNodeSpace(parent->convertToWorldSpace(node->getPosition()));
}

targetConfig* P006::configOf(const engine::Node* node) {
  return node ? dynamic_cast<targetConfig*>(node->getUserObject()) : nullptr;
}

engine::Node* P006::childNamed(engine::Node* parent, const std::string& name) const {
  return parent ? parent->getChildByName(name) : nullptr;
}

void P006::playLayoutAnimation(const std::string& name) { sceneJson->playAnimation(name.c_str(), false, false); }

void P006::actionShow1(engine::Node* node) {
  if (!node) return;
  node->setOpacity(255);
  node->setScale(0);
  node->runAction(engine::Sequence::create(engine::EaseOut::create(engine::ScaleTo::create(0.15f, 1.1f), 2.0f),
                                           engine::EaseOut::create(engine::ScaleTo::create(0.15f, 1.0f), 2.0f)));
}

// --- Targets: poses, lookup, schedules -----------------------------------------------------------

std::vector<ZKSprite*> P006::getTargetByType(int kind) const {
  std::vector<ZKSprite*> out;
  for (ZKSprite* sprite : targets)
    if (targetConfig* config = configOf(sprite); config && config->kind == kind) out.push_back(sprite);
  return out;
}

ZKSprite* P006::getTargetTypeByTag(int kind, int id) const {
  for (ZKSprite* sprite : targets)
    if (targetConfig* config = configOf(sprite); config && config->kind == kind && config->id == id) return sprite;
  return nullptr;
}

void P006::initTargetStatusByType(int kind) {
  switch (kind) {
    case kP006GoodStick: {
      if (engine::Node* cock = sceneJson->getSubNode("cock")) {
        cock->stopAllActions();
        cock->setRotation(0);
        cock->setPositionY(348);
      }
      for (int i = 1; i <= 3; ++i) {
        if (engine::Node* stick = sceneJson->getSubNode(ZKUtils::stringAddInt("stick", i, 1))) {
          stick->setPositionY(savedOf(stick).y - 125);
          stick->setRotation(0);
        }
        if (engine::Node* target = sceneJson->getSubNode(ZKUtils::stringAddInt("btarget", i, 1)))
          target->setPosition(savedOf(target));
      }
      break;
    }
    case kP006GoodVulture:
      for (int i = 1; i <= 3; ++i) {
        engine::Node* layer = sceneJson->getSubNode(ZKUtils::stringAddInt("vulture", i, 1));
        if (!layer) continue;
        layer->stopAllActions();
        layer->setPosition(savedOf(layer));
        const float sign[2] = {-5, 5};
        const char* wings[2] = {"vulture2A", "vulture2B"};
        for (int w = 0; w < 2; ++w) {
          engine::Node* wing = childNamed(layer, wings[w]);
          if (!wing) continue;
          wing->stopAllActions();
          wing->runAction(engine::RepeatForever::create(engine::Sequence::create(
              engine::RotateTo::create(0.5f, sign[w]), engine::RotateTo::create(0.5f, 0))));
        }
      }
      break;
    case kP006GoodMouse:
      for (int i = 1; i <= 6; ++i)
        if (engine::Node* mouse = sceneJson->getSubNode(ZKUtils::stringAddInt("mouse_", i, 1)))
          mouse->setPositionY(savedOf(mouse).y - 130);
      break;
    case kP006GoodRabbit:
    case kP006GoodHorse:
      for (int i = 1; i <= 2; ++i) {
        engine::Node* layer =
            sceneJson->getSubNode(ZKUtils::stringAddInt(kind == kP006GoodRabbit ? "rabbit" : "horse", i, 1));
        if (!layer) continue;
        layer->setPosition(savedOf(layer));
        if (kind == kP006GoodHorse) layer->setRotation(0);
      }
      break;
    case kP006GoodCar:
      if (car) car->setPositionX(savedOf(car).x);
      break;
    case kP006GoodSwitch1:
      if (auto* sprite = sceneJson->getSubSprite<ZKSprite>("switchTarget1"))
        sprite->loadSpriteTexture(std::string(kDir) + "targets.png", false, true);
      break;
    default:
      break;
  }
}

void P006::initTargetSchedule(int kind) {
  if (kind < 1 || kind > kindCount) return;
  const targetGoodConfig& row = kindTable[static_cast<size_t>(kind - 1)];
  YqScheduleControl control;
  control.id = kind;
  control.startTime = scheduleManager->getAccutime();
  const bool waitsForever = kind == kP006GoodCrow || kind == kP006GoodStick || kind == kP006GoodCar;
  control.phase2Time = waitsForever ? kNever : randVectorFloat(row.waits);
  control.phase3Time = randVectorFloat(row.stays);
  control.onPhase2Id = [this](int id) { CoolCallBack(id); };
  control.onCycleEndId = [this](int id) { TimeOutCallBack(id); };
  if (YqSchedule* old = scheduleManager->getScheduleByID(kind)) scheduleManager->removeYqSchedule(old);
  scheduleManager->addYqSchedule(YqSchedule::create(control));
}

void P006::smallProcessStep() {
  const int r = ZKUtils::randomInt(3);
  openingChoice = r;
  if (r == 0) {
    switch2Chosen = true;
    showTarget(kP006GoodSwitch2);
  } else if (r == 1) {
    switch1Chosen = true;
    showTarget(kP006GoodSwitch1);
  } else {
    bucketChosen = true;
    bucketSmallProcess();
    runAction(engine::Sequence::create(engine::DelayTime::create(2.6f), call([this] { bucketSmallProcess(); })));
    runAction(engine::Sequence::create(engine::DelayTime::create(2.6f), call([this] {
                                         if (openingPending) beginBigProcess();
                                       })));
  }
}

void P006::bucketSmallProcess() {
  if (!openingPending) return;
  PoppyUnits::Filter picker;
  picker.addData(6);
  for (int n = 0; n < 2; ++n) {
    ZKSprite* target = getTargetTypeByTag(kP006GoodMouse, picker.getFilerRandomData() + 100);
    targetConfig* config = configOf(target);
    if (!config) continue;
    config->shown = true;
    config->hit = false;
    config->gone = false;
    config->hitSinceShown = false;
    engine::Node* mouse = target->getParent();
    const Vec2 saved = savedOf(mouse);
    mouse->stopAllActions();
    mouse->runAction(engine::Sequence::create(eased(engine::MoveTo::create(0.3f, saved)), engine::DelayTime::create(1.0f),
                                              call([config] {
                                                config->gone = true;
                                                Common::sound.play("P006:sfx_01");
                                              }),
                                              eased(engine::MoveTo::create(0.3f, saved + Vec2(0, -130)))));
  }
}

void P006::beginBigProcess() {
  if (!openingPending) return;
  scheduleManager->setPause(false);
  openingPending = false;
  for (int i = 1; i <= kindCount; ++i)
    if (i != kP006GoodNone && i != kP006GoodRooster) initTargetSchedule(i);
}

void P006::CoolCallBack(int id) {
  if (id == kP006GoodNone || id == kP006GoodCrow || id == kP006GoodStick || id == kP006GoodCar ||
      id == kP006GoodRooster)
    return;
  showTarget(id);
  if (id == kP006GoodVulture || id == kP006GoodRabbit || id == kP006GoodHorse)
    if (YqSchedule* schedule = scheduleManager->getScheduleByID(id)) schedule->getScheduleControl().phase3Time = kNever;
}

void P006::TimeOutCallBack(int id) {
  if (last10)
    if (YqSchedule* schedule = scheduleManager->getScheduleByID(id)) schedule->getScheduleControl().ended = true;
  if (id == kP006GoodNone) {
    kindOneCycles += 1;
    return;
  }
  timeOutTarget(id);
}

void P006::updateAnimalSchedul() {
  const int kinds[3] = {kP006GoodHorse, kP006GoodVulture, kP006GoodRabbit};
  for (int kind : kinds) {
    bool anyShown = false;
    bool allPast = true;
    for (ZKSprite* sprite : getTargetByType(kind)) {
      targetConfig* config = configOf(sprite);
      if (!config->shown) continue;
      anyShown = true;
      bool past = false;
      if (kind == kP006GoodHorse) {
        engine::Node* layer = sceneJson->getSubNode(ZKUtils::stringAddInt("horse", config->id - 1100, 1));
        past = layer && layer->getPositionX() > 1400;
      } else if (kind == kP006GoodVulture) {
        engine::Node* layer = sceneJson->getSubNode(ZKUtils::stringAddInt("vulture", config->id - 1200, 1));
        past = layer && (config->hit ? layer->getPositionY() >= 880 : layer->getPositionX() >= winSize.width + 200);
      } else {
        engine::Node* layer = sceneJson->getSubNode(ZKUtils::stringAddInt("rabbit", config->id - 1000, 1));
        past = layer && (config->hit ? layer->getPositionY() <= -200 : layer->getPositionX() <= -600);
      }
      if (!past) allPast = false;
    }
    if (!anyShown || !allPast) continue;
    timeOutTarget(kind);
    if (YqSchedule* schedule = scheduleManager->getScheduleByID(kind)) {
      YqScheduleControl& control = schedule->getScheduleControl();
      control.startTime = scheduleManager->getAccutime();
      control.phase2Done = false;
      // The next cool-down sets the stay to 9999 again; this short stay only holds until then.
      control.phase3Time = 0.2f;
    }
  }
}

void P006::updateBeyondEdge() {
  for (int i = 0; i < 2; ++i) {
    engine::Node* marker = sceneJson->getSubNode(ZKUtils::stringAddInt("horsq1", i + 1, 1));
    if (!marker) continue;
    const Vec2 at = marker->getParent()->convertToWorldSpace(marker->getPosition());
    const bool inside = at.x >= 0 && at.x <= winSize.width && at.y >= 0 && at.y <= winSize.height;
    if (inside) {
      if (gallopInside[i]) return;
      Common::sound.play("P006:sfx_14");
      gallopInside[i] = true;
    } else if (gallopInside[i]) {
      Common::sound.stop("P006:sfx_14");
      gallopInside[0] = gallopInside[1] = false;
    }
  }
}

void P006::carDriveIn() {
  carCalled = true;
  if (!car) return;
  Common::sound.play("P006:sfx_15");
  car->stopAllActions();
  car->setPosition(savedOf(car));
  engine::Node* goal = sceneJson->getSubNode("carInScenePos");
  const float x = car->getParent()->convertToNodeSpace(goal->getParent()->convertToWorldSpace(goal->getPosition())).x -
                  visibleOrigin.x;
  car->runAction(engine::MoveTo::create(25.0f, Vec2(x, car->getPositionY())));
  if (targetConfig* config = configOf(getTargetTypeByTag(kP006GoodCar, 801))) config->shown = true;
  carHittable = true;
  carMoving = true;
}

void P006::updateCarPos() {
  if (!carMoving || !car) return;
  const float x = car->getPositionX();
  if (x <= -200) {
    carMoving = false;
    return;
  }
  if (x <= 400) {
    carHittable = false;
    if (targetConfig* config = configOf(getTargetTypeByTag(kP006GoodCar, 801))) config->shown = false;
    car->setPositionX(x - 2.25f);
  } else if (x >= 1000) {
    car->setPositionX(x - 2.25f);
  }
}

bool P006::isBarTargetHitOver(int kind) {
  for (ZKSprite* sprite : getTargetByType(kind))
    if (!configOf(sprite)->hit) return false;
  return true;
}

// --- Targets: entry, hit, leave ------------------------------------------------------------------

void P006::releaseCrows() {
  Common::sound.play("P006:sfx_01");
  for (ZKSprite* sprite : getTargetByType(kP006GoodCrow)) {
    targetConfig* config = configOf(sprite);
    config->hitSinceShown = false;
    config->hit = false;
    config->gone = false;
    engine::Node* crow = sceneJson->getSubNode(ZKUtils::stringAddInt("crow_", config->id - 200, 1));
    if (!crow) continue;
    crow->stopAllActions();
    crow->setRotation(savedRotationOf(crow));
    crow->runAction(engine::Sequence::create(engine::RotateBy::create(0.5f, -180), call([config] { config->shown = true; })));
  }
}

void P006::showMice(int count, float stay) {
  PoppyUnits::Filter picker;
  picker.addData(6);
  Common::sound.play("P006:sfx_01");
  for (int n = 0; n < count; ++n) {
    targetConfig* config = configOf(getTargetTypeByTag(kP006GoodMouse, picker.getFilerRandomData() + 100));
    if (!config) continue;
    ZKSprite* target = getTargetTypeByTag(kP006GoodMouse, config->id);
    engine::Node* mouse = target->getParent();
    const Vec2 saved = savedOf(mouse);
    config->hit = false;
    config->gone = false;
    config->hitSinceShown = false;
    mouse->stopAllActions();
    mouse->runAction(engine::Sequence::create(
        eased(engine::MoveTo::create(0.3f, saved)), call([config] { config->shown = true; }),
        engine::DelayTime::create(std::max(0.0f, stay)), call([config] { config->gone = true; }),
        eased(engine::MoveTo::create(0.3f, saved + Vec2(0, -130)))));
  }
}

void P006::roosterWalk(bool right) {
  engine::Node* cock = sceneJson->getSubNode("cock");
  if (!cock) return;
  ZKSprite* target = getTargetTypeByTag(kP006GoodRooster, 17);
  engine::Node* label = target ? childNamed(target, "score") : nullptr;
  cock->stopActionByTag(right ? 101 : 100);
  cock->setRotation(0);
  cock->setScaleX(right ? 1 : -1);
  if (label) label->setScaleX(right ? 1 : -1);
  const float s = right ? 1.0f : -1.0f;
  engine::Action* waddle = engine::RepeatForever::create(engine::Sequence::create(
      engine::RotateBy::create(0.1f, -7 * s), engine::RotateBy::create(0.1f, 6 * s), engine::RotateBy::create(0.1f, 1 * s)));
  waddle->setTag(right ? 100 : 101);
  cock->runAction(waddle);
  const Vec2 saved = savedOf(cock);
  cock->runAction(engine::Sequence::create(eased(engine::MoveTo::create(2.0f, right ? saved + Vec2(190, 0) : saved)),
                                           call([this, right] { roosterWalk(!right); })));
}

void P006::roosterEnter() {
  engine::Node* cock = sceneJson->getSubNode("cock");
  targetConfig* config = configOf(getTargetTypeByTag(kP006GoodRooster, 17));
  if (!cock || !config) return;
  config->shown = true;
  config->hit = false;
  config->gone = false;
  config->hitSinceShown = false;
  const Vec2 saved = savedOf(cock);
  cock->stopAllActions();
  cock->setPosition(saved - Vec2(0, 86));
  InteractiveAnimation::moveWithEndFunc(cock, kTQAniTypeMoveEased, saved, [this] {
    Common::sound.play("P006:sfx_20");
    roosterWalk(true);
  });
}

void P006::pendulumMoveIn() {
  Common::sound.play("P006:sfx_01");
  engine::Node* pendulum = sceneJson->getSubNode("pendulum");
  targetConfig* config = configOf(getTargetTypeByTag(kP006GoodPendulum, 3));
  pendulum->stopAllActions();
  pendulum->setRotation(0);
  pendulum->runAction(engine::Sequence::create(
      engine::MoveTo::create(0.5f, pendulumSaved), call([config, pendulum] {
        if (config) {
          config->shown = true;
          config->hit = false;
          config->gone = false;
          config->hitSinceShown = false;
        }
        pendulum->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::EaseOut::create(engine::RotateBy::create(0.5f, 10), 2.0f),
            engine::EaseIn::create(engine::RotateBy::create(0.5f, -10), 2.0f),
            engine::EaseOut::create(engine::RotateBy::create(0.5f, -10), 2.0f),
            engine::EaseIn::create(engine::RotateBy::create(0.5f, 10), 2.0f))));
      })));
}

void P006::pendulumMoveOut() {
  engine::Node* pendulum = sceneJson->getSubNode("pendulum");
  ZKSprite* target = getTargetTypeByTag(kP006GoodPendulum, 3);
  if (targetConfig* config = configOf(target)) {
    config->hit = true;
    config->shown = false;
  }
  if (target) target->runAction(engine::RotateBy::create(0.5f, 360));
  pendulum->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::MoveTo::create(0.5f, pendulumAway)));
}

void P006::stickTargetMove(ZKSprite* sprite, float delay, float duration) {
  targetConfig* config = configOf(sprite);
  if (config) config->hit = true;
  engine::Node* parent = sprite->getParent();
  const Vec2 down = savedOf(parent) + Vec2(0, -125);
  parent->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::MoveTo::create(0.5f, down),
                                             call([parent, down] {
                                               parent->setPosition(down);
                                               parent->setRotation(0);
                                             })));
  const Vec2 saved = savedOf(sprite);
  sprite->runAction(engine::Sequence::create(engine::RotateTo::create(duration, 600), engine::DelayTime::create(delay),
                                             engine::RotateTo::create(duration, 120), call([sprite, saved] {
                                               sprite->setPosition(saved);
                                               sprite->setRotation(0);
                                             })));
}

void P006::showTarget(int kind) {
  switch (kind) {
    case kP006GoodCrow:
      releaseCrows();
      break;
    case kP006GoodStick: {
      Common::sound.play("P006:sfx_01");
      for (int i = 1; i <= 3; ++i)
        if (engine::Node* stick = sceneJson->getSubNode(ZKUtils::stringAddInt("stick", i, 1))) stick->setVisible(true);
      std::vector<ZKSprite*> sticks = getTargetByType(kP006GoodStick);
      for (ZKSprite* sprite : sticks) {
        targetConfig* config = configOf(sprite);
        config->hitSinceShown = false;
        config->hit = false;
        config->gone = false;
      }
      playLayoutAnimation("start");
      const float at = std::max(0.0f, sceneJson->getAnimationDuration("start") - 0.5f);
      runAction(engine::Sequence::create(engine::DelayTime::create(at), call([this] {
                                           for (ZKSprite* sprite : getTargetByType(kP006GoodStick))
                                             configOf(sprite)->shown = true;
                                         })));
      break;
    }
    case kP006GoodVulture:
      for (ZKSprite* sprite : getTargetByType(kP006GoodVulture)) {
        targetConfig* config = configOf(sprite);
        engine::Node* layer = sceneJson->getSubNode(ZKUtils::stringAddInt("vulture", config->id - 1200, 1));
        config->shown = true;
        config->hit = false;
        config->gone = false;
        config->hitSinceShown = false;
        if (layer) layer->runAction(eased(engine::MoveBy::create(8.0f, Vec2(2250, 0))));
      }
      break;
    case kP006GoodPendulum:
      pendulumMoveIn();
      break;
    case kP006GoodMouse: {
      const bool six = ZKUtils::randomInt(2) == 0;
      showMice(six ? 6 : 2, six ? 4.0f : randVectorFloat(kindTable.size() >= 6 ? kindTable[5].stays
                                                                                 : std::vector<float>()));
      break;
    }
    case kP006GoodRabbit: {
      const int count = PoppyUnits::RandomInt::getRandomNum(1) + 1;
      for (int i = 1; i <= count; ++i) {
        ZKSprite* target = getTargetTypeByTag(kP006GoodRabbit, 1000 + i);
        engine::Node* layer = sceneJson->getSubNode(ZKUtils::stringAddInt("rabbit", i, 1));
        targetConfig* config = configOf(target);
        if (!layer || !config) continue;
        const float r = static_cast<float>(ZKUtils::randomInt(4));
        layer->runAction(engine::Sequence::create(
            engine::DelayTime::create(i * 0.5f), call([layer, config] {
              layer->setOpacity(255);
              config->shown = true;
              config->hit = false;
              config->gone = false;
              config->hitSinceShown = false;
              layer->setPosition(savedOf(layer));
            }),
            engine::Repeat::create(engine::Sequence::create(eased(engine::MoveBy::create(0.3f, Vec2(-(85 + r), 60))),
                                                            eased(engine::MoveBy::create(0.3f, Vec2(-(85 + r), -60))),
                                                            engine::DelayTime::create(0.75f)),
                                   7)));
      }
      break;
    }
    case kP006GoodHorse: {
      const int count = PoppyUnits::RandomInt::getRandomNum(1) + 1;
      for (int i = 1; i <= count; ++i) {
        targetConfig* config = configOf(getTargetTypeByTag(kP006GoodHorse, 1100 + i));
        engine::Node* layer = sceneJson->getSubNode(ZKUtils::stringAddInt("horse", i, 1));
        if (!layer || !config) continue;
        config->shown = true;
        config->hit = false;
        config->gone = false;
        config->hitSinceShown = false;
        layer->stopAllActions();
        layer->setPosition(savedOf(layer));
        layer->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::RotateBy::create(0.2f, 1), engine::RotateBy::create(0.2f, -1))));
        layer->runAction(eased(engine::MoveBy::create(15.0f, Vec2(2200, 0))));
        if (engine::Node* stick = childNamed(layer, "stick")) stick->setPosition(savedOf(stick));
      }
      break;
    }
    case kP006GoodSwitch1: {
      auto* skeleton = sceneJson->getSubSkeleton<ZKSkeletonAnimation>("switchTargetAmn");
      auto* sprite = getTargetTypeByTag(kP006GoodSwitch1, 1);
      targetConfig* config = configOf(sprite);
      if (!skeleton || !config) break;
      config->hit = false;
      config->gone = false;
      config->hitSinceShown = false;
      skeleton->setVisible(true);
      engine::skeleton::TrackEntry* entry = skeleton->playAnimation("aniTarget1", false, 0);
      auto ready = [this, sprite, config] {
        if (engine::Node* label = sceneJson->getSubNode("score10")) label->setOpacity(255);
        sprite->setOpacity(255);
        sprite->setScale(0.8f);
        sprite->loadSpriteTexture(std::string(kDir) + "target.png", false, true);
        config->shown = true;
      };
      if (entry) skeleton->setTrackCompleteListener(entry, [ready](int track, int) {
          if (track == 0) ready();
        });
      else ready();
      break;
    }
    case kP006GoodSwitch2: {
      Common::sound.play("P006:sfx_01");
      ZKSprite* sprite = getTargetTypeByTag(kP006GoodSwitch2, 2);
      targetConfig* config = configOf(sprite);
      if (!config) break;
      config->hit = false;
      config->gone = false;
      config->hitSinceShown = false;
      if (engine::Node* bar = sceneJson->getSubNode("stick4"))
        bar->runAction(engine::RotateTo::create(0.5f, savedRotationOf(bar)));
      sprite->runAction(engine::Sequence::create(engine::RotateBy::create(0.5f, 360), call([config] { config->shown = true; })));
      if (engine::Node* open = sceneJson->getSubNode("bardoor02")) open->setVisible(true);
      if (engine::Node* shut = sceneJson->getSubNode("bardoor01")) shut->setVisible(false);
      if (engine::Node* icon = sceneJson->getSubNode("baricon")) icon->runAction(engine::RotateTo::create(0.2f, 0));
      break;
    }
    case kP006GoodRooster:
      roosterEnter();
      break;
    default:
      break;
  }
}

bool P006::onTargetTouchAbe(engine::Node* node, ZKTouchEvent* event) {
  if (inputLocked) return false;
  if (auto* sprite = dynamic_cast<ZKSprite*>(node))
    hitTarget(sprite, event && event->touch ? event->touch->getLocation() : Vec2());
  return true;
}

void P006::hitMilestone() {
  hitCount += 1;
  if (hitCount == 10 || hitCount == 20 || hitCount == 40 || hitCount == 60 || hitCount == 90)
    Common::sound.play("Poppy:tone");
}

void P006::hitTarget(ZKSprite* sprite, const Vec2&) {
  targetConfig* config = configOf(sprite);
  if (!config || !config->canBeHit()) return;
  if (config->kind == kP006GoodCar && !carHittable) return;
  if (config->kind != kP006GoodCar) config->hit = true;
  Common::sound.play("P006:sfx_04");
  hitMilestone();
  beHitedTarget(sprite, config->kind);
  gameScore(config->score);
}

void P006::beHitedTarget(ZKSprite* sprite, int kind) {
  targetConfig* config = configOf(sprite);
  ZKBase* base = baseOf(sprite);
  const float sx = base ? base->getSavedScaleX() : 1, sy = base ? base->getSavedScaleY() : 1;
  const bool isCar = kind == kP006GoodCar;
  if (kind != kP006GoodHorse) sprite->stopAllActions();
  engine::Action* squash = engine::Sequence::create(engine::ScaleTo::create(0.05f, sx * 0.95f, sy * (isCar ? 0.95f : 0.9f)),
                                                    engine::ScaleTo::create(0.05f, sx, sy));
  squash->setTag(kSquashTag);
  sprite->runAction(squash);
  ZKUtils::playParticle("particles/targethit.plist", sceneJson, 1000, true, false, layoutPoint(sprite), 1, 0);
  config->hitSinceShown = true;

  switch (kind) {
    case kP006GoodCrow: {
      Common::sound.play("P006:sfx_06");
      engine::Node* crow = sceneJson->getSubNode(ZKUtils::stringAddInt("crow_", config->id - 200, 1));
      if (crow)
        crow->runAction(engine::Sequence::create(engine::RotateBy::create(0.5f, 180), call([crow] {
                                                    crow->setRotation(savedRotationOf(crow));
                                                  })));
      break;
    }
    case kP006GoodStick:
      playLayoutAnimation("end" + std::to_string(config->id - 300));
      if (isBarTargetHitOver(kP006GoodStick)) showTarget(kP006GoodRooster);
      break;
    case kP006GoodVulture: {
      Common::sound.play("P006:sfx_05");
      engine::Node* layer = sceneJson->getSubNode(ZKUtils::stringAddInt("vulture", config->id - 1200, 1));
      if (!layer) break;
      layer->stopAllActions();
      layer->runAction(engine::Sequence::create(eased(engine::MoveBy::create(0.1f, Vec2(0, -30))),
                                                eased(engine::MoveBy::create(0.5f, Vec2(0, 240)))));
      Common::sound.play("P006:sfx_18");
      const char* wings[2] = {"vulture2A", "vulture2B"};
      for (int w = 0; w < 2; ++w) {
        engine::Node* wing = childNamed(layer, wings[w]);
        if (!wing) continue;
        const float s = w == 0 ? 1.0f : -1.0f;
        wing->stopAllActions();
        wing->runAction(engine::Repeat::create(
            engine::Sequence::create(engine::RotateTo::create(0.05f, -10 * s), engine::RotateTo::create(0.05f, 10 * s)), 20));
      }
      break;
    }
    case kP006GoodPendulum: {
      engine::Node* hands[2] = {sceneJson->getSubNode("point2"), sceneJson->getSubNode("point1")};
      for (engine::Node* hand : hands)
        if (hand) hand->stopAllActions();
      Common::sound.play("P006:sfx_09");
      if (hands[0]) hands[0]->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 130)));
      runAction(engine::Sequence::create(engine::DelayTime::create(0.65f), call([this] { birdComeOut(); })));
      if (hands[1]) hands[1]->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 1.8055556f)));
      runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), call([this] {
                                           Common::sound.stop("P006:sfx_09");
                                           clockPointAction();
                                         })));
      pendulumMoveOut();
      break;
    }
    case kP006GoodMouse: {
      Common::sound.play("P006:sfx_11");
      engine::Node* mouse = sprite->getParent();
      const Vec2 saved = savedOf(mouse);
      mouse->stopAllActions();
      mouse->runAction(engine::Sequence::create(eased(engine::MoveBy::create(0.1f, Vec2(0, 20))),
                                                eased(engine::MoveTo::create(0.5f, saved + Vec2(0, -130)))));
      break;
    }
    case kP006GoodRabbit: {
      Common::sound.play("P006:sfx_12");
      engine::Node* layer = sceneJson->getSubNode(ZKUtils::stringAddInt("rabbit", config->id - 1000, 1));
      if (!layer) break;
      if (engine::Node* stick = childNamed(layer, "stick"))
        stick->runAction(engine::Repeat::create(
            engine::Sequence::create(engine::RotateBy::create(0.1f, -7), engine::RotateBy::create(0.1f, 7)), 2));
      layer->stopAllActions();
      layer->runAction(engine::Sequence::create(engine::DelayTime::create(0.4f),
                                                eased(engine::MoveBy::create(0.5f, Vec2(0, -300)))));
      break;
    }
    case kP006GoodHorse: {
      stickTargetMove(sprite, 0.2f, 0.2f);
      Common::sound.play("P006:sfx_13");
      engine::Node* layer = sceneJson->getSubNode(ZKUtils::stringAddInt("horse", config->id - 1100, 1));
      if (!layer) break;
      layer->stopAllActions();
      std::vector<engine::FiniteTimeAction*> gallop;
      for (int i = 0; i < 10; ++i) {
        gallop.push_back(engine::Spawn::create(engine::MoveBy::create(0.2f, Vec2(100, 0)), engine::RotateTo::create(0.2f, 2)));
        gallop.push_back(engine::Spawn::create(engine::MoveBy::create(0.2f, Vec2(100, 0)), engine::RotateTo::create(0.2f, -2)));
      }
      layer->runAction(engine::Sequence::create(engine::RotateBy::create(0.2f, 1), engine::RotateBy::create(0.2f, -1),
                                                engine::DelayTime::create(0.2f), engine::Sequence::create(gallop)));
      break;
    }
    case kP006GoodCar: {
      Common::sound.play("P006:sfx_19");
      carHitCount += 1;
      if (carHitCount > 50 || config->score >= 100) break;
      if (carHitCount <= 38) {
        const int light = carHitCount % 13;
        if (light != 0) {
          if (engine::Node* node = sceneJson->getSubNode(ZKUtils::stringAddInt("light_", light, 1))) node->setOpacity(255);
        } else {
          for (int i = 1; i <= 12; ++i)
            if (engine::Node* node = sceneJson->getSubNode(ZKUtils::stringAddInt("light_", i, 1))) node->setOpacity(0);
        }
      }
      const int steps[3] = {13, 26, 39};
      const int scores[3] = {20, 50, 100};
      for (int s = 0; s < 3; ++s) {
        if (carHitCount != steps[s]) continue;
        if (engine::Node* old = sceneJson->getSubNode(ZKUtils::stringAddInt("qscore", s + 1, 1))) old->setVisible(false);
        if (engine::Node* next = sceneJson->getSubNode(ZKUtils::stringAddInt("qscore", s + 2, 1))) {
          next->setVisible(true);
          actionShow1(next);
        }
        config->score = scores[s];
      }
      break;
    }
    case kP006GoodSwitch1: {
      if (auto* skeleton = sceneJson->getSubSkeleton<ZKSkeletonAnimation>("switchTargetAmn"))
        skeleton->playAnimation("aniTarget2", false);
      if (engine::Node* label = sceneJson->getSubNode("score10")) label->setOpacity(0);
      sprite->loadSpriteTexture(std::string(kDir) + "targets.png", false, true);
      if (last10) break;
      showTarget(kP006GoodCrow);
      if (!openingPending) {
        if (YqSchedule* schedule = scheduleManager->getScheduleByID(kP006GoodCrow)) {
          YqScheduleControl& control = schedule->getScheduleControl();
          control.startTime = scheduleManager->getAccutime();
          control.phase2Time = 0;
          control.phase2Done = false;
        }
      }
      if (openingPending && switch1Chosen) beginBigProcess();
      break;
    }
    case kP006GoodSwitch2: {
      initTargetStatusByType(kP006GoodStick);
      if (engine::Node* bar = sceneJson->getSubNode("stick4")) bar->runAction(engine::RotateTo::create(0.5f, -120));
      sprite->runAction(engine::RotateBy::create(0.5f, -360));
      if (engine::Node* icon = sceneJson->getSubNode("baricon")) icon->runAction(engine::RotateTo::create(0.2f, 15));
      if (last10) break;
      showTarget(kP006GoodStick);
      if (engine::Node* open = sceneJson->getSubNode("bardoor02")) open->setVisible(false);
      if (engine::Node* shut = sceneJson->getSubNode("bardoor01")) shut->setVisible(true);
      if (openingPending && switch2Chosen) beginBigProcess();
      break;
    }
    case kP006GoodRooster: {
      Common::sound.stop("P006:sfx_20");
      Common::sound.play("P006:sfx_08");
      engine::Node* cock = sceneJson->getSubNode("cock");
      if (!cock) break;
      cock->stopAllActions();
      cock->runAction(engine::Sequence::create(
          engine::Repeat::create(engine::Sequence::create(engine::RotateBy::create(0.1f, 10), engine::RotateBy::create(0.1f, -10)), 3),
          engine::MoveTo::create(0.3f, Vec2(cock->getPositionX(), 348))));
      break;
    }
    default:
      break;
  }
}

void P006::timeOutTarget(int kind) {
  switch (kind) {
    case kP006GoodCrow:
      for (ZKSprite* sprite : getTargetByType(kP006GoodCrow)) {
        targetConfig* config = configOf(sprite);
        if (!config->shown || config->hit) continue;
        config->gone = true;
        if (engine::Node* crow = sceneJson->getSubNode(ZKUtils::stringAddInt("crow_", config->id - 200, 1)))
          crow->runAction(engine::RotateBy::create(0.5f, 180));
      }
      break;
    case kP006GoodVulture:
    case kP006GoodRabbit:
    case kP006GoodHorse: {
      for (ZKSprite* sprite : getTargetByType(kind)) configOf(sprite)->gone = true;
      if (kind != kP006GoodVulture) {
        for (int i = 1; i <= 2; ++i) {
          engine::Node* layer =
              sceneJson->getSubNode(ZKUtils::stringAddInt(kind == kP006GoodRabbit ? "rabbit" : "horse", i, 1));
          if (!layer) continue;
          layer->stopAllActions();
          if (kind == kP006GoodRabbit) layer->setOpacity(255);
          if (engine::Node* stick = childNamed(layer, "stick")) {
            stick->stopAllActions();
            stick->setPosition(savedOf(stick));
          }
        }
      }
      initTargetStatusByType(kind);
      break;
    }
    case kP006GoodPendulum:
      if (targetConfig* config = configOf(getTargetTypeByTag(kP006GoodPendulum, 3)); config && !config->hit) {
        pendulumMoveOut();
        config->gone = true;
      }
      break;
    case kP006GoodSwitch1: {
      ZKSprite* sprite = getTargetTypeByTag(kP006GoodSwitch1, 1);
      targetConfig* config = configOf(sprite);
      if (!config || config->hit) break;
      config->gone = true;
      if (auto* skeleton = sceneJson->getSubSkeleton<ZKSkeletonAnimation>("switchTargetAmn"))
        skeleton->playAnimation("aniTarget2", false);
      if (engine::Node* label = sceneJson->getSubNode("score10")) label->setOpacity(0);
      sprite->loadSpriteTexture(std::string(kDir) + "targets.png", false, true);
      break;
    }
    case kP006GoodSwitch2:
      if (engine::Node* bar = sceneJson->getSubNode("stick4")) bar->runAction(engine::RotateTo::create(0.5f, -120));
      if (targetConfig* config = configOf(getTargetTypeByTag(kP006GoodSwitch2, 2))) config->gone = true;
      break;
    default:
      break;
  }
}
