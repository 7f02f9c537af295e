// Node utilities: angle normalising, moving a node between parents, one-shot particles and
// the hit tests on skeleton slots and sprite pixels (edges and RGB pictures included).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/actions/MoveBy.h"
#include "engine/scene/Node.h"
#include "framework/nodes/ZKSprite.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/ParticleSystemQuadEx.h"
#include "tests/game/poppy/PoppyFixture.h"
#include "tests/support/LogCapture.h"

using engine::Vec2;

namespace {

TEST(AngleTest, DegreesAndRadiansNormalise) {
  struct Case {
    // The input, then the angle in [0, 360), then the angle in [-180, 180].
    float in, full, half;
  };
  // Whole turns are taken off first: 725.5 - 2 * 360 = 5.5, and -720.25 + 2 * 360 = -0.25, which
  // the full range lifts to 359.75. The half range contains both of its ends, so 180 and -180 keep
  // their sign there, while the full range gives 180 for both.
  for (const Case& c : {Case{-30, 330, -30}, Case{725.5f, 5.5f, 5.5f}, Case{270, 270, -90}, Case{0, 0, 0},
                        Case{360, 0, 0}, Case{-360, 0, 0}, Case{180, 180, 180}, Case{-180, 180, -180},
                        Case{-270, 90, 90}, Case{540, 180, 180}, Case{-720.25f, 359.75f, -0.25f}}) {
    SCOPED_TRACE(c.in);
    EXPECT_NEAR(PoppyUtils::getRealDegree(c.in), c.full, 1e-3f);
    EXPECT_NEAR(PoppyUtils::getRealDegree180(c.in), c.half, 1e-3f);
  }
  const float pi = 3.14159265f;
  // The radian versions follow the same rules: -pi/2 + 2pi = 3pi/2, 5pi - 2 * 2pi = pi, and 3pi/2
  // - 2pi = -pi/2.
  EXPECT_NEAR(PoppyUtils::getRealRadians(-pi / 2), 3 * pi / 2, 1e-4f);
  EXPECT_NEAR(PoppyUtils::getRealRadians(5 * pi), pi, 1e-4f);
  EXPECT_NEAR(PoppyUtils::getRealRadians180(3 * pi / 2), -pi / 2, 1e-4f);
}

// Neighbouring floats near 1e12 lie 65536 apart, so adding or subtracting 360 leaves such a value
// unchanged, and a loop that does so until the angle fits would not end. The tests ask for a
// result in range, not for an exact remainder.
TEST(AngleTest, HugeAndNotFiniteAnglesEndAtOnce) {
  for (float a : {1e12f, -1e12f, 3.0e38f}) {
    const float full = PoppyUtils::getRealDegree(a);
    EXPECT_GE(full, 0);
    EXPECT_LT(full, 360);
    const float half = PoppyUtils::getRealDegree180(a);
    EXPECT_GE(half, -180);
    EXPECT_LE(half, 180);
  }
  // The capture begins after the huge angles, so the message it finds comes from NaN or an
  // infinity. Those have no remainder and give 0 in both ranges.
  testing_support::LogCapture log;
  for (float a : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(PoppyUtils::getRealDegree(a), 0);
    EXPECT_EQ(PoppyUtils::getRealDegree180(a), 0);
  }
  EXPECT_TRUE(log.contains("angle is not a number"));
}

// Adds nothing to the base; it gives these tests their own suite name. The angle tests above need
// no scene and do without the fixture.
class PoppyUtilsTest : public poppy_test::PoppyTestBase {};

TEST_F(PoppyUtilsTest, LayerChangeKeepsThePlaceOnScreenAndTheActions) {
  auto* from = engine::Node::create();
  from->setPosition(100, 100);
  auto* to = engine::Node::create();
  to->setPosition(50, 0);
  to->setScale(2);
  scene()->addChild(from);
  scene()->addChild(to);
  auto* node = engine::Node::create();
  node->setPosition(10, 10);
  from->addChild(node);
  node->runAction(engine::MoveBy::create(1, Vec2(20, 0)));
  // Taking the node out of its parent can drop its last reference and would normally stop its
  // actions. The move must therefore keep the node alive and its running MoveBy intact until the
  // new parent holds it.
  PoppyUtils::layerChange(node, to, 7);  // the old parent held the only reference
  EXPECT_EQ(node->getParent(), to);
  EXPECT_EQ(node->getLocalZOrder(), 7);
  // The new parent stands at (50, 0) with scale 2, so x is (110 - 50) / 2 = 30 and y is (110 - 0)
  // / 2 = 55.
  EXPECT_EQ(node->getPosition(), Vec2(30, 55));  // world (110, 110) in the doubled parent
  seconds(1.1f);
  // The offset of 20 is applied in the new parent's units: 30 + 20 = 50. The 1.1 s run past the
  // action's one second, so the full offset is in.
  EXPECT_EQ(node->getPosition(), Vec2(50, 55));  // the move went on from there
  // With either the node or the target null the call changes nothing; the node stays where it was.
  PoppyUtils::layerChange(nullptr, to, 0);
  PoppyUtils::layerChange(node, nullptr, 0);
  EXPECT_EQ(node->getParent(), to);
}

TEST_F(PoppyUtilsTest, ParticlesPlayBesideOrInsideTheNodeAndRemoveThemselves) {
  makeSound("Effect_change");
  auto* node = engine::Node::create();
  node->setPosition(40, 50);
  scene()->addChild(node);
  // The offset counts from the node's own position in the shared parent: (40 + 5, 50 - 5) = (45,
  // 45). For playParticleInNode below it is a position in the node's own space, so it arrives
  // unchanged as (1, 2).
  ParticleSystemQuadEx* beside = PoppyUtils::playParticle(node, "particles/change01.plist", Vec2(5, -5));
  ASSERT_NE(beside, nullptr);
  EXPECT_EQ(beside->getParent(), scene());
  EXPECT_EQ(beside->getLocalZOrder(), 9999);
  EXPECT_EQ(beside->getPosition(), Vec2(45, 45));
  EXPECT_TRUE(beside->isAutoRemoveOnFinish());
  EXPECT_TRUE(Common::sound.isPlaying("Effect:change01"));
  ParticleSystemQuadEx* inside = PoppyUtils::playParticleInNode(node, "particles/quiet01.plist", Vec2(1, 2));
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->getParent(), node);
  EXPECT_EQ(inside->getLocalZOrder(), 9999);
  EXPECT_EQ(inside->getPosition(), Vec2(1, 2));
  seconds(1.0f);  // 0.2 s of emission, 0.2 s lives
  EXPECT_EQ(node->getChildrenCount(), 0u);
  // The one child left is the node itself; both particle systems have removed themselves.
  EXPECT_EQ(scene()->getChildrenCount(), 1u);
}

