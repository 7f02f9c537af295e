/*
 * Builds a physics world and fills it with bodies whose sprites come from a layout, then lets one
 * of them be dragged by a mouse joint. Pixel positions are divided by kPtmRatio on the way into
 * Box2D. A sprite and its body point at each other, the body through a BodyUserData record and the
 * sprite through its user data, and a tagged BodyInfo lists the body. The world must exist before
 * a body or joint is made, and the layout, shapes and prefix before a sprite body. The drag relies
 * on a tagged static body made earlier.
 */
#include "game/toolkit/physics/Box2dBase.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/MatrixStack.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "game/toolkit/physics/BodyUserData.h"
#include "game/toolkit/physics/Box2dHelper.h"
#include "game/toolkit/physics/GLESDebugDraw.h"
#include "game/toolkit/physics/PhysicsDebugNode.h"
#include "game/toolkit/physics/PhysicsLoader.h"

using engine::Vec2;

namespace {

void logLine(const char* operation, const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", operation, message.c_str());
}

// With duplicate tags the oldest record wins, because the lists are in creation order.
b2Body* findByTag(const std::vector<BodyInfo*>& list, int tag) {
  for (BodyInfo* info : list)
    if (info->tag == tag) return info->body;
  return nullptr;
}

// Unset, empty and exactly "0" mean off; other text, even "false", means on.
bool debugViewWanted() {
  const char* value = std::getenv("PARK_PHYSICS_DEBUG");
  return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace

Box2dBase::Box2dBase() = default;

// The world goes before debugDraw because it holds a raw pointer to that renderer; resetting the
// renderer first would leave the pointer dangling during the teardown.
Box2dBase::~Box2dBase() {
  for (BodyInfo* info : staticBodies) info->release();
  for (BodyInfo* info : dynamicBodies) info->release();
  staticBodies.clear();
  dynamicBodies.clear();
  if (world) {
    // Detaches the contact listener and the debug renderer, frees the records.
    Box2dHelper::destroyWorld(world);
    world = nullptr;
  }
  mouseJoint = nullptr;
  debugDraw.reset();
}

// Box2D calls this for a joint that dies along with one of its bodies, not for an explicit
// DestroyJoint, so detroyMouseJoin clears the pointer itself.
void Box2dBase::JointWatcher::SayGoodbye(b2Joint* joint) {
  if (owner->mouseJoint == joint) owner->mouseJoint = nullptr;
}

b2World* Box2dBase::initWorld() {
  if (world) return world;
  world = new b2World(b2Vec2(0, -50));
  world->SetContinuousPhysics(true);
  world->SetAllowSleeping(false);
  world->SetDestructionListener(&jointWatcher);
  return world;
}

void Box2dBase::initGLESDebugDraw() {
  if (!world) initWorld();
  if (!debugDraw) debugDraw = std::make_unique<GLESDebugDraw>(kPtmRatio);
  debugDraw->SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit);
  world->SetDebugDraw(debugDraw.get());
}

// A later call replaces the layout but keeps the world and its bodies, and shapesLoaded stays true
// even if that call passes loadShapes as false. A null layout is accepted here;
// createBodyByShapeListId then finds no sprite and returns null.
void Box2dBase::initWordByJson(ZKLayerJson* json, bool loadShapes, const std::string& shapeFile) {
  initWorld();
  initGLESDebugDraw();
  layout = json;
  if (loadShapes) {
    shapesLoaded = true;
    PhysicsLoader::getInstance()->addShapesWithFile(shapeFile);
  }
  if (debugViewWanted() && layout) showDebugView(layout->getParent() ? layout->getParent() : layout);
}

b2Body* Box2dBase::getStaticBodyByTag(int tag) const { return findByTag(staticBodies, tag); }

b2Body* Box2dBase::getdynamicBodyByTag(int tag) const { return findByTag(dynamicBodies, tag); }

// Body factory:
//  1. nothing without loaded shapes or with an empty prefix;
//  2. the name: the prefix alone for id -1, else prefix + id (one digit at least);
//  3. the dynamic list for a dynamic body, else the static one; tag 0 = list size + 1;
//  4. the layout sprite of the name, or its clone (no callbacks, children included) at z 100
//     placed at (tag x 100, tag x 10 + 100);
//  5. shown; its position in the layout's space / 32 becomes the body's position;
//  6. the body carries the sprite (a BodyUserData record), is a bullet;
//  7. the shape's fixtures with category 1, mask 0xFFFF, group 0;
//  8. each fixture: density field 1, the restitution, the sensor flag; with a group index,
//     the filter by filterType (0: 2/1, 1: 0x1001/0x1001, 2: 0x1000/0x1000, else as made);
//  9. the sprite's user data becomes the body; a BodyInfo joins the list.
b2Body* Box2dBase::createBodyByShapeListId(int id, short groupIndex, bool isSensor, b2BodyType type, bool cloneSprite,
                                           int tag, int filterType, float restitution) {
  const char* op = "Box2dBase::createBodyByShapeListId";
  if (!shapesLoaded || prefix.empty()) return nullptr;
  const std::string name = id == -1 ? prefix : ZKUtils::stringAddInt(std::as_const(prefix), id, 1);
  const bool dynamic = type == b2_dynamicBody;
  std::vector<BodyInfo*>& list = dynamic ? dynamicBodies : staticBodies;
  // An automatic tag follows the list's size: with three dynamic bodies listed the new one gets 4,
  // and its clone is placed at (400, 140). Caller-chosen tags are not checked for duplicates.
  if (tag == 0) tag = static_cast<int>(list.size()) + 1;
  // This check comes before the cloning, so a refused call leaves no stray clone in the layout.
  if (!world || world->IsLocked()) {
    logLine(op, world ? "the world is locked (inside its callbacks)" : "no world (initWordByJson first)");
    return nullptr;
  }
  ZKSprite* sprite = layout ? layout->getSubSprite<ZKSprite>(name) : nullptr;
  if (!sprite) {
    logLine(op, "no sprite named " + name + " in the layout");
    return nullptr;
  }
  if (cloneSprite) {
    auto* clone = dynamic_cast<ZKSprite*>(sprite->clone(false, true));
    if (!clone) {
      logLine(op, "cannot clone " + name);
      return nullptr;
    }
    layout->addChild(clone, 100);
    clone->setPosition(static_cast<float>(tag * 100), static_cast<float>(tag * 10 + 100));
    sprite = clone;
  }
  sprite->setVisible(true);
  const Vec2 position = sprite->getPositionInNode(layout);

  b2BodyDef def;
  def.type = type;
  // Taken after the clone has been placed, so the body starts where the shown sprite is: 320
  // pixels become 10 metres.
  def.position.Set(position.x / kPtmRatio, position.y / kPtmRatio);
  def.angle = 0;
  def.allowSleep = true;
  def.awake = true;
  def.fixedRotation = false;
  def.enabled = true;
  def.gravityScale = 1;
  // Stored as a node, so that BodyUserData::nodeOf returns the sprite and the per-frame update can
  // move it.
  BodyUserData::attach(def, static_cast<engine::Node*>(sprite));
  b2Body* body = world->CreateBody(&def);
  if (!body) {
    BodyUserData::discard(def);
    return nullptr;
  }
  body->SetBullet(true);

  PhysicsLoader::getInstance()->addFixturesToBody(body, name, 1, 0xFFFF, 0);
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    // This changes only the stored density. Box2D recomputes the body's mass in ResetMassData,
    // which the first SetFixedRotation(true) in Box2dHandlerHelper::update triggers.
    f->SetDensity(1);
    f->SetRestitution(restitution);
    f->SetSensor(isSensor);
    if (groupIndex != 0) {
      b2Filter filter = f->GetFilterData();
      filter.groupIndex = groupIndex;
      // Two fixtures sharing a nonzero group ignore these bits: a positive group always collides,
      // a negative one never. Otherwise each mask must contain a bit of the other's category. Type
      // 0 thus meets category 1 fixtures with mask 0xFFFF but not another type 0 (2 & 1 is 0),
      // while type 2 meets types 1 and 2 but not type 0.
      switch (filterType) {
        case 0:
          filter.categoryBits = 2;
          filter.maskBits = 1;
          break;
        case 1:
          filter.categoryBits = 0x1001;
          filter.maskBits = 0x1001;
          break;
        case 2:
          filter.categoryBits = 0x1000;
          filter.maskBits = 0x1000;
          break;
        default:
          break;
      }
      f->SetFilterData(filter);
    }
  }
  // The link back from sprite to body: the drag handler reads it to find what to drag, and
  // destroying the body clears it if it still points there.
  sprite->setUserData(body);
  BodyInfo* info = BodyInfo::create(dynamic ? 1 : 0, tag, body);
  info->retain();
  list.push_back(info);
  return body;
}

