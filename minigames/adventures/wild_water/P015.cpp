/*
 * Drives a flume ride as a state machine over a Box2D world: choosing a boat, cranking it up, the
 * top, the descent, the water and the finish. update steps the world, copies the bodies to their
 * sprites and then acts on the state, while the contact callbacks, called from inside that step,
 * move the state on when the boat touches marked edges of the track. Touches turn the crank or
 * push the boat. The peak speed at the splash sets the bar, the water effects and in the end the
 * stars. The riders follow the boat on a schedule of their own.
 */
#include "minigames/adventures/wild_water/P015.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/actions/ProgressTo.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/events/Touch.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/MeshSprite.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/scroll/ZKScrollLayer.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/touch/ZKTouchEvent.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/JzUtils.h"
#include "game/toolkit/ParticleSystemQuadEx.h"
#include "game/toolkit/TipArrowSprite.h"
#include "game/toolkit/physics/BodyUserData.h"
#include "game/toolkit/physics/Box2dHelper.h"
#include "game/toolkit/physics/PhysicsLoader.h"

using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p015_wildwater.json";
const char* const kConfigFile = "game/p015_wildwater/p015config.plist";
const char* const kShapeFile = "game/p015_wildwater/p015_box2d.plist";
const char* const kFlumeFile = "game/p015_wildwater/config.plist";
const char* const kWW = "game/p015_wildwater/";
const char* const kModels[7] = {"boy", "dragon", "alien", "primitive", "vampire", "wolf", "zombie"};
constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = 180.0f / kPi;
constexpr float kTrackY = 3500;

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P015", message.c_str());
}

PLoader s_loader(kGameNumberP015, P015::createSceneNode, P015::asyncLoadSceneResource);

bool isNumber(const engine::Value& v) {
  using T = engine::Value::Type;
  return v.getType() == T::INTEGER || v.getType() == T::FLOAT || v.getType() == T::DOUBLE;
}

std::string styled(const std::string& prefix, int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return prefix + text;
}

b2Vec2 headingOf(const b2Body* body) { return b2Vec2(std::cos(body->GetAngle()), std::sin(body->GetAngle())); }

}  // namespace

engine::Node* P015::createSceneNode(void* data) { return createInitialised<P015>(data); }

void P015::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr); }

// Speed 60 or more fills the bar: 45 gives 75, while 75 would give 125 and is cut to 100.
float P015::levelForSpeed(float speed) { return std::min(speed / 60 * 100, 100.0f); }

// The limits are exclusive: 90 gives two stars and 50 gives one. onSplash splits its effects at
// the same two values, so change them together.
int P015::starsForLevel(float percentage) { return percentage > 90 ? 3 : percentage > 50 ? 2 : 1; }

// Signed turn from angle p to angle a, both in radians from atan2; negative is clockwise. A step
// across the jump at plus or minus pi is corrected by a full turn: a = 3.0 and p = -3.0 differ by
// 6.0, and taking off 6.283 leaves -0.283, a small clockwise step. An angle of exactly 0 gives no
// turn.
float P015::computeRotateOffset(float a, float p) {
  if (a == 0 || p == 0) return 0;
  if ((a > 0) == (p > 0)) return a - p;
  if (a > kPi / 2 && p < -kPi / 2) return a - p - 2 * kPi;
  if (a < -kPi / 2 && p > kPi / 2) return a - p + 2 * kPi;
  if ((a < kPi / 2 && p > -kPi / 2) || (a > -kPi / 2 && p < kPi / 2)) return a - p;
  return 0;
}

// The two groups share no model, so the partner never equals the served one: 3 is in the first
// group and gets 1, 2, 4 or 6.
int P015::partnerFor(int served) {
  static const std::vector<int> first = {0, 3, 5}, second = {1, 2, 4, 6};
  const bool inFirst = std::find(first.begin(), first.end(), served) != first.end();
  const std::vector<int>& other = inFirst ? second : first;
  return other[static_cast<size_t>(ZKUtils::randomInt(static_cast<int>(other.size())))];
}

// A constructor cannot return failure, so the result is kept and init refuses to go on without it.
P015::P015() { configRead = readConfig(); }

P015::~P015() {
  for (const char* key : {"P015:sfx_03", "P015:sfx_06", "P015:sfx_07", "P015:poppy_intro01"}) Common::sound.stop(key);
  // release gives up the smart pointer's hold, so that disposing of the world is left to
  // destroyWorld alone.
  if (world) Box2dHelper::destroyWorld(world.release());
}

// Each setting must be present and of a numeric type; a number stored as text is refused. Settings
// read before a failure keep their new values.
bool P015::readConfig() {
  const engine::ValueMap config = engine::FileUtils::getInstance()->getValueMapFromFile(kConfigFile);
  float* settings[3] = {&maxPullForce, &speedUpForce, &lineDampInWater};
  const char* names[3] = {"maxPullForce", "speedUpForce", "lineDampInWater"};
  for (int i = 0; i < 3; ++i) {
    auto it = config.find(names[i]);
    if (it == config.end() || !isNumber(it->second)) {
      logLine(std::string("no number ") + names[i] + " in " + kConfigFile);
      return false;
    }
    *settings[i] = it->second.asFloat();
  }
  return true;
}

float P015::placeShift() const { return Common::isWideScreenDevice() ? -visibleOrigin.x : 0.0f; }

// Mutes the sounds that contacts raise while init settles the boat, and returns an id that fails
// the tests for 0 or more.
int P015::playSound(const std::string& key) { return settling ? -1 : Common::sound.play(key); }

// --- Set-up ---------------------------------------------------------------------------------------

