// Point-in-polygon around a centre: inside, beyond an edge, on it, the centre itself, and an
// empty update.
#include <gtest/gtest.h>

#include "game/toolkit/YqPolygon.h"

using engine::Vec2;

namespace {

TEST(YqPolygonTest, SquareAroundItsCentre) {
  YqPolygon square;
  square.setCenterPos(Vec2(50, 50));
  EXPECT_TRUE(square.isPointInPolygon(Vec2(500, 500)));  // no vertices: everything inside
  square.updatePolygon({Vec2(0, 0), Vec2(100, 0), Vec2(100, 100), Vec2(0, 100)});
  struct Case {
    Vec2 p;
    bool inside;
  } cases[] = {
      {Vec2(50, 50), true},  // the centre: a segment of no length crosses nothing
      {Vec2(10, 90), true},
      {Vec2(99.9f, 1), true},
      {Vec2(150, 50), false},
      {Vec2(50, -1), false},
      {Vec2(100, 50), false},  // on an edge
      {Vec2(100, 100), false},  // on a corner
  };
  for (const Case& c : cases) EXPECT_EQ(square.isPointInPolygon(c.p), c.inside) << c.p.x << ", " << c.p.y;

  // An empty list keeps the outline.
  square.updatePolygon({});
  EXPECT_EQ(square.getVertices().size(), 4u);
  EXPECT_FALSE(square.isPointInPolygon(Vec2(150, 50)));
}

TEST(YqPolygonTest, CentreOnAnEdgeIsStillInside) {
  // The zero-length segment from the centre to itself touches the edge it lies on.
  YqPolygon triangle;
  triangle.setCenterPos(Vec2(50, 0));
  triangle.updatePolygon({Vec2(0, 0), Vec2(100, 0), Vec2(50, 80)});
  EXPECT_TRUE(triangle.isPointInPolygon(Vec2(50, 0)));
  // Any other point's segment starts on that edge, which counts as a crossing.
  EXPECT_FALSE(triangle.isPointInPolygon(Vec2(50, 10)));
}

}  // namespace
