// Bezier path files: the sampling of one segment, the point lists and the move actions of
// whole curves (which handles each move takes), and files that cannot be read.
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/Sequence.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/utils/ZKUtils.h"
#include "tests/framework/FrameworkRenderFixture.h"
#include "tests/support/LogCapture.h"

using engine::Vec2;

namespace {

using ZKUtilsBezier = framework_tests::FrameworkRenderFixture;

// straight.plist: nodes (0,0), (100,0), (100,100); the legs 0-1 and 1-2 have their handles a
// third of the way along, so B(t) runs straight at constant speed; node 2's out-handle
// (60,120) and node 0's in-handle (-20,40) bend the way back.
constexpr const char* kStraight = "paths/straight.plist";

void expectNear(const Vec2& actual, const Vec2& expected, float tolerance = 0.01f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "y " << actual.y;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "x " << actual.x;
}

TEST_F(ZKUtilsBezier, StraightSegmentLeavesOutTheLastEighthOfItsLength) {
  std::vector<Vec2> out;
  ZKUtils::getPointVector(out, Vec2(0, 0), Vec2(100.0f / 3, 0), Vec2(200.0f / 3, 0), Vec2(100, 0), 10, 8);
  // 87.5 / 10 gives 8 points at t = 0, 1/8, ..., 7/8; the end point is not among them.
  ASSERT_EQ(out.size(), 8u);
  for (size_t i = 0; i < out.size(); ++i) expectNear(out[i], Vec2(12.5f * static_cast<float>(i), 0));
}

TEST_F(ZKUtilsBezier, SpacingAndStepsBelowTheirFloorsAreRaised) {
  struct Case {
    int spacing, steps;
    size_t points;
  } cases[] = {
      {0, 8, 87},   // spacing 1
      {-5, 8, 87},  // spacing 1
      {10, 0, 5},   // steps 2: the estimate is 50
      {10, 1, 5},
      {200, 8, 0},  // nothing to append, nothing divided
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "spacing " << c.spacing << " steps " << c.steps);
    std::vector<Vec2> out{Vec2(-1, -1)};  // appended to, never cleared
    ZKUtils::getPointVector(out, Vec2(0, 0), Vec2(100.0f / 3, 0), Vec2(200.0f / 3, 0), Vec2(100, 0), c.spacing,
                            c.steps);
    EXPECT_EQ(out.size(), c.points + 1);
    EXPECT_EQ(out.front(), Vec2(-1, -1));
  }
}

TEST_F(ZKUtilsBezier, CurvePointsEndWithTheLastAnchor) {
  auto lists = ZKUtils::readBezierPonitsFromPlist(kStraight, 10, 8);
  ASSERT_EQ(lists.size(), 7u);
  ASSERT_EQ(lists[0].size(), 9u);  // 8 samples of the leg, then the anchor (100, 0)
  expectNear(lists[0][7], Vec2(87.5f, 0));
  EXPECT_EQ(lists[0][8], Vec2(100, 0));
  EXPECT_TRUE(lists[1].empty());  // one node: no segment
  EXPECT_EQ(lists[6].size(), 17u);
  EXPECT_EQ(lists[6].back(), Vec2(100, 100));
  expectNear(lists[6][8], Vec2(100, 0));  // the second leg starts at its anchor

  // Segments shorter than the spacing give no samples: only the last anchor remains.
  auto shortLists = ZKUtils::readBezierPonitsFromPlist("paths/short.plist", 10, 8);
  ASSERT_EQ(shortLists.size(), 1u);
  ASSERT_EQ(shortLists[0].size(), 1u);
  EXPECT_EQ(shortLists[0][0], Vec2(8, 0));
}

TEST_F(ZKUtilsBezier, NodesKeepAnchorAndBothHandles) {
  auto curves = ZKUtils::preReadBezierPlist(kStraight);
  ASSERT_EQ(curves.size(), 7u);
  ASSERT_EQ(curves[3].size(), 2u);  // "2,0"
  EXPECT_EQ(curves[3][0].endPosition, Vec2(100, 100));
  EXPECT_EQ(curves[3][0].controlPoint_1, Vec2(100, 66.666667f));
  EXPECT_EQ(curves[3][0].controlPoint_2, Vec2(60, 120));
  EXPECT_EQ(curves[3][1].endPosition, Vec2(0, 0));
}

