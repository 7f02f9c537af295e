/*
 * Simulates a five-car roller coaster ride in Box2D and lets the player speed it up or brake it by
 * holding a finger down. Set-up builds the world and the track edges first, then the head car and
 * its carriages, each hooked to the car before it. Every frame steps the world, copies bodies to
 * nodes, then derives sounds, sparks, riders, camera and props from the head's speed and pitch.
 * The train first rolls by itself to the start marker, where updates stop for the count-down; the
 * clock and the touches work from its end. Trip lines near the track's end, noticed in the contact
 * callback, bring the cheering and the result.
 */
#include "minigames/rides/roller_coaster/P00201.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "framework/actions/ZKActionDelayTimeRandom.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/MeshSprite.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/JzUtils.h"
#include "game/toolkit/ParticleSystemQuadEx.h"
#include "game/toolkit/physics/BodyUserData.h"
#include "game/toolkit/physics/Box2dHelper.h"
#include "game/toolkit/physics/PhysicsLoader.h"
#include "uikit/TQModalDialogEx.h"

using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p002_roller.json";
const char* const kSeatFile = "game/json/p002_roller_02.json";
const char* const kConfigFile = "game/p002_roller/p002config.plist";
const char* const kShapeFile = "game/p002_roller/rollerBox2d.plist";
const char* const kRoller = "game/p002_roller/";
const char* const kModels[7] = {"boy", "dragon", "alien", "primitive", "vampire", "wolf", "zombie"};
const char* const kWheelNames[4] = {"frontWheel", "backWheel", "frontWheel2", "backWheel2"};
constexpr float kPi = 3.14159265358979f;
// Degrees in one radian, so multiplying by it gives degrees and dividing by it gives radians: 90 /
// kDegrees is about 1.571.
constexpr float kDegrees = 180.0f / kPi;
// In metres, like all Box2D lengths here. update divides the speed by it to get the wheel spin: 9
// metres per second gives 32 radians per second.
constexpr float kWheelRadius = 0.28125f;
// Where the first curve starts in the car layer.
const Vec2 kTrackStart(-600, 1700);

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P00201", message.c_str());
}

PLoader s_loader(kGameNumberP00201, P00201::createSceneNode, P00201::asyncLoadSceneResource);

b2Vec2 toMetres(const Vec2& p) { return b2Vec2(p.x / P00201::kPtm, p.y / P00201::kPtm); }

// A number written as a string does not count: readConfig drops such a road entry and leaves such
// a setting at its default.
bool isNumber(const engine::Value& v) {
  using T = engine::Value::Type;
  return v.getType() == T::INTEGER || v.getType() == T::FLOAT || v.getType() == T::DOUBLE;
}

}  // namespace

engine::Node* P00201::createSceneNode(void* data) { return createInitialised<P00201>(data); }

// Preloads the main layout alone; the seat layout is read in init, while the cars are being built.
void P00201::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr); }

// Both limits belong to the lower grade: 39.9 seconds earns 3 stars, 40 earns 2 and 50 earns 1. A
// finished ride never gets 0.
int P00201::starsForTime(float seconds) { return seconds < 40 ? 3 : seconds < 50 ? 2 : 1; }

// Returns the car layer's position that holds the head at half the window's width and three
// eighths of its height. With a 1000 x 800 window, saved (0, 0) and head (1500, 2000) it gives
// (-1000, -1700), which puts the head at (500, 300). While the head is left of half the width, x
// stays at the saved value, so the view does not scroll back beyond the start.
Vec2 P00201::cameraPosition(const Vec2& head, const Vec2& saved, const engine::Size& window) {
  const float x = head.x < window.width / 2 ? saved.x : saved.x - head.x + window.width / 2;
  return Vec2(x, saved.y - head.y + 3 * window.height / 8);
}

// Parallax: a smaller factor makes a layer look farther away. For a car layer at (-1000, -500) the
// results are (-400, 0), (-600, -100), (-800, -110) and (-1000, -500). The min keeps y from going
// above 0, so a layer is not lifted off the bottom edge. The index starts at 0 while the node
// names start at "bg1".
Vec2 P00201::backgroundPosition(int layer, const Vec2& c) {
  switch (layer) {
    case 0: return Vec2(0.4f * c.x, 0);
    case 1: return Vec2(0.6f * c.x, std::min(0.2f * c.y, 0.0f));
    case 2: return Vec2(0.8f * c.x, std::min(0.22f * c.y, 0.0f));
    default: return Vec2(c.x, std::min(c.y, 0.0f));
  }
}

// A constructor cannot report failure, so the result is kept in a flag that init checks before it
// builds anything.
P00201::P00201() { configRead = readConfig(); }

// seatLayout is still set here only if init gave up between its retain and its release. The world
// is taken out of its smart pointer first, so that Box2dHelper is the one to destroy it and it is
// not deleted twice.
P00201::~P00201() {
  if (rideSoundId >= 0) Common::sound.stop("P002:sfx_02");
  for (const char* key : {"P002:sfx_04", "P002:sfx_06", "P002:poppy_intro02"}) Common::sound.stop(key);
  if (seatLayout) seatLayout->release();
  if (world) Box2dHelper::destroyWorld(world.release());
}