TEST_F(PoppyUtilsTest, AParticleThatCannotPlayIsNullAndAddsNothing) {
  testing_support::LogCapture log;
  auto* node = engine::Node::create();
  scene()->addChild(node);
  EXPECT_EQ(PoppyUtils::playParticle(node, "particles/missing.plist", Vec2()), nullptr);
  EXPECT_EQ(PoppyUtils::playParticle(node, "particles/broken.plist", Vec2()), nullptr);
  EXPECT_EQ(PoppyUtils::playParticleInNode(node, "particles/missing.plist", Vec2()), nullptr);
  // Just the node counts here: a failed effect must not leave an empty particle system behind in
  // either parent.
  EXPECT_EQ(scene()->getChildrenCount(), 1u);
  EXPECT_EQ(node->getChildrenCount(), 0u);
  auto* orphan = engine::Node::create();
  // Playing beside a node needs that node's parent. The orphan has none, so the result is null
  // even though the same effect plays in the test above.
  EXPECT_EQ(PoppyUtils::playParticle(orphan, "particles/change01.plist", Vec2()), nullptr);
  EXPECT_EQ(PoppyUtils::playParticle(nullptr, "particles/change01.plist", Vec2()), nullptr);
  EXPECT_EQ(PoppyUtils::playParticleInNode(nullptr, "particles/change01.plist", Vec2()), nullptr);
  EXPECT_TRUE(log.contains("playParticle: cannot play particles/missing.plist"));
}

