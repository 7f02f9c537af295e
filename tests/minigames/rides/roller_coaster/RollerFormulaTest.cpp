// The ride's pure rules: stars by time, the camera and the parallax at a normal and a wide frame,
// and the track laid from Bezier pieces (groups per curve, the first edge, spacing, bad input).
#include <cmath>

#include <gtest/gtest.h>

#include "engine/platform/FileUtils.h"
#include "game/toolkit/track/BezierTrack.h"
#include "minigames/rides/roller_coaster/P00201.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::Vec2;

// The limits belong to the slower rating: exactly 40 s already drops to two stars and exactly 50 s
// to one. Each limit is therefore tried on both sides, with 39.9 and 49.9 still earning the better
// count.
TEST(RollerStars, ByTime) {
  const struct { float seconds; int stars; } cases[] = {{12.0f, 3}, {39.9f, 3}, {40.0f, 2}, {49.9f, 2}, {50.0f, 1}, {90, 1}};
  for (const auto& c : cases) EXPECT_EQ(P00201::starsForTime(c.seconds), c.stars) << c.seconds;
}

TEST(RollerCamera, FollowsTheHeadAtNormalAndWideFrames) {
  // The layer's x is half the window width minus the head's x, capped at 0 so that the layer never
  // moves right of its start. At width 1363 the half is 681.5: a head at 500 would give 181.5 and
  // is held at 0, while a head at 3000 gives -2318.5. The height has no such cap in these cases,
  // and the head is kept at 288.
  const struct { engine::Size window; Vec2 head; Vec2 layer; } cases[] = {
      {{1363, 768}, {500, 1740}, {0, 288 - 1740}},            // left of the middle: x stays
      {{1363, 768}, {3000, 1500}, {681.5f - 3000, 288 - 1500}},
      {{1706, 768}, {800, 1740}, {0, 288 - 1740}},            // a wide frame: the middle is further right
      {{1706, 768}, {3000, 1740}, {853 - 3000, 288 - 1740}},
  };
  for (const auto& c : cases) {
    const Vec2 at = P00201::cameraPosition(c.head, Vec2(0, 0), c.window);
    EXPECT_NEAR(at.x, c.layer.x, 0.01f) << c.window.width << " " << c.head.x;
    EXPECT_NEAR(at.y, c.layer.y, 0.01f);
  }
}

TEST(RollerParallax, LayersMoveByTheirShareAndNeverRise) {
  const Vec2 down(-2000, -1452), up(-2000, 300);
  // The layers take 0.4, 0.6, 0.8 and 1 of the car layer's x, and 0, 0.2, 0.22 and 1 of its y. For
  // layer 2 going down that is -2000 * 0.8 = -1600 and -1452 * 0.22 = -319.44. A positive y, as in
  // the second row, is cut to 0 for all four.
  const struct { int layer; Vec2 car; Vec2 at; } cases[] = {
      {0, down, {-800, 0}},   {1, down, {-1200, -290.4f}}, {2, down, {-1600, -319.44f}}, {3, down, {-2000, -1452}},
      {0, up, {-800, 0}},     {1, up, {-1200, 0}},         {2, up, {-1600, 0}},          {3, up, {-2000, 0}},
  };
  for (const auto& c : cases) {
    const Vec2 at = P00201::backgroundPosition(c.layer, c.car);
    EXPECT_NEAR(at.x, c.at.x, 0.01f) << c.layer;
    EXPECT_NEAR(at.y, c.at.y, 0.01f) << c.layer;
  }
}

// Both handles lie on the point itself, so a curve between two such nodes is a straight line and
// the expected sample positions can be worked out by hand.
engine::BezierConfig node(float x, float y) {
  engine::BezierConfig n;
  n.endPosition = Vec2(x, y);
  n.controlPoint_1 = Vec2(x, y);
  n.controlPoint_2 = Vec2(x, y);
  return n;
}

TEST(RollerTrack, GroupsCountCurvesAndEachCurveJoinsTheLast) {
  BezierTrack track(Vec2(-600, 1700));
  track.addPiece(3, {{node(0, 0), node(1000, 0)}});
  // Node positions count only relative to the curve's first node. This piece begins at (50, 50),
  // yet its first sample must lie one step of 62.5 beyond the last sample of piece 3.
  track.addPiece(9, {{node(50, 50), node(650, 50)}, {node(0, 0), node(0, 500)}});
  ASSERT_EQ(track.getCurves().size(), 3u) << "one group per curve, not per piece";
  const auto& first = track.getCurves()[0];
  EXPECT_NEAR(first.front().x, -600 + 62.5f, 1.0f) << "the start itself is not a sample";
  EXPECT_FLOAT_EQ(first.front().y, 1700);
  const auto& second = track.getCurves()[1];
  EXPECT_NEAR(second.front().x - first.back().x, 62.5f, 1.0f) << "joined to the last sample";
  EXPECT_EQ(second.front().piece, 9);
  // The list of points runs across the joins between curves, so this also catches a doubled or
  // crowded point where one curve meets the next. The bound of 62.4 leaves a little room for
  // rounding below the 62.5 step.
  for (size_t i = 1; i < track.getPoints().size(); ++i) {
    const auto& a = track.getPoints()[i - 1];
    const auto& b = track.getPoints()[i];
    EXPECT_GE(std::hypot(b.x - a.x, b.y - a.y), 62.4f) << i;
  }
  EXPECT_NEAR(track.getAngles().back(), 90.0f, 0.01f) << "degrees, straight up";
}