bool P00201::readConfig() {
  const engine::ValueMap config = engine::FileUtils::getInstance()->getValueMapFromFile(kConfigFile);
  // The list's name is built from a random number, so two rides can run on different tracks. The
  // order of the numbers in the list is the order in which initRoad joins the pieces.
  const std::string road = ZKUtils::stringAddInt("road", ZKUtils::randomInt(3) + 1, 1);
  auto list = config.find(road);
  if (list == config.end() || list->second.getType() != engine::Value::Type::VECTOR) {
    logLine(std::string("no list ") + road + " in " + kConfigFile);
    return false;
  }
  for (const engine::Value& v : list->second.asValueVector())
    if (isNumber(v)) roadList.push_back(v.asInt());
  // The two arrays are paired by index: names[2], "rjTorque", fills rjTorque. A new setting has to
  // go into both at the same place, and the loop bound must grow with them. A missing setting is
  // logged but does not fail the read; an empty road list does.
  float* settings[5] = {&djdHz, &djdDamping, &rjTorque, &rjRatioDamping, &rjHz};
  const char* names[5] = {"djdHz", "djdDamping", "rjTorque", "rjRatioDamping", "rjHz"};
  for (int i = 0; i < 5; ++i) {
    auto it = config.find(names[i]);
    if (it == config.end() || !isNumber(it->second)) {
      logLine(std::string("no number ") + names[i] + " in " + kConfigFile + "; the default stays");
      continue;
    }
    *settings[i] = it->second.asFloat();
  }
  return !roadList.empty();
}

// initRoad adds this to the x of the rails, supports, props and start marker it places; it is 0
// unless the screen is a wide one.
float P00201::placeShift() const { return Common::isWideScreenDevice() ? -visibleOrigin.x : 0.0f; }

// --- Set-up ---------------------------------------------------------------------------------------

bool P00201::init() {
  if (!PBase::init()) return false;
  if (!configRead) {
    logLine("the configuration could not be read");
    return false;
  }
  initSceneJson(kLayoutFile);
  if (!sceneJson) {
    logLine("the layout could not be loaded");
    return false;
  }
  // makeCar and initPlane use several of these nodes without a null check of their own, so a
  // layout that lacks one is refused here, before any body exists.
  carLayer = sceneJson->getSubLayer("carLayer");
  for (const char* name : {"head", "carriage", "frontBrakeNode", "backBrakeNode", "speedUpNode", "clock", "pointer",
                           "second", "touchhint", "airplane", "bg1", "bg2", "bg3", "bg4"})
    if (!carLayer || !sceneJson->getSubNode(name)) {
      logLine(std::string("the layout lacks ") + (carLayer ? name : "carLayer"));
      return false;
    }

  auto& params = GameManager::getInstance()->sceneParams;
  auto car = params.find("carNo");
  auto models = params.find("modelNoList");
  // The two keys are taken together or not at all. The clamps keep carNo within the six truck
  // pictures and each model within the seven entries of kModels, and entries after the fifth are
  // ignored because there are five cars.
  if (!params.empty() && car != params.end() && models != params.end() &&
      models->second.getType() == engine::Value::Type::VECTOR) {
    carNo = std::clamp(car->second.asInt(), 1, 6);
    for (const engine::Value& v : models->second.asValueVector())
      if (modelNoList.size() < 5) modelNoList.push_back(std::clamp(v.asInt(), 0, 6));
  }
  // A short list is replaced whole, not topped up: {5, 1} is thrown away. If the random first
  // rider is 2, the result is {2, 0, 1, 3, 4}.
  if (modelNoList.size() < 5) {
    // Opened directly, or a list too short: a random first rider, the others in model order.
    modelNoList = {ZKUtils::randomInt(7)};
    for (int m = 0; m < 7 && modelNoList.size() < 5; ++m)
      if (m != modelNoList[0]) modelNoList.push_back(m);
    // With parameters present, a car number already read from them is kept even though the riders
    // were replaced.
    if (params.empty()) carNo = 1;
  }

  initPopup();
  // The world must exist before the road makes its body in it, and the shapes loaded with it are
  // needed by every car made below.
  if (!initBox2dWorld() || !initRoad()) return false;
  seatLayout = ZKLayerJson::create(kSeatFile);
  if (!seatLayout || !seatLayout->getSubNode("truck")) {
    logLine("the seat layout has no node truck");
    return false;
  }
  // makeCar reads seats from this layout for each car, but it is never added to a parent, so this
  // reference keeps it alive until the last carriage is done. If a car fails, the destructor gives
  // the reference back.
  seatLayout->retain();
  nextCarX = -visibleOrigin.x;
  // The head has to come first: each carriage is hooked to the last body in the chain, and the
  // car's place in that order also picks its rider.
  if (!createCar()) return false;
  for (int i = 0; i < 4; ++i)
    if (!addCarriage()) return false;
  seatLayout->release();
  seatLayout = nullptr;

  initPlane();
  clock = sceneJson->getSubSprite<ZKSprite>("clock");
  pointer = sceneJson->getSubSprite<ZKSprite>("pointer");
  secondLabel = sceneJson->getSubLabel<engine::Label>("second");
  if (clock) {
    clock->setPosition(clock->getPosition() - visibleOrigin);
    clock->saveCurrentPosition();
  }
  // The needle's angle at rest; update adds up to 250 degrees to it.
  if (pointer) pointerRotation = pointer->getRotation();
  if (secondLabel) secondLabel->setString("0.0");

  // Holding a finger down is the ride's one control: the press sets holding, the lift clears it,
  // and update acts on the flag every frame.
  carLayer->setOnTouchAble([this](engine::Node* n, ZKTouchEvent* e) { return onScreenTouchAble(n, e); });
  carLayer->setOnWillMoveTo([](engine::Node*, ZKTouchEvent*) { return false; });
  carLayer->setOnTouchEnded([this](engine::Node* n, ZKTouchEvent* e) { onScreenTouchEnd(n, e); });
  carLayer->noClickMoveEffect();

  touchHint = sceneJson->getSubSprite<ZKSprite>("touchhint");
  if (touchHint) {
    touchHint->setVisible(false);
    // The position is corrected while the hint still has its old parent and saved only after the
    // move, so the saved value belongs to the new one. update scrolls the car layer and the
    // backgrounds, not the bottom layer.
    touchHint->setPosition(touchHint->getPosition() - visibleOrigin);
    PoppyUtils::layerChange(touchHint, bottomLayer, 0);
    touchHint->saveCurrentPosition();
  }
  // The train starts rolling now, with running still false, so touches are refused and the clock
  // stands at 0.0 until the count-down is over.
  scheduleUpdate();
  return true;
}

