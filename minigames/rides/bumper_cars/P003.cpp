/*
 * Runs a timed bumper-car race in which three cars, one steered by joystick and two by the
 * program, collect coins in a walled Box2D arena. Set-up builds the world, then the cars, then the
 * score boards; the end of the count-down starts the clock, the frame updates and the spawning.
 * Each frame steps the world, copies the body poses to the sprites, then handles items, player,
 * computer cars and display in that order. Contact callbacks run inside the step, while the world
 * is locked, so they queue bodies for removal or set a flag, and the code after the step does the
 * work. The coin counts become ranks kept as tags on the board labels, and the finish reads its
 * stars from those tags.
 */
#include "minigames/rides/bumper_cars/P003.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/touch/ZKBase.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/Joystick.h"
#include "game/toolkit/ParticleSystemQuadEx.h"
#include "game/toolkit/physics/BodyUserData.h"
#include "game/toolkit/physics/Box2dHelper.h"
#include "game/toolkit/physics/PhysicsLoader.h"

using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p003_dogem.json";
const char* const kShapeFile = "game/p003_dogem/dogem.plist";
const char* const kModelNames[7] = {"boy", "dragon", "alien", "primitive", "vampire", "wolf", "zombie"};
// Points per Box2D metre. Bodies are in metres and nodes in points, so every crossing multiplies
// or divides by this: a body at 10 m is drawn at 320 points.
constexpr float kPtm = 32.0f;
constexpr float kDegPerRad = 57.29578f;
constexpr float kPi = 3.14159265f;
// Growing multiplies the collision shape by this and shrinking by its inverse, so both must use
// the same value for the shape to return to its size.
constexpr float kSuperSizeFactor = 1.76f;
// A random place is drawn at most this often per spawn; a full field skips the spawn.
constexpr int kPlaceAttempts = 64;

// Building this static object hands the loader the game number 5 and the functions that create the
// scene and preload its layout.
PLoader s_loader(GameNumber(5), &P003::createSceneNode, &P003::asyncLoadSceneResource);

void logLine(const char* operation, const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", operation, message.c_str());
}

// A node's position is given in its parent's space, so the parent does the conversion. Without a
// parent the position is returned as it is, and a null node gives the origin.
Vec2 worldPositionOf(const engine::Node* node) {
  if (!node) return Vec2();
  const engine::Node* parent = node->getParent();
  return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Left squared to save a root, so the limits it is compared with are squares too: 5625 stands for
// 75 points.
float squaredDistance(const Vec2& a, const Vec2& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

int randomBelow(int n) { return n > 0 ? ZKUtils::randomInt(n) : 0; }

// Contacts can ask for this on many steps in a row. Stopping the running actions first leaves one
// pulse at a time, but it also ends whatever other action the node was running.
void pulse(engine::Node* node) {
  if (!node) return;
  node->stopAllActions();
  node->setScale(1.0f);
  node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.95f), engine::ScaleTo::create(0.1f, 1.0f)));
}

// Scales the polygon fixtures in place about the body's origin; other shapes are skipped. The edge
// normals stay valid because the scaling is uniform. The mass must be computed again at the end,
// since it follows the area: a factor of 1.76 gives about 3.1 times the mass at equal density.
void scaleVertices(b2Body* body, float factor) {
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetType() != b2Shape::e_polygon) continue;
    auto* polygon = static_cast<b2PolygonShape*>(f->GetShape());
    for (int i = 0; i < polygon->m_count; ++i) polygon->m_vertices[i] *= factor;
    polygon->m_centroid *= factor;
  }
  body->ResetMassData();
}

// The reference is dropped at once, so a second call finds null and does nothing.
void stopAndForget(engine::RefPtr<engine::ParticleSystemQuad>& particle) {
  if (particle) particle->stopSystem();
  particle = nullptr;
}

int tagOf(const engine::Node* node) { return node ? node->getTag() : -1; }
bool isCar(const engine::Node* node) { return tagOf(node) == P003::kTagPlayerCar || tagOf(node) == P003::kTagComputerCar; }
// Relies on the item tags forming one unbroken range from the coin to the super size, with no
// other tag inside it.
bool isItem(const engine::Node* node) { return tagOf(node) >= P003::kTagCoin && tagOf(node) <= P003::kTagSuperSize; }
// The number is kept as a float in the user tag: 1 for the player, 2 and 3 for the computer cars.
// A node that is no ZKBase gives 0, which matches no car.
int carNumberOf(const engine::Node* node) {
  const ZKBase* base = ZKBase::convertToZKBase(node);
  return base ? static_cast<int>(base->getUserTag()) : 0;
}

}  // namespace

// --- Registration ---

engine::Node* P003::createSceneNode(void* data) { return PBase::createInitialised<P003>(data); }

void P003::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr); }

// The token is cleared first, so a voice callback that comes late does not call into this object.
// The listener is detached before the world goes, so no contact report arrives during the
// tear-down.
P003::~P003() {
  *alive = false;
  if (world) world->SetContactListener(nullptr);
  Box2dHelper::destroyWorld(world);
  world = nullptr;
}

engine::Node* P003::layoutNode(const std::string& name) const {
  engine::Node* node = sceneJson ? sceneJson->getSubNode(name) : nullptr;
  if (!node) logLine("P003", "the layout has no \"" + name + "\"");
  return node;
}

// --- Set-up ---

bool P003::init() {
  if (!PBase::init()) return false;
  initSceneJson(kLayoutFile);
  if (!sceneJson) return false;  // the layout reader logged why
  // Later code uses these nodes without testing them again, as updateUI does with the boards, so a
  // missing one has to stop the scene here.
  for (const char* name : {"uiLayer", "spot00", "spot01", "spot02", "block01", "block02", "board01", "board02",
                           "board03", "time", "time_1"})
    if (!layoutNode(name)) return false;
  if (!initJoyStick() || !initBox2dWorld()) return false;

  // Four pictures for three cars: after the shuffle, car n takes entry n - 1 and the last entry
  // stays unused.
  carStyles = {1, 2, 3, 4};
  std::mt19937& engine = ZKUtils::randomEngine();
  int player = GameManager::getInstance()->currentPlayInfo.modelNo;
  // A model outside 0 to 6 is replaced by a random one, which keeps the index into kModelNames
  // valid.
  if (player < 0 || player > 6) player = ZKUtils::randomInt(7);
  std::vector<int> rest;
  for (int m = 0; m < 7; ++m)
    if (m != player) rest.push_back(m);
  std::shuffle(rest.begin(), rest.end(), engine);
  // The two rivals come from the six models the player does not use, so no driver appears twice.
  // With player 2 and the rest shuffled to 5, 0, ..., the list is {2, 5, 0}.
  models = {player, rest[0], rest[1]};
  std::shuffle(carStyles.begin(), carStyles.end(), engine);

  // The order matters: each call takes the front entry of models and appends to carBodies and
  // carSprites, so car n must end up at index n - 1. The world has to exist by now.
  if (!createUserCar() || !createAICar(2) || !createAICar(3)) return false;
  // Follows the car that took a boost or a magnet, so that particles played in it travel with that
  // car.
  powerHolder = ZKSprite::create("base/none.png");
  sceneJson->addChild(powerHolder, 998);
  return initUI();
}