// Runs a curve's actions (1 s a move) on a node and reports where it stands at the given times.
class ZKUtilsBezierActions : public ZKUtilsBezier {
 protected:
  std::vector<Vec2> positionsAt(const std::vector<engine::RefPtr<engine::FiniteTimeAction>>& actions,
                                const std::vector<float>& times) {
    std::vector<engine::FiniteTimeAction*> steps;
    for (const auto& a : actions) steps.push_back(a.get());
    auto* node = engine::Node::create();
    node->setPosition(-500, -500);
    scene()->addChild(node);
    node->runAction(engine::Sequence::create(steps));
    std::vector<Vec2> seen;
    int frame = 0;
    for (float t : times) {
      const int target = static_cast<int>(t * 60 + 0.5f);
      stepFrames(target - frame);
      frame = target;
      seen.push_back(node->getPosition());
    }
    return seen;
  }
};

TEST_F(ZKUtilsBezierActions, MovesTakeTheHandlesOfTheCurvesOwnNodes) {
  auto lists = ZKUtils::readBezierActionPlist(kStraight, 1.0f, false);
  ASSERT_EQ(lists.size(), 7u);
  ASSERT_EQ(lists[1].size(), 1u);  // one node: the place alone

  // "2,0": node 2's out-handle and node 0's in-handle; the midpoint is
  // ((100,100) + 3 (60,120) + 3 (-20,40) + (0,0)) / 8.
  ASSERT_EQ(lists[3].size(), 2u);
  auto seen = positionsAt(lists[3], {0.5f, 1.2f});
  expectNear(seen[0], Vec2(27.5f, 72.5f), 0.05f);
  expectNear(seen[1], Vec2(0, 0));
}

TEST_F(ZKUtilsBezierActions, ClosedCurvesComeBackToTheirFirstNode) {
  auto lists = ZKUtils::readBezierActionPlist(kStraight, 1.0f, true);
  ASSERT_EQ(lists.size(), 7u);
  // "0,1,2,0" already ends where it began: 0 to 1 to 2 and back, no extra move.
  ASSERT_EQ(lists[2].size(), 4u);
  auto seen = positionsAt(lists[2], {0.5f, 1.5f, 2.5f, 3.2f});
  expectNear(seen[0], Vec2(50, 0), 0.05f);
  expectNear(seen[1], Vec2(100, 50), 0.05f);
  expectNear(seen[2], Vec2(27.5f, 72.5f), 0.05f);
  expectNear(seen[3], Vec2(0, 0));

  // "0,1" reaches node 1 and returns with node 1's out-handle and node 0's in-handle.
  ASSERT_EQ(lists[4].size(), 3u);
  seen = positionsAt(lists[4], {1.0f, 1.5f, 2.2f});
  expectNear(seen[0], Vec2(100, 0), 0.05f);
  expectNear(seen[1], Vec2(42.5f, 27.5f), 0.05f);
  expectNear(seen[2], Vec2(0, 0));

  // "0,1,2" closes with a move back to node 0.
  EXPECT_EQ(lists[6].size(), 4u);
  // One node stays a place, closed or not.
  EXPECT_EQ(lists[1].size(), 1u);
}

TEST_F(ZKUtilsBezier, BadFilesAndIndexesGiveNothingAndALogLine) {
  {
    // A curve naming node 5 of three stays in its place, empty; the others are read.
    testing_support::LogCapture log;
    EXPECT_TRUE(ZKUtils::preReadBezierPlist(kStraight)[5].empty());
    EXPECT_TRUE(ZKUtils::readBezierPonitsFromPlist(kStraight, 10, 8)[5].empty());
    auto actions = ZKUtils::readBezierActionPlist(kStraight, 1, true);
    ASSERT_EQ(actions.size(), 7u);
    EXPECT_TRUE(actions[5].empty());
    EXPECT_FALSE(actions[6].empty());
    EXPECT_EQ(log.count("names node 5 of 3"), 3u);
  }
  for (const char* file : {"paths/missing.plist", "paths/nocurves.plist", "paths/broken.plist"}) {
    SCOPED_TRACE(file);
    testing_support::LogCapture log;
    EXPECT_TRUE(ZKUtils::preReadBezierPlist(file).empty());
    EXPECT_TRUE(ZKUtils::readBezierPonitsFromPlist(file, 10, 8).empty());
    EXPECT_TRUE(ZKUtils::readBezierActionPlist(file, 1, false).empty());
    EXPECT_EQ(log.count("\"points\" and \"curves\""), 3u);
  }
}

}  // namespace
