/*
 * Builds a kart from its layout picture, skeletons and particles, and moves it by handing a speed
 * and heading to a Box2D body whose place is copied back to the node. In runCar the current effect
 * first changes velocity and angle, then updateSpeed turns them into the body's linear velocity
 * and bindBody updates the picture. The timed effects share a pattern: a timer at 0 marks the
 * first frame, where the speed change is applied once, and on expiry effect returns to kPropsNone,
 * whose branch in runProps hides the leftovers and zeroes the timers. Spring, banana and finish
 * run as tagged actions with callbacks that end them.
 */
#include "minigames/adventures/kart/CarSprite.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/base/Log.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/toolkit/ParticleSystemQuadEx.h"
#include "game/toolkit/physics/Box2dHelper.h"
#include "minigames/adventures/kart/Lolly.h"

namespace {

// Points per Box2D metre: a node at x 320 has its body at x 10. EnemyCar::rayCast writes the same
// 32 as a literal, so the two must change together.
constexpr float kPtm = 32.0f;
constexpr float kDegrees = 57.29578f;
const char* const kModels[7] = {"boy", "dragon", "alien", "primitive", "vampire", "wolf", "zombie"};

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "CarSprite", message.c_str());
}

// The system starts hidden and stopped, and stays attached after it runs out, so the play and stop
// methods can reuse it through resetSystem. Without a node for "at" it stays at the parent's
// origin; a file that fails to load gives null, which the callers store and test for.
ParticleSystemQuadEx* effectParticle(engine::Node* parent, engine::Node* at, const char* file) {
  ParticleSystemQuadEx* system = ParticleSystemQuadEx::create(file);
  if (!system) return nullptr;
  if (at) system->setPosition(at->getPosition());
  system->setVisible(false);
  system->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
  system->setAutoRemoveOnFinish(false);
  system->stopSystem();
  parent->addChild(system, 1000);
  return system;
}

}  // namespace

const char* CarSprite::modelName(int id) { return id >= 0 && id < 7 ? kModels[id] : nullptr; }

CarSprite::~CarSprite() = default;

bool CarSprite::init(const std::string& name, int id, b2World* w) {
  for (const char* key : {"P012:sfx_02", "P012:sfx_01", "P012:sfx_03"}) Common::sound.preloadOne(key);
  if (!Node::init()) return false;
  // Seeds lrand48, which the shake and EnemyCar's top-speed draw use.
  srand48(static_cast<long>(std::time(nullptr)));
  setName(name);
  setNpcID(id);
  // Must come before initCar and initPhysics: it nulls hint and body, which those two fill in.
  initData();
  if (!initCar(name)) return false;
  initPhysics(w);
  return true;
}

void CarSprite::initData() {
  winSize = engine::Director::getInstance()->getWinSize();
  body = nullptr;
  lolly = nullptr;
  hint = nullptr;
  effect = 0;
  activeProp = 0;
  followPosition = followRotation = true;
  propUse = false;
  finished = false;
  enabled = true;
  immune = false;
  clearTimers();
  propTimer = propWaitTime = 0;
  startPoint = finishPoint = engine::Vec2();
  tyreSpeed = 0;
}

// The effect methods read 0 as "not started yet", so clearing a timer also arms its first-frame
// branch again.
void CarSprite::clearTimers() { acceTimer = mudTimer = impactTimer1 = impactTimer2 = roadTimer = 0; }