bool P015::init() {
  if (!PBase::init()) return false;
  if (!configRead) {
    logLine("the configuration could not be read");
    return false;
  }
  int served = GameManager::getInstance()->currentPlayInfo.modelNo;
  if (served < 0 || served > 6) served = ZKUtils::randomInt(7);
  modelNoList = {served, partnerFor(served)};

  initSceneJson(kLayoutFile);
  if (!sceneJson) {
    logLine("the layout could not be loaded");
    return false;
  }
  carLayer = sceneJson->getSubLayer("carLayer");
  // Later code uses some of these nodes without a null test, so a layout that lacks one is refused
  // here.
  for (const char* name :
       {"ui", "carLayer", "winchLayer", "progressLayer", "winch1", "winch2", "progress", "topReal", "topTop",
        "topBottom", "carBoard", "clock", "pointer", "front", "plantstart", "plantend", "stand", "cargo", "speedup",
        "carboardScroll", "pet", "waterLayer1", "waterLayer2", "waterLayer3"})
    if (!sceneJson->getSubNode(name)) {
      logLine(std::string("the layout lacks ") + name);
      return false;
    }
  savedCarLayer = carLayer->getPosition();
  carLayer->saveCurrentPosition();
  // The world and the shape loader come first, since the track and the boat put their bodies into
  // that world. The boat starts as number 1; a choice on the board swaps its picture.
  if (!initBox2dWorld() || !initUI() || !initRoad() || !createCar(1)) return false;

  // The boat settles on the flume before it is seen.
  settling = true;
  // A hundred steps of 1/60 s simulate about 1.7 s in one go. The state is still kChoosing, so
  // touching the top edge would not count.
  for (int i = 0; i < 100; ++i) update(1.0f / 60);
  settling = false;
  boat->setVisible(false);
  return true;
}

bool P015::initBox2dWorld() {
  world.reset(Box2dHelper::createWorld(b2Vec2(0, -9.8f)));
  world->SetContactListener(this);
  loader = PhysicsLoader::getInstance();
  loader->reset();
  if (!loader->addShapesWithFile(kShapeFile) || !loader->getBodyDef("cargo01") || !loader->getBodyDef("wheel")) {
    logLine(std::string("the shapes cargo01 and wheel are not both in ") + kShapeFile);
    return false;
  }
  b2BodyDef def;
  def.type = b2_staticBody;
  groundBody = world->CreateBody(&def);
  b2EdgeShape wall;
  wall.SetTwoSided(b2Vec2(0, visibleOrigin.y / kPtm), b2Vec2(0, (visibleOrigin.y + visibleSize.height) / kPtm));
  groundBody->CreateFixture(&wall, 0);
  return true;
}

bool P015::initUI() {
  engine::Node* ui = sceneJson->getSubNode("ui");
  if (!Common::isWideScreenDevice()) ui->setPosition(ui->getPosition() - visibleOrigin);
  if (ZKBase* base = ZKBase::convertToZKBase(ui)) base->saveCurrentPosition();

  winchLayer = sceneJson->getSubLayer("winchLayer");
  winch1 = sceneJson->getSubSprite<ZKSprite>("winch1");
  winch2 = sceneJson->getSubSprite<ZKSprite>("winch2");
  speedUp = sceneJson->getSubSprite<ZKButton>("speedup");
  carBoard = sceneJson->getSubSprite<ZKSprite>("carBoard");
  clock = sceneJson->getSubSprite<ZKSprite>("clock");
  pointer = sceneJson->getSubSprite<ZKSprite>("pointer");
  progressLayer = sceneJson->getSubLayer("progressLayer");
  topReal = sceneJson->getSubSprite<ZKSprite>("topReal");
  topTop = sceneJson->getSubSprite<ZKSprite>("topTop");
  topBottom = sceneJson->getSubSprite<ZKSprite>("topBottom");
  auto* progress = sceneJson->getSubSprite<ZKSprite>("progress");
  // init has shown that the nodes exist; this catches one of another kind, because members such as
  // winch2 are used later without a test.
  if (!winchLayer || !winch1 || !winch2 || !speedUp || !carBoard || !clock || !pointer || !progressLayer ||
      !topReal || !topTop || !topBottom || !progress) {
    logLine("a crank, button, board, clock or splash bar part has the wrong kind");
    return false;
  }
  PoppyUtils::layerChange(winchLayer, bottomLayer, 0);
  winchLayer->saveCurrentPosition();

  winch2->noClickMoveEffect();
  winch2->setOnTouchAble([this](engine::Node* n, ZKTouchEvent* e) { return onWinchTouchAble(n, e); });
  winch2->setOnWillMoveTo([this](engine::Node* n, ZKTouchEvent* e) { return onWinchWillMoveTo(n, e); });
  winch2->setOnTouchEnded([this](engine::Node* n, ZKTouchEvent* e) { onWinchTouchEnd(n, e); });
  winch2->setVisible(true);
  savedCrankRotation = winch2->getRotation();

  bar = engine::ProgressTimer::create(progress);
  if (!bar) return false;
  bar->setPosition(progress->getPosition());
  bar->setType(engine::ProgressTimer::Type::BAR);
  bar->setMidpoint(Vec2(0, 0));
  bar->setBarChangeRate(Vec2(0, 1));
  bar->setPercentage(0);
  progressLayer->addChild(bar, progress->getLocalZOrder());
  progress->setVisible(false);
  progressLayer->setVisible(false);
  savedProgressLayer = progressLayer->getPosition();
  savedTopReal = topReal->getPosition();
  savedTopRealScale = topReal->getScale();

  carBoard->saveCurrentPosition();
  // Parked 200 above its saved position, from where showBoard brings it in.
  carBoard->setPosition(carBoard->getPosition() + Vec2(0, 200));
  for (int i = 1; i <= 6; ++i) {
    auto* icon = dynamic_cast<ZKSprite*>(sceneJson->getSubNode(styled("cargo", i)));
    if (!icon) {
      logLine("the layout lacks the boat icon " + styled("cargo", i));
      return false;
    }
    icon->setTag(i);
    icon->setOnClick([this](engine::Node* n, ZKTouchEvent* e) { onCarIconClick(n, e); });
    icon->setEnabled(true, true);
  }
  speedUp->setOnTouchAble([this](engine::Node* n, ZKTouchEvent* e) { return onSpeedUpTouchAble(n, e); });
  speedUp->setOnWillMoveTo([](engine::Node*, ZKTouchEvent*) { return false; });
  speedUp->setOnTouchEnded([](engine::Node*, ZKTouchEvent*) {});
  speedUp->noClickMoveEffect();
  // The button's visibility also tells showWinch which tip to play, so nothing should show it
  // before hideWinch does.
  speedUp->setVisible(false);
  clock->setVisible(false);
  savedClock = clock->getPosition();
  pointerRotation = pointer->getRotation();
  return true;
}