void P00201::initPopup() {
  auto* popLayer = sceneJson->getSubLayer("popLayer");
  if (!popLayer || !popLayer->getParent()) return;
  // Built as the game has it, but never opened: the ride starts at the start marker.
  const int z = popLayer->getLocalZOrder();
  // Removing the layer drops its parent's reference; this one keeps it alive until the dialog has
  // been created around it.
  popLayer->retain();
  popLayer->removeFromParent();
  popLayer->setVisible(true);
  popLayer->setAnchorPoint(Vec2(0.5f, 0.5f));
  popup = TQModalDialogEx::create(popLayer, true);
  popLayer->release();
  if (!popup) return;
  popup->setVisible(false);
  sceneJson->addChild(popup, z);
  if (auto* ok = dynamic_cast<ZKBase*>(popLayer->getChildByName("ok")))
    ok->setOnClick([this](engine::Node*, ZKTouchEvent*) {
      popup->close(-1);
      countDownAction();
    });
}

bool P00201::initBox2dWorld() {
  world.reset(Box2dHelper::createWorld(b2Vec2(0, -5)));
  // Box2D calls PreSolve on this object from inside every Step, which is how the trip lines and
  // the change of track segment are noticed.
  world->SetContactListener(this);
  loader = PhysicsLoader::getInstance();
  loader->reset();
  if (!loader->addShapesWithFile(kShapeFile) || !loader->getBodyDef("head") || !loader->getBodyDef("carriage") ||
      !loader->getBodyDef("wheel")) {
    logLine(std::string("the shapes head, carriage and wheel are not all in ") + kShapeFile);
    return false;
  }
  return true;
}

// Loads the pieces in list order, adds the collision edges and the two trip lines, then walks all
// track points to place rails, supports and props. A failure at any stage ends init. The start
// marker is checked last because it is found during that walk.
bool P00201::initRoad() {
  track = std::make_unique<BezierTrack>(kTrackStart);
  for (int piece : roadList) {
    char file[64];
    std::snprintf(file, sizeof file, "game/p002_roller/roller%02d.plist", piece);
    if (!track->addPieceFile(piece, file)) return false;
  }
  const auto& points = track->getPoints();
  if (points.empty()) {
    logLine("the track has no points");
    return false;
  }
  b2BodyDef def;
  def.type = b2_staticBody;
  roadBody = world->CreateBody(&def);
  const b2Vec2 last = track->addEdges(roadBody, kPtm, 5.0f);
  // An upright edge 156 metres tall that works as a trip line; PreSolve tells it from the track by
  // its group index. It must not be a sensor, because Box2D does not call PreSolve for sensors.
  auto line = [&](float x, int group) {
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(x, last.y), b2Vec2(x, last.y + 156));
    b2FixtureDef fixture;
    fixture.shape = &edge;
    fixture.filter.categoryBits = 9;
    fixture.filter.maskBits = 0xFFFF;
    fixture.filter.groupIndex = static_cast<int16_t>(group);
    roadBody->CreateFixture(&fixture);
  };
  // Both x values are in metres: the first offset is given in points and so is divided by kPtm,
  // while the 10 of the next line is metres already.
  line(last.x - (681.5f - visibleOrigin.x) / kPtm, kCheerGroup);
  line(last.x - 10, kFinishGroup);

  const float shift = placeShift();
  engine::Texture2D* railTexture =
      engine::TextureCache::getInstance()->addImage(std::string(kRoller) + "rail.png");
  const std::vector<float>& angles = track->getAngles();
  int counter = 0;
  for (size_t c = 0; c < track->getCurves().size(); ++c) {
    const auto& curve = track->getCurves()[c];
    // Two z steps per curve leave room for the train, because PreSolve puts the cars at 2 * group
    // + 9998 and the wheels one higher. With group 3 the cars are at 10004, in front of curve 2's
    // rails at 10003 and behind curve 4's at 10007, so the track can cross itself.
    const int cz = 2 * static_cast<int>(c);
    bool alternation = false;
    for (size_t k = 0; k < curve.size(); ++k) {
      // Angles are stored for the whole track in one row, while k counts within a curve: if a
      // curve starts at index 40, its k = 3 is point 43.
      const size_t g = track->firstIndexOfCurve(c) + k;
      const float a = angles[g];
      const Vec2 at(curve[k].x + shift, curve[k].y);
      const float rotation = 180 - a;
      if (railTexture)
        if (MeshSprite* rail = track->makeRail(g, railTexture, at)) carLayer->addChild(rail, cz + 9999);
      // How far below the track point the props hang: 64 on the flat, 32 at 60 degrees, 0 where
      // the track is vertical.
      const float o = 64 * std::fabs(std::cos(a / kDegrees));
      // Every fifth point gets a support, unless the track is steeper than 45 degrees there. The
      // counter is then left above 4, so the next point tries again: with points 5 and 6 steep and
      // 7 flat, supports stand at 7 and then 12. The continue also passes by the alternation and
      // the props further down.
      if (++counter > 4) {
        if (rotation > 225 || rotation < 135) continue;
        auto* decoration = ZKSprite::create(std::string(kRoller) + "zhuangshi.png");
        decoration->setPosition(at - Vec2(0, o));
        carLayer->addChild(decoration, c == 0 ? 20002 : cz + 10002);
        auto* support = ZKSprite::create(std::string(kRoller) + "support.png");
        support->setAnchorPoint(Vec2(0.5f, 1));
        support->setPosition(at - Vec2(0, o));
        carLayer->addChild(support, cz + 9998);
        // A second support hangs from the foot of the first, which carries the structure further
        // down.
        auto* lower = ZKSprite::create(std::string(kRoller) + "support.png");
        lower->setAnchorPoint(Vec2(0.5f, 1));
        lower->setPosition(at - Vec2(0, support->getContentSize().height) - Vec2(0, o));
        carLayer->addChild(lower, cz + 9998);
        counter = 0;
      }
      // The first point of a curve flips this to true, so without skipped points the fireworks of
      // a piece 12 stand at k = 1, 3, 5 and so on.
      alternation = !alternation;
      const int piece = curve[k].piece;
      if (piece == 12 && !alternation) {
        auto* firework = ZKSprite::create(std::string(kRoller) + "firework1A.png");
        firework->setAnchorPoint(Vec2(0.5f, 0));
        firework->setPosition(at - Vec2(0, o));
        // For the props the tag is a flag: 0 means not yet passed. updateFireworkLogic sets it to
        // 1, so each goes off once.
        firework->setTag(0);
        carLayer->addChild(firework, cz + 20002);
        fireworks.push_back(firework);
      } else if ((piece == 4 || piece == 5) && k + 1 == curve.size()) {
        auto* camera = ZKSprite::create(std::string(kRoller) + "cameraA.png");
        camera->setAnchorPoint(Vec2(0.5f, 0));
        camera->setPosition(at - Vec2(0, o));
        camera->setTag(0);
        carLayer->addChild(camera, cz + 20002);
        cameras.push_back(camera);
      } else if (piece == 3 && k == 0 && !startMarker) {
        // An empty node, 64 points left of where the first piece 3 begins; only its x matters. The
        // check for null above means later pieces 3 leave it where it is.
        startMarker = engine::Node::create();
        startMarker->setPosition(at - Vec2(64, o));
        startMarker->setTag(0);
        carLayer->addChild(startMarker, cz + 20002);
      }
    }
  }
  if (!startMarker) {
    // Without it the clock would never start: refuse the track.
    logLine("the track has no start marker (piece 3)");
    return false;
  }
  return true;
}