bool CarSprite::initCar(const std::string& name) {
  ZKLayerJson* layout = ZKLayerJson::create("game/json/car.json");
  engine::Node* picture = layout ? layout->getSubNode(name) : nullptr;
  engine::Node* car = picture ? picture->getChildByName("car") : nullptr;
  if (!picture || !car) {
    logLine("game/json/car.json has no kart " + name);
    return false;
  }
  // Leaving the layout drops the parent's reference, so this extra one keeps the picture alive
  // until addChild has taken its own.
  picture->retain();
  picture->removeFromParent();
  picture->setPosition(0, 0);
  picture->setAnchorPoint(engine::Vec2(0.5f, 0));
  addChild(picture);
  picture->release();
  carNode = picture;
  // "car02" keeps its tyre sprites; the other karts get a wheel skeleton at each tyre's place,
  // under the tyre's name. The tyres list can therefore hold either kind, and playTyreAni and
  // stopTyeAni tell them apart by a cast.
  const bool spriteTyres = name == "car02";
  if (!spriteTyres) car->setLocalZOrder(10);
  for (int i = 1; i <= 4; ++i) {
    const std::string tyreName = ZKUtils::stringAddInt("tyre", i, 2);
    engine::Node* tyre = picture->getChildByName(tyreName);
    if (!tyre) continue;
    if (spriteTyres) {
      tyre->setLocalZOrder(5);
      tyres.push_back(tyre);
      continue;
    }
    ZKSkeletonAnimation* wheel = ZKSkeletonAnimation::createWithFile("game/skeleton/p012_kart/chelun");
    if (!wheel) {
      logLine("the tyre skeleton could not be loaded");
      continue;
    }
    wheel->setPosition(tyre->getPosition());
    wheel->setScale(0.6f);
    wheel->setName(tyreName);
    tyre->removeFromParent();
    picture->addChild(wheel, 5);
    tyres.push_back(wheel);
  }
  carSize = car->getContentSize();
  if (name == "car01") {
    hint = ZKSprite::create("game/p012_kart/UI/hint.png");
    if (hint) {
      hint->setVisible(false);
      addChild(hint, 0);
    }
  }
  if (const char* model = modelName(npcId)) {
    driver = ZKSkeletonAnimation::createWithFile(std::string("game/skeleton/npc/") + model + "/" + model + "top");
    if (driver) {
      driver->setPosition(0, name == "car03" ? 10 : 5);
      driver->setScale(0.5f);
      driver->setRotation(180);
      picture->addChild(driver, 1000);
      driver->playAnimation("aniIdle", true, 4);
      ZKSkeletonAnimation* d = driver;
      // Tracks 1 and 2 carry the one-shot "aniAcc" and "aniSlow". Starting them stops the idle
      // loop on track 4, so it has to be started again when they complete.
      driver->setCompleteListener([d](int track, int) {
        if (track == 1 || track == 2) d->playAnimation("aniIdle", true, 4);
      });
    }
  } else {
    logLine("model " + std::to_string(npcId) + " has no driver");
  }
  engine::Node* flamePoint = picture->getChildByName("acceEffect1");
  flame = ZKSkeletonAnimation::createWithFile("game/skeleton/p002_npcside/qizhao");
  if (flame) {
    if (flamePoint) flame->setPosition(flamePoint->getPosition());
    flame->setVisible(false);
    flame->setToSetupPose();
    flame->setRotation(-90);
    flame->setScale(1, 0.65f);
    picture->addChild(flame, 1000);
    ZKSkeletonAnimation* f = flame;
    // "animation1" plays once on track 0 and hands over to the looping "animation2" on track 1;
    // the track test keeps the loop's own completions from starting it again.
    flame->setCompleteListener([f](int track, int) {
      if (track == 0) f->playAnimation("animation2", true, 1);
    });
  }
  burst[0] = effectParticle(picture, picture->getChildByName("acceEffect2"), "particles/kartburst.plist");
  burst[1] = effectParticle(picture, picture->getChildByName("acceEffect3"), "particles/kartburst.plist");
  mud[0] = effectParticle(picture, picture->getChildByName("deceEffect1"), "particles/kartmud.plist");
  mud[1] = effectParticle(picture, picture->getChildByName("deceEffect2"), "particles/kartmud.plist");
  // The points only mark positions, which the flame and the particles have copied by now, so they
  // must not be removed any earlier.
  for (const char* point : {"acceEffect1", "acceEffect2", "acceEffect3", "deceEffect1", "deceEffect2"})
    if (engine::Node* n = picture->getChildByName(point)) n->removeFromParent();
  return true;
}

// Without a world the kart has no body, and the methods below that move it then do nothing.
void CarSprite::initPhysics(b2World* w) {
  world = w;
  if (!world) return;
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.allowSleep = true;
  def.awake = true;
  body = world->CreateBody(&def);
}