TEST_F(PoppyUtilsTest, SpritePixelsAreReadWithinThePictureOnEveryEdge) {
  // 8 x 4: the left half transparent, the right half opaque black, the top right pixel red.
  auto* sprite = ZKSprite::create("pixels.png", false);
  ASSERT_NE(sprite, nullptr);
  sprite->setAnchorPoint(Vec2(0, 0));
  // With the anchor in the lower left corner, a point in the sprite is its world point minus (100,
  // 100).
  sprite->setPosition(100, 100);
  scene()->addChild(sprite);
  struct Case {
    Vec2 inNode;
    bool hit;
  };
  // Node points count upwards while picture rows count from the top, so (7.5, 3.5) is column 7 of
  // row 0, the red pixel: opacity decides, not colour. The point (3.9, 2) belongs to column 3, the
  // last transparent one; rounding to 4 would make it a hit.
  for (const Case& c : {Case{{1, 1}, false}, Case{{5, 1}, true}, Case{{7.5f, 3.5f}, true}, Case{{3.9f, 2}, false},
                        Case{{5, 0}, true},  // the bottom edge: the last row, not one below it
                        Case{{8, 2}, true},  // the right edge: the last column
                        Case{{0, 4}, false}, Case{{8, 4}, true}, Case{{9, 2}, false}, Case{{-1, 2}, false},
                        Case{{5, 5}, false}}) {
    SCOPED_TRACE(testing::Message() << c.inNode.x << ", " << c.inNode.y);
    TouchAt at(Vec2(100, 100) + c.inNode);
    EXPECT_EQ(PoppyUtils::isClickSpriteHaveColor(sprite, &at.event), c.hit);
  }
}

// A picture without an alpha channel has no transparency to test, so each point tried hits,
// including the far corner (8, 4), which lies on both outer edges at once.
TEST_F(PoppyUtilsTest, RGBPicturesCountAsOpaque) {
  auto* sprite = ZKSprite::create("pixels_rgb.png");
  ASSERT_NE(sprite, nullptr);
  sprite->setAnchorPoint(Vec2(0, 0));
  scene()->addChild(sprite);
  for (const Vec2& p : {Vec2(0, 0), Vec2(1, 1), Vec2(7, 3), Vec2(8, 4)}) {
    TouchAt at(p);
    EXPECT_TRUE(PoppyUtils::isClickSpriteHaveColor(sprite, &at.event)) << p.x << ", " << p.y;
  }
}

TEST_F(PoppyUtilsTest, PixelTestsWithoutASpritePictureAreFalse) {
  testing_support::LogCapture log;
  TouchAt at(Vec2(1, 1));
  auto* plain = engine::Node::create();
  plain->setContentSize(engine::Size(10, 10));
  // A node that is not a sprite has a size but no picture to look up, so the answer is a miss.
  EXPECT_FALSE(PoppyUtils::isClickSpriteHaveColor(plain, &at.event));
  EXPECT_FALSE(PoppyUtils::isClickSpriteHaveColor(nullptr, &at.event));
  auto* sprite = ZKSprite::create("pixels.png");
  sprite->setAnchorPoint(Vec2(0, 0));
  EXPECT_FALSE(PoppyUtils::isClickSpriteHaveColor(sprite, nullptr));
  sprite->setSpriteFileName("missing.png");
  // (6, 1) lies over an opaque pixel of pixels.png, so the miss comes from the file that cannot be
  // read and not from a transparent spot.
  TouchAt onBlack(Vec2(6, 1));
  EXPECT_FALSE(PoppyUtils::isClickSpriteHaveColor(sprite, &onBlack.event));
  EXPECT_TRUE(log.contains("cannot read missing.png"));
  // A content larger than its picture: points beyond the picture are refused, not read.
  sprite->setSpriteFileName("pixels.png");
  sprite->setContentSize(engine::Size(20, 20));
  // x = 15 is inside the content of 20 but past the picture's 8 columns. Only a point on the edge
  // itself, such as x = 8 in the edge test, is drawn back to the last column.
  TouchAt beyond(Vec2(15, 1));
  EXPECT_FALSE(PoppyUtils::isClickSpriteHaveColor(sprite, &beyond.event));
}