TEST(RollerTrack, AnglesAreDegrees) {
  // The angles do not share one range: straight down is 270, while a slope down to the right is
  // negative, as (10, -10) gives -45.
  const struct { Vec2 to; float degrees; } cases[] = {
      {{10, 0}, 0}, {{0, 10}, 90}, {{0, -10}, 270}, {{-10, 0}, 180}, {{10, 10}, 45}, {{10, -10}, -45}};
  for (const auto& c : cases) EXPECT_NEAR(BezierTrack::getAngle(Vec2(0, 0), c.to), c.degrees, 0.01f);
}

TEST(RollerTrack, EdgesStartAtXZeroWithTheirGroups) {
  BezierTrack track(Vec2(-600, 1700));
  track.addPiece(1, {{node(0, 0), node(500, 0)}});
  track.addPiece(3, {{node(0, 0), node(500, 0)}});
  b2World world(b2Vec2(0, -5));
  b2BodyDef def;
  b2Body* road = world.CreateBody(&def);
  // The road is built in metres at 32 pixels each, so the returned end point is multiplied by 32
  // before it is compared with the track's pixels.
  const b2Vec2 last = track.addEdges(road, 32, 5);
  EXPECT_NEAR(last.x * 32, track.getPoints().back().x, 0.01f);
  std::vector<b2Fixture*> fixtures;
  // Box2D puts a new fixture at the head of the body's list. Inserting each one at the front turns
  // the list back into the order of creation, so front() is the first edge laid.
  for (b2Fixture* f = road->GetFixtureList(); f; f = f->GetNext()) fixtures.insert(fixtures.begin(), f);
  ASSERT_EQ(fixtures.size(), track.getPoints().size());
  auto* firstEdge = static_cast<b2EdgeShape*>(fixtures.front()->GetShape());
  EXPECT_FLOAT_EQ(firstEdge->m_vertex1.x, 0);
  EXPECT_FLOAT_EQ(firstEdge->m_vertex1.y, 1700 / 32.0f);
  EXPECT_EQ(fixtures.front()->GetFilterData().groupIndex, 1);
  // The group index counts curves from 1 across pieces, so the second curve has group 2 although
  // its piece number is 3; the piece number travels in the user data.
  EXPECT_EQ(fixtures.back()->GetFilterData().groupIndex, 2);
  EXPECT_EQ(fixtures.back()->GetUserData().pointer, 3u) << "the piece number";
  EXPECT_EQ(fixtures.back()->GetFilterData().categoryBits, 9);
  EXPECT_FLOAT_EQ(fixtures.back()->GetFriction(), 5.0f);
}

TEST(RollerTrack, AnEmptyRunIsSkippedWithALogLine) {
  testing_support::LogCapture logs;
  BezierTrack track(Vec2(0, 0));
  // The middle run is too short for a sample: the third starts where the first ended.
  track.addPiece(6, {{node(0, 0), node(300, 0), node(301, 0), node(600, 0)}});
  ASSERT_EQ(track.getCurves().size(), 1u);
  EXPECT_TRUE(logs.contains("gives no point and is skipped"));
  // The first curve is only 10 long, less than one step, and the second has a single node and so
  // no run at all. Neither may leave an empty group behind, as that would shift the group numbers
  // of later curves.
  track.addPiece(7, {{node(0, 0), node(10, 0)}, {node(0, 0)}});
  EXPECT_EQ(track.getCurves().size(), 1u) << "curves with no sample are left out, not counted";
  EXPECT_FALSE(track.addPieceFile(8, "game/p002_roller/missing.plist"));
}

// The corners come as top left, top right, bottom left, bottom right. A turn of 20 degrees leans
// its end by 10, or 0.1745 rad, which moves the bottom left corner about 2.39 to the right and
// lifts it about 0.42. The turn of -20 at the other end moves the bottom right corner from 66 to
// about 68.39.
TEST(RollerTrack, RailCornersLeanByHalfTheTurn) {
  const std::vector<Vec2> flat = BezierTrack::railVertices(66, 14, 0, 0);
  EXPECT_EQ(flat[0], Vec2(0, 14));
  EXPECT_EQ(flat[1], Vec2(66, 14));
  EXPECT_NEAR(flat[2].x, 0, 1e-4f);
  EXPECT_NEAR(flat[3].y, 0, 1e-4f);
  const std::vector<Vec2> bent = BezierTrack::railVertices(66, 14, 20, -20);
  EXPECT_NEAR(bent[3].x, 66 + std::sin(0.1745f) * std::cos(0.1745f) * 14, 1e-3f);
  EXPECT_NEAR(bent[2].x, std::sin(0.1745f) * std::cos(0.1745f) * 14, 1e-3f);
  EXPECT_NEAR(bent[2].y, 14 - std::cos(0.1745f) * std::cos(0.1745f) * 14, 1e-3f);
}

}  // namespace