float CarSprite::getAngleFormPhysics() const { return body ? body->GetAngle() : 0; }

// Takes points, not metres, and keeps the body's angle. The node is moved through bindBody, so it
// stays put while followPosition is off.
void CarSprite::setPositionFormPhysics(float x, float y) {
  if (body) body->SetTransform(b2Vec2(x / kPtm, y / kPtm), body->GetAngle());
  bindBody();
}

void CarSprite::setRotationFormPhysics(float angle) {
  if (body) body->SetTransform(body->GetPosition(), angle);
  bindBody();
}

// Box2D angles are radians counter-clockwise and node rotation is degrees clockwise, hence the
// minus: a body angle of pi/2 gives rotation -90. An action that moves or turns the node itself
// must switch off the matching follow flag, or this overwrites it on the next frame.
void CarSprite::bindBody() {
  if (!body) return;
  if (followPosition) setPosition(body->GetPosition().x * kPtm, body->GetPosition().y * kPtm);
  if (followRotation) setRotation(-body->GetAngle() * kDegrees);
}

void CarSprite::setSpeedInfo(float acc, float maxV) {
  accelerate = acc;
  maxVelocity = maxV;
}

// Angle 0 points up the track: it gives (0, velocity), and pi/2 gives (-velocity, 0). A negative
// velocity drives the kart backwards along its heading.
void CarSprite::updateSpeed() {
  if (!body) return;
  const float a = body->GetAngle();
  const b2Vec2 v(-std::sin(a) * velocity, std::cos(a) * velocity);
  body->SetLinearVelocity(v);
  if (velocity != 0) body->SetAwake(true);
}

// The finish check precedes runProps so that crossing the line takes effect in the same frame, and
// updateSpeed follows it so that the new speed and angle reach the body at once.
void CarSprite::runCar(float dt) {
  if (finished) return;
  checkIsInFinish();
  runProps(dt);
  updateSpeed();
  activeProps(dt);
  bindBody();
  runLolly();
  playTyreAni();
}

// Replaces whatever effect is running. initData leaves finishPoint at the origin, so it has to be
// set before the first runCar, or a kart above y 0 counts as finished.
void CarSprite::checkIsInFinish() {
  if (effect != kPropsFinish && getPositionY() > finishPoint.y) effect = kPropsFinish;
}

void CarSprite::setEffectType(int t) {
  effect = t;
  // Restarting from maxVelocity keeps boosts from multiplying. With a top speed of 10 and a rate
  // of 1.5, a second boost gives 15 again, not 22.5.
  if (t == kPropsSpeedUp) {
    velocity = maxVelocity;
    acceTimer = 0;
  }
}

void CarSprite::runProps(float dt) {
  switch (effect) {
    // Ends the visuals of an effect that has just expired; runAccelerate, for one, leaves its
    // flame for this branch. The timers are cleared because an effect replaced halfway leaves its
    // timer above 0, which would skip its first-frame branch next time.
    case kPropsNone:
      updateSpeedInfo();
      updateAngleInfo();
      stopAcceEffect();
      stopDeceEffect();
      clearTimers();
      break;
    case kPropsBox:
      runBoxProps();
      effect = kPropsNone;
      break;
    case kPropsSlope:
    case kPropsSlope2: runSpring(); break;
    case kPropsSpeedUp:
      runAccelerate(dt);
      updateAngleInfo();
      break;
    case kPropsMud:
    case kPropsMud2:
      runDecelerate(dt);
      updateAngleInfo();
      break;
    case kPropsBanana:
    case kPropsLolly: runBanane(dt); break;
    case kPropsFinish: runFinish(); break;
    case kPropsBumped:
      runImpactDece1(dt);
      updateAngleInfo();
      break;
    case kPropsBumpInto:
      runImpactDece2(dt);
      updateAngleInfo();
      break;
    case kPropsEdge: runImpactRoad(dt); break;
    default: break;
  }
}