bool P015::initRoad() {
  track = std::make_unique<BezierTrack>(Vec2(0, kTrackY));
  if (!track->addPieceFile(0, kFlumeFile)) return false;
  const auto& curves = track->getCurves();
  if (curves.size() <= static_cast<size_t>(kWaterGroup)) {
    // The top and the water are told by their curve: without them the ride cannot end.
    logLine(std::string("the flume ") + kFlumeFile + " has fewer than six curves");
    return false;
  }
  b2BodyDef def;
  def.type = b2_staticBody;
  roadBody = world->CreateBody(&def);
  const b2Vec2 last = track->addEdges(roadBody, kPtm, 5.0f, 0);
  auto line = [&](float x, int group) {
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(x, last.y), b2Vec2(x, last.y + 15));
    b2FixtureDef fixture;
    fixture.shape = &edge;
    fixture.filter.categoryBits = 9;
    fixture.filter.maskBits = 0xFFFF;
    fixture.filter.groupIndex = static_cast<int16_t>(group);
    roadBody->CreateFixture(&fixture);
  };
  // The cheer line stands 4.875 before the finish line (33 - 28.125), so the camera stops
  // following before the ride ends.
  line(last.x - 33, kCheerGroup);
  line(last.x - 28.125f, kFinishGroup);
  b2EdgeShape backStop;
  backStop.SetTwoSided(b2Vec2(9.375f, 109), b2Vec2(9.375f, 125));
  roadBody->CreateFixture(&backStop, 0);

  const float shift = placeShift();
  engine::Texture2D* railTexture = engine::TextureCache::getInstance()->addImage(std::string(kWW) + "rail.png");
  const std::vector<float>& angles = track->getAngles();
  int counter = 0;
  for (size_t c = 0; c < curves.size(); ++c) {
    const auto& curve = curves[c];
    const int cz = static_cast<int>(c);
    for (size_t k = 0; k < curve.size(); ++k) {
      const size_t g = track->firstIndexOfCurve(c) + k;
      const float a = angles[g];
      const Vec2 at(curve[k].x + shift, curve[k].y);
      // The rails lie at 9999 and up in the same layer as the boat at 999, so they are drawn over
      // it.
      if (railTexture)
        if (MeshSprite* rail = track->makeRail(g, railTexture, at)) carLayer->addChild(rail, 9999 + cz);
      // Every fifth point of the track gets a decoration, a base and a pillar; the count runs on
      // from one curve to the next.
      if (++counter > 4) {
        // The offset below the rail shrinks with the slope: 64 on level track, 32 at 60 degrees.
        // The angle is in degrees, hence the division.
        const float o = 64 * std::fabs(std::cos(a / kDegrees));
        auto* decoration = ZKSprite::create(std::string(kWW) + "zhuangshi.png");
        decoration->setPosition(at - Vec2(0, o));
        carLayer->addChild(decoration, 10002 + cz);
        auto* base = ZKSprite::create(std::string(kWW) + "supportBase.png");
        base->setAnchorPoint(Vec2(0.5f, 1));
        base->setPosition(at - Vec2(0, o));
        carLayer->addChild(base, 9997 + cz);
        auto* support = ZKSprite::create(std::string(kWW) + "support2.png");
        // With the anchor at its top, the pillar's 1024-fold stretch grows downwards only.
        support->setAnchorPoint(Vec2(0.5f, 1));
        support->setPosition(at - Vec2(0, o + 64));
        support->setScaleY(1024);
        carLayer->addChild(support, 9997 + cz);
        counter = 0;
      }
    }
  }
  const auto& first = curves.front();
  const auto& final = curves.back();
  engine::Node* plantStart = sceneJson->getSubNode("plantstart");
  plantStart->setPosition(Vec2((first.back().x - first.front().x) / 2, kTrackY));
  plantStart->setLocalZOrder(100);
  engine::Node* plantEnd = sceneJson->getSubNode("plantend");
  plantEnd->setPosition(Vec2(final.front().x + (final.back().x - final.front().x) / 2 - 400, final.front().y));
  plantEnd->setLocalZOrder(100);
  sceneJson->getSubNode("stand")->setPosition(Vec2(curves[kWaterGroup].front().x + 800, curves[kWaterGroup].front().y));
  return true;
}

