/*
 * Builds Box2D bodies for a sprite scene and keeps the sprites following them. The create methods
 * turn pixel positions into metres, make a body and file a retained BodyInfo in the static or
 * dynamic list, whose length supplies the next tag, so the order of creation matters. Each update
 * steps the world, then copies body positions back to the sprites. BeginContact runs inside that
 * step and uses the record attached to a body's node to play each contact sound once per record.
 */
#include "minigames/stalls/popcorn/Box2dP0103.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/toolkit/physics/BodyInfo.h"
#include "game/toolkit/physics/BodyUserData.h"
#include "game/toolkit/physics/Box2dHelper.h"
#include "game/toolkit/physics/PhysicsLoader.h"
#include "minigames/stalls/popcorn/cornElementConfig1.h"

using engine::Vec2;

namespace {

constexpr float kPtm = Box2dBase::kPtmRatio;
constexpr float kDesignWidth = 1363.0f;

void logLine(const char* operation, const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", operation, message.c_str());
}

// Goes from body to node to the node's user object. Null comes back for a null body, a body
// without a node, or a user object of another type, so walls and boxes are harmless to ask about.
cornElementConfig1* recordOf(b2Body* body) {
  engine::Node* node = body ? BodyUserData::nodeOf(body) : nullptr;
  return node ? dynamic_cast<cornElementConfig1*>(node->getUserObject()) : nullptr;
}

}  // namespace

Box2dP0103::~Box2dP0103() = default;

float Box2dP0103::wideScreenOffset() {
  if (!Common::isWideScreenDevice()) return 0;
  // Half of the width beyond the design width: a window 1563 wide gives (1563 - 1363) / 2 = 100.
  return (engine::Director::getInstance()->getWinSize().width - kDesignWidth) * 0.5f;
}

void Box2dP0103::createStaticThreeEdgeShapeBody(const Vec2& origin, bool useSize, const engine::Size& size) {
  if (!world || world->IsLocked()) {
    logLine("Box2dP0103::createStaticThreeEdgeShapeBody", world ? "the world is locked" : "no world");
    return;
  }
  // The size argument counts only when useSize is set; otherwise the frame spans the visible size
  // from origin.
  const engine::Size extent = useSize ? size : engine::Director::getInstance()->getVisibleSize();
  const float left = origin.x / kPtm, bottom = origin.y / kPtm;
  const float right = (origin.x + extent.width) / kPtm, top = (origin.y + extent.height) / kPtm;
  const b2Vec2 edges[4][2] = {{{left, bottom}, {left, top}},
                              {{left, bottom}, {right, bottom}},
                              {{right, bottom}, {right, top}},
                              {{left, top}, {right, top}}};
  for (int copy = 0; copy < 4; ++copy) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(0, 0);
    b2Body* body = world->CreateBody(&def);
    for (const auto& edge : edges) {
      b2EdgeShape shape;
      shape.SetTwoSided(edge[0], edge[1]);
      shape.m_radius = 0.01f;
      b2FixtureDef fixture;
      fixture.shape = &shape;
      fixture.friction = 0.2f;
      fixture.restitution = 0.2f;
      // Category and mask keep their defaults; the positive group makes these edges collide with
      // any fixture of the same group, whatever its mask.
      fixture.filter.groupIndex = 2;
      body->CreateFixture(&fixture);
    }
    // One call moves the static numbering on by four: on an empty list the tags are 1 to 4 and the
    // next static body gets 5.
    BodyInfo* info = BodyInfo::create(0, static_cast<int>(staticBodies.size()) + 1, body);
    info->retain();
    staticBodies.push_back(info);
  }
}

// hx and hy are half sizes, so 50 by 20 makes a box 100 by 40 pixels around centre. A tag of 0
// takes the next number in the static list.
b2Body* Box2dP0103::createRectShapde(const Vec2& centre, float hx, float hy, int tag) {
  const char* op = "Box2dP0103::createRectShapde";
  if (!world || world->IsLocked()) {
    logLine(op, world ? "the world is locked" : "no world");
    return nullptr;
  }
  if (hx <= 0 || hy <= 0) {
    logLine(op, "a box needs a positive size");
    return nullptr;
  }
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(centre.x / kPtm, centre.y / kPtm);
  b2Body* body = world->CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(hx / kPtm, hy / kPtm);
  body->CreateFixture(&box, 1.0f);
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    Box2dHelper::setFilter(f, 4, 2, 1);
    f->SetFriction(0.2f);
    f->SetRestitution(0.2f);
  }
  BodyInfo* info = BodyInfo::create(0, tag ? tag : static_cast<int>(staticBodies.size()) + 1, body);
  info->retain();
  staticBodies.push_back(info);
  return body;
}