// accelerate is a step per call, independent of dt. With a top speed of 10 and a step of 3, 9
// becomes 10, while 15 falls to 12 and then to 10, so a boost fades out instead of ending
// abruptly.
void CarSprite::updateSpeedInfo() {
  if (velocity < maxVelocity) {
    velocity += accelerate;
    playSound("acce_normal");
    if (velocity >= maxVelocity) velocity = maxVelocity;
  } else if (velocity > maxVelocity) {
    velocity = std::max(maxVelocity, velocity - accelerate);
  }
}

void CarSprite::runBoxProps() {
  propWaitTime = props.useTime1 + ZKUtils::randomInt(static_cast<int>(props.useTime2 - props.useTime1)) + 1;
  propTimer = 0;
  playSound("impact_box");
}

void CarSprite::runAccelerate(float dt) {
  if (acceTimer == 0) {
    velocity *= props.acceRate;
    playAcceEffect();
    playSound("acce_props");
  }
  acceTimer += dt;
  if (acceTimer >= props.acceTime) {
    acceTimer = 0;
    effect = kPropsNone;
  }
}

void CarSprite::runDecelerate(float dt) {
  if (mudTimer == 0) {
    velocity *= props.deceRate;
    playSound("dece_normal");
    stopAcceEffect();
    playDeceEffect();
  }
  mudTimer += dt;
  if (mudTimer >= props.deceTime) {
    mudTimer = 0;
    effect = kPropsNone;
  }
}

void CarSprite::runImpactDece1(float dt) {
  if (impactTimer1 == 0) {
    velocity *= props.impactRate1;
    playSound("impact_car");
  }
  impactTimer1 += dt;
  if (impactTimer1 >= props.impactTime1) {
    impactTimer1 = 0;
    effect = kPropsNone;
  }
}

void CarSprite::runImpactDece2(float dt) {
  if (impactTimer2 == 0) {
    velocity *= props.impactRate2;
    stopAcceEffect();
    playSound("impact_car");
  }
  impactTimer2 += dt;
  if (impactTimer2 >= props.impactTime2) {
    impactTimer2 = 0;
    effect = kPropsNone;
    restartSound = true;
  }
}

// Bounces the kart backwards for 0.1 seconds, then lets it speed up again from 0. runProps skips
// updateAngleInfo here: with a negative velocity EnemyCar would aim its second ray backwards and
// turn the kart round.
void CarSprite::runImpactRoad(float dt) {
  if (roadTimer == 0) {
    velocity = -velocity;
    playSound("impact_road");
  }
  roadTimer += dt;
  if (roadTimer >= 0.1f) {
    roadTimer = 0;
    velocity = 0;
    restartSound = true;
    effect = kPropsNone;
  }
}

// effect stays on the slope until the whole sequence ends, so the tag check stops later frames
// from slowing the kart again. With a springTime of 0.5 that is 0.5 + 0.3 + 1 = 1.8 seconds, but
// enabled and immune are restored on landing, after 0.8.
void CarSprite::runSpring() {
  if (getActionByTag(kSpringTag)) return;
  enabled = false;
  immune = true;
  velocity *= props.spriteDeceRate;
  auto* landed = engine::CallFunc::create([this] {
    enabled = true;
    immune = false;
    velocity = maxVelocity * props.spriteAcceRate;
    playAcceEffect();
    playSound("acce_spring");
  });
  auto* done = engine::CallFunc::create([this] { effect = kPropsNone; });
  auto* action = engine::Sequence::create(engine::ScaleTo::create(props.springTime, props.springScale),
                                          engine::ScaleTo::create(0.3f, 1), landed, engine::DelayTime::create(1),
                                          done);
  action->setTag(kSpringTag);
  runAction(action);
  angleVelocity = 0;
  if (body) body->SetTransform(body->GetPosition(), 0);
  playSound("impact_spring");
}

void CarSprite::runBanane(float dt) {
  // mudTimer acts as a latch here: once nonzero it makes later frames return, so the rate is
  // applied once. The action's callback resets it.
  if (mudTimer != 0) return;
  mudTimer = dt;
  velocity *= props.deceRateBanana;
  // The two full turns are drawn on the node alone; the body keeps its angle, and bindBody
  // restores it to the picture afterwards.
  followRotation = false;
  enabled = false;
  if (!getActionByTag(kBananaTag)) {
    const float turn = getAngleFormPhysics() < 0 ? 720.0f : -720.0f;
    auto* action = engine::Sequence::create(engine::RotateBy::create(1, turn), engine::CallFunc::create([this] {
                                              enabled = true;
                                              followRotation = true;
                                              mudTimer = 0;
                                              velocity = 1;
                                              effect = kPropsNone;
                                            }));
    action->setTag(kBananaTag);
    runAction(action);
  }
  stopAcceEffect();
  playSound("dece_banana");
}