bool P003::initJoyStick() {
  const Vec2 centre(winSize.width - 2 * visibleOrigin.x - 100, 100);
  joystick = Joystick::create(centre, 50, ZKSprite::create("game/p003_dogem/stick.png"),
                              ZKSprite::create("game/p003_dogem/base.png"), true);
  if (!joystick) return false;
  sceneJson->addChild(joystick, 1000);
  // Stays off until the count-down has finished, and goes off again when the time runs out.
  joystick->Inactive();
  return true;
}

void P003::addArenaEdge(const b2Vec2& from, const b2Vec2& to) {
  b2EdgeShape edge;
  // A two-sided edge stops cars from either side, so the direction in which the walls are drawn
  // does not matter.
  edge.SetTwoSided(from, to);
  b2FixtureDef def;
  def.shape = &edge;
  def.friction = 0.6f;
  def.density = 0;
  def.filter.categoryBits = 1;
  def.filter.maskBits = 0xFFFF;
  def.filter.groupIndex = 0;
  // CreateFixture copies the shape, so the local edge may go out of scope afterwards.
  arenaBody->CreateFixture(&def);
}

// Approximates an arc of radius 2 m by chords of 10 degrees, counter-clockwise. From -90 to 0
// about (R - 2, 3), nine chords lead from (R - 2, 1), the end of the bottom wall, to (R, 3), the
// start of the right one. The span must be a multiple of 10, or the last chord runs past its end.
void P003::addArenaCorner(const b2Vec2& centre, int fromDegrees, int toDegrees) {
  constexpr float r = 2.0f;
  for (int a = fromDegrees; a < toDegrees; a += 10) {
    const float a0 = a / kDegPerRad, a1 = (a + 10) / kDegPerRad;
    addArenaEdge(centre + b2Vec2(r * std::cos(a0), r * std::sin(a0)), centre + b2Vec2(r * std::cos(a1), r * std::sin(a1)));
  }
}

bool P003::initBox2dWorld() {
  shapeLoader = PhysicsLoader::getInstance();
  shapeLoader->reset();
  shapeLoader->addShapesWithFile(kShapeFile);  // a bad file is logged; the bodies then have no fixtures
  // There is no gravity because the arena is seen from above; a coasting car is slowed by its
  // damping.
  world = Box2dHelper::createWorld(b2Vec2(0, 0));
  world->SetContactListener(this);
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(0, 0);
  arenaBody = world->CreateBody(&def);

  // The left wall stands at 290 points, which is 9.0625 m, and is shifted by the visible origin on
  // wide screens. The arena is 25 m (800 points) wide and reaches from 1 m to 17 m in height. The
  // random places for coins and power-ups start from the same 290.
  const float L = Common::isWideScreenDevice() ? (visibleOrigin.x + 290) / kPtm : 9.0625f;
  const float R = L + 25;
  addArenaEdge(b2Vec2(L + 2, 1), b2Vec2(R - 2, 1));
  addArenaCorner(b2Vec2(R - 2, 3), -90, 0);
  addArenaEdge(b2Vec2(R, 3), b2Vec2(R, 15));
  addArenaCorner(b2Vec2(R - 2, 15), 0, 90);
  addArenaEdge(b2Vec2(R - 2, 17), b2Vec2(L + 2, 17));
  addArenaCorner(b2Vec2(L + 2, 15), 90, 180);
  addArenaEdge(b2Vec2(L, 15), b2Vec2(L, 3));
  addArenaCorner(b2Vec2(L + 2, 3), 180, 270);

  for (const char* name : {"block01", "block02"}) {
    auto* block = sceneJson->getSubSprite(name);
    if (!block) {
      logLine("P003", std::string("\"") + name + "\" is no sprite");
      return false;
    }
    b2Body* body = Box2dHelper::makeBody(world, b2_staticBody, worldPositionOf(block), block);
    // Node rotation is in degrees clockwise, a body's angle in radians counter-clockwise, hence
    // the minus sign: 90 degrees on the sprite becomes about -1.571 on the body. update applies
    // the reverse.
    body->SetTransform(body->GetPosition(), -block->getRotation() / kDegPerRad);
    shapeLoader->addFixturesToBodyWithFilter(body, "block");
    block->setUserData(body);
    block->setTag(kTagBlock);
    // The anchor has to match the origin of the collision shape, or the picture would sit and turn
    // beside its body.
    block->setAnchorPoint(shapeLoader->getAnchorPointForShape("block"));
  }
  return true;
}

bool P003::createUserCar() { return createCar(1); }
bool P003::createAICar(int n) { return createCar(n); }

// Takes n from 1 to 3 and reads spot and style at n - 1, so car 1 starts on "spot00". Car 1 also
// becomes the player's body and gets the direction arrow.
bool P003::createCar(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "spot%02d", n - 1);
  engine::Node* spot = layoutNode(name);
  if (!spot || models.empty()) return false;
  std::snprintf(name, sizeof name, "game/p003_dogem/cars/car%02d.png", carStyles[n - 1]);
  ZKSprite* car = ZKSprite::create(name);
  sceneJson->addChild(car, 999);
  car->setPositionFromNode(spot);
  car->setRotation(spot->getRotation());
  car->setTag(n == 1 ? kTagPlayerCar : kTagComputerCar);
  car->setUserTag(static_cast<float>(n));

  b2Body* body = Box2dHelper::makeBody(world, b2_dynamicBody, worldPositionOf(car), car);
  body->SetTransform(body->GetPosition(), -car->getRotation() / kDegPerRad);
  body->SetLinearDamping(1.0f);
  body->SetAngularDamping(0.4f);
  // Continuous collision against other moving bodies, so that two fast cars cannot pass through
  // each other between steps.
  body->SetBullet(true);
  shapeLoader->addFixturesToBodyWithFilter(body, "car01");
  car->setUserData(body);
  car->setAnchorPoint(shapeLoader->getAnchorPointForShape("car01"));
  if (n == 1) playerBody = body;
  // The two lists run in parallel: the ice power and the end of the race use one index for both
  // the body and the sprite.
  carBodies.push_back(body);
  carSprites.push_back(car);

  if (n == 1) {
    hintArrow = ZKSprite::create("game/p003_dogem/hint.png");
    hintArrow->setAnchorPoint(Vec2(0.425f, 0.5f));
    sceneJson->addChild(hintArrow, 998);
    Vec2 at = worldPositionOf(car);
    if (Common::isWideScreenDevice()) at.x -= visibleOrigin.x;
    hintArrow->setPosition(at);
    hintArrow->setRotation(car->getRotation());
    hintArrow->setVisible(false);
  }

  const int model = models.front();
  // Consumed here so that the next car gets the next driver.
  models.erase(models.begin());
  const std::string modelName = kModelNames[std::clamp(model, 0, 6)];
  auto* driver = ZKSkeletonAnimation::createWithFile("game/skeleton/npc/" + modelName + "/" + modelName + "top");
  if (driver) {
    driver->setRotation(-90);
    driver->setScale(0.4f);
    driver->setPosition(Vec2(car->getContentSize().width / 2, car->getContentSize().height / 2));
    driver->playAnimation("aniIdle", true);
    driver->setCompleteListener([this, driver](int track, int loops) { onModelSkComplete(track, loops, driver); });
    driver->setName("model");
    // The tag carries the model number to finishTheGame, which looks the child up by the name
    // "model".
    driver->setTag(model);
    car->addChild(driver);
  } else {
    // The finish still reads the model; a placeholder child keeps it.
    auto* placeholder = engine::Node::create();
    placeholder->setName("model");
    placeholder->setTag(model);
    car->addChild(placeholder);
  }

  car->setScale(kCarScale);
  // Box2D knows nothing of the sprite's scale, so the shape is scaled separately by the same
  // factor. The driver needs nothing: as a child of the car it takes on the car's scale.
  scaleVertices(body, kCarScale);
  return true;
}

