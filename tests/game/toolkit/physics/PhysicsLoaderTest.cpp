// The shape loader: reading physics-editor files, adding their fixtures to bodies, and the
// shapes Box2D would assert on.
#include <cmath>

#include <gtest/gtest.h>

#include "game/toolkit/physics/Box2dShapeCheck.h"
#include "tests/game/toolkit/physics/PhysicsFixture.h"

namespace {

using physics_test::PhysicsTest;

// Checks how shape files become Box2D fixture definitions and how those definitions reach bodies.
// The base SetUp resets the shared loader before each test, so a test that needs shapes loads its
// own file first. Results are read either from the definitions that getBodyDef returns or from the
// fixtures of bodies made in the test's own world. That world is never stepped, so the bodies stay
// as they were created.
class PhysicsLoaderTest : public PhysicsTest {
 protected:
  PhysicsLoader* loader() { return PhysicsLoader::getInstance(); }
  // The body is dynamic because Box2D gives a static body no mass, and the mass check further down
  // needs one above 0.
  b2Body* body() {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    return world.CreateBody(&def);
  }
  // Walks Box2D's linked list of fixtures, so a body without fixtures gives 0; the body itself
  // must not be null.
  static int fixtureCount(b2Body* b) {
    int n = 0;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
  }
  // gtest builds a new fixture object for each test, so the world starts empty, and the bodies
  // need no cleanup because they go with it.
  b2World world{b2Vec2(0, -10)};
};

TEST_F(PhysicsLoaderTest, ReadsBodiesWithTheirFixturesInFileOrder) {
  ASSERT_TRUE(loader()->addShapesWithFile("physics/shapes.plist"));
  EXPECT_FLOAT_EQ(loader()->getPtmRatio(), 32);
  const PhysicsLoader::BodyDef* can = loader()->getBodyDef("can1");
  ASSERT_NE(can, nullptr);
  ASSERT_EQ(can->fixtures.size(), 2u);  // one fixture of two polygons
  for (const auto& f : can->fixtures) {
    EXPECT_EQ(f->fixture.filter.categoryBits, 4);
    EXPECT_EQ(f->fixture.filter.maskBits, 8);
    EXPECT_EQ(f->fixture.filter.groupIndex, -2);
    EXPECT_FLOAT_EQ(f->fixture.friction, 0.5f);
    EXPECT_FLOAT_EQ(f->fixture.density, 2);
    EXPECT_FLOAT_EQ(f->fixture.restitution, 0.1f);
    EXPECT_FALSE(f->fixture.isSensor);
    EXPECT_EQ(f->callbackData, 7);
    ASSERT_EQ(f->shape->GetType(), b2Shape::e_polygon);
  }
  // 30 px half extents at 32 px per metre; the second polygon sits 40 px up.
  const auto* first = static_cast<const b2PolygonShape*>(can->fixtures[0]->shape.get());
  // The casts are sound only because the loop above asserts e_polygon for both shapes and ends the
  // test otherwise.
  const auto* second = static_cast<const b2PolygonShape*>(can->fixtures[1]->shape.get());
  EXPECT_EQ(first->m_count, 4);
  EXPECT_NEAR(first->m_centroid.y, 0, 1e-5);
  EXPECT_NEAR(second->m_centroid.y, 40.0f / 32, 1e-5);
  EXPECT_EQ(loader()->getAnchorPointForShape("can1"), engine::Vec2(0.5f, 0.5f));
  EXPECT_EQ(loader()->getAnchorPointForShape("can2"), engine::Vec2(0.5f, 0.25f));
}

TEST_F(PhysicsLoaderTest, ACircleOfRadius64AtRatio32HasRadius2) {
  ASSERT_TRUE(loader()->addShapesWithFile("physics/shapes.plist"));
  const PhysicsLoader::BodyDef* can = loader()->getBodyDef("can2");
  ASSERT_EQ(can->fixtures.size(), 1u);
  ASSERT_EQ(can->fixtures[0]->shape->GetType(), b2Shape::e_circle);
  EXPECT_FLOAT_EQ(can->fixtures[0]->shape->m_radius, 2);
  EXPECT_EQ(can->fixtures[0]->callbackData, 0);  // "userdataCbValue" left empty
}

TEST_F(PhysicsLoaderTest, ThreePolygonsGiveThreeFixturesOfOneMaterialAndAnUnknownTypeNone) {
  ASSERT_TRUE(loader()->addShapesWithFile("physics/shapes.plist"));
  const PhysicsLoader::BodyDef* box = loader()->getBodyDef("box");
  // The exact count also covers the fixture of unknown type: had it added anything, there would be
  // a fourth.
  ASSERT_EQ(box->fixtures.size(), 3u);
  for (const auto& f : box->fixtures) {
    EXPECT_FLOAT_EQ(f->fixture.friction, 0.75f);
    EXPECT_FLOAT_EQ(f->fixture.density, 3);
    EXPECT_FLOAT_EQ(f->fixture.restitution, 0.25f);
    EXPECT_TRUE(f->fixture.isSensor);
  }
}

TEST_F(PhysicsLoaderTest, PolygonsBox2dWouldAssertOnAreSkippedWithALogLine) {
  // The capture has to exist before the file is read, since the skip lines are written during
  // loading.
  testing_support::LogCapture log;
  ASSERT_TRUE(loader()->addShapesWithFile("physics/shapes.plist"));
  const PhysicsLoader::BodyDef* bad = loader()->getBodyDef("bad");
  ASSERT_NE(bad, nullptr);
  ASSERT_EQ(bad->fixtures.size(), 1u);  // only the good square, never a 2 x 2 m box
  const auto* square = static_cast<const b2PolygonShape*>(bad->fixtures[0]->shape.get());
  // The absolute value makes the check independent of which corner comes first in the hull. 8 px
  // at 32 px per metre is 0.25 m, whereas a 2 x 2 m box would give 1.
  EXPECT_NEAR(std::abs(square->m_vertices[0].x), 8.0f / 32, 1e-5);
  EXPECT_TRUE(log.contains("polygon 0 skipped (fewer than 3 points)"));
  EXPECT_TRUE(log.contains("polygon 1 skipped (more than 8 points)"));
  EXPECT_TRUE(log.contains("polygon 2 skipped (the points lie on one line)"));
  EXPECT_TRUE(log.contains("polygon 3 skipped (fewer than 3 distinct points)"));
  EXPECT_TRUE(log.contains("fixture 1 skipped (no circle, or a radius not above 0)"));
  // A broken body is dropped whole, unlike "bad", which keeps its one usable fixture.
  EXPECT_EQ(loader()->getBodyDef("broken"), nullptr);
  EXPECT_TRUE(log.contains("body broken skipped"));
}

TEST_F(PhysicsLoaderTest, TheShapeCheckAgreesWithBox2d) {
  struct Case {
    std::vector<b2Vec2> points;
    std::string problem;
  };
  // An empty text means that the points are usable. The nine points are all equal, yet the
  // expected answer is the count, so the count has to be checked before distinctness. The triangle
  // with 0.001 m sides fails because Box2D merges points closer than half its slop, 0.0025 m.
  const Case cases[] = {
      {{{0, 0}, {1, 0}, {0, 1}}, ""},
      {{{0, 0}, {1, 0}}, "fewer than 3 points"},
      {std::vector<b2Vec2>(9, b2Vec2(0, 0)), "more than 8 points"},
      {{{0, 0}, {1, 1}, {2, 2}}, "the points lie on one line"},
      {{{0, 0}, {0.001f, 0}, {0, 0.001f}}, "fewer than 3 distinct points"},
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}}, ""},  // an inner point drops out of the hull
      {{{0, 0}, {NAN, 0}, {0, 1}}, "a point is not a number"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(box2d_check::polygonProblem(c.points.data(), static_cast<int>(c.points.size())), c.problem);
  // One array serves three cases through the count passed: two points 1 m apart, a single point,
  // and all three with the last one repeated at distance 0.
  const b2Vec2 chain[] = {{0, 0}, {1, 0}, {1, 0}};
  EXPECT_EQ(box2d_check::chainProblem(chain, 2), "");
  EXPECT_EQ(box2d_check::chainProblem(chain, 1), "fewer than 2 points");
  EXPECT_EQ(box2d_check::chainProblem(chain, 3), "two neighbouring points closer than Box2D's slop");
  EXPECT_FALSE(box2d_check::edgeUsable(b2Vec2(1, 1), b2Vec2(1, 1)));
  EXPECT_TRUE(box2d_check::edgeUsable(b2Vec2(1, 1), b2Vec2(1, 2)));
}

