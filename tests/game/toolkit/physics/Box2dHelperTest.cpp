// The static factories: bodies and shapes in pixels, typed user data, and freeing a world.
#include <cstddef>

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "game/toolkit/physics/Box2dHelper.h"
#include "tests/game/toolkit/physics/PhysicsFixture.h"

using engine::Vec2;

namespace {

using physics_test::PhysicsTest;

// Gives each test its own world with gravity (0, -10), built after the base fixture is set up.
// TearDown destroys that world and compares the number of live user-data records with the count at
// the start, so a test that leaves a record behind fails even if its own expectations pass. The
// helpers walk Box2D's linked lists, and the tests use the lengths to tell a body without shapes
// from one that has them.
class Box2dHelperTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    world = Box2dHelper::createWorld(b2Vec2(0, -10));
  }
  void TearDown() override {
    // Records belong to bodies still in the world, so the world must go first; comparing the
    // counts before this would report them as left over.
    Box2dHelper::destroyWorld(world);
    EXPECT_EQ(BodyUserData::liveCountForTests(), liveRecordsAtStart);  // every record freed
    PhysicsTest::TearDown();
  }
  static int fixtures(b2Body* b) {
    int n = 0;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
  }
  static int bodies(b2World* w) {
    int n = 0;
    for (b2Body* b = w->GetBodyList(); b; b = b->GetNext()) ++n;
    return n;
  }
  b2World* world = nullptr;
};

TEST_F(Box2dHelperTest, ABoxHasTheKitsMaterialAtItsPixelPlace) {
  b2Body* box = Box2dHelper::createBox(world, 64, 96, 32, 64, false);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetType(), b2_dynamicBody);
  // The factories take pixels and the world works in metres at 32 pixels each: 64 / 32 = 2 and 96
  // / 32 = 3.
  EXPECT_EQ(box->GetPosition(), b2Vec2(2, 3));
  EXPECT_TRUE(box->IsSleepingAllowed());
  ASSERT_EQ(fixtures(box), 1);
  b2Fixture* f = box->GetFixtureList();
  EXPECT_FLOAT_EQ(f->GetFriction(), 0.3f);
  EXPECT_FLOAT_EQ(f->GetRestitution(), 0.2f);
  EXPECT_FLOAT_EQ(f->GetDensity(), 10);
  EXPECT_FALSE(f->IsSensor());
  EXPECT_EQ(f->GetFilterData().categoryBits, 1);
  EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
  // Box2D pads a polygon's box by b2_polygonRadius on each side, which is why the expected width
  // is 32 / 32 = 1 metre plus twice that radius.
  b2AABB box2d = f->GetAABB(0);
  EXPECT_NEAR(box2d.upperBound.x - box2d.lowerBound.x, 1 + 2 * b2_polygonRadius, 1e-4);   // 32 px wide
  EXPECT_NEAR(box2d.upperBound.y - box2d.lowerBound.y, 2 + 2 * b2_polygonRadius, 1e-4);  // 64 px high
  EXPECT_EQ(Box2dHelper::createBox(world, 0, 0, 10, 10, true)->GetType(), b2_staticBody);
}