bool P003::initUI() {
  engine::Node* ui = layoutNode("uiLayer");
  PoppyUtils::layerChange(ui, topLayer, 0);
  // The panel is parked 500 points above its place, which is saved first, and
  // onEnterTransitionDidFinish slides it back there.
  if (ZKBase* base = ZKBase::convertToZKBase(ui)) {
    base->saveCurrentPosition();
    ui->setPosition(base->getSavedPosition() + Vec2(0, 500));
  }
  timeLabel = sceneJson->getSubLabel("time");
  tenthsLabel = sceneJson->getSubLabel("time_1");
  if (!timeLabel || !tenthsLabel) {
    logLine("P003", "\"time\" and \"time_1\" must be labels");
    return false;
  }
  timeLabel->setString("90");
  tenthsLabel->setString("0");
  for (int i = 1; i <= 3; ++i) {
    char name[48];
    std::snprintf(name, sizeof name, "board%02d", i);
    auto* board = sceneJson->getSubSprite(name);
    if (!board) {
      logLine("P003", std::string("\"") + name + "\" is no sprite");
      return false;
    }
    // Board i shows the picture of car i, and the player's has the suffix "a": with style 3, board
    // 1 loads "car03a.png" while another board would load "car03.png".
    std::snprintf(name, sizeof name, i == 1 ? "game/p003_dogem/ui/car%02da.png" : "game/p003_dogem/ui/car%02d.png",
                  carStyles[i - 1]);
    board->loadSpriteTexture(name, false, true);
    auto* score = dynamic_cast<engine::Label*>(board->getChildByName("score"));
    auto* rank = dynamic_cast<engine::Label*>(board->getChildByName("rank"));
    if (!score || !rank) {
      logLine("P003", "a board lacks its labels \"score\" and \"rank\"");
      return false;
    }
    score->setString("0");
    rank->setString("1");
    // The rank is kept as the label's tag as well as its text, because finishTheGame reads the
    // tag. All start at 1, which is also what rankCounts gives for three zero counts.
    rank->setTag(1);
  }
  return true;
}

// --- Start ---

void P003::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  // Plays once; onModelSkComplete then puts the driver back to idle.
  for (ZKSprite* car : carSprites) playDriver(car, "aniWin");
  if (engine::Node* ui = sceneJson->getSubNode("uiLayer"))
    if (ZKBase* base = ZKBase::convertToZKBase(ui))
      InteractiveAnimation::moveWithEndFunc(ui, kTQAniTypeMoveBackOut, base->getSavedPosition(), {});

  const int voice = Common::sound.play("P003:poppy_intro01");
  // The callback is held by the audio engine and may fire after the scene has gone. It checks this
  // weak token before it calls into the object.
  std::weak_ptr<bool> token = alive;
  if (voice >= 0) {
    engine::AudioEngine::setFinishCallback(voice, [this, token](int, const std::string&) {
      if (!token.expired() && *token.lock()) countDownAction();
    });
  } else {
    // No voice to wait for: the race must still start.
    logLine("P003", "the intro voice cannot play; the count-down starts at once");
    runAction(engine::CallFunc::create([this] { countDownAction(); }));
  }

  // The arrow fades in and out twice within 2 s to show the player which way the car points. Its
  // opacity is saved and put back at the end; otherwise it would stay transparent when
  // updateUserCarLogic shows it later.
  const uint8_t opacity = hintArrow->getOpacity();
  ZKSprite* arrow = hintArrow;
  hintArrow->runAction(engine::Sequence::create(
      engine::CallFunc::create([arrow] {
        arrow->setOpacity(0);
        arrow->setVisible(true);
      }),
      engine::FadeTo::create(0.5f, 255), engine::FadeTo::create(0.5f, 0), engine::FadeTo::create(0.5f, 255),
      engine::FadeTo::create(0.5f, 0), engine::CallFunc::create([arrow, opacity] {
        arrow->setVisible(false);
        arrow->setOpacity(opacity);
      })));
}

void P003::onCountDownActionFinish() {
  // The race is timed by the clock and not by adding up frame times, so slow frames do not make it
  // longer.
  startTime = ZKUtils::millisecond();
  scheduleUpdate();
  joystick->Active();
  // Tries for a coin every 0.3 s. The action is not stopped at the end of the race; createCoin
  // itself refuses once the field is full or the game is over.
  runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::DelayTime::create(0.3f), engine::CallFunc::create([this] { createCoin(Vec2()); }))));
  // Starts the chain of power-ups. From here on, each one taken or failing to find a place
  // schedules the next 8 s later.
  runAction(engine::Sequence::create(engine::DelayTime::create(8.0f),
                                     engine::CallFunc::create([this] { createItem(ZKUtils::randomInt(4), Vec2()); })));
}

// --- Coins and power-ups ---

b2Body* P003::makeStaticItemBody(ZKSprite* sprite, const std::string& shape) {
  // The sprite must already have its parent and place, because the body copies its world position.
  // Static bodies make no contacts with each other, so items react to cars but not to blocks or to
  // other items.
  b2Body* body = Box2dHelper::makeBody(world, b2_staticBody, worldPositionOf(sprite), sprite);
  body->SetTransform(body->GetPosition(), -sprite->getRotation() / kDegPerRad);
  shapeLoader->addFixturesToBodyWithFilter(body, shape);
  sprite->setUserData(body);
  sprite->setAnchorPoint(shapeLoader->getAnchorPointForShape(shape));
  return body;
}