bool P00201::createCar() { return makeCar(true); }
bool P00201::addCarriage() { return makeCar(false); }

// Builds one car from the picture outwards: body, four wheels, joints, the link to the car in
// front, then the rider, and for the head also the sparks and speed effects. Returning false
// leaves a half-built car behind, so the caller has to give up the scene.
bool P00201::makeCar(bool head) {
  engine::Node* model = sceneJson->getSubNode(head ? "head" : "carriage");
  // The layout's gap between head and carriage becomes the spacing of the whole train. With the
  // head at 500, the carriage at 380 and a start at 0, the cars stand at 0, -120, -240, -360 and
  // -480.
  if (!head) nextCarX -= sceneJson->getSubNode("head")->getPositionX() - model->getPositionX();
  const std::string picture = ZKUtils::stringAddInt(std::string(kRoller) + "truckSmall/truck", carNo, 1) +
                              (head ? "A.png" : "B.png");
  auto* sprite = ZKSprite::create(picture);
  const std::string shape = head ? "head" : "carriage";
  sprite->setAnchorPoint(loader->getAnchorPointForShape(shape));
  // Raises the layout's height by 1700, the same y at which the track starts.
  sprite->setPosition(Vec2(nextCarX, model->getPositionY() + 1700));
  carLayer->addChild(sprite, 999);

  // Bodies live in the car layer's space, so they agree with their nodes wherever it scrolls.
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position = toMetres(sprite->getPosition());
  // Nodes turn clockwise in degrees and Box2D counter-clockwise in radians, hence the minus sign
  // and the division.
  def.angle = -sprite->getRotation() / kDegrees;
  // This has to precede CreateBody, which copies the definition; the link to the sprite is what
  // lets the body be drawn after each step.
  BodyUserData::attach(def, sprite);
  b2Body* body = world->CreateBody(&def);
  loader->addFixturesToBodyWithFilter(body, shape);

  b2Body* wheels[4] = {};
  for (int i = 0; i < 4; ++i) {
    engine::Node* place = model->getChildByName(kWheelNames[i]);
    if (!place) {
      logLine(std::string("the layout's ") + shape + " lacks " + kWheelNames[i]);
      return false;
    }
    auto* wheel = ZKSprite::create(std::string(kRoller) + "truckSmall/wheel.png");
    wheel->setAnchorPoint(loader->getAnchorPointForShape("wheel"));
    // The layout gives wheel places in the car's space, so the wheel is first a child of the car.
    // After the move to the car layer its position is in the space from which the body's position
    // is taken.
    wheel->setPosition(place->getPosition());
    sprite->addChild(wheel);
    PoppyUtils::layerChange(wheel, carLayer, 1000);
    b2BodyDef wd;
    wd.type = b2_dynamicBody;
    wd.position = toMetres(wheel->getPosition());
    // Only the first two wheels keep their sprites. The sprites of the others are removed at the
    // end of this pass, so their bodies must not point at them.
    if (i < 2) BodyUserData::attach(wd, wheel);
    wheels[i] = world->CreateBody(&wd);
    loader->addFixturesToBodyWithFilter(wheels[i], "wheel");
    if (i < 2) {
      wheelSprites.push_back(wheel);
    } else {
      wheel->removeFromParent();  // the lower wheels stay unseen
    }
  }
  for (int i = 0; i < 2; ++i) {
    b2RevoluteJointDef joint;
    joint.Initialize(body, wheels[i], wheels[i]->GetWorldCenter());
    // The motors of all these joints are switched off, so the motor speeds have no effect; update
    // sets the wheels' spin directly.
    joint.motorSpeed = head ? -40 * kPi : -5 * kPi;
    joint.maxMotorTorque = head ? 20000 : 50000;
    joint.enableMotor = false;
    world->CreateJoint(&joint);
  }
  // The last two wheels can slide along the car's vertical axis on a spring instead of turning
  // about a fixed point.
  for (int i = 2; i < 4; ++i) {
    b2WheelJointDef joint;
    joint.Initialize(body, wheels[i], wheels[i]->GetPosition(), b2Vec2(0, 1));
    // Turns a frequency and a damping ratio into stiffness and damping using both bodies' masses,
    // so the fixtures must already be on them.
    b2LinearStiffness(joint.stiffness, joint.damping, rjHz, rjRatioDamping, body, wheels[i]);
    joint.maxMotorTorque = rjTorque;
    joint.motorSpeed = head ? (i == 2 ? 25 * kPi : -25 * kPi) : -25 * kPi;
    joint.enableMotor = false;
    world->CreateJoint(&joint);
  }
  if (!head && !chainBodies.empty()) {
    b2Body* previous = chainBodies.back();
    const engine::Size size = sprite->getContentSize();
    // The spring runs from near the rear of the previous car to near the front of this one, a
    // little below both body positions. The offsets are plain world distances, which fits because
    // no car has turned yet.
    const b2Vec2 a = previous->GetPosition() + b2Vec2(-0.47f * size.width / kPtm, -0.2f * size.height / kPtm);
    const b2Vec2 b = body->GetPosition() + b2Vec2(0.47f * size.width / kPtm, -0.2f * size.height / kPtm);
    b2DistanceJointDef spring;
    spring.Initialize(previous, body, a, b);
    // Soft only with room between the limits; the rope below keeps the cars together.
    spring.minLength = 0;
    spring.maxLength = 1.0e6f;
    b2LinearStiffness(spring.stiffness, spring.damping, djdHz, djdDamping, previous, body);
    spring.collideConnected = true;
    world->CreateJoint(&spring);
    b2DistanceJointDef rope;
    rope.bodyA = previous;
    rope.bodyB = body;
    rope.localAnchorA.Set(-1.5f, -0.2f);
    rope.localAnchorB.Set(1.5f, -0.2f);
    const float d = b2Distance(previous->GetWorldPoint(rope.localAnchorA), body->GetWorldPoint(rope.localAnchorB));
    rope.minLength = 0;
    // Limits how far the cars can part: a starting distance of 0.6 metres may grow to 0.7. With no
    // stiffness and a minimum of 0 it neither pulls nor pushes inside that range, so the cars can
    // still close up.
    rope.maxLength = d + 0.1f;
    rope.length = rope.maxLength;
    rope.stiffness = 0;
    rope.damping = 0;
    rope.collideConnected = true;
    world->CreateJoint(&rope);
  }
  // Three lists serve different needs: all 25 bodies for damping, the 20 wheels for spin, and the
  // five cars in order for the links.
  trainBodies.push_back(body);
  for (b2Body* w : wheels) {
    trainBodies.push_back(w);
    wheelBodies.push_back(w);
  }
  chainBodies.push_back(body);
  carSprites.push_back(sprite);
  if (head) {
    headBody = body;
    headFrontWheel = wheels[0];
    headBackWheel = wheels[1];
    headSprite = sprite;
  }

  // Counts on the sprite having been pushed just above: the head finds size 1 and takes entry 0,
  // the first rider.
  const int m = modelNoList[carSprites.size() - 1];
  const std::string name = kModels[m];
  engine::Node* seat = seatLayout->getSubNode("truck")->getChildByName(name);
  if (!seat) {
    logLine("the seat layout has no seat for " + name);
    return false;
  }
  // The rider is a child of the car layer, not of the car, so that it has its own z there, just
  // behind the car. This empty node rides on the car in its place, and updateRiders copies its
  // position and rotation to the rider.
  engine::Node* anchor = engine::Node::create();
  PoppyUtils::copyBaseProperty(seat, anchor);
  sprite->addChild(anchor);
  ZKSkeletonAnimation* rider = ZKSkeletonAnimation::createWithFile("game/skeleton/npc/" + name + "/" + name + "sidesit");
  if (!rider) {
    logLine("the rider skeleton of " + name + " could not be loaded");
    return false;
  }
  rider->setSkin("Empty");
  // The tag holds the model number, which onCheerLine needs for the voice and finishTheGame for
  // the result.
  rider->setTag(m);
  rider->playAnimation("aniCart", true, 0);
  rider->setCompleteListener([this, rider](int, int) { onModelSkComplete(rider); });
  PoppyUtils::copyBaseProperty(seat, rider);
  carLayer->addChild(rider, sprite->getLocalZOrder() - 1);
  // Anchors, riders and carSprites share one index per car, and updateRiders relies on that.
  anchors.push_back(anchor);
  riders.push_back(rider);

  if (head) {
    engine::Node* front = sceneJson->getSubNode("frontBrakeNode");
    engine::Node* back = sceneJson->getSubNode("backBrakeNode");
    frontSpark = PoppyUtils::playParticleInNode(sprite, "particles/Spark.plist", front->getPosition());
    backSpark = PoppyUtils::playParticleInNode(sprite, "particles/Spark.plist", back->getPosition());
    for (engine::ParticleSystem* spark : {frontSpark, backSpark})
      if (spark) {
        // The sparks are stopped and restarted throughout the ride; with automatic removal the
        // first stop would delete them and leave the pointers dangling.
        spark->setAutoRemoveOnFinish(false);
        spark->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
        spark->stopSystem();
      }
    speedUpAnchor = engine::Node::create();
    PoppyUtils::copyBaseProperty(sceneJson->getSubNode("speedUpNode"), speedUpAnchor);
    sprite->addChild(speedUpAnchor);
    speedUpParticle = PoppyUtils::playParticleInNode(carLayer, "particles/rollerspeedup.plist", Vec2());
    if (speedUpParticle) {
      speedUpParticle->setAutoRemoveOnFinish(false);
      speedUpParticle->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
      speedUpParticle->stopSystem();
      speedUpParticle->setLocalZOrder(2000);
      speedUpParticle->setVisible(false);
    }
    speedFlag = ZKSkeletonAnimation::createWithFile("game/skeleton/p002_npcside/qizhao");
    if (speedFlag) {
      speedFlag->setVisible(false);
      speedUpAnchor->addChild(speedFlag);
    }
  }
  return true;
}