TEST_F(Box2dHelperTest, UserDataIsATypedRecordNeverACastOnTrust) {
  engine::Node* node = engine::Node::create();
  int value = 5;
  b2Body* withNode = Box2dHelper::createCircle(world, 0, 0, 16, false, node);
  b2Body* withValue = Box2dHelper::createCircle(world, 0, 0, 16, false, &value);
  b2Body* without = Box2dHelper::createCircle(world, 0, 0, 16, false);
  EXPECT_EQ(BodyUserData::nodeOf(withNode), node);
  EXPECT_EQ(BodyUserData::pointerOf(withNode), nullptr);
  EXPECT_EQ(BodyUserData::nodeOf(withValue), nullptr);  // a value is never read as a node
  EXPECT_EQ(BodyUserData::pointerOf(withValue), &value);
  EXPECT_EQ(BodyUserData::of(without), nullptr);
  // A literal 0 and NULL must both compile as the user-data argument and leave the body without a
  // record.
  EXPECT_EQ(BodyUserData::of(Box2dHelper::createCircle(world, 0, 0, 16, false, 0)), nullptr);
  EXPECT_EQ(BodyUserData::of(Box2dHelper::createCircle(world, 0, 0, 16, false, NULL)), nullptr);
  // Data set by someone else reads as none.
  without->GetUserData().pointer = reinterpret_cast<uintptr_t>(&value);
  EXPECT_EQ(BodyUserData::of(without), nullptr);
  // The pointer is the address of a local that is gone by the time TearDown destroys the world, so
  // it is cleared here.
  without->GetUserData().pointer = 0;
  EXPECT_EQ(node->getReferenceCount(), 2u);  // the record retains its node
  EXPECT_FLOAT_EQ(withNode->GetFixtureList()->GetShape()->m_radius, 0.5f);
}

TEST_F(Box2dHelperTest, APointListEdgeIsStaticAtTheOriginWithOneEdgePerPair) {
  const Vec2 points[] = {{0, 0}, {32, 0}, {64, 32}, {96, 32}, {128, 0}};
  int value = 1;
  // One point forms no pair, so the body exists without fixtures. The position (100, 100) and the
  // user value leave no trace on it.
  b2Body* one = Box2dHelper::createEdge(world, 100, 100, points, 1, 0, false, &value);
  EXPECT_EQ(fixtures(one), 0);
  EXPECT_EQ(one->GetType(), b2_staticBody);
  EXPECT_EQ(one->GetPosition(), b2Vec2(0, 0));
  EXPECT_EQ(BodyUserData::of(one), nullptr);
  b2Body* five = Box2dHelper::createEdge(world, 100, 100, points, 5, 32, false, &value);
  EXPECT_EQ(fixtures(five), 4);
  for (b2Fixture* f = five->GetFixtureList(); f; f = f->GetNext()) {
    EXPECT_EQ(f->GetType(), b2Shape::e_edge);
    EXPECT_FLOAT_EQ(f->GetDensity(), 0);
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);  // Box2D's default
  }
  // Fixtures are listed newest first: the first edge is last, shifted by 32 px.
  b2Fixture* last = five->GetFixtureList();
  while (last->GetNext()) last = last->GetNext();
  // The first pair runs from x = 0 to x = 32 pixels; shifted by 32 it spans 32 to 64, which is 1
  // to 2 metres.
  const auto* edge = static_cast<const b2EdgeShape*>(last->GetShape());
  EXPECT_EQ(edge->m_vertex1, b2Vec2(1, 0));
  EXPECT_EQ(edge->m_vertex2, b2Vec2(2, 0));
}

TEST_F(Box2dHelperTest, TwoPointEdgesChainsAndWrapWalls) {
  b2Body* edge = Box2dHelper::createEdge(world, 32, 32, Vec2(0, 0), Vec2(64, 0), true, nullptr);
  // Unlike the point-list form, the two-point form does place its body: 32 pixels become 1 metre.
  EXPECT_EQ(edge->GetPosition(), b2Vec2(1, 1));
  EXPECT_EQ(fixtures(edge), 1);
  const Vec2 points[] = {{0, 0}, {32, 0}, {64, 32}};
  b2Body* chain = Box2dHelper::createChain(world, 0, 0, points, 3, true);
  ASSERT_EQ(fixtures(chain), 1);
  EXPECT_EQ(chain->GetFixtureList()->GetType(), b2Shape::e_chain);
  // A chain is a single fixture holding all its vertices, where the point-list edge makes one
  // fixture per pair.
  EXPECT_EQ(static_cast<const b2ChainShape*>(chain->GetFixtureList()->GetShape())->m_count, 3);
  const int before = bodies(world);
  Box2dHelper::createWrapWall(world, 1363, 768, true);
  EXPECT_EQ(bodies(world), before + 4);
}