bool P015::createCar(int n) {
  // Whatever the picture, the body has the shape cargo01, so onCarIconClick can change the boat by
  // changing its texture alone. The shape's own anchor makes sprite and body turn about the same
  // point.
  boat = ZKSprite::create(styled(std::string(kWW) + "cargo/cargo", n) + ".png");
  boat->setAnchorPoint(loader->getAnchorPointForShape("cargo01"));
  boat->setPosition(Vec2(800, boat->getContentSize().height / 2 + kTrackY - 23));
  carLayer->addChild(boat, 999);

  b2BodyDef def;
  def.type = b2_dynamicBody;
  const Vec2 at = carLayer->convertToNodeSpace(boat->getParent()->convertToWorldSpace(boat->getPosition()));
  def.position.Set(at.x / kPtm, at.y / kPtm);
  // Sprites turn clockwise in degrees, Box2D counterclockwise in radians, hence the sign and the
  // factor: 90 becomes about -1.571.
  def.angle = -boat->getRotation() / kDegrees;
  def.linearDamping = 0.2f;
  BodyUserData::attach(def, boat);
  boatBody = world->CreateBody(&def);
  loader->addFixturesToBodyWithFilter(boatBody, "cargo01");

  // Wheels 0 and 1 become the front and back wheels, whose contacts count as the boat's. Wheels 2
  // and 3 sit 20 lower, on springs, and isBoatPart does not know them.
  const Vec2 places[4] = {Vec2(208, 30), Vec2(66, 30), Vec2(208, 10), Vec2(66, 10)};
  b2Body* wheels[4] = {};
  for (int i = 0; i < 4; ++i) {
    auto* wheel = ZKSprite::create(std::string(kWW) + "wheel.png");
    wheel->setAnchorPoint(loader->getAnchorPointForShape("wheel"));
    wheel->setPosition(places[i]);
    boat->addChild(wheel);
    // Once the sprite is in carLayer, its position is in the coordinates that the world is built
    // on, which the body definition below needs.
    PoppyUtils::layerChange(wheel, carLayer, 1000);
    b2BodyDef wd;
    wd.type = b2_dynamicBody;
    wd.position.Set(wheel->getPositionX() / kPtm, wheel->getPositionY() / kPtm);
    // Wheels 2 and 3 get no sprite link because their sprites are removed below; a link would
    // leave the body tied to a removed node.
    if (i < 2) BodyUserData::attach(wd, wheel);
    wheels[i] = world->CreateBody(&wd);
    loader->addFixturesToBodyWithFilter(wheels[i], "wheel");
    if (i < 2) wheel->setVisible(false);
    else wheel->removeFromParent();
  }
  frontWheel = wheels[0];
  backWheel = wheels[1];
  for (int i = 0; i < 2; ++i) {
    b2RevoluteJointDef joint;
    joint.Initialize(boatBody, wheels[i], wheels[i]->GetWorldCenter());
    joint.motorSpeed = -40 * kPi;
    joint.maxMotorTorque = 20000;
    // The motor is off, so the wheel rolls freely and the boat moves by gravity and by the pushes
    // given to its body.
    joint.enableMotor = false;
    world->CreateJoint(&joint);
  }
  for (int i = 2; i < 4; ++i) {
    b2WheelJointDef joint;
    joint.Initialize(boatBody, wheels[i], wheels[i]->GetPosition(), b2Vec2(0, 1));
    // Turns a spring of 25 Hz and damping ratio 0.5 into the stiffness and damping that the joint
    // takes, for the masses of these two bodies.
    b2LinearStiffness(joint.stiffness, joint.damping, 25, 0.5f, boatBody, wheels[i]);
    joint.maxMotorTorque = 200000;
    joint.motorSpeed = i == 2 ? 25 * kPi : -25 * kPi;
    joint.enableMotor = false;
    world->CreateJoint(&joint);
  }
  return true;
}

// --- The board and the riders -----------------------------------------------------------------------

void P015::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  showBoard();
  introId = Common::sound.play("P015:poppy_intro01");
}

void P015::showBoard() {
  Common::sound.play("Common:sfx_03");
  if (auto* scroll = dynamic_cast<ZKScrollLayer*>(sceneJson->getSubNode("carboardScroll"))) {
    scroll->setPageMode(false);
    scroll->setFirstPageLoaded(true);
    scroll->showLast(false, false);
    scroll->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.5f),
         engine::MoveTo::create(1.0f, Vec2(scroll->getMaxPosition(), scroll->getPositionY()))}));
  }
  InteractiveAnimation::move(carBoard, kTQAniTypeMoveEasedSlow, carBoard->getSavedPosition(), 0, 0, Vec2(), 1);
}

void P015::hideBoard() {
  Common::sound.play("Common:sfx_03");
  InteractiveAnimation::move(carBoard, kTQAniTypeMoveEasedSlow, carBoard->getSavedPosition() + Vec2(0, 200), 0, 0,
                             Vec2(), 1);
}

void P015::onCarIconClick(engine::Node* node, ZKTouchEvent*) {
  // Only the first choice builds the riders; the board has left by the time the guard opens.
  if (state != kChoosing || boatFlash || !ZKUtils::canClick("car", 5000)) return;
  hideBoard();
  Common::sound.play("Common:button");
  const int n = std::clamp(node->getTag(), 1, 6);
  boat->loadSpriteTexture(styled(std::string(kWW) + "cargo/cargo", n) + ".png", false, true);
  const Vec2 p = boat->getPosition();
  // Only the sprite rolls in from the left. update is not scheduled yet, so the world stands still
  // and nothing copies the body's place over the sprite. The 2.5 s move ends at p, where the body
  // has waited, and only then does the state become kLift and the stepping start.
  boat->setPosition(p + Vec2(-1480, 0));
  boat->setVisible(true);
  const float w = boat->getContentSize().width;

  boatFlash = ZKSkeletonAnimation::createWithFile("game/skeleton/p015/boatflash/boatflash");
  if (boatFlash) {
    boatFlash->setPosition(Vec2(0.75f * w, 10));
    boat->addChild(boatFlash);
    boatFlash->playAnimation("aniIdle", true, 0);
    boatFlash->setVisible(true);
    boatFlash->setScale(0.3f);
  }
  sprayId = Common::sound.play("P015:sfx_07");
  // Silent at first; update sets the volume from the height of the spray.
  if (sprayId >= 0) engine::AudioEngine::setVolume(sprayId, 0);

  splash = ZKSkeletonAnimation::createWithFile("game/skeleton/p015/boatflash/flash");
  if (splash) {
    splash->setPosition(Vec2(1.5f * w, 10));
    boat->addChild(splash);
    splash->setVisible(false);
  }
  rainbow = ZKSkeletonAnimation::createWithFile("game/skeleton/p015/boatflash/rainbow");
  if (rainbow) {
    boat->addChild(rainbow);
    rainbow->setVisible(false);
  }
  speedFlag = ZKSkeletonAnimation::createWithFile("game/skeleton/p002_npcside/qizhao");
  if (speedFlag) {
    speedFlag->setVisible(false);
    speedFlag->setPosition(Vec2(279, 71));
    boat->addChild(speedFlag);
  }
  createModel(n);
  // A schedule apart from update, because the riders have to follow the boat during the roll-in
  // already.
  schedule([this](float) { modelUpdate(); }, "modelUpdate");

  rumbleId = Common::sound.play("P015:sfx_06");
  if (rumbleId >= 0) engine::AudioEngine::setVolume(rumbleId, 0.3f);
  boat->runAction(engine::Sequence::create({engine::MoveTo::create(2.5f, p), engine::CallFunc::create([this] {
                                              Common::sound.stop("P015:sfx_06");
                                              state = kLift;
                                              scheduleUpdate();
                                              onGameRealStart();
                                            })}));
}