// A zero vector asks for a random place; any other position is tried once and given up if it is
// refused.
void P003::createCoin(const Vec2& position) {
  if (static_cast<int>(coinBodies.size()) >= kMaxCoins || gameOver) return;
  const bool wide = Common::isWideScreenDevice();
  const Vec2 block1 = worldPositionOf(sceneJson->getSubNode("block01"));
  const Vec2 block2 = worldPositionOf(sceneJson->getSubNode("block02"));
  for (int attempt = 0; attempt < kPlaceAttempts; ++attempt) {
    ZKSprite* coin = ZKSprite::create("game/p003_dogem/coins.png");
    // Added to the scene before the distance tests, since they need its world position.
    sceneJson->addChild(coin, 998);
    const float h = coin->getContentSize().height;
    Vec2 at = position;
    if (at == Vec2()) {
      // On a normal screen x runs from 337, which is 47 points inside the left wall, to just under
      // 1052, with the right wall at 1090. A coin 40 points high gets a y from 60 to just under
      // 500.
      at.x = (wide ? visibleOrigin.x + 290 + 47 : 337) + randomBelow(715);
      at.y = h / 2 + 40 + randomBelow(static_cast<int>(480 - h));
    }
    coin->setPosition(at);
    const Vec2 world = worldPositionOf(coin);
    // Minimum distances between centres: about 105 points to a block, 75 to a car, 52 to another
    // coin and 65 to a power-up. Body positions are brought to points before they are compared.
    bool refused = squaredDistance(world, block1) < 11000 || squaredDistance(world, block2) < 11000;
    for (b2Body* car : carBodies) refused = refused || squaredDistance(world, Vec2(car->GetPosition().x, car->GetPosition().y) * kPtm) < 5625;
    for (b2Body* other : coinBodies)
      refused = refused || squaredDistance(world, Vec2(other->GetPosition().x, other->GetPosition().y) * kPtm) < 2704;
    for (b2Body* item : powerupBodies)
      refused = refused || squaredDistance(world, Vec2(item->GetPosition().x, item->GetPosition().y) * kPtm) < 4225;
    if (refused) {
      coin->removeFromParent();
      if (position != Vec2()) return;  // a place asked for is not drawn again
      continue;
    }
    // The body is made once the place is accepted, so a refused coin leaves nothing behind in the
    // world.
    coinBodies.push_back(makeStaticItemBody(coin, "coins"));
    coin->setTag(kTagCoin);
    // For coins the user tag holds the magnet's pull in metres per frame, which starts from rest.
    coin->setUserTag(0);
    coin->setVisible(false);
    // Only the picture grows in; the body has its full size at once, so the coin can be taken
    // while it is still appearing.
    coin->setScale(0);
    coin->runAction(engine::Sequence::create(
        engine::Show::create(), engine::EaseOut::create(engine::ScaleTo::create(0.15f, 1.2f), 1.0f),
        engine::EaseOut::create(engine::ScaleTo::create(0.15f, 1.0f), 1.0f)));
    return;
  }
  logLine("P003::createCoin", "no free place; the coin is skipped");
}

void P003::createItem(int type, const Vec2& position) {
  // At most one power-up lies on the field at a time.
  if (!powerupBodies.empty() || gameOver) return;
  static const char* const kFiles[4] = {"game/p003_dogem/powerup/powerup.png", "game/p003_dogem/powerup/ice.png",
                                        "game/p003_dogem/powerup/magnet.png", "game/p003_dogem/powerup/superbig.png"};
  type = std::clamp(type, 0, 3);
  ZKSprite* item = ZKSprite::create(kFiles[type]);
  sceneJson->addChild(item, 998);
  const bool wide = Common::isWideScreenDevice();
  const Vec2 block1 = worldPositionOf(sceneJson->getSubNode("block01"));
  const Vec2 block2 = worldPositionOf(sceneJson->getSubNode("block02"));
  // A given position is used without any distance test, unlike in createCoin.
  bool placed = position != Vec2();
  item->setPosition(position);
  for (int attempt = 0; !placed && attempt < kPlaceAttempts; ++attempt) {
    // Keeps power-ups nearer the middle than coins: on a normal screen x from 480 to under 1005
    // and y from 190 to under 425. The gaps are wider as well, about 130 points to a block and 110
    // to a car.
    item->setPosition(Vec2((wide ? visibleOrigin.x + 290 + 190 : 480) + randomBelow(525), 190 + randomBelow(235)));
    const Vec2 world = worldPositionOf(item);
    bool refused = squaredDistance(world, block1) < 17000 || squaredDistance(world, block2) < 17000;
    for (b2Body* car : carBodies)
      refused = refused || squaredDistance(world, Vec2(car->GetPosition().x, car->GetPosition().y) * kPtm) < 12000;
    for (b2Body* coin : coinBodies)
      refused = refused || squaredDistance(world, Vec2(coin->GetPosition().x, coin->GetPosition().y) * kPtm) < 4225;
    placed = !refused;
  }
  if (!placed) {
    // Drawn again at the next attempt, so power-ups keep coming.
    logLine("P003::createItem", "no free place; tried again in 8 s");
    item->removeFromParent();
    runAction(engine::Sequence::create(engine::DelayTime::create(8.0f),
                                       engine::CallFunc::create([this] { createItem(ZKUtils::randomInt(4), Vec2()); })));
    return;
  }
  powerupBodies.push_back(makeStaticItemBody(item, "powerup"));
  // Needs the four tags to follow one another in the order of kFiles: type 2 shows the magnet
  // picture and must get kTagMagnet.
  item->setTag(kTagBoost + type);
}

// --- Contacts ---

void P003::playDriver(engine::Node* car, const std::string& animation) {
  // The placeholder used for a missing skeleton fails this cast, so such a car just plays nothing.
  auto* driver = car ? dynamic_cast<ZKSkeletonAnimation*>(car->getChildByName("model")) : nullptr;
  if (driver) driver->playAnimation(animation, false);
}

void P003::onModelSkComplete(int track, int, engine::Node* skeleton) {
  auto* driver = dynamic_cast<ZKSkeletonAnimation*>(skeleton);
  if (!driver || track != 0) return;
  const std::string name = driver->getAnimationName(0);
  // Only the one-shot animations lead back to idle. The idle loop reports completion too and is
  // left alone, or it would be restarted on each round.
  if (name == "aniAcc" || name == "aniHit" || name == "aniSlow" || name == "aniWin") driver->playAnimation("aniIdle", true);
}

