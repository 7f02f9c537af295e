// Pixel tests of sprites' pictures: single points (the range of both axes, RGB pictures,
// pictures that cannot be read) and the collision of two sprites' solid pixels.
#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZKSprite.h"
#include "game/toolkit/JudgetCrashArea.h"
#include "tests/game/toolkit/ToolkitFixture.h"
#include "tests/support/LogCapture.h"

using engine::Rect;
using engine::Vec2;

namespace {

class JudgetCrashAreaTest : public toolkit_test::ToolkitTest {
 protected:
  ZKSprite* sprite(const char* file, const Vec2& position) {
    ZKSprite* s = ZKSprite::create(file);
    if (s) {
      s->setPosition(position);
      scene()->addChild(s);
    }
    return s;
  }
  JudgetCrashArea crash;
};

// half.png is 20 x 20: the left ten columns opaque, the others transparent; y counts up from
// the bottom edge and row height - y is read, so y runs 1 .. 20.
TEST_F(JudgetCrashAreaTest, PointsOfASpritesPicture) {
  ZKSprite* half = sprite("toolkit/half.png", Vec2(100, 100));
  ASSERT_NE(half, nullptr);
  struct Case {
    int x, y;
    bool solid;
  } cases[] = {
      {5, 10, true},    // opaque half
      {15, 10, false},  // transparent half
      {5, 0, false},    // row 20 lies below the picture
      {5, 20, true},    // row 0
      {9, 1, true},     // last opaque column, bottom row
      {10, 1, false},
      {20, 10, false},  // x = width would read the next row's first (opaque) pixel
      {-1, 10, false},
      {5, 21, false},
      {5, -3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    EXPECT_EQ(crash.isPixelAlphaZero(half, c.x, c.y), c.solid);
  }
}

TEST_F(JudgetCrashAreaTest, PicturesWithoutAlphaAreSolidAndUnreadableOnesAreNot) {
  // Black RGB pixels: read as four bytes a pixel they would look transparent.
  ZKSprite* rgb = sprite("toolkit/black_rgb.png", Vec2(50, 50));
  ASSERT_NE(rgb, nullptr);
  for (int x : {0, 3, 7}) EXPECT_TRUE(crash.isPixelAlphaZero(rgb, x, 4)) << x;
  EXPECT_FALSE(crash.isPixelAlphaZero(rgb, 8, 4));

  engine::Image image;
  ASSERT_TRUE(image.initWithImageFile("toolkit/half.png"));
  EXPECT_TRUE(JudgetCrashArea::isPixelAlphaZero(&image, 0, 20));
  EXPECT_FALSE(JudgetCrashArea::isPixelAlphaZero(&image, 20, 20));
  EXPECT_FALSE(JudgetCrashArea::isPixelAlphaZero(static_cast<const engine::Image*>(nullptr), 0, 1));

  testing_support::LogCapture log;
  ZKSprite* lost = sprite("toolkit/half.png", Vec2(10, 10));
  lost->setSpriteFileName("toolkit/missing.png");
  EXPECT_FALSE(crash.isPixelAlphaZero(lost, 5, 10));
  EXPECT_FALSE(crash.isPixelAlphaZero(static_cast<ZKSprite*>(nullptr), 5, 10));
  EXPECT_TRUE(log.contains("cannot decode toolkit/missing.png"));
}

TEST_F(JudgetCrashAreaTest, OverlapOfTwoBoxesInTheFirstSpritesParentSpace) {
  ZKSprite* a = sprite("toolkit/solid.png", Vec2(100, 100));
  // b lives in a moved parent: its box is taken at its world place.
  auto* parent = engine::Node::create();
  parent->setPosition(50, 0);
  scene()->addChild(parent);
  ZKSprite* b = ZKSprite::create("toolkit/solid.png");
  b->setPosition(62, 105);  // world (112, 105)
  b->setScale(3);           // the box is not scaled
  parent->addChild(b);
  Rect r = JudgetCrashArea::getIntersetsRect(a, b);
  EXPECT_EQ(r.origin, Vec2(102, 95));
  EXPECT_EQ(r.size, engine::Size(8, 15));
  b->setPosition(200, 100);
  r = JudgetCrashArea::getIntersetsRect(a, b);
  EXPECT_EQ(r.size, engine::Size(0, 0));
}

TEST_F(JudgetCrashAreaTest, CollisionNeedsSolidPixelsOfBothSprites) {
  ZKSprite* half = sprite("toolkit/half.png", Vec2(100, 100));  // box 90 .. 110
  ZKSprite* solid = sprite("toolkit/solid.png", Vec2(0, 0));
  ASSERT_NE(half, nullptr);
  ASSERT_NE(solid, nullptr);
  struct Case {
    float x;
    bool collide;
  } cases[] = {
      {88, true},    // over half's opaque columns
      {116, false},  // over its transparent columns only
      {200, false},  // no overlap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    solid->setPosition(c.x, 100);
    EXPECT_EQ(crash.isPixelCollision(half, solid), c.collide);
  }
  ASSERT_NE(crash.getImgOne(), nullptr);  // held between calls
  crash.removeImgs();
  EXPECT_EQ(crash.getImgOne(), nullptr);

  // Boxes that touch by three pixels across still test their first column.
  ZKSprite* other = sprite("toolkit/solid.png", Vec2(0, 0));
  solid->setPosition(100, 100);
  other->setPosition(117, 100);
  EXPECT_TRUE(crash.isPixelCollision(solid, other));
}

TEST_F(JudgetCrashAreaTest, SampledPointsInsideTheBounds) {
  std::vector<Vec2> out;
  JudgetCrashArea::pushTempPosList(out, Rect(0.5f, 0, 11, 2), Rect(0, 0, 8, 10), nullptr);
  // x = 0.5, 5.5 (10.5 lies outside the bounds) and y = 0, 1, truncated.
  EXPECT_EQ(out, (std::vector<Vec2>{Vec2(0, 0), Vec2(0, 1), Vec2(5, 0), Vec2(5, 1)}));
}

}  // namespace
