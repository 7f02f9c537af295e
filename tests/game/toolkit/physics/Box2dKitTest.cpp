// The world kit: a holder built from a layout and a shape file, its body factory and frame,
// the mouse joint and the drag wiring, the per-frame step and what the holder frees.
#include <gtest/gtest.h>

#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/touch/ZKTouchEvent.h"
#include "game/toolkit/physics/Box2dHelper.h"
#include "game/toolkit/physics/GLESDebugDraw.h"
#include "tests/game/toolkit/physics/PhysicsFixture.h"

using engine::Vec2;

namespace {

using physics_test::PhysicsTest;

// A game's handler: counts its contacts.
class CountingHandler : public Box2dHandlerHelper {
 public:
  // The world calls this during a step, but only after the handler has been installed as its
  // listener; a count still at 0 therefore shows that it was not listening.
  void BeginContact(b2Contact*) override { ++begins; }
  void EndContact(b2Contact*) override { ++ends; }
  int begins = 0, ends = 0;
};

// Builds the holder the way a game scene would: a layout loaded from JSON supplies the sprites,
// the holder owns the world, and ready() connects the two. Tests then create bodies from sprite
// names, drive the holder with update() or with simulated touches, and compare sprites in pixels
// with bodies in metres. The layout sits at the origin under the scene, so positions in the layout
// are world positions too.
class Box2dKitTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    layout = ZKLayerJson::create("physics/layout.json");
    ASSERT_NE(layout, nullptr);
    layout->setPosition(Vec2(0, 0));
    scene()->addChild(layout, 1);
    // The count is 1 after new, 2 once the RefPtr takes it, and 1 again after the release below.
    // Setting the RefPtr to null therefore destroys the holder on the spot, which TearDown and the
    // last test rely on.
    handler = new CountingHandler();
    handler->release();  // the RefPtr holds the only reference
  }
  void TearDown() override {
    // The holder goes before the base's teardown, so its world and touch wiring end while the
    // layout's sprites are still there.
    handler = nullptr;
    PhysicsTest::TearDown();
  }
  // The holder as a scene sets it up: world from the layout and the shape file, prefix "can".
  CountingHandler* ready(bool loadShapes = true) {
    // With loadShapes false the holder gets its world but no shapes, which is the state one test
    // needs to see a body refused.
    handler->initWordByJson(layout, loadShapes, "physics/shapes.plist");
    handler->setPreFixString("can");
    return handler.get();
  }
  ZKSprite* sprite(const std::string& name) { return layout->getSubSprite<ZKSprite>(name); }
  static int fixtures(b2Body* b) {
    int n = 0;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
  }
  // The reverse of the kit's scale, 32 pixels to the metre, used to compare a body's place with
  // its sprite's.
  static Vec2 inPixels(const b2Vec2& m) { return Vec2(m.x * 32, m.y * 32); }

  ZKLayerJson* layout = nullptr;
  engine::RefPtr<CountingHandler> handler;
};

TEST_F(Box2dKitTest, TheWorldFallsFastNeverSleepsAndDrawsShapesAndJoints) {
  ready();
  b2World* world = handler->getB2dWorld();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->GetGravity(), b2Vec2(0, -50));
  EXPECT_FALSE(world->GetAllowSleeping());
  EXPECT_TRUE(world->GetContinuousPhysics());
  ASSERT_NE(handler->getB2dGleDraw(), nullptr);
  // 3 is Box2D's shape bit (1) together with its joint bit (2).
  EXPECT_EQ(handler->getB2dGleDraw()->GetFlags(), 3u);
  EXPECT_FLOAT_EQ(handler->getB2dGleDraw()->getRatio(), 32);
  EXPECT_EQ(handler->getLayout(), layout);
  EXPECT_NE(PhysicsLoader::getInstance()->getBodyDef("can1"), nullptr);
  EXPECT_EQ(world->GetBodyCount(), 0);  // no body yet
  EXPECT_EQ(handler->getMouseJoint(), nullptr);
}