void P015::createModel(int n) {
  engine::Node* seats = sceneJson->getSubNode("cargo");
  // Each rider gets an empty anchor at its seat on the boat, while the rider itself hangs beside
  // the boat, one z step lower, so that the hull covers it. modelUpdate carries the anchor's place
  // over to the rider.
  for (int m : modelNoList) {
    const std::string name = kModels[m];
    engine::Node* seat = seats->getChildByName(styled(name, n));
    engine::Node* anchor = engine::Node::create();
    if (seat) PoppyUtils::copyBaseProperty(seat, anchor);
    else logLine("the boat has no seat " + styled(name, n));
    boat->addChild(anchor);
    ZKSkeletonAnimation* rider = ZKSkeletonAnimation::createWithFile("game/skeleton/npc/" + name + "/" + name + "sidesit");
    if (!rider) {
      logLine("the rider skeleton of " + name + " could not be loaded");
      continue;
    }
    if (seat) PoppyUtils::copyBaseProperty(seat, rider);
    boat->getParent()->addChild(rider, boat->getLocalZOrder() - 1);
    rider->setCompleteListener([this, rider](int, int) { omModelSkeletonComplete(rider); });
    rider->setTag(m);
    rider->playAnimation("aniCart", true, 0);
    // Pushed as a pair, and only for a rider that loaded, so one index fits both lists.
    anchors.push_back(anchor);
    riders.push_back(rider);
  }
  engine::Node* place = sceneJson->getSubNode("pet");
  pet = ZKSkeletonAnimation::createWithFile(ZKUtils::randomInt(2) == 0 ? "game/skeleton/npc/cat/petastand"
                                                                       : "game/skeleton/npc/rusko/rusko");
  if (pet && place->getParent()) {
    PoppyUtils::copyBaseProperty(place, pet);
    place->getParent()->addChild(pet);
    pet->setSkin("01");
    pet->playAnimation("aniIdle", true, 0);
  }
}

// Goes through world space, since anchor and rider have different parents. Unchanged values are
// not set again.
void P015::modelUpdate() {
  for (size_t i = 0; i < riders.size(); ++i) {
    ZKSkeletonAnimation* rider = riders[i];
    engine::Node* anchor = anchors[i];
    const Vec2 at = rider->getParent()->convertToNodeSpace(anchor->getParent()->convertToWorldSpace(anchor->getPosition()));
    if (at != rider->getPosition()) rider->setPosition(at);
    const float rotation = rider->getRotationFromNode(anchor);
    if (rotation != rider->getRotation()) rider->setRotation(rotation);
  }
}

void P015::omModelSkeletonComplete(ZKSkeletonAnimation* rider) {
  const std::string name = rider->getAnimationName(0);
  // These one-shot animations lead back to the looping aniCart. aniBreak is not named here because
  // update queues aniExcite after it.
  if (name == "aniSpeedup" || name == "aniExcite") rider->playAnimation("aniCart", true, 0);
}

void P015::onGameRealStart() {
  float wait = 0;
  // Waits for what is left of the intro: 6 s with 2.5 s played leaves 3.5 s. A remainder of zero
  // or less shows the panel at once.
  if (introId >= 0 && Common::sound.isPlaying("P015:poppy_intro01"))
    wait = engine::AudioEngine::getDuration(introId) - engine::AudioEngine::getCurrentTime(introId);
  if (wait > 0) scheduleOnce([this](float) { showWinch(); }, wait, "showWinch");
  else showWinch();
}

// --- The winch panel ----------------------------------------------------------------------------------

void P015::showWinch() {
  Common::sound.play("Common:movein02");
  winchLayer->stopAllActions();
  winchLayer->runAction(engine::Sequence::create({engine::RotateTo::create(0.5f, -90), engine::CallFunc::create([this] {
                                                   // The button's visibility tells the two showings
                                                   // apart: first the crank, later the push button that
                                                   // hideWinch put in its place.
                                                   if (!speedUp->isVisible()) {
                                                     Common::sound.play("P015:poppy_intro02");
                                                     playRotateTip();
                                                   } else {
                                                     Common::sound.play("P015:poppy_intro03");
                                                     playHandTip();
                                                   }
                                                 })}));
}

void P015::hideWinch() {
  Common::sound.stop("P015:sfx_03");
  // A finger may still be on the crank when the boat reaches the top, so its touch is cancelled
  // before the crank is swapped out.
  if (crankTouch) winch2->cancelThisTouch(crankTouch);
  crankTouch = nullptr;
  crankHeld = false;
  winchLayer->stopAllActions();
  winchLayer->runAction(engine::Sequence::create({engine::RotateTo::create(0.5f, 90), engine::CallFunc::create([this] {
                                                   // Tested half a second later, when the panel has
                                                   // swung out. After the top, crank and button are
                                                   // swapped and the panel swings back in; after the
                                                   // splash the state is kWater or later and the panel
                                                   // stays away. The test relies on the order of the
                                                   // state values.
                                                   if (state >= kWater) return;
                                                   winch2->setVisible(false);
                                                   speedUp->setVisible(true);
                                                   showSpeedUpLayer();
                                                   showWinch();
                                                 })}));
}

void P015::playRotateTip() {
  if (!rotateTip) {
    rotateTip = TipArrowSprite::create("game/p000_general/arrowBend.png", winch2->getPosition(), 0, 0.5f);
    if (!rotateTip) return;
    winchLayer->addChild(rotateTip, winch2->getLocalZOrder() + 1);
  }
  rotateTip->playTipAni(kTQAniTypeArrowTurn, true, 0.5f, 3.0f, nullptr);
}