b2Body* Box2dBase::createStaticThreeEdgeShapeBody(const Vec2& origin, bool useSize, const engine::Size& size) {
  if (!world || world->IsLocked()) {
    logLine("Box2dBase::createStaticThreeEdgeShapeBody",
            world ? "the world is locked (inside its callbacks)" : "no world (initWordByJson first)");
    return nullptr;
  }
  // The extent gives the right and top coordinates, not lengths added to origin: origin (0, 32)
  // with size 640 x 960 yields x from 0 to 20 and y from 1 to 30 metres.
  const engine::Size extent = useSize ? size : engine::Director::getInstance()->getVisibleSize();
  const b2Vec2 bottomLeft(origin.x / kPtmRatio, origin.y / kPtmRatio);
  const b2Vec2 topLeft(origin.x / kPtmRatio, extent.height / kPtmRatio);
  const b2Vec2 bottomRight(extent.width / kPtmRatio, origin.y / kPtmRatio);
  const b2Vec2 topRight(extent.width / kPtmRatio, extent.height / kPtmRatio);
  b2BodyDef def;
  def.position.Set(0, 0);
  b2Body* body = world->CreateBody(&def);
  const b2Vec2 edges[4][2] = {
      {bottomLeft, topLeft}, {bottomLeft, bottomRight}, {bottomRight, topRight}, {topLeft, topRight}};
  for (const auto& edge : edges) {
    b2EdgeShape shape;
    shape.SetTwoSided(edge[0], edge[1]);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 0;
    body->CreateFixture(&fixture);
  }
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    Box2dHelper::setFilter(f, 2, 1, 1);
    f->SetFriction(1);
    f->SetDensity(1);
    f->SetRestitution(0.5f);
  }
  // Made while the static list is empty, the frame gets tag 1 and so becomes the body that
  // createMouseJoin anchors to.
  BodyInfo* info = BodyInfo::create(0, static_cast<int>(staticBodies.size()) + 1, body);
  info->retain();
  staticBodies.push_back(info);
  return body;
}