void P00201::initPlane() {
  airplane = sceneJson->getSubSprite<ZKSprite>("airplane");
  planeLayer = sceneJson->getSubLayer("plane");
  // As a child of the farthest background the plane drifts at 0.4 of the car layer's pace.
  if (airplane) PoppyUtils::layerChange(airplane, sceneJson->getSubNode("bg1"), 999);
}

void P00201::startPlane() {
  if (!airplane || !airplane->getParent()) return;
  airplane->setPosition(airplane->getParent()->convertToNodeSpace(Vec2(-55, 630)));
  airplane->setVisible(true);
  const Vec2 saved = airplane->getPosition();
  engine::BezierConfig path;
  path.controlPoint_1 = saved + Vec2(1125, 0);
  path.controlPoint_2 = saved + Vec2(1125, 0);
  path.endPosition = saved + Vec2(1500, 300);
  // Place comes first in each round because BezierTo leaves the plane at the far end of its path.
  // The flight takes 10 seconds, and the plane stays hidden during the random pause after it.
  airplane->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::Place::create(saved), engine::Show::create(), engine::BezierTo::create(10, path), engine::Hide::create(),
       ZKActionDelayTimeRandom::create(5, 8)})));
}

// --- Shown, count-down and touches ------------------------------------------------------------------