void CarSprite::runFinish() {
  // A computer kart keeps effect 7 and drives on.
  if (type != kCarHero || getActionByTag(kFinishTag)) return;
  enabled = false;
  followPosition = followRotation = false;
  finished = true;
  // As sensors the fixtures still report contacts but no longer push other karts while this one
  // glides out.
  if (body)
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(true);
  const engine::Vec2 target(finishPoint.x, finishPoint.y + 260);
  const engine::Vec2 d = target - getPosition();
  // The picture faces up at rotation 0, so a quarter turn is subtracted: a target straight above
  // gives 0, and one up and to the right at 45 degrees gives 45 clockwise.
  setRotation(-(std::atan2(d.y, d.x) - static_cast<float>(M_PI) / 2) * kDegrees);
  auto* action = engine::Sequence::create(
      engine::EaseOut::create(engine::MoveTo::create(2, target), 2), engine::RotateTo::create(0, 0),
      engine::CallFunc::create([this] {
        // runCar returns early once finished is set, so the zero speed has to be passed to the
        // body by hand.
        if (body) body->SetTransform(body->GetPosition(), 0);
        angleVelocity = 0;
        velocity = 0;
        updateSpeed();
        stopTyeAni();
        stopAcceEffect();
        stopDeceEffect();
        Common::sound.stop("P012:sfx_01");
      }));
  action->setTag(kFinishTag);
  runAction(action);
}

// The wait chosen by runBoxProps only counts down while the kart holds a prop.
void CarSprite::activeProps(float dt) {
  if (activeProp == 0) return;
  propTimer += dt;
  if (propTimer >= propWaitTime) {
    propTimer = 0;
    propUse = true;
  }
}

void CarSprite::runLolly() {
  if (lolly && !lolly->isRemoved()) lolly->launch();
}

void CarSprite::playTyreAni() {
  for (engine::Node* tyre : tyres) {
    auto* wheel = dynamic_cast<ZKSkeletonAnimation*>(tyre);
    if (!wheel) {
      if (!tyre->getActionByTag(kTyreTag)) {
        auto* spin = engine::RepeatForever::create(engine::RotateBy::create(0.1f, 100));
        spin->setTag(kTyreTag);
        tyre->runAction(spin);
      }
      continue;
    }
    if (wheel->getPlayingAnimationName(0) != "aniGo") {
      wheel->setToSetupPose();
      wheel->playAnimation("aniGo", true, 0);
      wheel->setTimeScale(0);
    }
    // tyreSpeed is shared, yet stepped once per skeleton wheel: four wheels add 0.004 a frame,
    // reaching 1.2 from rest in 300 frames. The bounds apply at once, so after a boost 1.7 drops
    // straight to 1.2. Effects not listed keep the speed.
    switch (effect) {
      case 4: case 5: case 6: case 9: tyreSpeed = std::max(0.4f, tyreSpeed - 0.005f); break;
      case 3: case 8: tyreSpeed = std::min(1.7f, tyreSpeed + 0.01f); break;
      case 0: case 1: case 2: tyreSpeed = std::min(1.2f, tyreSpeed + 0.001f); break;
      default: break;
    }
    wheel->setTimeScale(tyreSpeed);
  }
}

void CarSprite::stopTyeAni() {
  for (engine::Node* tyre : tyres) {
    if (auto* wheel = dynamic_cast<ZKSkeletonAnimation*>(tyre))
      wheel->stopAllAnimation();
    else
      tyre->stopAllActions();
  }
}