void P015::playHandTip() {
  if (!handTip) {
    handTip = ZKSprite::create("game/p000_general/hand02.png");
    handTip->setRotation(90);
    winchLayer->addChild(handTip, speedUp->getLocalZOrder() + 1);
  }
  handTip->setPosition(speedUp->getPosition() + Vec2(-30, -30));
  handTip->setOpacity(0);
  InteractiveAnimation::tip(handTip, kTQAniTypeTipGlow, 1.0f, 0, true, 0, 1, nullptr, nullptr);
}

void P015::showSpeedUpLayer() {
  clock->setPosition(savedClock + Vec2(0, 500));
  clock->setVisible(true);
  InteractiveAnimation::moveWithEndFunc(clock, kTQAniTypeMoveEasedSlow, savedClock, nullptr);
  speedUpShown = true;
}

void P015::hideSpeedUpSprite() {
  if (!speedUpShown) return;
  hideWinch();
  speedUpShown = false;
}

// --- Crank and button ----------------------------------------------------------------------------------

bool P015::onWinchTouchAble(engine::Node* node, ZKTouchEvent* event) {
  if (!PoppyUtils::isClickSpriteHaveColor(node, event)) return false;
  crankHeld = true;
  crankTouch = event ? event->touch : nullptr;
  if (rotateTip) rotateTip->stopTipAni();
  return true;
}

// Every path returns false, so the crank is not dragged away; the turning is done here through its
// rotation.
bool P015::onWinchWillMoveTo(engine::Node*, ZKTouchEvent* event) {
  if (!event || !event->touch) return false;
  const Vec2 c = winch2->getParent()->convertToWorldSpace(winch2->getPosition());
  const Vec2 now = event->touch->getLocation(), before = event->touch->getPreviousLocation();
  if (now.distance(c) < 10) return false;
  const float a = std::atan2(now.y - c.y, now.x - c.x);
  const float p = std::atan2(before.y - c.y, before.x - c.x);
  const float d = computeRotateOffset(a, p);
  // A counterclockwise move only sets reverse, which then blocks a change of sign until a
  // clockwise move on the same side is accepted or the touch ends.
  if (d > 0) {
    reverse = true;
    return false;
  }
  const float l = lastAngle;
  // On one side the angle may not exceed lastAngle, the start of the last accepted move, so
  // wiggling back and forth gains nothing. With lastAngle at 1.0, an angle of 0.9 is accepted and
  // 1.1 is not.
  const bool sameSide = (a < 0 && l <= 0) || (a > 0 && l >= 0);
  const bool oppositeSides = (a < 0 && l > 0) || (a > 0 && l < 0);
  const bool accepted = a != 0 && ((sameSide && a <= l) || (oppositeSides && !reverse));
  if (!accepted) return false;
  reverse = false;
  lastAngle = p;
  // One move adds at most 10 degrees: d = -0.1 turns the crank by 5.7, while d = -0.3 would be
  // 17.2 and is cut to 10.
  winch2->setRotation(winch2->getRotation() + std::min(-d * kDegrees, 10.0f));
  crankTurned = true;
  if (!Common::sound.isPlaying("P015:sfx_03")) Common::sound.play("P015:sfx_03");
  return false;
}

void P015::onWinchTouchEnd(engine::Node*, ZKTouchEvent*) {
  crankHeld = false;
  reverse = false;
  crankTouch = nullptr;
  lastAngle = winch1->getRotation();
  Common::sound.stop("P015:sfx_03");
}

bool P015::onSpeedUpTouchAble(engine::Node*, ZKTouchEvent*) {
  // The first press at the top releases the boat: in kTop update zeroes the velocity each frame,
  // so without the change of state the push would be lost.
  if (state == kTop) state = kDescent;
  if (handTip) InteractiveAnimation::stopTip(handTip);
  Common::sound.play("P015:sfx_08");
  speedUpBoat();
  return true;
}

void P015::speedUpBoat() {
  if (!boatBody || boatBody->GetType() != b2_dynamicBody) return;
  // Box2D clears forces after each step, so one press pushes for a single step.
  boatBody->ApplyForceToCenter(speedUpForce * headingOf(boatBody), true);
}

// --- Every frame -----------------------------------------------------------------------------------

float P015::getSpeed() const { return boatBody ? boatBody->GetLinearVelocity().Length() : 0.0f; }

void P015::stepWorld(float dt) {
  // PreSolve and PostSolve run inside Step. The state may therefore have changed by the time
  // update reaches its switch, and the callbacks must not create or destroy bodies.
  world->Step(dt, 8, 3);
  Box2dHelper::copyBodiesToNodes(world.get(), carLayer);
}