TEST_F(Box2dKitTest, NothingIsMadeWithoutShapesOrWithoutAPrefix) {
  // This holder has a prefix but no shapes; the second one below has shapes but no prefix. Either
  // gap alone is enough for a null result.
  ready(false);
  EXPECT_EQ(handler->createBodyByShapeListId(1, 0, false, b2_staticBody, false, 0, 0, 0), nullptr);
  CountingHandler* other = new CountingHandler();
  other->initWordByJson(layout, true, "physics/shapes.plist");
  EXPECT_EQ(other->createBodyByShapeListId(1, 0, false, b2_staticBody, false, 0, 0, 0), nullptr);
  // The refusal happens before anything is added, so no body without a shape stays in the world.
  EXPECT_EQ(other->getB2dWorld()->GetBodyCount(), 0);
  other->release();
}

TEST_F(Box2dKitTest, BodiesTakeTheirSpritesPlaceAndTagsCountPerList) {
  ready();
  // The arguments are id, group index, sensor, body type, clone, tag, filter type and restitution.
  // The id is appended to the prefix, so 1 names "can1" for both the sprite and the shape.
  b2Body* first = handler->createBodyByShapeListId(1, 0, false, b2_staticBody, false, 0, 0, 0.4f);
  b2Body* second = handler->createBodyByShapeListId(2, 0, true, b2_staticBody, false, 0, 0, 0);
  b2Body* dynamic = handler->createBodyByShapeListId(3, 0, false, b2_dynamicBody, false, 0, 0, 0);
  handler->setPreFixString("ball");
  b2Body* ball = handler->createBodyByShapeListId(-1, 0, false, b2_dynamicBody, false, 7, 0, 0);
  ASSERT_TRUE(first && second && dynamic && ball);
  ASSERT_EQ(handler->getStaticBodyList().size(), 2u);
  EXPECT_EQ(handler->getStaticBodyList()[0]->tag, 1);  // tag 0 -> list size + 1
  EXPECT_EQ(handler->getStaticBodyList()[1]->tag, 2);
  EXPECT_EQ(handler->getStaticBodyList()[0]->isDynamic, 0);
  ASSERT_EQ(handler->getDynamicBodyBodyList().size(), 2u);
  EXPECT_EQ(handler->getDynamicBodyBodyList()[0]->tag, 1);
  // An explicit tag is kept as given, although this is the second entry and a tag of 0 would have
  // become 2.
  EXPECT_EQ(handler->getDynamicBodyBodyList()[1]->tag, 7);
  EXPECT_EQ(handler->getDynamicBodyBodyList()[1]->isDynamic, 1);
  EXPECT_EQ(handler->getStaticBodyByTag(2), second);
  EXPECT_EQ(handler->getdynamicBodyByTag(7), ball);
  // The body made from id 3 was given tag 1, the first in its list; ids are not tags, so 3 finds
  // nothing.
  EXPECT_EQ(handler->getdynamicBodyByTag(3), nullptr);

  // Id -1 takes the prefix alone: the sprite and the shape "ball".
  EXPECT_EQ(BodyUserData::nodeOf(ball), sprite("ball"));
  EXPECT_FLOAT_EQ(ball->GetFixtureList()->GetShape()->m_radius, 12.0f / 32);
  // Each body carries its sprite and the sprite its body.
  EXPECT_EQ(BodyUserData::nodeOf(first), sprite("can1"));
  EXPECT_EQ(sprite("can1")->getUserData(), first);
  EXPECT_EQ(inPixels(first->GetPosition()), sprite("can1")->getPosition());
  EXPECT_TRUE(first->IsBullet());
  EXPECT_TRUE(sprite("can1")->isVisible());
  // Density 1 on the fixture, the restitution and sensor arguments.
  EXPECT_EQ(fixtures(first), 2);
  for (b2Fixture* f = first->GetFixtureList(); f; f = f->GetNext()) {
    EXPECT_FLOAT_EQ(f->GetDensity(), 1);
    EXPECT_FLOAT_EQ(f->GetRestitution(), 0.4f);
    EXPECT_FALSE(f->IsSensor());
  }
  EXPECT_TRUE(second->GetFixtureList()->IsSensor());
  // The mass stays the one of the file's density until something recomputes it.
  const float areaMetres = (60.0f / 32) * (60.0f / 32);
  // Changing a fixture's density in Box2D does not touch the body's mass. The sprite's shape is 60
  // pixels square, so 1.875 * 1.875 = 3.52 square metres, and at the file's density of 2 the mass
  // is about 7.03, not the 3.52 that density 1 would give.
  EXPECT_NEAR(dynamic->GetMass(), 2.0f * areaMetres, 0.05f);  // can3: density 2 in the file
}

