/*
 * Creates and destroys worlds and simple bodies from pixel measurements, and copies body positions
 * to nodes. Each factory goes through makeBody, which refuses a missing or locked world and
 * attaches the user-data record, and then adds fixtures if the geometry passes its check. A body
 * whose geometry fails is still returned, without that fixture, so a non-null result does not
 * prove that it can collide. Bodies should be destroyed through the functions here, since Box2D
 * does not free the records.
 */
#include "game/toolkit/physics/Box2dHelper.h"

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "game/toolkit/physics/Box2dShapeCheck.h"

using engine::Vec2;

namespace {

void logLine(const char* operation, const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", operation, message.c_str());
}

b2Vec2 metres(const Vec2& pixels) {
  return b2Vec2(pixels.x * Box2dHelper::kMetresPerPixel, pixels.y * Box2dHelper::kMetresPerPixel);
}

}  // namespace

b2World* Box2dHelper::createWorld(const b2Vec2& gravity) { return new b2World(gravity); }

// A locked world is left untouched, so a call from a contact callback frees nothing and must be
// repeated after the step.
void Box2dHelper::destroyWorld(b2World* world) {
  if (!world) return;
  if (world->IsLocked()) {
    logLine("Box2dHelper::destroyWorld", "the world is locked (inside its callbacks)");
    return;
  }
  world->SetContactListener(nullptr);
  world->SetDebugDraw(nullptr);
  world->SetDestructionListener(nullptr);
  world->SetContactFilter(nullptr);
  // Detaching a record leaves the body in the world's list, so GetNext stays valid; deleting the
  // world then frees the bodies, fixtures and joints together.
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    if (engine::Node* node = BodyUserData::nodeOf(body))
      if (node->getUserData() == body) node->setUserData(nullptr);
    BodyUserData::detach(body);
  }
  delete world;
}

void Box2dHelper::destroyBody(b2Body* body) {
  if (!body) return;
  b2World* world = body->GetWorld();
  if (world->IsLocked()) {
    logLine("Box2dHelper::destroyBody", "the world is locked (inside its callbacks)");
    return;
  }
  // The node must be reached before detach frees the record that retains it. Its user data is
  // cleared only if it still names this body, so a node since given to another body keeps its
  // newer link.
  if (engine::Node* node = BodyUserData::nodeOf(body))
    if (node->getUserData() == body) node->setUserData(nullptr);
  BodyUserData::detach(body);
  // Box2D also destroys the joints attached to the body and reports them to the destruction
  // listener, which is how Box2dBase forgets a mouse joint.
  world->DestroyBody(body);
}

// Only the shape's address is kept here. CreateFixture clones the shape, so callers can pass one
// from their stack as long as it lives until that call.
b2FixtureDef Box2dHelper::defaultFixture(const b2Shape* shape) {
  b2FixtureDef def;
  def.shape = shape;
  def.friction = 0.3f;
  def.restitution = 0.2f;
  def.density = 10.0f;
  def.isSensor = false;
  def.filter.categoryBits = 1;
  def.filter.maskBits = 0xFFFF;
  def.filter.groupIndex = 0;
  return def;
}

b2Body* Box2dHelper::makeBody(b2World* world, b2BodyType type, const Vec2& pixels, BodyUserData::Arg userData) {
  if (!world) {
    logLine("Box2dHelper", "no world");
    return nullptr;
  }
  if (world->IsLocked()) {
    logLine("Box2dHelper", "the world is locked (inside its callbacks)");
    return nullptr;
  }
  b2BodyDef def;
  def.type = type;
  def.position = metres(pixels);
  // The record has to be in the definition before CreateBody copies the user data; if no body
  // results, discard frees it.
  BodyUserData::attach(def, userData);
  b2Body* body = world->CreateBody(&def);
  if (!body) BodyUserData::discard(def);
  return body;
}

b2Body* Box2dHelper::createBox(b2World* world, float x, float y, float width, float height, bool isStatic,
                               BodyUserData::Arg userData) {
  b2Body* body = makeBody(world, isStatic ? b2_staticBody : b2_dynamicBody, Vec2(x, y), userData);
  if (!body) return nullptr;
  // Box2D takes half extents measured from the body's centre, so (x, y) is the middle of the box:
  // a width of 10 reaches 5 pixels to each side.
  const float hx = width / 2 * kMetresPerPixel, hy = height / 2 * kMetresPerPixel;
  b2Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  // The corners exist only for this check, since SetAsBox itself does not reject a degenerate
  // size.
  const std::string problem = box2d_check::polygonProblem(corners, 4);
  if (!problem.empty()) {
    logLine("Box2dHelper::createBox", "no fixture (" + problem + ")");
    return body;
  }
  b2PolygonShape shape;
  shape.SetAsBox(hx, hy);
  const b2FixtureDef def = defaultFixture(&shape);
  body->CreateFixture(&def);
  return body;
}

b2Body* Box2dHelper::createCircle(b2World* world, float x, float y, float radius, bool isStatic,
                                  BodyUserData::Arg userData) {
  b2Body* body = makeBody(world, isStatic ? b2_staticBody : b2_dynamicBody, Vec2(x, y), userData);
  if (!body) return nullptr;
  // Written as a negation so that NaN is refused along with zero and negative radii.
  if (!(radius > 0)) {
    logLine("Box2dHelper::createCircle", "no fixture (a radius not above 0)");
    return body;
  }
  b2CircleShape shape;
  shape.m_radius = radius * kMetresPerPixel;
  const b2FixtureDef def = defaultFixture(&shape);
  body->CreateFixture(&def);
  return body;
}