// Box2D calls this for every touching pair on each step, before the collision is solved, so
// everything here has to bear being repeated while a contact lasts.
void P003::PreSolve(b2Contact* contact, const b2Manifold*) {
  engine::Node* a = BodyUserData::nodeOf(contact->GetFixtureA()->GetBody());
  engine::Node* b = BodyUserData::nodeOf(contact->GetFixtureB()->GetBody());
  if (a && b) {
    if (tagOf(a) == kTagBlock) pulse(a);
    if (tagOf(b) == kTagBlock) pulse(b);
    engine::Node* car = isCar(a) ? a : isCar(b) ? b : nullptr;
    engine::Node* item = isItem(a) ? a : isItem(b) ? b : nullptr;
    if (car && item) {
      // Lets the car drive through the item without a bump. Disabling holds for the current step
      // alone, so it is done again on each call, even for an item already taken.
      contact->SetEnabled(false);
      ZKBase* base = ZKBase::convertToZKBase(item);
      // The enabled flag makes an item count once, though several fixtures or steps may report it
      // before its body is removed.
      if (base && base->isEnabled())
        takeItem(car, item, item == a ? contact->GetFixtureA()->GetBody() : contact->GetFixtureB()->GetBody());
    }
  }
  for (engine::Node* node : {a, b}) {
    if (!isCar(node)) continue;
    auto* driver = dynamic_cast<ZKSkeletonAnimation*>(node->getChildByName("model"));
    // Without the name check a lasting contact would restart the animation on each step and it
    // would never get past its beginning.
    if (driver && driver->getPlayingAnimationName(0) != "aniHit") driver->playAnimation("aniHit", false);
  }
}

void P003::takeItem(engine::Node* car, engine::Node* item, b2Body* itemBody) {
  // Expects an item that is a ZKBase, as PreSolve has checked. Clearing the flag marks it as
  // taken, and the queue defers the destruction of its body, which is not allowed during a step.
  ZKBase::convertToZKBase(item)->setEnabled(false, true);
  removals.push_back(itemBody);
  const int K = carNumberOf(car);
  // Protects the index into coinCounts; the item is still removed, but nobody is credited.
  if (K < 1 || K > 3) return;
  const bool byPlayer = tagOf(car) == kTagPlayerCar;
  auto* carSprite = dynamic_cast<ZKSprite*>(car);
  switch (tagOf(item)) {
    case kTagCoin: {
      ++coinCounts[K - 1];
      char name[16];
      std::snprintf(name, sizeof name, "board%02d", K);
      pulse(sceneJson->getSubNode(name));
      if (!byPlayer) break;
      Common::sound.play("P003:sfx_05");
      auto* layer = dynamic_cast<ZKLayer*>(sceneJson->getChildByName("coinAddLayer"));
      // One layer is made at the player's first coin and reused. It follows the car, so the rising
      // pictures keep up with it, and each picture removes itself after fading.
      if (!layer) {
        layer = ZKLayer::create();
        layer->setName("coinAddLayer");
        sceneJson->addChild(layer, car->getLocalZOrder() + 1);
        layer->followNode(car, Vec2(0, 0));
      }
      ZKSprite* plus = ZKSprite::create("game/p003_dogem/coinsadd.png");
      layer->addChild(plus);
      plus->runAction(engine::Sequence::create(
          engine::Show::create(), engine::ScaleTo::create(0.05f, 1.0f), engine::MoveBy::create(0.1f, Vec2(0, 6)),
          engine::Spawn::create(engine::MoveBy::create(0.5f, Vec2(0, 80)), engine::FadeOut::create(0.5f)),
          engine::RemoveSelf::create()));
      break;
    }
    case kTagBoost:
      activePower = kBoost;
      // One set of power variables serves all powers, which works because they do not overlap: the
      // next item appears at least 8 s after this one is removed, and the longest power lasts 6 s.
      // Keep that gap when changing these times.
      powerTime = 1.5f;
      powerOwner = K;
      powerOwnerSprite = carSprite;
      powerHolder->followNode(car, Vec2(0, 0));
      boostParticle = PoppyUtils::playParticleInNode(powerHolder, "particles/dodgempower.plist", Vec2(0, 0));
      playDriver(car, "aniAcc");
      if (!Common::sound.isPlaying("P003:sfx_08")) Common::sound.play("P003:sfx_08");
      break;
    case kTagIce:
      activePower = kIce;
      powerTime = 3.0f;
      powerOwner = K;
      powerOwnerSprite = carSprite;
      for (size_t i = 0; i < carSprites.size(); ++i) {
        ZKSprite* other = carSprites[i];
        // Ice strikes everyone except the car that took it.
        if (carNumberOf(other) == K) continue;
        b2Body* body = carBodies[i];
        // A single cut to one hundredth of the present speed. For the rest of the 3 s, iceFactor
        // weakens the push and the turning in the driving code.
        const b2Vec2 v = 0.01f * body->GetLinearVelocity();
        body->SetLinearVelocity(v);
        if (v.x != 0 || v.y != 0) body->SetAwake(true);
        body->SetAngularVelocity(0.01f * body->GetAngularVelocity());
        other->removeChildByName("clock");
        other->removeChildByName("ice");
        // Each frozen car's pictures sit on its own middle, whatever the taker's size.
        const Vec2 middle(other->getContentSize().width / 2, other->getContentSize().height / 2);
        if (auto* clock = ZKSkeletonAnimation::createWithFile("game/skeleton/p003/clock")) {
          clock->playAnimation("aniClock", false);
          clock->setName("clock");
          clock->setPosition(middle);
          other->addChild(clock, 2);
        }
        ZKSprite* ice = ZKSprite::create("game/p003_dogem/powerup/freeze.png");
        ice->setName("ice");
        ice->setPosition(middle);
        other->addChild(ice, 1);
        playDriver(other, "aniSlow");
      }
      if (!Common::sound.isPlaying("P003:sfx_04")) Common::sound.play("P003:sfx_04");
      break;
    case kTagMagnet:
      activePower = kMagnet;
      powerTime = 6.0f;
      powerOwner = K;
      powerOwnerSprite = carSprite;
      powerHolder->followNode(car, Vec2(0, 0));
      magnetParticle = PoppyUtils::playParticleInNode(powerHolder, "particles/dodgemvacc.plist", Vec2(0, 0));
      // Grouped particles move with their emitter, so the cloud stays around the car instead of
      // trailing behind it.
      if (magnetParticle) magnetParticle->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
      if (!Common::sound.isPlaying("P003:sfx_07")) Common::sound.play("P003:sfx_07");
      break;
    case kTagSuperSize:
      activePower = kSuperSize;
      powerTime = 6.0f;
      powerOwner = K;
      powerOwnerSprite = carSprite;
      // The shape changes right after the step: the world is locked in here.
      superSizeBody = static_cast<b2Body*>(car->getUserData());
      superSizeGrowPending = true;
      if (!Common::sound.isPlaying("P003:sfx_09")) Common::sound.play("P003:sfx_09");
      car->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.8f), engine::ScaleTo::create(0.1f, 1.5f)));
      break;
    default:
      break;
  }
  if (byPlayer && tagOf(item) != kTagCoin) {
    // Counts the player's power-ups alone; finishTheGame reports the sum as "p003_2".
    ++powerupsTaken;
    Common::sound.play("Poppy:tone");
  }
}