TEST_F(Box2dKitTest, TheGroupIndexChoosesTheFilterByType) {
  ready();
  struct Case {
    short group;
    int filterType;
    uint16_t category, mask;
  };
  // Group 0 keeps Box2D's default bits (1, 0xFFFF) for both filter types tried. With group 5 the
  // type decides: 0 gives 2 and 1, 1 gives 0x1001 twice, 2 gives 0x1000 twice, and the unlisted 9
  // falls back to the default bits.
  const Case cases[] = {{0, 1, 1, 0xFFFF}, {5, 1, 0x1001, 0x1001}, {5, 0, 2, 1},
                        {5, 2, 0x1000, 0x1000}, {5, 9, 1, 0xFFFF}, {0, 0, 1, 0xFFFF}};
  for (const Case& c : cases) {
    b2Body* body = handler->createBodyByShapeListId(3, c.group, false, b2_staticBody, false, 0, c.filterType, 0);
    ASSERT_NE(body, nullptr);
    const b2Filter filter = body->GetFixtureList()->GetFilterData();
    EXPECT_EQ(filter.categoryBits, c.category) << c.group << "/" << c.filterType;
    EXPECT_EQ(filter.maskBits, c.mask) << c.group << "/" << c.filterType;
    // The group index is stored whatever the bits are. Box2D looks at it first: two fixtures
    // sharing the same positive group collide regardless of their masks.
    EXPECT_EQ(filter.groupIndex, c.group) << c.group << "/" << c.filterType;
  }
}

TEST_F(Box2dKitTest, ACloneTakesTheBodyAndAPlaceByItsTag) {
  ready();
  ZKSprite* original = sprite("can1");
  const Vec2 originalPlace = original->getPosition();
  // The fifth argument asks for a clone, and tag 2 puts that clone at (200, 120) instead of at the
  // original's place.
  b2Body* body = handler->createBodyByShapeListId(1, 0, false, b2_dynamicBody, true, 2, 0, 0);
  ASSERT_NE(body, nullptr);
  auto* clone = dynamic_cast<ZKSprite*>(BodyUserData::nodeOf(body));
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, original);
  EXPECT_EQ(clone->getParent(), layout);
  EXPECT_EQ(clone->getLocalZOrder(), 100);
  EXPECT_EQ(clone->getPosition(), Vec2(200, 120));
  EXPECT_EQ(inPixels(body->GetPosition()), Vec2(200, 120));
  EXPECT_EQ(original->getPosition(), originalPlace);
  // Only the clone is linked to the body, so the original remains free to receive a body of its
  // own.
  EXPECT_EQ(original->getUserData(), nullptr);
}

TEST_F(Box2dKitTest, AMissingSpriteIsRefusedWithALogLine) {
  ready();
  testing_support::LogCapture log;
  handler->setPreFixString("nothing");
  // The prefix and the id form "nothing1", which the layout does not have. The list check below
  // shows that a refused body leaves no entry, so later automatic tags are not shifted.
  EXPECT_EQ(handler->createBodyByShapeListId(1, 0, false, b2_staticBody, false, 0, 0, 0), nullptr);
  EXPECT_TRUE(log.contains("no sprite named nothing1"));
  EXPECT_TRUE(handler->getStaticBodyList().empty());
}