void CarSprite::playShakeAni() {
  schedule(
      [this](float) {
        // lrand48 yields 0 to 2^31 - 1, so the division scales it to between 0 and 1. The offset
        // is added to startPoint, not to the current position, so the kart cannot drift while it
        // shakes.
        const float dx = (ZKUtils::randomInt(3) - 1) * static_cast<float>(lrand48()) / 2147483648.0f;
        const float dy = (ZKUtils::randomInt(3) - 1) * static_cast<float>(lrand48()) / 2147483648.0f;
        setPositionFormPhysics(startPoint.x + dx, startPoint.y + dy);
      },
      0.01f, "shakeSchedule");
}

void CarSprite::stopShakeAni() {
  unschedule("shakeSchedule");
  setPositionFormPhysics(startPoint.x, startPoint.y);
}

// Visibility doubles as the running flag: flame and bursts already showing are not restarted,
// whereas the driver's animation starts over on each call.
void CarSprite::playAcceEffect() {
  if (flame && !flame->isVisible()) {
    flame->setToSetupPose();
    flame->setVisible(true);
    flame->playAnimation("animation1", false, 0);
  }
  for (ParticleSystemQuadEx* b : burst)
    if (b && !b->isVisible()) {
      b->resetSystem();
      b->setVisible(true);
    }
  if (driver) {
    driver->stopAllAnimation();
    driver->setToSetupPose();
    driver->playAnimation("aniAcc", false, 1);
  }
}

void CarSprite::stopAcceEffect() {
  if (flame && flame->isVisible()) {
    flame->setVisible(false);
    flame->stopAllAnimation();
  }
  for (ParticleSystemQuadEx* b : burst)
    if (b && b->isVisible()) {
      b->setVisible(false);
      b->stopSystem();
    }
}

void CarSprite::playDeceEffect() {
  for (ParticleSystemQuadEx* m : mud)
    if (m && !m->isVisible()) {
      m->resetSystem();
      m->setVisible(true);
    }
  if (driver) {
    driver->stopAllAnimation();
    driver->setToSetupPose();
    driver->playAnimation("aniSlow", false, 2);
  }
}

void CarSprite::stopDeceEffect() {
  for (ParticleSystemQuadEx* m : mud)
    if (m && m->isVisible()) {
      m->stopSystem();
      m->setVisible(false);
    }
}

void CarSprite::playHintAni() {
  if (!hint) return;
  hint->setOpacity(0);
  hint->setVisible(true);
  hint->runAction(engine::RepeatForever::create(
      engine::Sequence::create(engine::FadeIn::create(0.6f), engine::FadeOut::create(0.6f))));
}

void CarSprite::stopHintAni() {
  if (!hint) return;
  hint->setVisible(false);
  hint->stopAllActions();
}

void CarSprite::loadRankNode(bool withIcon) {
  if (!rankNode) return;
  // Swaps the last count characters before ".png": with count 2 and "03", a picture ending in
  // "01.png" becomes one ending in "03.png". Names without the extension, or too short, are left
  // alone.
  auto swap = [](engine::Node* child, int count, const std::string& value) {
    auto* sprite = dynamic_cast<ZKSprite*>(child);
    if (!sprite) return;
    std::string file = sprite->getSpriteFileName();
    const size_t dot = file.rfind(".png");
    if (dot == std::string::npos || dot < static_cast<size_t>(count)) return;
    file.replace(dot - count, count, value);
    sprite->loadSpriteTexture(file, false, true);
  };
  if (withIcon) {
    const std::string name = getName();
    // Skips the three letters of "car", so "car03" gives 3.
    const int number = name.size() > 3 ? std::atoi(name.c_str() + 3) : 0;
    swap(rankNode->getChildByName("icon"), 2, ZKUtils::stringAddInt("", number, 2));
  }
  swap(rankNode->getChildByName("Num"), 1, std::to_string(rank));
}

// Measures the "car" sprite alone, leaving out flame, driver and particles; the rectangle is empty
// if there is no such sprite.
engine::Rect CarSprite::getContentRectInWorld() const {
  engine::Node* car = carNode ? carNode->getChildByName("car") : nullptr;
  if (auto* sprite = dynamic_cast<ZKSprite*>(car)) return sprite->getContentRectInWorld();
  return engine::Rect();
}
