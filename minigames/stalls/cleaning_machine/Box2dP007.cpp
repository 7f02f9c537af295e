/*
 * Builds the Box2D bodies of a room from its sprites, steps the world and copies the results back
 * to the nodes. Each builder converts a sprite's position to body space, divides pixels by 32 to
 * get metres, links body and sprite both ways where there is a sprite, and enters the body in the
 * static or dynamic list. update then steps the world and moves the nodes of the dynamic list. The
 * contact callbacks run inside that step and leave their result in changeDir, normal and touching
 * for the caller to read afterwards.
 */
#include "minigames/stalls/cleaning_machine/Box2dP007.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "game/Common.h"
#include "game/toolkit/physics/BodyInfo.h"
#include "game/toolkit/physics/BodyUserData.h"
#include "game/toolkit/physics/PhysicsLoader.h"
#include "minigames/stalls/cleaning_machine/GoodRef.h"

using engine::Vec2;

namespace {

constexpr float kPtm = Box2dBase::kPtmRatio;

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "Box2dP007", message.c_str());
}

}  // namespace

Box2dP007* Box2dP007::create() {
  auto* handler = new Box2dP007();
  handler->autorelease();
  return handler;
}

// A null node gives (0, 0), a node without a parent counts as already in world space, and without
// a body space the world position itself is returned.
Vec2 Box2dP007::toBodySpace(const engine::Node* node) const {
  if (!node) return Vec2();
  const Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
  return bodySpace ? bodySpace->convertToNodeSpace(world) : world;
}

Vec2 Box2dP007::fromBodySpace(const Vec2& p, const engine::Node* parent) const {
  const Vec2 world = bodySpace ? bodySpace->convertToWorldSpace(p) : p;
  return parent ? parent->convertToNodeSpace(world) : world;
}

// Box2D lets fixtures with the same positive group collide whatever their masks say. Different
// groups fall back to the masks, where 2 & 4 is 0, so they pass through each other. Friction and
// restitution from the fixture definition are overwritten here, so change them in this method.
void Box2dP007::setFilter(b2Fixture* fixture, short group, bool sensor) {
  b2Filter filter = fixture->GetFilterData();
  filter.categoryBits = 2;
  filter.maskBits = 4;
  filter.groupIndex = group;
  fixture->SetFilterData(filter);
  fixture->SetFriction(0.2f);
  fixture->SetRestitution(0.2f);
  fixture->SetSensor(sensor);
}

void Box2dP007::appendStatic(b2Body* body) {
  // The tag is computed before the push, so the first static body gets 1.
  staticBodies.push_back(BodyInfo::create(0, static_cast<int>(staticBodies.size()) + 1, body));
  staticBodies.back()->retain();
}

void Box2dP007::createStaticThreeEdgeShapeBody(const Vec2& origin, bool useSize, const engine::Size& size) {
  edges.clear();
  // Box2D forbids creating bodies during a step, so a call from a contact callback builds nothing
  // and leaves the edge list empty.
  if (!world || world->IsLocked()) return;
  const engine::Size s = useSize ? size : engine::Director::getInstance()->getVisibleSize();
  const b2Vec2 bl(origin.x / kPtm, origin.y / kPtm);
  const b2Vec2 br((origin.x + s.width) / kPtm, origin.y / kPtm);
  const b2Vec2 tl(origin.x / kPtm, (origin.y + s.height) / kPtm);
  const b2Vec2 tr((origin.x + s.width) / kPtm, (origin.y + s.height) / kPtm);
  const b2Vec2 sides[4][2] = {{bl, tl}, {bl, br}, {br, tr}, {tl, tr}};
  for (const auto& side : sides) {
    // The body stays at the origin, so the edge's end points are body-space coordinates. With
    // origin (0, 0) and size 640 x 320, the top right corner is (20, 10) metres. No node is
    // attached, and BeginContact needs one on the wall to play its sound.
    b2BodyDef def;
    def.type = b2_staticBody;
    b2Body* body = world->CreateBody(&def);
    b2EdgeShape edge;
    edge.SetTwoSided(side[0], side[1]);
    edge.m_radius = 0.01f;
    b2FixtureDef fixture;
    fixture.shape = &edge;
    setFilter(body->CreateFixture(&fixture), 1, false);
    appendStatic(body);
    edges.push_back(body);
  }
}

b2Body* Box2dP007::createStaticCircleShapeBody(ZKSprite* sprite) {
  if (!sprite || !world || world->IsLocked()) return nullptr;
  const Vec2 p = toBodySpace(sprite);
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(p.x / kPtm, p.y / kPtm);
  BodyUserData::attach(def, static_cast<engine::Node*>(sprite));
  b2Body* body = world->CreateBody(&def);
  b2CircleShape circle;
  // Only the width counts: 64 px gives a radius of 1 metre.
  circle.m_radius = std::max(0.01f, sprite->getContentSize().width / 2 / kPtm);
  b2FixtureDef fixture;
  fixture.shape = &circle;
  fixture.density = 1.0f;
  setFilter(body->CreateFixture(&fixture), 1, false);
  sprite->setUserData(body);
  appendStatic(body);
  return body;
}