void P00201::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  startPlane();
  rideSoundId = Common::sound.play("P002:sfx_02");
}

// Restarts what the start marker stopped. The clock begins here, so neither the roll to the marker
// nor the count-down counts, and the sound gets a new id because update sets the volume through
// it.
void P00201::onCountDownActionFinish() {
  running = true;
  if (touchHint) touchHint->setVisible(true);
  rideSoundId = Common::sound.play("P002:sfx_02");
  startTime = ZKUtils::millisecond();
  Common::sound.play("P002:poppy_intro02");
  scheduleUpdate();
}

bool P00201::onScreenTouchAble(engine::Node*, ZKTouchEvent*) {
  if (!running) return false;
  holding = true;
  // Arms one speed-up cheer; update disarms it when the riders cheer and arms it again while the
  // player brakes on a climb.
  burst = true;
  return true;
}

void P00201::onScreenTouchEnd(engine::Node*, ZKTouchEvent*) {
  holding = false;
  burst = false;
}

// --- Every frame ------------------------------------------------------------------------------------

float P00201::getSpeed() const { return headBody ? headBody->GetLinearVelocity().Length() : 0.0f; }

// Degrees above the horizontal, positive when the nose points up. Box2D lets the angle grow with
// every loop, so it has to be brought back into one turn before it is compared with limits such as
// 3 or 5.
float P00201::getPitch() const {
  return headBody ? PoppyUtils::getRealRadians180(headBody->GetAngle()) * kDegrees : 0.0f;
}

void P00201::setTrainDamping(float damping) {
  for (b2Body* body : trainBodies) body->SetLinearDamping(damping);
}

// After the finish line no further step is taken. The nodes are refreshed right after the step,
// because the rest of update reads positions from them.
void P00201::stepWorld(float dt) {
  if (finishReached) return;
  world->Step(dt, 8, 3);
  Box2dHelper::copyBodiesToNodes(world.get(), carLayer);
}

void P00201::update(float dt) {
  stepWorld(dt);
  // PreSolve may have set the flag during the step just taken; the end is handled here, outside
  // Step, where the world is no longer locked.
  if (finishReached) {
    onFinishLine();
    return;
  }
  const float speed = getSpeed();
  const float pitch = getPitch();
  if (rideSoundId >= 0) engine::AudioEngine::setVolume(rideSoundId, speed / 20);
  // Gives every wheel the spin of rolling without slipping, so friction does not drag on the
  // train; negative is clockwise, which rolls to the right.
  for (b2Body* wheel : wheelBodies) wheel->SetAngularVelocity(-speed / kWheelRadius);

  if (touchHint) {
    if (running && pitch < -3) {
      touchHint->loadSpriteTexture("game/p007_clean/hint1.png", false, true);
      touchHint->setVisible(true);
    } else if (running && pitch > 3) {
      touchHint->loadSpriteTexture("game/p007_clean/hint2.png", false, true);
      touchHint->setVisible(true);
    } else {
      touchHint->setVisible(false);
    }
  }
  updateSpeedEffect(speed);

  if (running) {
    // Damping starts when the player holds on a climb steeper than 5 degrees. Lifting the finger
    // does not end it by itself; it goes back to 0 once the pitch is 5 or less.
    if (pitch <= 5) setTrainDamping(0);
    else if (holding) setTrainDamping(1.0f);
  }
  if (holding) {
    // Pushes the head straight down. On a descent the track turns that push into speed, on a climb
    // into braking, so one gesture does both.
    headBody->ApplyLinearImpulseToCenter(b2Vec2(0, -3 * headBody->GetMass()), true);
    if (pitch < -5 && burst) {
      for (ZKSkeletonAnimation* rider : riders) rider->playAnimation("aniSpeedup", false, 0);
      if (speed > 15 && !Common::sound.isPlaying("Common:fear")) {
        Common::sound.play("Common:fear", 3.0f, 0, false, nullptr, 1.0f);
      }
      burst = false;
    }
    if (pitch < 5) {
      setSparks(false);
    } else if (pitch > 5) {
      burst = true;
      setSparks(true);
    } else {
      setSparks(false);
    }
  } else {
    setSparks(false);
  }

  const float angle = headBody->GetAngle();
  const b2Vec2 heading(std::cos(angle), std::sin(angle));
  const float mass = headBody->GetMass();
  // Before the count-down this keeps the train moving towards the marker: each frame below 10
  // metres per second adds 0.6 to the head's speed along its heading. During the ride the limit is
  // 8 and the push 2.
  if (!running && speed < 10) headBody->ApplyLinearImpulseToCenter(0.6f * mass * heading, true);
  if (running && speed < 8) headBody->ApplyLinearImpulseToCenter(2 * mass * heading, true);
  // Keeps a held brake from stopping the train on a climb: a head slowed to 1.5 is set back to 2
  // along its heading.
  if (holding && speed < 2) headBody->SetLinearVelocity(2 * heading);

  updateRiders();
  // The needle reaches its full 250 degrees at speed 35 and stays there; 17.5 gives 125.
  if (pointer) pointer->setRotation(pointerRotation + 250 * std::min(speed / 35, 1.0f));
  if (cameraFollow) {
    carLayer->setPosition(cameraPosition(headSprite->getPosition(), carLayer->getSavedPosition(), winSize));
    updateBackgroundPos();
  }
  updateFireworkLogic();
  if (running && secondLabel) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ZKUtils::millisecond() - startTime) / 1000.0);
    secondLabel->setString(text);
  }
}

