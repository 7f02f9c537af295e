/*
 * Builds physics bodies from named shapes and copies their simulated motion back to sprites. Both
 * factories need an unlocked world, take fixtures from PhysicsLoader and keep a retained BodyInfo
 * in the dynamic or static list. update steps the world before walking its bodies, so sprites show
 * the step just done, while the damping and spin set in that walk act in the next step.
 */
#include "minigames/stalls/popcorn/Box2dP0104.h"

#include <utility>

#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "game/toolkit/physics/BodyInfo.h"
#include "game/toolkit/physics/BodyUserData.h"
#include "game/toolkit/physics/Box2dHelper.h"
#include "game/toolkit/physics/PhysicsLoader.h"
#include "minigames/stalls/popcorn/cornElementConfig.h"

namespace {
constexpr float kPtm = Box2dBase::kPtmRatio;
constexpr float kDegreesPerRadian = 57.29578f;
}  // namespace

Box2dP0104::~Box2dP0104() = default;

void Box2dP0104::BeginContact(b2Contact*) {}

void Box2dP0104::EndContact(b2Contact*) {}

// The record goes to the dynamic list whatever `type` says, numbered from 1 by the list's size.
// The sprite needs a parent, because its position is turned into world space through it.
b2Body* Box2dP0104::createBodyByShapeListId(int index, b2BodyType type, ZKSprite* sprite, short group) {
  if (!shapesLoaded || prefix.empty() || !world || world->IsLocked() || !sprite || !sprite->getParent()) return nullptr;
  const std::string name = index == -1 ? prefix : ZKUtils::stringAddInt(std::as_const(prefix), index, 1);
  // The step reads bodies back as world points, so they are made at the sprite's world place
  // (the layout is shifted on wide screens).
  const engine::Vec2 at = sprite->getParent()->convertToWorldSpace(sprite->getPosition());
  b2BodyDef def;
  def.type = type;
  def.position.Set(at.x / kPtm, at.y / kPtm);
  def.allowSleep = true;
  def.awake = true;
  def.fixedRotation = false;
  def.bullet = false;
  def.enabled = true;
  def.gravityScale = 1;
  // Attached before CreateBody, which copies the definition's user data into the body; if no body
  // comes back, the data must be discarded here.
  BodyUserData::attach(def, static_cast<engine::Node*>(sprite));
  b2Body* body = world->CreateBody(&def);
  if (!body) {
    BodyUserData::discard(def);
    return nullptr;
  }
  PhysicsLoader::getInstance()->addFixturesToBody(body, name, 1, 0xFFFF, 0);
  sprite->setUserData(body);
  if (b2Fixture* first = body->GetFixtureList()) {
    // In Box2D a new density changes the mass only at ResetMassData.
    first->SetDensity(1.0f);
    first->SetFriction(1.0f);
    body->ResetMassData();
  }
  setBodyScale(body, 0.5f, 0.5f);
  BodyInfo* info = BodyInfo::create(1, static_cast<int>(dynamicBodies.size()) + 1, body);
  info->retain();
  dynamicBodies.push_back(info);
  body->SetEnabled(true);
  // Two kernels give 4 & 2 = 0, so the masks keep them apart; a shared positive group would
  // override that.
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) Box2dHelper::setFilter(f, 4, 2, group);
  return body;
}

b2Body* Box2dP0104::createBowlStaticEdge(const engine::Vec2& point, short group) {
  if (!shapesLoaded || prefix.empty() || !world || world->IsLocked()) return nullptr;
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(point.x / kPtm, point.y / kPtm);
  def.allowSleep = true;
  def.awake = true;
  def.enabled = true;
  def.gravityScale = 1;
  b2Body* body = world->CreateBody(&def);
  if (!body) return nullptr;
  PhysicsLoader::getInstance()->addFixturesToBody(body, prefix, 1, 0xFFFF, 0);
  if (b2Fixture* first = body->GetFixtureList()) {
    first->SetFriction(1.0f);
    first->SetDensity(0);
  }
  BodyInfo* info = BodyInfo::create(0, static_cast<int>(staticBodies.size()) + 1, body);
  info->retain();
  staticBodies.push_back(info);
  // Mirrors the kernels' filter: 2 & 2 and 4 & 4 are both nonzero, so bowl and kernel collide.
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) Box2dHelper::setFilter(f, 2, 4, group);
  return body;
}

void Box2dP0104::update(float dt) {
  if (getPause() || !world) return;
  world->Step(dt, 8, 3);
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    if (body->GetType() != b2_dynamicBody || !body->IsEnabled()) continue;
    auto* sprite = dynamic_cast<ZKSprite*>(BodyUserData::nodeOf(body));
    if (!sprite || !sprite->getParent()) continue;
    const b2Vec2 p = body->GetPosition();
    sprite->setPosition(sprite->getParent()->convertToNodeSpace(engine::Vec2(p.x * kPtm, p.y * kPtm)));
    // A rising kernel keeps its previous damping, so a throw is not slowed by a change made here.
    if (body->GetLinearVelocity().y <= 0) {
      auto* record = dynamic_cast<cornElementConfig*>(sprite->getUserObject());
      body->SetLinearDamping(record && record->popped ? lineDampBomb : lineDamp);
    }
    // Overwritten every frame, so turning gained from a collision does not last.
    body->SetAngularVelocity(upAngularVelocity);
    if (upAngularVelocity != 0) body->SetAwake(true);
    // The sign flips because Box2D angles grow counter-clockwise: 0.5 radians becomes about -28.65
    // degrees.
    sprite->setRotation(-body->GetAngle() * kDegreesPerRadian);
  }
}
