/*
 * Drives a physics world frame by frame and lets touches drag its bodies. Each update steps the
 * world and then copies body positions to nodes, so data flows from physics to display. A touch
 * travels the other way: it creates the mouse joint, moves the joint's target and finally destroys
 * it, and the node follows on the next update. Touch callbacks find the body through the node's
 * user data.
 */
#include "game/toolkit/physics/Box2dHandlerHelper.h"

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/touch/ZKBase.h"
#include "framework/touch/ZKTouchEvent.h"
#include "game/toolkit/physics/BodyUserData.h"

using engine::Node;
using engine::Vec2;

namespace {

// Shared by all handlers and incremented before use, so the first touch gives its node's parent
// 1000.
int& zOrderCounter() {
  static int counter = Box2dHandlerHelper::kFirstZOrderCounter;
  return counter;
}

void logLine(const char* operation, const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", operation, message.c_str());
}

Vec2 touchInWorld(ZKTouchEvent* event) {
  return event && event->touch ? event->touch->getLocation() : Vec2();
}

}  // namespace

Box2dHandlerHelper::Box2dHandlerHelper() = default;

// Runs before Box2dBase's destructor frees the world, so the listener is removed while the world
// still exists. The retained wiredNodes keep the nodes alive until their callbacks, which capture
// this handler, are cleared.
Box2dHandlerHelper::~Box2dHandlerHelper() {
  if (world) world->SetContactListener(nullptr);
  for (const auto& node : wiredNodes)
    if (ZKBase* base = ZKBase::convertToZKBase(node.get())) {
      base->setOnTouchAble(nullptr);
      base->setOnWillMoveTo(nullptr);
      base->setOnTouchEnded(nullptr);
    }
}

int Box2dHandlerHelper::getZOrderCounter() { return zOrderCounter(); }

void Box2dHandlerHelper::resetZOrderCounterForTests() { zOrderCounter() = kFirstZOrderCounter; }

void Box2dHandlerHelper::initWordByJson(ZKLayerJson* json, bool loadShapes, const std::string& shapeFile) {
  Box2dBase::initWordByJson(json, loadShapes, shapeFile);
}

void Box2dHandlerHelper::BeginContact(b2Contact*) {}

void Box2dHandlerHelper::EndContact(b2Contact*) {}

void Box2dHandlerHelper::setContactListner() {
  if (world) world->SetContactListener(this);
}

void Box2dHandlerHelper::update(float dt) {
  if (paused || !world) return;
  world->Step(dt, 8, 1);
  // Positions are read after the step, so nodes show this frame's result; a body at (10, 5) gives
  // the point (320, 160).
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    Node* node = BodyUserData::nodeOf(body);
    if (!node || !body->IsEnabled()) continue;
    const b2Vec2& p = body->GetPosition();
    const Vec2 point(p.x * kPtmRatio, p.y * kPtmRatio);
    Node* parent = node->getParent();
    const Vec2 local = parent ? parent->convertToNodeSpace(point) : point;
    // Repeated every frame to catch bodies made since the last one; for a body already fixed Box2D
    // returns at once.
    body->SetFixedRotation(true);
    if (body->GetType() != b2_staticBody) body->SetAngularVelocity(0);
    node->setPosition(local);
  }
}

// The scaling accumulates, since it works on the current vertices: two calls with 0.5 leave a
// quarter of the size. Circles, edges and chains are skipped.
void Box2dHandlerHelper::setBodyScale(b2Body* body, float sx, float sy) {
  if (!body) return;
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetType() != b2Shape::e_polygon) continue;
    auto* polygon = static_cast<b2PolygonShape*>(f->GetShape());
    for (int32 i = 0; i < polygon->m_count; ++i) {
      polygon->m_vertices[i].x *= sx;
      polygon->m_vertices[i].y *= sy;
    }
  }
}

void Box2dHandlerHelper::wire(Node* node) {
  ZKBase* base = ZKBase::convertToZKBase(node);
  if (!base) return;
  base->noClickMoveEffect();
  base->setOnTouchAble([this](Node* n, ZKTouchEvent* e) { return onBodyTouchAbe(n, e); });
  base->setOnWillMoveTo([this](Node* n, ZKTouchEvent* e) { return onBodyWillMoveTo(n, e); });
  base->setOnTouchEnded([this](Node* n, ZKTouchEvent* e) { onBodyTouchEnded(n, e); });
  wiredNodes.emplace_back(node);
}

void Box2dHandlerHelper::setNodeEvent(ZKSprite* sprite) {
  if (!sprite) return;
  sprite->setLocalZOrder(9999);
  wire(sprite);
}

void Box2dHandlerHelper::setNodeEvent(ZKLayer* layer) {
  if (layer) wire(layer);
}

// Compares addresses without dereferencing the argument, so user data that points at a destroyed
// body or something else is simply not found.
bool Box2dHandlerHelper::isBodyOfWorld(const b2Body* body) const {
  if (!world || !body) return false;
  for (const b2Body* b = world->GetBodyList(); b; b = b->GetNext())
    if (b == body) return true;
  return false;
}

bool Box2dHandlerHelper::onBodyTouchAbe(Node* node, ZKTouchEvent* event) {
  auto* body = node ? static_cast<b2Body*>(node->getUserData()) : nullptr;
  if (!isBodyOfWorld(body)) {
    logLine("Box2dHandlerHelper::onBodyTouchAbe", "the node carries no body of this world");
    return false;
  }
  const Vec2 location = touchInWorld(event);
  // The result is not used: even when no joint can be made, the parent is raised and the touch
  // accepted.
  createMouseJoin(body, b2Vec2(location.x / kPtmRatio, location.y / kPtmRatio));
  const int z = ++zOrderCounter();
  if (Node* parent = node->getParent()) parent->setLocalZOrder(z);
  return true;
}

bool Box2dHandlerHelper::onBodyWillMoveTo(Node* node, ZKTouchEvent* event) {
  Vec2 location = touchInWorld(event);
  // For a node 60 wide, a touch at (300, 200) becomes (270, 230), a target of about (8.44, 7.19)
  // metres.
  if (node && node->getContentSize().width < kSmallObjectWidth) location = Vec2(location.x - 30, location.y + 30);
  if (mouseJoint && mouseJoint->GetType() == e_mouseJoint)
    static_cast<b2MouseJoint*>(mouseJoint)->SetTarget(b2Vec2(location.x / kPtmRatio, location.y / kPtmRatio));
  return false;
}

void Box2dHandlerHelper::onBodyTouchEnded(Node*, ZKTouchEvent*) { detroyMouseJoin(); }