// Needs a speed above 20 for more than 300 ms, so short peaks do not trigger it. If that starts at
// 1000 ms, the effect comes on after 1300 and the voice after 3300. Any frame at 20 or less starts
// the count again, and fastSince is 0 while the train is slow.
void P00201::updateSpeedEffect(float speed) {
  const int64_t now = ZKUtils::millisecond();
  if (speed > 20) {
    if (fastSince == 0) fastSince = now;
    if (!speedEffectOn && now - fastSince > 300) {
      speedEffectOn = true;
      if (speedFlag) {
        speedFlag->setVisible(true);
        speedFlag->playAnimation("animation1", false, 0);
        speedFlag->addAnimation("animation2", true, 0, 0);
      }
      if (speedUpParticle) {
        speedUpParticle->setVisible(true);
        speedUpParticle->resetSystem();
      }
      Common::sound.play("P002:sfx_06");
    }
    // If the other voice is still speaking, toneAllowed stays set and a later frame tries again;
    // once played, the tone waits for the next fast stretch.
    if (now - fastSince > 2300 && toneAllowed && !Common::sound.isPlaying("P002:poppy_intro02")) {
      Common::sound.play("Poppy:tone");
      toneAllowed = false;
    }
  } else {
    fastSince = 0;
    toneAllowed = true;
    if (speedEffectOn) {
      speedEffectOn = false;
      if (speedUpParticle) speedUpParticle->stopSystem();
      if (speedFlag) {
        speedFlag->setVisible(false);
        speedFlag->stopAllAnimation();
      }
      Common::sound.stop("P002:sfx_06");
      for (ZKSkeletonAnimation* rider : riders) rider->playAnimation("aniExcite", false, 0);
    }
  }
}

void P00201::setSparks(bool on) {
  // update calls this every frame, so without this check the particles, the sound and the braking
  // animation would restart each time.
  if (on == sparksOn) return;
  sparksOn = on;
  for (engine::ParticleSystem* spark : {frontSpark, backSpark}) {
    if (!spark) continue;
    if (on) spark->resetSystem();
    else spark->stopSystem();
    spark->setVisible(on);
  }
  if (on) {
    Common::sound.play("P002:sfx_04");
    for (ZKSkeletonAnimation* rider : riders) rider->playAnimation("aniBreak", false, 0);
  } else {
    Common::sound.stop("P002:sfx_04");
  }
}

void P00201::updateRiders() {
  for (size_t i = 0; i < riders.size(); ++i) {
    ZKSkeletonAnimation* rider = riders[i];
    engine::Node* anchor = anchors[i];
    // Goes through world space because anchor and rider have different parents.
    const Vec2 at = rider->getParent()->convertToNodeSpace(anchor->getParent()->convertToWorldSpace(anchor->getPosition()));
    if (at != rider->getPosition()) rider->setPosition(at);
    const float rotation = rider->getRotationFromNode(anchor);
    if (rotation != rider->getRotation()) rider->setRotation(rotation);
    // PreSolve changes the cars' z from segment to segment, so the riders have to follow each
    // frame to stay behind their own car.
    rider->setLocalZOrder(carSprites[i]->getLocalZOrder() - 1);
  }
  if (speedUpParticle && speedUpAnchor) {
    const Vec2 at = carLayer->convertToNodeSpace(speedUpAnchor->getParent()->convertToWorldSpace(speedUpAnchor->getPosition()));
    if (at != speedUpParticle->getPosition()) speedUpParticle->setPosition(at);
    const float rotation = ZKBase::convertToZKBase(carLayer)->getRotationFromNode(speedUpAnchor);
    if (rotation != speedUpParticle->getRotation()) speedUpParticle->setRotation(rotation);
    speedUpParticle->setLocalZOrder(headSprite->getLocalZOrder() + 2000);
  }
}

void P00201::updateBackgroundPos() {
  const Vec2 c = carLayer->getPosition();
  for (int i = 0; i < 4; ++i) {
    engine::Node* layer = sceneJson->getSubNode(ZKUtils::stringAddInt("bg", i + 1, 1));
    if (!layer) continue;
    // The layer moves before its tiles are measured, since scrollBgLayer judges them by where they
    // now are on the screen.
    layer->setPosition(backgroundPosition(i, c));
    for (int k = 1; k <= 2; ++k)
      if (engine::Node* tile =
              sceneJson->getSubNode(ZKUtils::stringAddInt("bg", i + 1, 1) + ZKUtils::stringAddInt("_layer", k, 1)))
        scrollBgLayer(tile);
  }
}

// Two tiles make an endless strip: one that has moved more than its own width out on one side
// jumps two widths to the other. With a width of 1000, a tile at -1010 goes to 990. A width of 0
// is left alone.
void P00201::scrollBgLayer(engine::Node* tile) {
  const float cw = tile->getContentSize().width;
  if (cw <= 0) return;
  const float d = tile->getParent()->convertToWorldSpace(tile->getPosition()).x - visibleOrigin.x;
  if (d < -cw) tile->setPositionX(tile->getPositionX() + 2 * cw);
  else if (d > cw) tile->setPositionX(tile->getPositionX() - 2 * cw);
}