void P003::applySuperSize(b2Body* body, bool grow) {
  if (!body) return;
  if (grow) {
    superSizeSaved.clear();
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      // Saved in fixture-list order and read back by position, so no fixture may be added or
      // removed while the car is large.
      superSizeSaved.push_back({f->GetDensity(), f->GetRestitution()});
      f->SetDensity(4);
      f->SetRestitution(0.2f);
    }
    // Comes after the densities, because changing a density does not update the mass; the
    // recalculation inside scaleVertices does. The way back keeps the same order.
    scaleVertices(body, kSuperSizeFactor);
    return;
  }
  // Back to the shape file's own values.
  size_t i = 0;
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext(), ++i) {
    const SavedFixture saved = i < superSizeSaved.size() ? superSizeSaved[i] : SavedFixture{2.0f, 1.2f};
    f->SetDensity(saved.density);
    f->SetRestitution(saved.restitution);
  }
  scaleVertices(body, 1.0f / kSuperSizeFactor);
}

void P003::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
  b2Body* a = contact->GetFixtureA()->GetBody();
  b2Body* b = contact->GetFixtureB()->GetBody();
  if (a != playerBody && b != playerBody) return;
  if (isItem(BodyUserData::nodeOf(a == playerBody ? b : a))) return;
  // Only hits that involve the player and have an impulse above 10 at the first contact point are
  // heard, so light rubbing along a wall stays silent. The count is tested first because the
  // impulse entries are valid only up to it.
  if (impulse->count > 0 && impulse->normalImpulses[0] > 10) Common::sound.play("P003:sfx_02");
}

// --- Per frame ---

void P003::stopParticles() {
  stopAndForget(boostParticle);
  stopAndForget(magnetParticle);
}

void P003::removeCarChildren(const std::string& name) {
  for (ZKSprite* car : carSprites) car->removeChildByName(name);
}

void P003::updateItemLogic(float dt) {
  if (gameOver) return;
  std::vector<b2Body*> queued;
  // Works on a copy, so coins queued further down, when a magnet ends, wait for the next frame.
  queued.swap(removals);
  for (b2Body* body : queued) {
    auto* sprite = static_cast<engine::Node*>(BodyUserData::nodeOf(body));
    if (auto it = std::find(coinBodies.begin(), coinBodies.end(), body); it != coinBodies.end()) {
      coinBodies.erase(it);
      if (sprite) {
        sprite->setVisible(false);
        sprite->removeFromParent();
      }
    } else if (auto it2 = std::find(powerupBodies.begin(), powerupBodies.end(), body); it2 != powerupBodies.end()) {
      powerupBodies.erase(it2);
      // The body goes now, but the sprite lives on for its closing animation; without a body,
      // update no longer moves it.
      if (sprite) InteractiveAnimation::hide(sprite, kTQAniTypeHideGrowAndFade, 0, 1.0f, InteractiveAnimation::kNoPoint, true, {}, {});
      runAction(engine::Sequence::create(engine::DelayTime::create(8.0f),
                                         engine::CallFunc::create([this] { createItem(ZKUtils::randomInt(4), Vec2()); })));
    } else {
      continue;  // not ours (never queued twice, but a stranger is not destroyed)
    }
    // Runs after the world step has returned, when bodies may be destroyed.
    Box2dHelper::destroyBody(body);
  }

  switch (activePower) {
    case kBoost:
      powerTime -= dt;
      if (powerTime <= 0) {
        activePower = kNone;
        powerOwner = -1;
        stopAndForget(boostParticle);
      }
      break;
    case kIce:
      powerTime -= dt;
      // Falls by 5 per second from 1, so it reaches its floor of 0.01 after about 0.2 s and stays
      // there until the ice ends.
      iceFactor = std::max(0.01f, iceFactor - 5 * dt);
      if (powerTime <= 0) {
        activePower = kNone;
        powerOwner = -1;
        iceFactor = 1.0f;
        removeCarChildren("clock");
        removeCarChildren("ice");
      }
      break;
    case kMagnet: {
      powerTime -= dt;
      if (powerTime <= 0) {
        activePower = kNone;
        powerOwner = -1;
        stopAndForget(magnetParticle);
        powerOwnerSprite = nullptr;
        const Vec2 block1 = worldPositionOf(sceneJson->getSubNode("block01"));
        const Vec2 block2 = worldPositionOf(sceneJson->getSubNode("block02"));
        for (b2Body* coin : coinBodies) {
          engine::Node* sprite = BodyUserData::nodeOf(coin);
          ZKBase* base = ZKBase::convertToZKBase(sprite);
          if (!base || !base->isEnabled()) continue;  // taken in the last step: queued already
          const Vec2 at = worldPositionOf(sprite);
          // The magnet drags coins straight through the blocks. Those left within about 95 points
          // of a block's centre when it ends are removed without being scored, since cars could
          // hardly get at them.
          if (squaredDistance(at, block1) < 9000 || squaredDistance(at, block2) < 9000) {
            base->setEnabled(false, true);
            removals.push_back(coin);
          }
        }
        break;
      }
      engine::Node* owner = nullptr;
      for (ZKSprite* car : carSprites)
        if (carNumberOf(car) == powerOwner) owner = car;
      if (!owner) break;
      const Vec2 ownerAt = worldPositionOf(owner);
      const b2Vec2 target = static_cast<b2Body*>(owner->getUserData())->GetWorldCenter();
      for (b2Body* coin : coinBodies) {
        engine::Node* sprite = BodyUserData::nodeOf(coin);
        ZKBase* base = ZKBase::convertToZKBase(sprite);
        // The magnet reaches 300 points.
        if (!base || squaredDistance(worldPositionOf(sprite), ownerAt) >= 90000) continue;
        // The pull speeds up while a coin is in range. At 60 frames a second it gains about 0.026
        // m per frame, so after ten frames the coin moves 0.26 m, or some 8 points, per frame; the
        // limit is 3 m.
        const float step = std::min(base->getUserTag() + 50 * dt / kPtm, 3.0f);
        base->setUserTag(step);
        b2Vec2 d = target - coin->GetPosition();
        const float length = d.Normalize();
        // Normalize returns the former length, and the smaller value keeps the coin from jumping
        // past the car's centre.
        coin->SetTransform(coin->GetPosition() + std::min(step, length) * d, coin->GetAngle());
      }
      break;
    }
    case kSuperSize:
      powerTime -= dt;
      if (powerTime <= 0) {
        activePower = kNone;
        if (superSizeGrowPending) superSizeGrowPending = false;  // taken and over in one frame: never grown
        else applySuperSize(superSizeBody, false);
        superSizeBody = nullptr;
        if (powerOwnerSprite)
          powerOwnerSprite->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.55f),
                                                               engine::ScaleTo::create(0.1f, kCarScale)));
        powerOwner = -1;
        powerOwnerSprite = nullptr;
      }
      break;
    default:
      break;
  }
}