TEST_F(Box2dKitTest, TheFrameHasFourEdgesAroundTheVisibleScreen) {
  ready();
  // With the second argument false the size is ignored: the 1 by 1 passed here has no effect and
  // the edges follow the visible screen.
  b2Body* frame = handler->createStaticThreeEdgeShapeBody(Vec2(0, 0), false, engine::Size(1, 1));
  ASSERT_NE(frame, nullptr);
  // As the first static body it receives tag 1, the tag under which the mouse joint looks for its
  // anchor.
  EXPECT_EQ(handler->getStaticBodyByTag(1), frame);
  EXPECT_EQ(BodyUserData::of(frame), nullptr);
  ASSERT_EQ(fixtures(frame), 4);
  const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
  b2AABB bounds;
  // The box starts inside out, so the first Combine replaces both corners with real values.
  bounds.lowerBound = b2Vec2(1e9f, 1e9f);
  bounds.upperBound = b2Vec2(-1e9f, -1e9f);
  for (b2Fixture* f = frame->GetFixtureList(); f; f = f->GetNext()) {
    EXPECT_EQ(f->GetType(), b2Shape::e_edge);
    // Category 2 with mask 1 lets the frame stop bodies with default bits. A body of group 5 and
    // filter type 0 has category 2, and 2 & 1 = 0, so it passes through; a body of group 1
    // collides whatever its bits.
    EXPECT_EQ(f->GetFilterData().categoryBits, 2);
    EXPECT_EQ(f->GetFilterData().maskBits, 1);
    EXPECT_EQ(f->GetFilterData().groupIndex, 1);
    EXPECT_FLOAT_EQ(f->GetFriction(), 1);
    EXPECT_FLOAT_EQ(f->GetDensity(), 1);
    EXPECT_FLOAT_EQ(f->GetRestitution(), 0.5f);
    bounds.Combine(f->GetAABB(0));
  }
  // Box2D pads an edge's bounds by 0.01 metres, about 0.3 pixels, hence the tolerance of one
  // pixel.
  EXPECT_NEAR(bounds.upperBound.x * 32, visible.width, 1);
  EXPECT_NEAR(bounds.upperBound.y * 32, visible.height, 1);
  EXPECT_NEAR(bounds.lowerBound.x, 0, 0.05f);
  // With the second argument true the given size counts. The right side stands at 320 / 32 = 10
  // metres, not at 352 pixels, so the width is not shifted by the position, while the bottom does
  // start at the position's 32 pixels, 1 metre.
  b2Body* sized = handler->createStaticThreeEdgeShapeBody(Vec2(32, 32), true, engine::Size(320, 160));
  EXPECT_EQ(handler->getStaticBodyList()[1]->tag, 2);
  b2AABB inner = sized->GetFixtureList()->GetAABB(0);
  for (b2Fixture* f = sized->GetFixtureList(); f; f = f->GetNext()) inner.Combine(f->GetAABB(0));
  EXPECT_NEAR(inner.upperBound.x, 10, 0.05f);
  EXPECT_NEAR(inner.lowerBound.y, 1, 0.05f);
}

TEST_F(Box2dKitTest, WithoutAStaticBodyOfTagOneNoJointIsMadeAndThatIsLoggedOnce) {
  ready();
  // This body is dynamic and sits in the other list, so its own tag 1 does not make it an anchor.
  b2Body* can = handler->createBodyByShapeListId(3, 0, false, b2_dynamicBody, false, 0, 0, 0);
  testing_support::LogCapture log;
  EXPECT_FALSE(handler->createMouseJoin(can, b2Vec2(1, 1)));
  // The second attempt fails like the first but adds no line, so repeated touches in such a scene
  // do not fill the log.
  EXPECT_FALSE(handler->createMouseJoin(can, b2Vec2(2, 2)));
  EXPECT_EQ(handler->getMouseJoint(), nullptr);
  EXPECT_EQ(log.count("no static body of tag 1"), 1u);
  EXPECT_FALSE(handler->detroyMouseJoin());
}