void P00201::updateFireworkLogic() {
  // Positions are compared by world x, so a prop goes off as the head draws level with it, at
  // whatever height.
  const float hx = carLayer->convertToWorldSpace(headSprite->getPosition()).x;
  auto worldX = [this](engine::Node* node) { return carLayer->convertToWorldSpace(node->getPosition()).x; };
  for (ZKSprite* firework : fireworks) {
    if (firework->getTag() != 0 || worldX(firework) > hx) continue;
    firework->setTag(1);
    if (!Common::sound.isPlaying("P002:sfx_05")) Common::sound.play("P002:sfx_05");
    const engine::Size size = firework->getContentSize();
    if (auto* fire = PoppyUtils::playParticleInNode(firework, "particles/rollerfire.plist",
                                                    Vec2(size.width / 2, size.height - 5)))
      fire->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
    for (ZKSkeletonAnimation* rider : riders)
      if (rider->getPlayingAnimationName(0) != "aniExcite") rider->playAnimation("aniExcite", false, 0);
  }
  for (ZKSprite* camera : cameras) {
    if (camera->getTag() != 0 || worldX(camera) > hx) continue;
    camera->setTag(1);
    takePhoto();
  }
  // The end of the roll-in. Unscheduling update also stops the physics, so the train stands still
  // through the count-down, and the needle is set back by hand because no frame will do it.
  if (startMarker->getTag() == 0 && worldX(startMarker) <= hx) {
    startMarker->setTag(1);
    if (pointer) pointer->setRotation(pointerRotation);
    headBody->SetLinearVelocity(b2Vec2(0, 0));
    Common::sound.stop("P002:sfx_02");
    unscheduleUpdate();
    countDownAction();
  }
}

void P00201::takePhoto() {
  Common::sound.play("Common:camera");
  if (!flash) {
    flash = ZKSprite::create("game/p002_roller/snapshotEffect.png");
    // Enlarges a small picture until it covers the screen.
    flash->setScale(1000);
    addChild(flash, 10010);
  }
  flash->setPosition(Vec2(winSize.width / 2, winSize.height / 2));
  // A second photo may come while the last flash is still fading; stopping it lets this one start
  // anew. Showing the sprite again is needed because each flash ends hidden.
  flash->stopAllActions();
  flash->setVisible(true);
  flash->setOpacity(122);
  flash->runAction(engine::Sequence::create({engine::FadeOut::create(0.25f), engine::Hide::create()}));
}

// --- Lines and the end --------------------------------------------------------------------------

void P00201::PreSolve(b2Contact* contact, const b2Manifold*) {
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  b2Fixture* road = a->GetBody() == roadBody ? a : b->GetBody() == roadBody ? b : nullptr;
  if (!road) return;
  b2Body* train = (road == a ? b : a)->GetBody();
  const int group = road->GetFilterData().groupIndex;
  if (group == kCheerGroup) {
    // Lets the train through the line. Box2D enables a contact again at every step, so this code
    // can run for many steps while wheels and cars cross.
    contact->SetEnabled(false);
    onCheerLine();
    return;
  }
  if (group == kFinishGroup) {
    // The world is not stepped again; the end runs after this step.
    finishReached = true;
    return;
  }
  // Only the current segment and its two neighbours are solid: with segment 4, groups 3 to 5 carry
  // the train and 6 is passed through. This keeps the train from hitting other track where the
  // track crosses itself.
  if (group > currentSegment + 1 || group < currentSegment - 1) {
    contact->SetEnabled(false);
    return;
  }
  // The head's two upper wheels decide the segment for the whole train, and all cars and upper
  // wheels change their drawing depth together.
  if (train == headFrontWheel || train == headBackWheel) {
    currentSegment = group;
    for (ZKSprite* car : carSprites) car->setLocalZOrder(2 * group + 9998);
    for (ZKSprite* wheel : wheelSprites) wheel->setLocalZOrder(2 * group + 9999);
  }
}

// Runs inside the world's step, possibly many times, so it only sets state and starts animations.
// The camera stays where it is while the train rolls on.
void P00201::onCheerLine() {
  cameraFollow = false;
  setTrainDamping(5.0f);
  carLayer->setEnabled(false, true);
  // With the layer disabled, the touch's end may not arrive, so the hold is cleared here.
  holding = false;
  for (ZKSkeletonAnimation* rider : riders) {
    // Keeps repeated calls from restarting the animation and the voice.
    if (rider->getPlayingAnimationName(0) == "aniHappy") continue;
    rider->playAnimation("aniHappy", false, 0);
    Common::sound.play(JzUtils::getNpcSoundKey(kModels[rider->getTag()], "happy"));
  }
}

void P00201::onFinishLine() {
  if (touchHint) touchHint->setVisible(false);
  Common::sound.stop("P002:sfx_02");
  unscheduleUpdate();
  finishTheGame();
}

void P00201::finishTheGame() {
  if (!ZKUtils::canClick("finishGame", 2000)) return;
  std::map<std::string, int> counters{{"p002_1", 3}, {"p002_2", 3}, {"p002_3", 2}};
  // Milliseconds since the count-down ended, in seconds: 43500 becomes 43.5, which earns 2 stars.
  lastTime = static_cast<float>(ZKUtils::millisecond() - startTime) / 1000.0f;
  engine::ValueVector firstThree;
  // Passes on the model numbers of the first three riders, counted from the head.
  for (size_t i = 0; i < 3 && i < riders.size(); ++i) firstThree.push_back(engine::Value(riders[i]->getTag()));
  engine::ValueMap extra;
  extra["time"] = engine::Value(lastTime);
  extra["modelNoList"] = engine::Value(firstThree);
  finishGame(starsForTime(lastTime), counters, extra);
}

// Sends a rider back to the looping ride animation after a one-off. "aniHappy" is left out, so the
// cheering near the end is not replaced by it, and "aniCart" needs no entry because it loops by
// itself.
void P00201::onModelSkComplete(ZKSkeletonAnimation* rider) {
  const std::string name = rider->getAnimationName(0);
  if (name == "aniSpeedup" || name == "aniBreak" || name == "aniAfraid" || name == "aniExcite")
    rider->playAnimation("aniCart", true, 0);
}