// Equal counts share a rank and the next rank is skipped. {5, 7, 5} sorts to 7, 5, 5 and gives {2,
// 1, 2}; {7, 7, 5} gives {1, 1, 3}.
std::vector<int> P003::rankCounts(const std::vector<int>& counts) {
  std::vector<int> sorted = counts;
  std::sort(sorted.begin(), sorted.end(), std::greater<int>());
  // Every pass starts from no ranks, so a car that falls behind loses its place.
  std::vector<int> ranks(counts.size(), 0);
  for (size_t i = 0; i < sorted.size(); ++i)
    for (size_t car = 0; car < counts.size(); ++car)
      if (ranks[car] == 0 && counts[car] == sorted[i]) ranks[car] = static_cast<int>(i) + 1;
  return ranks;
}

void P003::updateUI(float) {
  const float left = kRaceSeconds - (ZKUtils::millisecond() - startTime) / 1000.0f;
  // The last frame can come a little after the deadline, and the display must not go below zero.
  const float shown = std::max(left, 0.0f);
  const int whole = static_cast<int>(shown);
  char text[16];
  std::snprintf(text, sizeof text, "%02d", whole);
  timeLabel->setString(text);
  // The tenths are cut off, not rounded: 42.37 s left shows as "42" and "3".
  tenthsLabel->setString(std::to_string(static_cast<int>((shown - whole) * 10)));
  if (left <= 0) {
    // The ranks below are still worked out in this frame, so they include the last coins; update
    // deals with the end on its next call.
    gameOver = true;
    joystick->Inactive();
    hintArrow->setVisible(false);
    stopParticles();
    removeCarChildren("clock");
  }
  const std::vector<int> fresh = rankCounts({coinCounts[0], coinCounts[1], coinCounts[2]});
  leaders.clear();
  for (int i = 0; i < 3; ++i) {
    // Holds indices into carSprites, counted from 0. In a tie there are several leaders, and each
    // of them cheers at the end.
    if (fresh[i] == 1) leaders.push_back(i);
    engine::Node* board = sceneJson->getSubNode("board0" + std::to_string(i + 1));
    if (auto* score = dynamic_cast<engine::Label*>(board->getChildByName("score"))) score->setString(std::to_string(coinCounts[i]));
    if (auto* rank = dynamic_cast<engine::Label*>(board->getChildByName("rank"))) {
      rank->setString(std::to_string(fresh[i]));
      rank->setTag(fresh[i]);
    }
  }
}

void P003::update(float dt) {
  world->Step(dt, 8, 1);
  // Carries out the growth that takeItem asked for during the step just finished.
  if (superSizeGrowPending) {
    superSizeGrowPending = false;
    applySuperSize(superSizeBody, true);
  }
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    engine::Node* node = BodyUserData::nodeOf(body);
    // The arena body has no picture to move, and a sprite without a parent has no space to convert
    // into.
    if (!node || !node->getParent()) continue;
    const b2Vec2 p = body->GetPosition();
    node->setPosition(node->getParent()->convertToNodeSpace(Vec2(p.x * kPtm, p.y * kPtm)));
    node->setRotation(-body->GetAngle() * kDegPerRad);
  }
  if (!gameOver) {
    // Items go first, so the driving code sees the powers as they now stand and does not steer at
    // a body that has just been destroyed.
    updateItemLogic(dt);
    updateUserCarLogic(dt);
    updateAICarLogic(dt);
    updateUI(dt);
    return;
  }
  // The world keeps stepping after the race so the cars roll to a stop, but the closing steps
  // below run once.
  if (endHandled) return;
  hintArrow->setVisible(false);
  for (size_t i = 0; i < carBodies.size(); ++i) {
    // The power state is frozen at the end of the race, so a boost that was still running can be
    // recognised here. That car gets stronger braking to shed its extra speed.
    const bool boosted = activePower == kBoost && carNumberOf(carSprites[i]) == powerOwner;
    carBodies[i]->SetLinearDamping(boosted ? 5.0f : 2.0f);
    carBodies[i]->SetAngularDamping(boosted ? 3.0f : 1.5f);
  }
  stopParticles();
  removeCarChildren("clock");
  for (int index : leaders) playDriver(carSprites[index], "aniWin");
  endHandled = true;
  finishTheGame();
}

void P003::finishTheGame() {
  auto rankOf = [this](int car) {
    char name[16];
    std::snprintf(name, sizeof name, "board%02d", car);
    engine::Node* board = sceneJson->getSubNode(name);
    engine::Node* rank = board ? board->getChildByName("rank") : nullptr;
    // The tag was last written by updateUI. A label that cannot be found counts as third place.
    return rank ? rank->getTag() : 3;
  };
  const int r = rankOf(1);
  // The first three ranks earn 3, 2 and 1 stars, and a shared first place earns the full three.
  const int stars = r == 1 ? 3 : r == 2 ? 2 : 1;
  std::map<std::string, int> counters = {
      {"p003_1", r == 1 ? 1 : 0}, {"p003_2", powerupsTaken}, {"p003_3", coinCounts[0]}};
  std::vector<CarData> cars;
  for (int car = 1; car <= 3; ++car) {
    engine::Node* model = carSprites[car - 1]->getChildByName("model");
    cars.push_back({car, model ? model->getTag() : 0, rankOf(car), 0});
  }
  // The stable sort keeps cars of equal rank in car order, so the player is listed first in a tie.
  // modelList and rankList are filled together and match entry by entry.
  std::stable_sort(cars.begin(), cars.end(), [](const CarData& a, const CarData& b) { return a.rank < b.rank; });
  engine::ValueVector modelList, rankList;
  for (const CarData& car : cars) {
    modelList.emplace_back(car.modelNo);
    rankList.emplace_back(car.rank);
  }
  engine::ValueMap extra;
  extra["modelList"] = engine::Value(modelList);
  extra["rankList"] = engine::Value(rankList);
  extra["userModelNo"] = engine::Value(cars.empty() ? 0 : carSprites[0]->getChildByName("model")->getTag());
  finishGame(stars, counters, extra);
}

// --- Driving ---

float P003::headingError(float x, float y, float angle) {
  // Gives the signed shorter turn from the angle to the direction (x, y), positive
  // counter-clockwise. For a direction of 10 degrees and a car at 350, the difference of -340
  // becomes +20. One correction is enough as long as both angles lie within the same full turn.
  float e = PoppyUtils::getRealRadians(std::atan2(y, x)) - PoppyUtils::getRealRadians(angle);
  if (e > kPi) e -= 2 * kPi;
  else if (e < -kPi) e += 2 * kPi;
  return e;
}