TEST_F(Box2dKitTest, TheMouseJointHoldsTheBodyFromTheFrame) {
  ready();
  // The frame has to exist before any drag, because the joint needs a static body of tag 1 as its
  // fixed end.
  b2Body* frame = handler->createStaticThreeEdgeShapeBody(Vec2(0, 0), false, engine::Size());
  b2Body* can = handler->createBodyByShapeListId(3, 0, false, b2_dynamicBody, false, 0, 0, 0);
  // Disabled on purpose, so that the check further down shows createMouseJoin enabling the body it
  // is about to pull.
  can->SetEnabled(false);
  ASSERT_TRUE(handler->createMouseJoin(can, b2Vec2(3, 4)));
  auto* joint = static_cast<b2MouseJoint*>(handler->getMouseJoint());
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->GetBodyA(), frame);
  EXPECT_EQ(joint->GetBodyB(), can);
  EXPECT_EQ(joint->GetTarget(), b2Vec2(3, 4));
  // Box2D normally stops jointed bodies from colliding with each other. With this flag set the
  // dragged can still hits the frame it is anchored to.
  EXPECT_TRUE(joint->GetCollideConnected());
  // The force limit grows with the mass, so a heavy body can be accelerated as much as a light
  // one.
  EXPECT_FLOAT_EQ(joint->GetMaxForce(), 1200 * can->GetMass());
  float stiffness = 0, damping = 0;
  // Turns a frequency of 5 Hz and a damping ratio of 0.7 into the joint's own units. The frame is
  // static and has no mass, so the result depends on the can's mass alone.
  b2LinearStiffness(stiffness, damping, 5, 0.7f, frame, can);
  EXPECT_FLOAT_EQ(joint->GetStiffness(), stiffness);
  EXPECT_FLOAT_EQ(joint->GetDamping(), damping);
  EXPECT_TRUE(can->IsEnabled());
  // A new drag ends the previous joint first.
  ASSERT_TRUE(handler->createMouseJoin(can, b2Vec2(5, 5)));
  EXPECT_EQ(handler->getB2dWorld()->GetJointCount(), 1);
  EXPECT_TRUE(handler->detroyMouseJoin());
  EXPECT_FALSE(handler->detroyMouseJoin());
  EXPECT_EQ(handler->getB2dWorld()->GetJointCount(), 0);
  // A joint destroyed with its body is forgotten.
  ASSERT_TRUE(handler->createMouseJoin(can, b2Vec2(5, 5)));
  // Box2D destroys a body's joints along with it. A joint pointer kept past this point would lead
  // to freed memory on the next touch or destroy call, so the holder has to drop it.
  Box2dHelper::destroyBody(can);
  EXPECT_EQ(handler->getMouseJoint(), nullptr);
  EXPECT_FALSE(handler->detroyMouseJoin());
}

TEST_F(Box2dKitTest, DraggingPullsTheBodyAndKeepsSmallObjectsClearOfTheFinger) {
  ready();
  handler->createStaticThreeEdgeShapeBody(Vec2(0, 0), false, engine::Size());
  b2Body* small = handler->createBodyByShapeListId(1, 0, false, b2_dynamicBody, false, 0, 0, 0);
  b2Body* wide = handler->createBodyByShapeListId(3, 0, false, b2_dynamicBody, false, 0, 0, 0);
  handler->setNodeEvent(sprite("can1"));
  handler->setNodeEvent(sprite("can3"));
  EXPECT_EQ(sprite("can1")->getLocalZOrder(), 9999);

  struct Case {
    const char* name;
    b2Body* body;
    Vec2 expected;
  };
  // The finger ends at (200, 300) in both cases. For can1 the target is moved 30 pixels left and
  // 30 up, to (170, 330), so that the finger does not cover it; the wider can3 follows the finger
  // exactly.
  for (const Case& c : {Case{"can1", small, Vec2(170, 330)}, Case{"can3", wide, Vec2(200, 300)}}) {
    const Vec2 start = sprite(c.name)->getPosition();
    press(0, start);
    ASSERT_NE(handler->getMouseJoint(), nullptr) << c.name;
    EXPECT_EQ(handler->getMouseJoint()->GetBodyB(), c.body);
    move(0, start + Vec2(20, -20));
    move(0, Vec2(200, 300));
    auto* joint = static_cast<b2MouseJoint*>(handler->getMouseJoint());
    EXPECT_NEAR(joint->GetTarget().x * 32, c.expected.x, 0.01f) << c.name;
    EXPECT_NEAR(joint->GetTarget().y * 32, c.expected.y, 0.01f) << c.name;
    // Only the joint's target has moved. No step ran, so the body and its sprite are where they
    // were; during play the sprite follows the body through update().
    EXPECT_EQ(sprite(c.name)->getPosition(), start);  // the framework never moves it
    release(0, Vec2(200, 300));
    EXPECT_EQ(handler->getMouseJoint(), nullptr);
  }
  // Each touch raised the shared z-order counter and gave it to the sprite's parent.
  EXPECT_EQ(Box2dHandlerHelper::getZOrderCounter(), 1001);
  // The counter stands at 999 before any drag, and the touches on can1 and can3 add one each.
  EXPECT_EQ(layout->getLocalZOrder(), 1001);
}