void P015::update(float dt) {
  stepWorld(dt);
  const float speed = getSpeed();
  if (rumbleId >= 0) engine::AudioEngine::setVolume(rumbleId, speed / 20);
  auto spray = [this](float x, float y) {
    if (!boatFlash) return;
    boatFlash->setVisible(true);
    boatFlash->setScaleX(x);
    boatFlash->setScaleY(y);
  };
  switch (state) {
    case kLift: {
      // Degrees the crank has turned since the last frame, cut to 10 either way.
      float delta = savedCrankRotation - winch2->getRotation();
      delta = std::clamp(delta, -10.0f, 10.0f);
      savedCrankRotation = winch2->getRotation();
      // The mass in the impulse makes it a change of speed: a tenth of maxPullForce at 10 degrees,
      // a twentieth at 5. The sign of the turn is dropped; the push follows the boat's heading.
      if (crankHeld && boatBody->GetType() != b2_staticBody)
        boatBody->ApplyLinearImpulseToCenter(
            maxPullForce * boatBody->GetMass() * std::fabs(delta) / 10 / 10 * headingOf(boatBody), true);
      // Strong damping makes the boat lose speed quickly once the cranking stops.
      boatBody->SetLinearDamping(2.0f);
      spray(std::min(speed / 30, 0.6f), std::min(speed / 20, 0.6f));
      break;
    }
    case kTop:
      // Holds the boat at the top against gravity until the button is pressed.
      boatBody->SetLinearVelocity(b2Vec2(0, 0));
      boatBody->SetLinearDamping(0.2f);
      if (boatFlash) boatFlash->setScale(0);
      break;
    case kDescent:
      spray(std::min(speed / 30, 2.0f), std::min(speed / 20, 2.0f));
      if (speed > 40 && speedFlagsArmed) {
        speedFlagsArmed = false;
        if (speedFlag) {
          speedFlag->setVisible(true);
          speedFlag->playAnimation("animation1", false, 0);
          speedFlag->addAnimation("animation2", true, 0, 0);
        }
      }
      break;
    case kWater:
      if (speed < 0.5f) slow = true;
      // Once the boat has nearly stopped, slow stays set and the speed is lifted back to 5
      // whenever it is lower, so that the boat still reaches the finish line.
      if (slow && speed < 5) boatBody->SetLinearVelocity(5 * headingOf(boatBody));
      spray(std::min(speed / 30, 0.6f), std::min(speed / 20, 0.6f));
      if (speed < 20 && ridersCheerArmed) {
        ridersCheerArmed = false;
        for (ZKSkeletonAnimation* rider : riders) {
          rider->playAnimation("aniBreak", false, 0);
          rider->addAnimation("aniExcite", false, 0, 0);
        }
        if (speedFlag) {
          speedFlag->setVisible(false);
          speedFlag->stopAllAnimation();
        }
      }
      break;
    case kFinished:
      // The world is not stepped after this frame, so the boat stands where it touched the line;
      // finishTheGame gives the camera its own schedule.
      unscheduleUpdate();
      finishTheGame();
      if (pointer) pointer->setRotation(pointerRotation);
      boatBody->SetLinearDamping(999);
      if (boatFlash) boatFlash->setVisible(false);
      return;
    default:
      break;
  }
  const b2Vec2 v = boatBody->GetLinearVelocity();
  if (speed > 1 && v.x != 0 && !settling && !Common::sound.isPlaying("P015:sfx_06"))
    rumbleId = Common::sound.play("P015:sfx_06");
  if (sprayId >= 0 && boatFlash) engine::AudioEngine::setVolume(sprayId, boatFlash->getScaleY());
  if (cameraFollow) updateBackgroundPos();
  // Speed 30 turns the pointer 125 degrees from rest; from 60 on it stays at 250.
  if (pointer) pointer->setRotation(pointerRotation + 250 * std::min(speed / 60, 1.0f));
}

void P015::updateBackgroundPos() {
  const Vec2 b = boat->getPosition();
  const float w = winSize.width, h = winSize.height;
  const b2Vec2 v = boatBody->GetLinearVelocity();
  // The lead grows with forward speed: for w = 960 its limit is 120, and v.x = 30 aims at 60.
  // Backward motion gives a negative target, which the clamp below turns into 0.
  float target = w / 8 / 60 * std::fabs(v.x);
  if (v.x < 0) target = -target;
  if (v.x > -1 && v.x < 1) target = 0;
  if (state == kFinished) target = 999;
  // At most one unit per frame, so that the view glides instead of jumping with the speed.
  if (leadX < target) leadX = std::min(leadX + 1, target);
  else if (leadX > target) leadX = std::max(leadX - 1, target);
  leadX = std::clamp(leadX, 0.0f, w / 8);
  // Full lead makes the offset 3/8 + 1/8, half the width. It is held until the crank is first
  // turned.
  if (state == kChoosing || (state == kLift && !crankTurned)) leadX = w / 8;
  if (state >= kDescent) liftY = std::min(liftY + 0.1f, h / 4);

  const Vec2 saved = carLayer->getSavedPosition();
  // With w = 960, the boat at 2000, a lead of 60 and a saved x of 0, this gives -1580. The minimum
  // keeps the layer from moving right of the visible origin.
  const float x = std::min(saved.x - b.x + 3 * w / 8 + leadX, visibleOrigin.x);
  const float y = saved.y - b.y + 3 * h / 8 + liftY;
  carLayer->setPosition(Vec2(x, y));
  const struct {
    const char* name;
    float fx, fy;
  } layers[4] = {{"bgCastle", 0.6f, 0.2f}, {"bgTree", 0.8f, 0.22f}, {"bgGround", 0.8f, 0.22f}, {"bgFront", 1, 1}};
  for (const auto& layer : layers) {
    engine::Node* node = sceneJson->getSubNode(layer.name);
    if (!node) continue;
    // A smaller factor makes a layer look farther away: at x = -1000 the castle goes to -600 and
    // the trees to -800.
    node->setPosition(Vec2(layer.fx * x, std::min(layer.fy * y, 0.0f)));
    for (int k = 1; k <= 2; ++k)
      if (engine::Node* tile = sceneJson->getSubNode(std::string(layer.name) + std::to_string(k))) wrapTile(tile);
  }
}

// The two tiles of a layer leapfrog: with a width of 1000, a tile at -1001 jumps by 2000 to 999,
// and the same happens the other way round when the view moves back.
void P015::wrapTile(engine::Node* tile) {
  const float cw = tile->getContentSize().width;
  if (cw <= 0 || !tile->getParent()) return;
  const float d = tile->getParent()->convertToWorldSpace(tile->getPosition()).x;
  if (d < -cw) tile->setPositionX(tile->getPositionX() + 2 * cw);
  else if (d > cw) tile->setPositionX(tile->getPositionX() - 2 * cw);
}

// --- Contacts --------------------------------------------------------------------------------------

bool P015::isBoatPart(const b2Body* body) const { return body == boatBody || body == frontWheel || body == backWheel; }

void P015::PreSolve(b2Contact* contact, const b2Manifold*) {
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  // The road can be either of the contact's two fixtures, so both sides are looked at.
  b2Fixture* road = a->GetBody() == roadBody ? a : b->GetBody() == roadBody ? b : nullptr;
  if (!road || !isBoatPart((road == a ? b : a)->GetBody())) return;
  switch (road->GetFilterData().groupIndex) {
    case kTopGroup:
      // The edge is touched over many steps and by several parts; the flag and the state let only
      // the first touch in kLift count.
      if (topReached || state != kLift) return;
      topReached = true;
      ++topReports;
      state = kTop;
      playSound("Poppy:tone");
      hideWinch();
      return;
    case kCheerGroup:
      cameraFollow = false;
      // Disabling a contact lasts for one step, and PreSolve is called again in the next, so this
      // part of the boat keeps passing through the line.
      contact->SetEnabled(false);
      return;
    case kFinishGroup:
      state = kFinished;
      playSound("P015:sfx_05");
      return;
    default:
      return;
  }
}