TEST_F(PhysicsLoaderTest, FilterValuesWrittenForANameStayForLaterBodies) {
  ASSERT_TRUE(loader()->addShapesWithFile("physics/shapes.plist"));
  b2Body* first = body();
  b2Body* other = body();
  // The file gives can1 the filter 4, 8, -2; this call replaces it with 1, 0xFFFF, 0. The result
  // is the number of fixtures added, one for each of the two polygons.
  EXPECT_EQ(loader()->addFixturesToBody(first, "can1", 1, 0xFFFF, 0), 2);
  // No filter is passed here, so the order matters: run before the call above, this body would get
  // the file's values.
  EXPECT_EQ(loader()->addFixturesToBodyWithFilter(other, "can1"), 2);
  for (b2Body* b : {first, other})
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      EXPECT_EQ(f->GetFilterData().categoryBits, 1);
      EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
      EXPECT_EQ(f->GetFilterData().groupIndex, 0);
      // Only the filter is overwritten; the friction is still the file's.
      EXPECT_FLOAT_EQ(f->GetFriction(), 0.5f);
    }
  b2Body* fresh = body();
  EXPECT_EQ(loader()->addFixturesToBodyWithFilter(fresh, "can2"), 1);
  EXPECT_FLOAT_EQ(fresh->GetFixtureList()->GetShape()->m_radius, 2);
  EXPECT_GT(fresh->GetMass(), 0);  // the file's density 2
}