TEST_F(Box2dKitTest, ANodeWithoutABodyOfThisWorldStartsNoDrag) {
  ready();
  handler->createStaticThreeEdgeShapeBody(Vec2(0, 0), false, engine::Size());
  ZKSprite* stranger = sprite("box");
  int value = 0;
  // The user data points to an int. The handler has to establish that the pointer is a body of its
  // world before using it as one.
  stranger->setUserData(&value);
  ZKTouchEvent event;
  testing_support::LogCapture log;
  EXPECT_FALSE(handler->onBodyTouchAbe(stranger, &event));
  EXPECT_FALSE(handler->onBodyTouchAbe(nullptr, &event));
  EXPECT_EQ(handler->getMouseJoint(), nullptr);
  // Still at its starting value, so the refusal comes before the counter is raised.
  EXPECT_EQ(Box2dHandlerHelper::getZOrderCounter(), 999);
  EXPECT_TRUE(log.contains("carries no body of this world"));
}

TEST_F(Box2dKitTest, TheStepMovesSpritesToTheirBodiesUnlessPaused) {
  ready();
  b2Body* can = handler->createBodyByShapeListId(1, 0, false, b2_dynamicBody, false, 0, 0, 0);
  b2Body* still = handler->createBodyByShapeListId(2, 0, false, b2_dynamicBody, false, 0, 0, 0);
  // A disabled body takes no part in the simulation, and the last check shows that update() leaves
  // its sprite alone too.
  still->SetEnabled(false);
  const Vec2 stillPlace = sprite("can2")->getPosition();
  // Gives the body a spin, so that the rotation checks below start from something other than zero.
  can->SetAngularVelocity(3);
  const Vec2 start = sprite("can1")->getPosition();

  handler->setPause(true);
  EXPECT_TRUE(handler->getPause());
  handler->update(1.0f / 60);
  EXPECT_EQ(inPixels(can->GetPosition()), start);  // no step
  EXPECT_FLOAT_EQ(can->GetAngularVelocity(), 3);

  handler->setPause(false);
  for (int i = 0; i < 30; ++i) handler->update(1.0f / 60);
  // Thirty frames are half a second, in which free fall at this gravity covers about 6.25 metres
  // or 200 pixels, so the bound of 50 leaves plenty of room.
  EXPECT_LT(sprite("can1")->getPositionY(), start.y - 50);  // falling at 50 m/s²
  EXPECT_NEAR(sprite("can1")->getPositionX(), inPixels(can->GetPosition()).x, 1e-3);
  EXPECT_NEAR(sprite("can1")->getPositionY(), inPixels(can->GetPosition()).y, 1e-3);
  // Updating fixes the body's rotation, and Box2D clears the angular velocity when that is
  // switched on. The spin of 3 is gone and the sprite stays upright.
  EXPECT_TRUE(can->IsFixedRotation());
  EXPECT_FLOAT_EQ(can->GetAngularVelocity(), 0);
  EXPECT_FLOAT_EQ(sprite("can1")->getRotation(), 0);
  EXPECT_EQ(sprite("can2")->getPosition(), stillPlace);  // an inactive body keeps its sprite
}

TEST_F(Box2dKitTest, TheStepMovesOnlyNodesOfTypedRecordsNeverOtherHelpersData) {
  ready();
  b2World* world = handler->getB2dWorld();
  int value = 42;
  // Three kinds of user data share one world here: a record holding a plain pointer, a raw pointer
  // without a record, and a record holding a node. Only the last may be moved.
  b2Body* other = Box2dHelper::createBox(world, 100, 600, 20, 20, false, &value);  // opaque data
  b2Body* foreign = Box2dHelper::createBox(world, 300, 600, 20, 20, false);
  foreign->GetUserData().pointer = reinterpret_cast<uintptr_t>(&value);  // set by someone else
  engine::Node* marker = engine::Node::create();
  layout->addChild(marker);
  Box2dHelper::createCircle(world, 500, 600, 10, false, marker);
  for (int i = 0; i < 10; ++i) handler->update(1.0f / 60);
  // Treating the address as a sprite and writing a position through it would have changed this
  // value.
  EXPECT_EQ(value, 42);
  EXPECT_LT(other->GetPosition().y * 32, 600);  // stepped, not read as a sprite
  // The marker was never given a position, so standing near y = 600 proves that update() wrote it.
  // Ten frames of falling take it roughly 24 pixels lower, well inside the tolerance.
  EXPECT_NEAR(marker->getPositionY(), 600, 100);
  EXPECT_LT(marker->getPositionY(), 600);  // a node record is moved
  // The local value is gone before TearDown destroys the holder's world, so the pointer to it is
  // removed first.
  foreign->GetUserData().pointer = 0;
}

