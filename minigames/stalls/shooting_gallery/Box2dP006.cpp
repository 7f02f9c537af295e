/*
 * Builds Box2D bodies for sprites from named shapes and keeps the sprites moving with them.
 * Building a shape body needs a loaded shape set and an unlocked world; body and sprite then point
 * at each other, and the body joins the dynamic or static list. Each update steps the world, then
 * copies the enabled dynamic bodies' places and angles to their nodes, while contacts met during
 * the step set flags.
 */
#include "minigames/stalls/shooting_gallery/Box2dP006.h"

#include <utility>

#include "engine/base/Log.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "game/toolkit/physics/BodyInfo.h"
#include "game/toolkit/physics/BodyUserData.h"
#include "game/toolkit/physics/Box2dHelper.h"
#include "game/toolkit/physics/PhysicsLoader.h"

namespace {

void logLine(const char* operation, const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", operation, message.c_str());
}

}  // namespace

Box2dP006* Box2dP006::create() {
  auto* handler = new Box2dP006();
  handler->autorelease();
  return handler;
}

// Two fixtures filtered 4, 2 don't match by their bits, so the shared positive group 1 is what
// lets a dynamic body of group 1 hit these edges.
b2Body* Box2dP006::createStaticThreeEdgeShapeBody(const engine::Vec2& origin, bool useSize, const engine::Size& size) {
  b2Body* body = Box2dBase::createStaticThreeEdgeShapeBody(origin, useSize, size);
  if (!body) return nullptr;
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    Box2dHelper::setFilter(f, 4, 2, 1);
    f->SetFriction(1);
  }
  return body;
}

b2Body* Box2dP006::createBodyByShapeListId(int id, b2BodyType type, ZKSprite* sprite, int group) {
  const char* op = "Box2dP006::createBodyByShapeListId";
  if (prefix.empty() || !shapesLoaded) return nullptr;
  if (!sprite || !world || world->IsLocked()) {
    logLine(op, !sprite ? "no sprite" : world ? "the world is locked (inside its callbacks)" : "no world");
    return nullptr;
  }
  const std::string name = id == -1 ? prefix : ZKUtils::stringAddInt(std::as_const(prefix), id, 1);
  const engine::Vec2 position = layout ? sprite->getPositionInNode(layout) : sprite->getPosition();
  b2BodyDef def;
  def.type = type;
  def.position.Set(position.x / kPtmRatio, position.y / kPtmRatio);
  // Attached before the body exists, so a failed CreateBody has to discard it.
  BodyUserData::attach(def, static_cast<engine::Node*>(sprite));
  b2Body* body = world->CreateBody(&def);
  if (!body) {
    BodyUserData::discard(def);
    return nullptr;
  }
  PhysicsLoader::getInstance()->addFixturesToBodyWithFilter(body, name);
  if (b2Fixture* first = body->GetFixtureList()) {
    // Box2D keeps fixtures newest first: the file's first fixture is the list's last.
    while (first->GetNext()) first = first->GetNext();
    first->SetDensity(1);
    first->SetFriction(1);
  } else {
    logLine(op, "the shape " + name + " has no fixture");
  }
  const bool dynamic = type == b2_dynamicBody;
  // Dynamic bodies take the caller's group; static ones keep the group from the shape file. Static
  // id 8 gets the mirrored pair 2, 4, which matches 4, 2 fixtures by bits.
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    if (dynamic) Box2dHelper::setFilter(f, 4, 2, static_cast<int16_t>(group));
    else if (id == 8) Box2dHelper::setFilter(f, 2, 4, f->GetFilterData().groupIndex);
    else Box2dHelper::setFilter(f, 4, 2, f->GetFilterData().groupIndex);
  }
  // SetDensity alone leaves the mass unchanged until this recomputes it.
  body->ResetMassData();
  if (dynamic) {
    body->SetEnabled(true);
    body->SetBullet(true);
  }
  sprite->setUserData(body);
  std::vector<BodyInfo*>& list = dynamic ? dynamicBodies : staticBodies;
  BodyInfo* info = BodyInfo::create(dynamic ? 1 : 0, static_cast<int>(list.size()) + 1, body);
  // The list holds raw pointers, so it needs its own reference.
  info->retain();
  list.push_back(info);
  return body;
}

void Box2dP006::update(float dt) {
  if (getPause() || !world || world->IsLocked()) return;
  world->Step(dt, 8, 3);
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    if (body->GetType() != b2_dynamicBody || !body->IsEnabled()) continue;
    engine::Node* node = BodyUserData::nodeOf(body);
    if (!node) continue;
    const b2Vec2 p = body->GetPosition();
    const engine::Vec2 point(p.x * kPtmRatio, p.y * kPtmRatio);
    engine::Node* parent = node->getParent();
    node->setPosition(parent ? parent->convertToNodeSpace(point) : point);
    // Fixing the rotation zeroes the spin, so the speed is set after it. Contacts then can't turn
    // the body, and it spins at a steady 3 rad/s: 0.05 rad in a 1/60 s step.
    body->SetFixedRotation(true);
    body->SetAngularVelocity(3);
    // Box2D turns counter-clockwise in radians, nodes clockwise in degrees: pi/2 becomes -90.
    node->setRotation(-body->GetAngle() * 180.0f / b2_pi);
  }
}

void Box2dP006::BeginContact(b2Contact* contact) {
  const b2BodyType a = contact->GetFixtureA()->GetBody()->GetType();
  const b2BodyType b = contact->GetFixtureB()->GetBody()->GetType();
  if ((a == b2_staticBody && b == b2_dynamicBody) || (a == b2_dynamicBody && b == b2_staticBody)) {
    gameStart = true;
    pauseAngular = true;
  }
}