TEST_F(PhysicsLoaderTest, UnknownNamesAndBadFilesAddNothing) {
  testing_support::LogCapture log;
  EXPECT_FALSE(loader()->addShapesWithFile("physics/not_shapes.plist"));
  EXPECT_FALSE(loader()->addShapesWithFile("physics/missing.plist"));
  EXPECT_TRUE(log.contains("is no shape file"));
  b2Body* b = body();
  EXPECT_EQ(loader()->addFixturesToBody(b, "nothing", 1, 0xFFFF, 0), 0);
  // With an unknown name even a null body has to give 0 rather than crash.
  EXPECT_EQ(loader()->addFixturesToBodyWithFilter(nullptr, "nothing"), 0);
  EXPECT_EQ(fixtureCount(b), 0);
  EXPECT_EQ(loader()->getAnchorPointForShape("nothing"), engine::Vec2(0, 0));
  EXPECT_TRUE(log.contains("no shape named nothing"));
}

TEST_F(PhysicsLoaderTest, FilesAccumulateANameReadAgainIsReplacedAndResetKeepsTheRatio) {
  ASSERT_TRUE(loader()->addShapesWithFile("physics/shapes.plist"));
  ASSERT_TRUE(loader()->addShapesWithFile("physics/other_ratio.plist"));
  // The loader holds one ratio, and the last file read sets it: 32 becomes 64.
  EXPECT_FLOAT_EQ(loader()->getPtmRatio(), 64);
  EXPECT_NE(loader()->getBodyDef("can1"), nullptr);  // from the first file
  const auto* replaced = static_cast<const b2PolygonShape*>(loader()->getBodyDef("can3")->fixtures[0]->shape.get());
  // The points are converted with the ratio of their own file; at the first file's 32, the same 64
  // px would be 2 m.
  EXPECT_NEAR(std::abs(replaced->m_vertices[0].x), 1, 1e-5);  // 64 px at 64 px per metre
  EXPECT_EQ(loader()->getAnchorPointForShape("can3"), engine::Vec2(0, 1));
  // From here the names are gone but the ratio stays, so code that converts pixels after a reset
  // still uses 64.
  loader()->reset();
  EXPECT_EQ(loader()->getBodyDef("can1"), nullptr);
  EXPECT_FLOAT_EQ(loader()->getPtmRatio(), 64);
}

}  // namespace