int P003::turnFactor(float degrees) {
  // The turning speed is the error times this factor, so a falling factor keeps large errors from
  // spinning the car wildly while small ones are still closed briskly. At 120 degrees it is 2.09 x
  // 2, about 4.2 rad/s; at 20 degrees 0.35 x 4, about 1.4.
  const float a = std::fabs(degrees);
  return a > 150 ? 1 : a > 100 ? 2 : a > 30 ? 3 : a > 10 ? 4 : 5;
}

int P003::joystickTurnFactor(float degrees) {
  // Steps for the joystick are higher, so the player's car answers faster: 120 degrees gives about
  // 8.4 rad/s against 4.2 for a computer car.
  const float a = std::fabs(degrees);
  return a > 100 ? 4 : a > 10 ? 5 : 6;
}

float P003::carScale(const b2Body* body) const {
  const engine::Node* car = BodyUserData::nodeOf(body);
  return car ? car->getScale() : kCarScale;
}

bool P003::isBoosted(const engine::Node* car) const { return activePower == kBoost && carNumberOf(car) == powerOwner; }
// The reverse of the boost test: the owner of the ice is spared and the others are slowed.
bool P003::isIced(const engine::Node* car) const { return activePower == kIce && carNumberOf(car) != powerOwner; }

void P003::updateUserCarLogic(float) {
  engine::Node* car = BodyUserData::nodeOf(playerBody);
  if (!car) return;
  const float s = car->getScale();
  // During a boost the joystick is ignored: the car is pushed along its present motion and its
  // nose turned that way. The push fades with the time left, from 3750 times the scale at 1.5 s
  // down to nothing. A car at rest has no direction and gets no push.
  if (isBoosted(car)) {
    hintArrow->setVisible(false);
    b2Vec2 v = playerBody->GetLinearVelocity();
    const float e = headingError(v.x, v.y, playerBody->GetAngle());
    const int B = turnFactor(e * kDegPerRad);
    v.Normalize();
    playerBody->ApplyForceToCenter(2500 * powerTime * s * v, true);
    playerBody->SetAngularVelocity(e * B * powerTime * s);
  } else {
    const Vec2 toStick = -joystick->getDirection();
    const b2Vec2 d(toStick.x, toStick.y);
    const float m = joystick->getVelocity();
    const bool centred = d.x == 0 && d.y == 0;
    if (centred || !joystick->isActive()) {
      hintArrow->setVisible(false);
    } else {
      hintArrow->setVisible(true);
      hintArrow->setRotation(-std::atan2(d.y, d.x) * kDegPerRad);
    }
    // With the stick centred the error stays 0, so the spin is set to zero below and no force is
    // applied.
    float e = 0;
    int B = 1;
    if (!centred) {
      e = headingError(d.x, d.y, playerBody->GetAngle());
      B = joystickTurnFactor(e * kDegPerRad);
    }
    const float F = m * 550 / 50 * s;
    const float factor = isIced(car) ? iceFactor : 1.0f;
    // Sets the spin outright on each frame, which also overrides any spin from a collision. As the
    // nose comes into line the error shrinks and the turn eases out.
    playerBody->SetAngularVelocity(e * B * factor);
    // The scale enters twice, here and in F, so the push grows with its square, as the area of the
    // shape does.
    if (!centred) playerBody->ApplyForceToCenter(F * factor * s * d, true);
  }
  // The arrow is a child of the scene and not of the car, so it has to be moved and scaled after
  // the car on each frame.
  const Vec2 at = hintArrow->getParent()->convertToNodeSpace(worldPositionOf(car));
  if (at != hintArrow->getPosition()) hintArrow->setPosition(at);
  hintArrow->setScale(car->getScale());
}

void P003::updateAICarLogic(float) {
  const b2Vec2 player = playerBody->GetWorldCenter();
  engine::Node* block1 = sceneJson->getSubNode("block01");
  engine::Node* block2 = sceneJson->getSubNode("block02");
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    engine::Node* car = BodyUserData::nodeOf(body);
    if (tagOf(car) != kTagComputerCar) continue;
    const b2Vec2 centre = body->GetWorldCenter();
    float best = 999999;
    b2Vec2 target(0, 0);
    auto consider = [&](b2Body* item, float weight) {
      const b2Vec2 delta = item->GetWorldCenter() - centre;
      const float e = headingError(delta.x, delta.y, body->GetAngle());
      // Squared metres plus degrees of turn, so a car prefers what lies ahead: a coin 5 m straight
      // on costs 25, one 3 m behind costs 9 + 180 = 189. Power-ups count half, so one 6 m ahead
      // costs 18 and beats that first coin.
      const float cost = (delta.x * delta.x + delta.y * delta.y + std::fabs(e * kDegPerRad)) * weight;
      if (cost < best) {
        best = cost;
        target = item->GetWorldCenter();
      }
    };
    for (b2Body* coin : coinBodies) {
      engine::Node* sprite = BodyUserData::nodeOf(coin);
      if (!sprite) continue;
      const engine::Rect box = sprite->getBoundingBox();
      // Coins overlapping a block, where a magnet may have pulled them, are passed over so that
      // the car does not keep driving into the block.
      if ((block1 && box.intersectsRect(block1->getBoundingBox())) || (block2 && box.intersectsRect(block2->getBoundingBox())))
        continue;
      consider(coin, 1.0f);
    }
    for (b2Body* item : powerupBodies) consider(item, 0.5f);
    // The arena lies wholly at positive coordinates, so zero means that nothing was found. The car
    // then goes for the player.
    if (target.x <= 0 || target.y <= 0) target = player;

    const bool boosted = isBoosted(car);
    // Like the player's, a boosted computer car follows its present motion and ignores its target
    // until the boost ends.
    b2Vec2 d = boosted ? body->GetLinearVelocity() : target - centre;
    const float e = headingError(d.x, d.y, body->GetAngle());
    d.Normalize();
    const int B = turnFactor(e * kDegPerRad);
    const float s = car->getScale();
    if (boosted) {
      body->ApplyForceToCenter(2500 * powerTime * s * d, true);
      body->SetAngularVelocity(e * B * powerTime);
    } else if (isIced(car)) {
      // At the floor of 0.01 this leaves a push of 2.5 times the scale instead of 250, so an iced
      // car hardly moves.
      body->ApplyForceToCenter(250 * iceFactor * s * d, true);
      body->SetAngularVelocity(e * B * iceFactor * s);
    } else {
      body->ApplyForceToCenter(250 * s * d, true);
      body->SetAngularVelocity(e * B * s);
    }
  }
}

void P003::onExit() {
  PBase::onExit();
  // Updates are scheduled only when the count-down ends, so the scene can also leave before there
  // were any.
  unscheduleUpdate();
}