TEST_F(Box2dKitTest, ContactsReachTheHandlerOnceItListens) {
  ready();
  b2World* world = handler->getB2dWorld();
  Box2dHelper::createBox(world, 300, 100, 600, 20, true);
  // The ground's top is at y = 110 and this box's underside at y = 120, a gap of 10 pixels that
  // closes within the first 30 frames. A contact does happen, and the count stays 0 only because
  // nobody listens yet.
  Box2dHelper::createBox(world, 300, 130, 20, 20, false);
  for (int i = 0; i < 30; ++i) handler->update(1.0f / 60);
  EXPECT_EQ(handler->begins, 0);
  // The first box is already touching the ground, so a fresh one is dropped beside it to produce a
  // new beginning of contact.
  Box2dHelper::createBox(world, 100, 130, 20, 20, false);
  handler->setContactListner();
  for (int i = 0; i < 30; ++i) handler->update(1.0f / 60);
  EXPECT_GT(handler->begins, 0);
}

TEST_F(Box2dKitTest, BodyScaleMultipliesPolygonVerticesInPlace) {
  ready();
  b2Body* can = handler->createBodyByShapeListId(3, 0, false, b2_staticBody, false, 0, 0, 0);
  auto* polygon = static_cast<b2PolygonShape*>(can->GetFixtureList()->GetShape());
  const b2Vec2 before = polygon->m_vertices[0];
  const b2Vec2 normal = polygon->m_normals[0];
  // The shape is edited directly and no fixture is rebuilt, so the polygon pointer taken above
  // stays valid and shows the new vertices. The two factors apply per axis, x doubled and y
  // halved, and the normal is left as it was.
  handler->setBodyScale(can, 2, 0.5f);
  EXPECT_FLOAT_EQ(polygon->m_vertices[0].x, before.x * 2);
  EXPECT_FLOAT_EQ(polygon->m_vertices[0].y, before.y * 0.5f);
  EXPECT_EQ(polygon->m_normals[0], normal);
}

TEST_F(Box2dKitTest, TheHolderFreesItsWorldRecordsAndWiringWithItself) {
  ready();
  handler->createStaticThreeEdgeShapeBody(Vec2(0, 0), false, engine::Size());
  handler->createBodyByShapeListId(1, 0, false, b2_dynamicBody, false, 0, 0, 0);
  Box2dHelper::createBox(handler->getB2dWorld(), 0, 0, 10, 10, false, sprite("box"));
  handler->setNodeEvent(sprite("can1"));
  handler->setContactListner();
  // Two records for three bodies: one for can1 and one for the box that carries a sprite. The
  // frame has no user data.
  EXPECT_EQ(BodyUserData::liveCountForTests(), liveRecordsAtStart + 2);
  // Read while the box's record still holds its reference to the sprite, so exactly one fewer is
  // expected after the holder is gone.
  const unsigned spriteRefs = sprite("box")->getReferenceCount();
  handler = nullptr;  // the owner lets go
  EXPECT_EQ(BodyUserData::liveCountForTests(), liveRecordsAtStart);
  // The sprite outlives the world here, so its pointer to the destroyed body must be cleared with
  // it.
  EXPECT_EQ(sprite("can1")->getUserData(), nullptr);
  EXPECT_EQ(sprite("box")->getReferenceCount(), spriteRefs - 1);
  // The wiring is gone: a touch on the sprite reaches no freed handler.
  const Vec2 at = sprite("can1")->getPosition();
  // The whole gesture is played through, since the start, the move and the end of a touch could
  // each call back into the destroyed holder.
  press(0, at);
  move(0, at + Vec2(30, 30));
  release(0, at + Vec2(30, 30));
  EXPECT_FALSE(ZKBase::convertToZKBase(sprite("can1"))->isMoveAble());
}

}  // namespace