// Each wall is 10 pixels thick and centred on its line, so half of it reaches inwards: the bottom
// one covers y from -5 to 5. The four bodies each get their own record for the same user data and
// are not returned, so a caller can reach them only through the world's body list.
void Box2dHelper::createWrapWall(b2World* world, float width, float height, bool isStatic,
                                 BodyUserData::Arg userData) {
  const float originX = engine::Director::getInstance()->getVisibleOrigin().x;
  createBox(world, width / 2, 0, width, 10, isStatic, userData);
  createBox(world, width / 2, height, width, 10, isStatic, userData);
  createBox(world, originX, height / 2, 10, height, isStatic, userData);
  createBox(world, width - originX, height / 2, 10, height, isStatic, userData);
}

b2Body* Box2dHelper::createEdge(b2World* world, float x, float y, const Vec2& from, const Vec2& to, bool isStatic,
                                BodyUserData::Arg userData) {
  b2Body* body = makeBody(world, isStatic ? b2_staticBody : b2_dynamicBody, Vec2(x, y), userData);
  if (!body) return nullptr;
  // The end points are relative to the body: with x at 100, an edge from 0 to 50 lies between 100
  // and 150 in the world.
  const b2Vec2 a = metres(from), b = metres(to);
  if (!box2d_check::edgeUsable(a, b)) {
    logLine("Box2dHelper::createEdge", "no fixture (an edge of length 0)");
    return body;
  }
  b2EdgeShape shape;
  shape.SetTwoSided(a, b);
  const b2FixtureDef def = defaultFixture(&shape);
  body->CreateFixture(&def);
  return body;
}

b2Body* Box2dHelper::createEdge(b2World* world, float, float, const Vec2* points, int count, float offsetX, bool,
                                BodyUserData::Arg) {
  // This overload makes a static body at the origin without user data, whatever the unnamed
  // arguments say, so the points are world positions shifted by offsetX.
  b2Body* body = makeBody(world, b2_staticBody, Vec2(0, 0), nullptr);
  if (!body || !points) return body;
  // Joins neighbouring points without closing the outline: four points give three edges, and a
  // count below two gives none.
  for (int i = 0; i + 1 < count; ++i) {
    const b2Vec2 a = metres(Vec2(points[i].x + offsetX, points[i].y));
    const b2Vec2 b = metres(Vec2(points[i + 1].x + offsetX, points[i + 1].y));
    if (!box2d_check::edgeUsable(a, b)) {
      logLine("Box2dHelper::createEdge", "edge " + std::to_string(i) + " skipped (length 0)");
      continue;
    }
    b2EdgeShape shape;
    shape.SetTwoSided(a, b);
    // Not defaultFixture: friction and restitution stay at Box2D's own defaults.
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 0;
    body->CreateFixture(&def);
  }
  return body;
}

b2Body* Box2dHelper::createChain(b2World* world, float x, float y, const Vec2* points, int count, bool isStatic,
                                 BodyUserData::Arg userData) {
  b2Body* body = makeBody(world, isStatic ? b2_staticBody : b2_dynamicBody, Vec2(x, y), userData);
  if (!body) return nullptr;
  std::vector<b2Vec2> vertices;
  for (int i = 0; points && i < count; ++i) vertices.push_back(metres(points[i]));
  // Has to come before the ghost vertices, which index the second and the second-last vertex. Null
  // points leave the list empty.
  const std::string problem = box2d_check::chainProblem(vertices.data(), static_cast<int>(vertices.size()));
  if (!problem.empty()) {
    logLine("Box2dHelper::createChain", "no fixture (" + problem + ")");
    return body;
  }
  b2ChainShape shape;
  // An open chain: the ghost vertices continue the first and the last edge.
  const b2Vec2 prev = vertices[0] + (vertices[0] - vertices[1]);
  // With x values 0, 1 and 3 on a straight line, prev lies at -1 and next at 5.
  const b2Vec2 next = vertices.back() + (vertices.back() - vertices[vertices.size() - 2]);
  shape.CreateChain(vertices.data(), static_cast<int32>(vertices.size()), prev, next);
  const b2FixtureDef def = defaultFixture(&shape);
  body->CreateFixture(&def);
  return body;
}

// Overwrites all three filter fields, so a caller that wants to keep one must pass it again. The
// fixture must not be null.
void Box2dHelper::setFilter(b2Fixture* fixture, uint16_t category, uint16_t mask, int16_t group) {
  b2Filter filter;
  filter.categoryBits = category;
  filter.maskBits = mask;
  filter.groupIndex = group;
  fixture->SetFilterData(filter);
}

// Unlike Box2dHandlerHelper::update, this does not step the world, copies rotation too and
// includes disabled bodies.
void Box2dHelper::copyBodiesToNodes(b2World* world, engine::Node* bodySpace) {
  if (!world || !bodySpace) return;
  constexpr float kDegreesPerRadian = 57.29577951308232f;
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    engine::Node* node = BodyUserData::nodeOf(body);
    if (!node || !node->getParent()) continue;
    const b2Vec2 p = body->GetPosition();
    // Goes through world space because a node's parent may differ from bodySpace; nodes without a
    // parent were skipped above.
    node->setPosition(node->getParent()->convertToNodeSpace(
        bodySpace->convertToWorldSpace(engine::Vec2(p.x, p.y) * kPtmRatio)));
    // Box2D angles are counterclockwise radians, and the sign is flipped for the node: 0.5 becomes
    // about -28.65 degrees.
    node->setRotation(-body->GetAngle() * kDegreesPerRadian);
  }
}