void P015::PostSolve(b2Contact* contact, const b2ContactImpulse*) {
  maxSpeed = std::max(maxSpeed, getSpeed());
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  b2Fixture* road = a->GetBody() == roadBody ? a : b->GetBody() == roadBody ? b : nullptr;
  if (!road || !isBoatPart((road == a ? b : a)->GetBody())) return;
  // onSplash sets kWater, so this happens once per ride.
  if (road->GetFilterData().groupIndex == kWaterGroup && state == kDescent) onSplash();
}

void P015::onSplash() {
  ++splashes;
  showProgress();
  Common::sound.play("Poppy:tone");
  Common::sound.play("Effect:cheer");
  // A top speed of 45 gives c = 75: the bar fills to 75 in four seconds, and in the same time the
  // marker moves by three quarters of the span from topBottom to topTop.
  const float c = levelForSpeed(maxSpeed);
  bar->stopAllActions();
  bar->runAction(engine::ProgressTo::create(4, c));
  const Vec2 span = topTop->getPosition() - topBottom->getPosition();
  const float scale = savedTopRealScale + c / 100 * (topTop->getScale() - topBottom->getScale());
  topReal->runAction(engine::Spawn::create(
      {engine::MoveTo::create(4, savedTopReal + span * (c / 100)), engine::ScaleTo::create(4, scale)}));

  for (ZKSkeletonAnimation* skeleton : {splash, rainbow}) {
    if (!skeleton) continue;
    // Both were children of the boat; in carLayer they stay at the splash while the boat goes on.
    PoppyUtils::layerChange(skeleton, carLayer, boat->getLocalZOrder() + 1);
    skeleton->setRotation(0);
  }
  if (splash) {
    splash->setScale(2);
    splash->setVisible(true);
  }
  if (rainbow) rainbow->setScale(2);
  if (pet) {
    pet->playAnimation("aniWet", false, 0);
    pet->addAnimation("aniIdle", true, 0, 0);
  }
  std::string water = "waterLayer1";
  // Above 90 come the biggest splash and the rainbow, above 50 the middle splash, else the
  // smallest; exactly 90 or 50 falls to the lower class.
  if (c > 90) {
    if (splash) splash->playAnimation("aniIdle3", false, 0);
    if (rainbow) {
      rainbow->setVisible(true);
      rainbow->playAnimation("aniIdle", false, 0);
    }
    water = "waterLayer3";
  } else {
    if (splash) splash->playAnimation(c > 50 ? "aniIdle2" : "aniIdle", false, 0);
    water = c > 50 ? "waterLayer2" : "waterLayer1";
  }
  engine::Node* layer = sceneJson->getSubNode(water);
  engine::Node* front = sceneJson->getSubNode("front");
  layer->setVisible(true);
  float delay = 0.5f;
  for (engine::Node* child : layer->getChildren()) {
    auto* drop = dynamic_cast<ZKSkeletonAnimation*>(child);
    if (!drop) continue;
    // The delay adds up, so the drops start one after another, 0.2 to 0.4 s apart, the first after
    // 0.7 to 0.9 s.
    delay += static_cast<float>(ZKUtils::randomInt(3)) / 10 + 0.2f;
    const Vec2 from = drop->getPosition();
    const Vec2 to = layer->convertToNodeSpace(front->getParent()->convertToWorldSpace(front->getPosition()));
    drop->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::CallFunc::create([drop] { drop->playAnimation("aniIdle02", false, 0); }),
         engine::DelayTime::create(0.3f), engine::CallFunc::create([layer, from, to] {
           ParticleSystemQuadEx* particle = PoppyUtils::playParticleInNode(layer, "particles/wildwater.plist", from);
           if (!particle) return;
           particle->runAction(engine::Sequence::create(
               {engine::MoveTo::create(1.5f, to), engine::CallFunc::create([particle] { particle->stopSystem(); })}));
         })}));
  }
  Common::sound.play("P015:sfx_04");
  // kWater ends the descent for PostSolve and makes hideWinch's callback leave the panel out of
  // sight.
  state = kWater;
  boatBody->SetLinearDamping(lineDampInWater);
  hideSpeedUpSprite();
}

void P015::showProgress() {
  clock->setPosition(savedClock + Vec2(0, 500));
  clock->setVisible(true);
  InteractiveAnimation::move(clock, kTQAniTypeMoveEasedSlow, savedClock, 0, 0.5f, Vec2(), 1);
  progressLayer->setVisible(true);
  progressLayer->setPosition(savedProgressLayer + Vec2(500, 0));
  InteractiveAnimation::move(progressLayer, kTQAniTypeMoveEasedSlow, savedProgressLayer, 0, 0.5f, Vec2(), 1);
}

void P015::finishTheGame() {
  if (!ZKUtils::canClick("finish", 2000)) return;
  Common::sound.stop("P015:sfx_06");
  Common::sound.stop("P015:sfx_07");
  // update is unscheduled and the cheer line has switched the camera off, so the view needs this
  // schedule to glide on to its final place.
  schedule([this](float) { updateBackgroundPos(); }, "updateBackgroundPos");
  for (ZKSkeletonAnimation* rider : riders) {
    rider->playAnimation("aniExcite", false, 0);
    Common::sound.play(JzUtils::getNpcSoundKey(kModels[rider->getTag()], "happy"));
  }
  // Read from the bar, which onSplash drives towards levelForSpeed(maxSpeed).
  const int stars = starsForLevel(bar->getPercentage());
  engine::ValueMap extra;
  extra["result"] = engine::Value(stars);
  finishGame(stars, {{"p015_1", 1}}, extra);
}