TEST_F(Box2dHelperTest, ShapesBox2dWouldAssertOnAreRefusedWithALogLine) {
  testing_support::LogCapture log;
  EXPECT_EQ(fixtures(Box2dHelper::createBox(world, 0, 0, 0, 10, false)), 0);
  EXPECT_EQ(fixtures(Box2dHelper::createCircle(world, 0, 0, -1, false)), 0);
  EXPECT_EQ(fixtures(Box2dHelper::createEdge(world, 0, 0, Vec2(5, 5), Vec2(5, 5), true)), 0);
  const Vec2 same[] = {{0, 0}, {0, 0}};
  EXPECT_EQ(fixtures(Box2dHelper::createChain(world, 0, 0, same, 2, true)), 0);
  EXPECT_EQ(fixtures(Box2dHelper::createChain(world, 0, 0, same, 1, true)), 0);
  // Points 1 and 2 coincide, so the pair with index 1 is skipped and two of the three pairs
  // remain. This logs its own message and does not add to the five "no fixture" lines.
  const Vec2 repeated[] = {{0, 0}, {32, 0}, {32, 0}, {64, 0}};
  EXPECT_EQ(fixtures(Box2dHelper::createEdge(world, 0, 0, repeated, 4, 0, true)), 2);
  EXPECT_EQ(log.count("no fixture"), 5u);
  EXPECT_TRUE(log.contains("edge 1 skipped (length 0)"));
  EXPECT_EQ(Box2dHelper::createBox(nullptr, 0, 0, 10, 10, false), nullptr);
}

// Bodies made or destroyed inside the world's callbacks: refused while it is locked.
class LockedWorldProbe : public b2ContactListener {
 public:
  // Runs inside Step, while Box2D keeps the world locked, so both the creation and the destruction
  // are attempted at a forbidden moment.
  void BeginContact(b2Contact* contact) override {
    made = Box2dHelper::createBox(contact->GetFixtureA()->GetBody()->GetWorld(), 0, 0, 10, 10, false);
    Box2dHelper::destroyBody(contact->GetFixtureA()->GetBody());
    ++contacts;
  }
  // Starts as a non-null marker, so finding nullptr later proves that the callback ran and
  // createBox returned null.
  b2Body* made = reinterpret_cast<b2Body*>(1);
  int contacts = 0;
};

TEST_F(Box2dHelperTest, ALockedWorldMakesAndDestroysNothing) {
  LockedWorldProbe probe;
  world->SetContactListener(&probe);
  Box2dHelper::createBox(world, 0, 0, 100, 20, true);
  // The static box reaches up to y = 10 and this one down to y = 12 - 10 = 2, so they overlap from
  // the start and a contact comes without a fall.
  Box2dHelper::createBox(world, 0, 12, 20, 20, false);
  testing_support::LogCapture log;
  for (int i = 0; i < 10 && probe.contacts == 0; ++i) world->Step(1.0f / 60, 8, 1);
  ASSERT_GT(probe.contacts, 0);
  EXPECT_EQ(probe.made, nullptr);
  // Still two bodies: the callback neither added one nor removed one.
  EXPECT_EQ(bodies(world), 2);
  EXPECT_TRUE(log.contains("the world is locked"));
}

TEST_F(Box2dHelperTest, DestroyingABodyFreesItsRecordAndClearsItsNodesLink) {
  engine::Node* node = engine::Node::create();
  b2Body* body = Box2dHelper::createBox(world, 0, 0, 10, 10, false, node);
  // The node's side of the link is set by hand, so that destroyBody has both directions to undo:
  // the record's reference to the node and the node's pointer to the body.
  node->setUserData(body);
  EXPECT_EQ(BodyUserData::liveCountForTests(), liveRecordsAtStart + 1);
  Box2dHelper::destroyBody(body);
  EXPECT_EQ(BodyUserData::liveCountForTests(), liveRecordsAtStart);
  EXPECT_EQ(node->getUserData(), nullptr);
  EXPECT_EQ(node->getReferenceCount(), 1u);
  EXPECT_EQ(bodies(world), 0);
}

}  // namespace