TEST_F(PoppyUtilsTest, SkeletonSlotHitsFollowTheSlotsOutline) {
  ZKSkeletonAnimation* skeleton = ZKSkeletonAnimation::createWithFile("game/skeleton/bubble");
  ASSERT_NE(skeleton, nullptr);
  skeleton->setPosition(200, 100);
  scene()->addChild(skeleton);
  stepFrames(1);
  // The cloud is 60 x 50 around its bone at (0, 40), the click box 40 x 30 inside it.
  struct Case {
    const char* slot;
    Vec2 at;
    bool hit;
  };
  // The skeleton stands at (200, 100), so the bone is at (200, 140). The click box reaches 20 and
  // 15 from there, to (220, 155): (219, 154) hits and x = 225 misses. The cloud reaches 30
  // sideways, to x = 230, so 225 hits and 232 misses. An unknown slot is a miss.
  for (const Case& c : {Case{"clickBox", {200, 140}, true}, Case{"clickBox", {219, 154}, true},
                        Case{"clickBox", {225, 140}, false}, Case{"clickBox", {200, 100}, false},
                        Case{"cloud", {225, 140}, true}, Case{"cloud", {232, 140}, false},
                        Case{"nothing", {200, 140}, false}}) {
    SCOPED_TRACE(testing::Message() << c.slot << " " << c.at.x << ", " << c.at.y);
    TouchAt at(c.at);
    EXPECT_EQ(PoppyUtils::isClickInSkeleton(skeleton, c.slot, &at.event), c.hit);
  }
  // The centre of the box was a hit above. Without an attachment the slot has no outline, so the
  // same point must now miss.
  skeleton->findSlot("clickBox")->setAttachment(nullptr);
  TouchAt centre(Vec2(200, 140));
  EXPECT_FALSE(PoppyUtils::isClickInSkeleton(skeleton, "clickBox", &centre.event));
  EXPECT_FALSE(PoppyUtils::isClickInSkeleton(nullptr, "clickBox", &centre.event));
}

// The paired values differ from each other (scale 2 and 3, skew 10 and 20), so a swapped or merged
// axis would show. The target has a parent while the source has none, and the z-order is copied
// all the same.
TEST_F(PoppyUtilsTest, CopyBasePropertyCopiesTheNodeState) {
  auto* parent = engine::Node::create();
  scene()->addChild(parent);
  auto* from = engine::Node::create();
  from->setScale(2, 3);
  from->setRotationSkewX(10);
  from->setRotationSkewY(20);
  from->setAnchorPoint(Vec2(0.25f, 0.75f));
  from->setPosition(7, 8);
  from->setVisible(false);
  from->setLocalZOrder(4);
  auto* to = engine::Node::create();
  parent->addChild(to);
  PoppyUtils::copyBaseProperty(from, to);
  EXPECT_EQ(to->getScaleX(), 2);
  EXPECT_EQ(to->getScaleY(), 3);
  EXPECT_EQ(to->getRotationSkewX(), 10);
  EXPECT_EQ(to->getRotationSkewY(), 20);
  EXPECT_EQ(to->getAnchorPoint(), Vec2(0.25f, 0.75f));
  EXPECT_EQ(to->getPosition(), Vec2(7, 8));
  EXPECT_FALSE(to->isVisible());
  EXPECT_EQ(to->getLocalZOrder(), 4);
  // A null source must be ignored; the call just has to return.
  PoppyUtils::copyBaseProperty(nullptr, to);
}

}  // namespace