b2Body* Box2dP007::createStaticRectShapeBody(ZKSprite* sprite, bool trimmed) {
  if (!sprite || !world || world->IsLocked()) return nullptr;
  const engine::Size size = sprite->getContentSize();
  const float hw = size.width / 2 / kPtm;
  // These are half extents: a trimmed 100 x 80 sprite gives 50 / 32 = 1.5625 and (40 - 20) / 32 =
  // 0.625 metres. A trimmed sprite 40 px high or less has nothing left and is refused below.
  const float hh = (size.height / 2 - (trimmed ? 20.0f : 0.0f)) / kPtm;
  if (hw <= b2_linearSlop || hh <= b2_linearSlop) {
    // Box2D asserts on a degenerate box.
    logLine("the sprite " + sprite->getName() + " is too small for a wall");
    return nullptr;
  }
  const Vec2 p = toBodySpace(sprite);
  b2BodyDef def;
  def.type = b2_staticBody;
  def.bullet = true;
  def.position.Set(p.x / kPtm, p.y / kPtm);
  BodyUserData::attach(def, static_cast<engine::Node*>(sprite));
  b2Body* body = world->CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(hw, hh);
  b2FixtureDef fixture;
  fixture.shape = &box;
  fixture.friction = 0.2f;
  fixture.restitution = 0;
  fixture.density = 1.0f;
  setFilter(body->CreateFixture(&fixture), 1, false);
  sprite->setUserData(body);
  appendStatic(body);
  return body;
}

b2Body* Box2dP007::createBodyByShapeListId(int id, short group, bool sensor, b2BodyType bodyType, bool /*reorder*/,
                                           int tag, int, float, ZKSprite* sprite) {
  if (!shapesLoaded) return nullptr;
  const std::string name = id == -1 ? prefix : prefix + std::to_string(id);
  const bool dynamic = bodyType == b2_dynamicBody;
  // Any type other than dynamic goes to the static list, whose nodes update never moves.
  std::vector<BodyInfo*>& list = dynamic ? dynamicBodies : staticBodies;
  // Tag 0 asks for the next number in the chosen list.
  if (tag == 0) tag = static_cast<int>(list.size()) + 1;
  if (!world || world->IsLocked()) return nullptr;
  if (!sprite && layout) sprite = layout->getSubSprite<ZKSprite>(name);
  if (!sprite) {
    logLine("no sprite for the shape " + name);
    return nullptr;
  }
  sprite->setVisible(true);
  const Vec2 p = toBodySpace(sprite);
  b2BodyDef def;
  def.type = bodyType;
  def.bullet = true;
  def.position.Set(p.x / kPtm, p.y / kPtm);
  BodyUserData::attach(def, static_cast<engine::Node*>(sprite));
  b2Body* body = world->CreateBody(&def);
  if (PhysicsLoader::getInstance()->addFixturesToBody(body, name, 1, 0xFFFF, 0) == 0) {
    // A body without fixtures has no mass and no rays meet it: a broken shape file.
    logLine("the shape " + name + " gave no fixture");
    // Detaching needs the body, so it must come before DestroyBody frees it.
    BodyUserData::detach(body);
    world->DestroyBody(body);
    return nullptr;
  }
  // A shape may consist of several fixtures, and each needs the filter, which replaces the values
  // passed to the loader.
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) setFilter(f, group, sensor);
  sprite->setUserData(body);
  list.push_back(BodyInfo::create(dynamic ? 1 : 0, tag, body));
  list.back()->retain();
  return body;
}

void Box2dP007::update(float dt) {
  // Counts paused frames too. BeginContact resets it, so it tells how many updates have begun
  // since the last reflection was armed.
  ++stepCount;
  if (paused || !world) return;
  world->Step(dt, 8, 3);
  for (BodyInfo* info : dynamicBodies) {
    b2Body* body = info->body;
    if (!body || !body->IsEnabled()) continue;
    engine::Node* node = BodyUserData::nodeOf(body);
    if (!node || !node->getParent()) continue;
    const b2Vec2 p = body->GetPosition();
    node->setPosition(fromBodySpace(Vec2(p.x * kPtm, p.y * kPtm), node->getParent()));
    auto* ref = dynamic_cast<GoodRef*>(node->getUserObject());
    if (ref && ref->type == GoodRef::kRubbish) {
      // Rubbish keeps its node's rotation and loses speed quickly: Box2D divides velocity by 1 +
      // dt * damping, so at 1/60 s a step keeps 1 / 1.333, about 75 percent.
      body->SetFixedRotation(true);
      body->SetAngularVelocity(0);
      body->SetLinearDamping(20);
    } else {
      node->setRotation(-body->GetAngle() * 180.0f / b2_pi);
    }
  }
}

// One flag serves all contacts, so it holds the answer of the latest callback.
void Box2dP007::PreSolve(b2Contact* contact, const b2Manifold*) { touching = contact->IsTouching(); }

void Box2dP007::EndContact(b2Contact*) { touching = false; }

void Box2dP007::BeginContact(b2Contact* contact) {
  b2Body* a = contact->GetFixtureA()->GetBody();
  b2Body* b = contact->GetFixtureB()->GetBody();
  const bool aDynamic = a->GetType() == b2_dynamicBody, bDynamic = b->GetType() == b2_dynamicBody;
  // The sound needs exactly one dynamic body and a node on the other, and it plays even when no
  // reflection is armed.
  if ((aDynamic && !bDynamic && BodyUserData::nodeOf(b)) || (!aDynamic && bDynamic && BodyUserData::nodeOf(a)))
    Common::sound.play("P007:sfx_04");
  if (aDynamic && bDynamic) return;
  if (!changeDir && !touching) {
    changeDir = true;
    touching = true;
    stepCount = 0;
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    // Box2D's normal points from A to B; the reflection needs it pointing at the machine, or
    // the bounce would push it further into the wall and gain speed at every hit.
    const float towards = aDynamic ? -1.0f : 1.0f;
    // The manifold normal has length 1, so the stored one has length 32. A machine that is body A
    // and hits a wall on its right has normal (1, 0), stored as (-32, 0).
    normal = Vec2(manifold.normal.x * kPtm * towards, manifold.normal.y * kPtm * towards);
  }
}