bool Box2dBase::createMouseJoin(b2Body* body, const b2Vec2& target) {
  const char* op = "Box2dBase::createMouseJoin";
  if (!world || !body) {
    logLine(op, world ? "no body to drag" : "no world");
    return false;
  }
  if (world->IsLocked()) {
    logLine(op, "the world is locked (inside its callbacks)");
    return false;
  }
  b2Body* bodyA = getStaticBodyByTag(1);
  if (!bodyA) {
    if (!missingBodyALogged) logLine(op, "no static body of tag 1 to hold the joint: no drag");
    missingBodyALogged = true;
    return false;
  }
  // There is one mouseJoint pointer, so the old joint has to end first or it would keep pulling
  // its body with nothing left to destroy it by.
  if (mouseJoint) detroyMouseJoin();
  b2MouseJointDef def;
  def.bodyA = bodyA;
  def.bodyB = body;
  // Box2D also takes the initial target as the grab point on the body, so it should lie where the
  // finger touches.
  def.target = target;
  def.collideConnected = true;
  // Scaling by mass gives heavy and light bodies the same limit, 1200 metres per second squared,
  // which is 24 times the world's gravity of 50.
  def.maxForce = 1200.0f * body->GetMass();
  // The static body has no mass, so the spring is computed from the dragged body alone: for 1 kg,
  // about 987 stiffness and 44 damping.
  b2LinearStiffness(def.stiffness, def.damping, 5.0f, 0.7f, bodyA, body);
  mouseJoint = world->CreateJoint(&def);
  body->SetEnabled(true);
  return mouseJoint != nullptr;
}

bool Box2dBase::detroyMouseJoin() {
  if (!mouseJoint || !world) return false;
  if (world->IsLocked()) {
    logLine("Box2dBase::detroyMouseJoin", "the world is locked (inside its callbacks)");
    return false;
  }
  world->DestroyJoint(mouseJoint);
  mouseJoint = nullptr;
  return true;
}

void Box2dBase::drawDebugGLES() {
  if (!debugDraw || !world) return;
  debugDraw->onDebugDraw(world, engine::MatrixStack::getInstance().get(engine::MatrixStack::Type::MODELVIEW));
}

PhysicsDebugNode* Box2dBase::showDebugView(engine::Node* parent, int zOrder) {
  if (!parent) return nullptr;
  if (!debugDraw) initGLESDebugDraw();
  PhysicsDebugNode* view = PhysicsDebugNode::create(this);
  parent->addChild(view, zOrder);
  return view;
}