b2Body* Box2dP0103::createBodyByShapeListId(int index, b2BodyType type, ZKSprite* sprite, short group) {
  const char* op = "Box2dP0103::createBodyByShapeListId";
  if (!shapesLoaded || !world) return nullptr;
  if (!sprite || world->IsLocked()) {
    logLine(op, sprite ? "the world is locked" : "no sprite for the body of " + prefix);
    return nullptr;
  }
  // An index of -1 uses the prefix itself as the shape name.
  const std::string name = index == -1 ? prefix : ZKUtils::stringAddInt(prefix, index, 1);
  const bool dynamic = type == b2_dynamicBody;
  // Every type other than dynamic is filed, numbered and filtered as static.
  std::vector<BodyInfo*>& list = dynamic ? dynamicBodies : staticBodies;
  const int tag = static_cast<int>(list.size()) + 1;
  const Vec2 at = (layout ? sprite->getPositionInNode(layout) : sprite->getPosition()) + Vec2(wideScreenOffset(), 0);

  b2BodyDef def;
  def.type = type;
  def.position.Set(at.x / kPtm, at.y / kPtm);
  // Must come before CreateBody, which copies the user data out of the definition. With
  // setUserData below, sprite and body can each find the other.
  BodyUserData::attach(def, static_cast<engine::Node*>(sprite));
  b2Body* body = world->CreateBody(&def);
  if (PhysicsLoader::getInstance()->addFixturesToBody(body, name, 1, 0xFFFF, 0) == 0)
    logLine(op, "the shape " + name + " gave the body no fixture");
  sprite->setUserData(body);
  BodyInfo* info = BodyInfo::create(dynamic ? 1 : 0, tag, body);
  info->retain();
  list.push_back(info);

  if (dynamic) {
    body->SetEnabled(true);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      Box2dHelper::setFilter(f, 4, 2, group);
      f->SetRestitution(0);
      f->SetFriction(0);
      f->SetDensity(1.0f);
    }
  } else {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      // The tag is the body's place in the static list, so the seventh one gets the 2 and 4
      // swapped. Adding or removing an earlier frame, box or shape changes which body that is.
      if (tag == 7) Box2dHelper::setFilter(f, 2, 4, group);
      else Box2dHelper::setFilter(f, 4, 2, group);
      f->SetRestitution(0);
      f->SetFriction(1.0f);
      f->SetDensity(1.0f);
    }
  }
  return body;
}

void Box2dP0103::update(float dt) {
  if (getPause() || !world) return;
  world->Step(dt, 8, 3);
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    if (!body->IsEnabled()) continue;
    auto* sprite = dynamic_cast<ZKSprite*>(BodyUserData::nodeOf(body));
    if (!sprite || !sprite->getParent()) continue;
    const bool dynamic = body->GetType() == b2_dynamicBody;
    // A body that isn't dynamic can leave its sprite where it stands through this tag; dynamic
    // bodies move theirs regardless.
    if (!dynamic && sprite->getTag() == kStayTag) continue;
    const b2Vec2 p = body->GetPosition();
    // The body's position is taken as world space, so it is converted for whichever parent the
    // sprite has now. Rotation isn't copied.
    sprite->setPosition(sprite->getParent()->convertToNodeSpace(Vec2(p.x * kPtm, p.y * kPtm)));
    body->SetFixedRotation(true);
    if (body->GetType() != b2_staticBody) body->SetAngularVelocity(0);
  }
}

void Box2dP0103::BeginContact(b2Contact* contact) {
  b2Body* a = contact->GetFixtureA()->GetBody();
  b2Body* b = contact->GetFixtureB()->GetBody();
  const bool aDynamic = a->GetType() == b2_dynamicBody, bDynamic = b->GetType() == b2_dynamicBody;
  // Box2D may report the pair in either order. A dynamic A against a static B tests A; every other
  // pair, two dynamic bodies included, tests B.
  cornElementConfig1* tested = aDynamic && b->GetType() == b2_staticBody ? recordOf(a) : recordOf(b);
  if (tested && tested->inCup && !tested->cupSounded) {
    // Set before the canClick check, so a sound held back there isn't made up for at a later
    // contact.
    tested->cupSounded = true;
    if (ZKUtils::canClick("canClick", 1000)) Common::sound.play("P010:sfx_15");
  }
  if (!aDynamic || !bDynamic) return;
  cornElementConfig1* ra = recordOf(a);
  cornElementConfig1* rb = recordOf(b);
  if (!ra || !rb) return;
  cornElementConfig1* bumping = nullptr;
  // Exactly one of the two must be fresh, and that one is bumped. Once it loses fresh it can bump
  // the next fresh one, while a repeat contact of the same pair finds neither fresh and stays
  // silent.
  if (!ra->fresh && rb->fresh && !rb->bumped) bumping = rb;
  else if (ra->fresh && !ra->bumped && !rb->fresh) bumping = ra;
  if (!bumping) return;
  Common::sound.play("P010:sfx_13");
  bumping->bumped = true;
  bumping->fresh = false;
}
