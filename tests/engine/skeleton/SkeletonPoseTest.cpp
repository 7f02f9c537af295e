/*
 * Checks posed skeletons against hand-worked coordinates: bone world transforms, slot attachments
 * and skins, bounding boxes and point tests. The skeleton tests build a fresh Skeleton from
 * chain.json, place it at (100, 50) and call updateWorldTransform before reading world values,
 * because those are results of that call and not live views of x, y or rotation. SkeletonBounds
 * adds a second stage: its update reads the posed skeleton, so a moved bone needs both calls in
 * that order. The last test feeds a bare point array to the static polygon check.
 */
#include <gtest/gtest.h>

#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonBounds.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

using namespace engine;
using namespace engine::skeleton;
using skeleton_test::load;

namespace {
// World values pass through sine and cosine, so they are compared with this tolerance and not
// exactly.
constexpr float kEps = 1e-4f;
}

TEST(SkeletonPose, BoneChainWorldTransforms) {
  auto l = load("chain.json");
  ASSERT_TRUE(l.data);
  Skeleton sk(*l.data);
  sk.x = 100;
  sk.y = 50;
  sk.updateWorldTransform();
  Bone* upper = sk.findBone("upper");
  Bone* lower = sk.findBone("lower");
  Bone* free = sk.findBone("free");
  ASSERT_TRUE(upper && lower && free);
  // The root at x = 100 plus an offset of 10 gives 110. Since upper is turned by 90 degrees, the
  // distance of 20 to lower runs along world y: 50 + 20 = 70.
  EXPECT_NEAR(upper->worldX, 110, kEps);
  EXPECT_NEAR(upper->worldY, 50, kEps);
  EXPECT_NEAR(upper->getWorldRotationX(), 90, kEps);
  EXPECT_NEAR(lower->worldX, 110, kEps);
  EXPECT_NEAR(lower->worldY, 70, kEps);
  EXPECT_NEAR(lower->getWorldRotationX(), 0, kEps);
  EXPECT_NEAR(lower->getWorldScaleX(), 2, kEps);
  // Takes its parent's position only, not its rotation.
  EXPECT_NEAR(free->worldX, 110, kEps);
  // Five units along upper's turned x axis land on y: 50 + 5 = 55.
  EXPECT_NEAR(free->worldY, 55, kEps);
  EXPECT_NEAR(free->getWorldRotationX(), 0, kEps);

  // Mirrored skeleton: positions mirror, and the translation-only bone mirrors too.
  sk.scaleX = -1;
  // Changing scaleX alone moves nothing; the bones take the new sign here. Upper goes from 100 +
  // 10 to 100 - 10 = 90.
  sk.updateWorldTransform();
  EXPECT_NEAR(upper->worldX, 90, kEps);
  EXPECT_NEAR(lower->worldY, 70, kEps);
  EXPECT_NEAR(free->a, -1, kEps);
  EXPECT_NEAR(free->d, 1, kEps);

  // The mirrored lower bone sits at (90, 70) with x scaled by -2. The point is (-10, 3) away from
  // it, so local x is -10 / -2 = 5 and y stays 3.
  Vec2 local = lower->worldToLocal(Vec2(80, 73));
  EXPECT_NEAR(local.x, 5, kEps);
  EXPECT_NEAR(local.y, 3, kEps);
  Vec2 back = lower->localToWorld(local);
  EXPECT_NEAR(back.x, 80, kEps);
}

TEST(SkeletonPose, AttachmentsSkinsAndBounds) {
  auto l = load("chain.json");
  ASSERT_TRUE(l.data);
  Skeleton sk(*l.data);
  sk.x = 100;
  sk.y = 50;
  sk.updateWorldTransform();
  Slot* hand = sk.findSlot("hand");
  ASSERT_TRUE(hand && hand->getAttachment());
  EXPECT_EQ(hand->getAttachment()->getName(), "green");
  EXPECT_FLOAT_EQ(hand->color.r, 1);
  // Slot colours are floats from 0 to 1, so a byte value of 128 reads as 128/255.
  EXPECT_FLOAT_EQ(hand->color.a, 128 / 255.0f);

  // Regions only: the body (16 x 16 around the upper bone) and the hand (twice as wide).
  Rect bounds = sk.getBounds();
  // Body covers 102..118 by 42..58 around (110, 50), and hand 94..126 by 62..78 around (110, 70).
  // Their union takes x from the hand and its lowest y from the body.
  EXPECT_NEAR(bounds.getMinX(), 94, kEps);
  EXPECT_NEAR(bounds.getMinY(), 42, kEps);
  EXPECT_NEAR(bounds.getMaxX(), 126, kEps);
  EXPECT_NEAR(bounds.getMaxY(), 78, kEps);

  EXPECT_TRUE(sk.setAttachment("hand", "blue"));
  EXPECT_EQ(hand->getAttachment()->getName(), "blue");
  // An unknown attachment or slot name is reported by the return value.
  EXPECT_FALSE(sk.setAttachment("hand", "nothing"));
  EXPECT_FALSE(sk.setAttachment("nobody", "blue"));
  EXPECT_TRUE(sk.setAttachment("hand", ""));
  EXPECT_EQ(hand->getAttachment(), nullptr);

  // Skin: the setup attachment comes from the new skin, others still from the default skin.
  const Attachment* defaultRed = sk.findSlot("body")->getAttachment();
  EXPECT_FALSE(sk.setSkin("none"));
  EXPECT_TRUE(sk.setSkin("alt"));
  const Attachment* altRed = sk.findSlot("body")->getAttachment();
  EXPECT_NE(altRed, defaultRed);
  // The body is slot 0, and the skin lookup is keyed by slot index plus attachment name.
  EXPECT_EQ(altRed, l.data->findSkin("alt")->getAttachment(0, "red"));
  EXPECT_EQ(sk.getAttachment("body", "redAlt"), l.data->getDefaultSkin()->getAttachment(0, "redAlt"));
  // Resetting the pose keeps the chosen skin, and it refills the hand that was emptied above.
  sk.setToSetupPose();
  EXPECT_EQ(sk.findSlot("body")->getAttachment(), altRed);
  EXPECT_EQ(hand->getAttachment()->getName(), "green");

  // A weighted mesh follows both of its bones.
  ASSERT_TRUE(sk.setAttachment("mesh", "quad"));
  auto* mesh = static_cast<const MeshAttachment*>(sk.findSlot("mesh")->getAttachment());
  // Four vertices of x, y pairs need eight floats; indices 6 and 7 are the last vertex.
  float world[8];
  mesh->computeWorldVertices(sk, *sk.findSlot("mesh"), 0, 4, world);
  EXPECT_NEAR(world[0], 105, kEps);
  EXPECT_NEAR(world[1], 46, kEps);
  EXPECT_NEAR(world[6], 101, kEps);
  EXPECT_NEAR(world[7], 50, kEps);
}

TEST(SkeletonPose, BoundingBoxHitTest) {
  auto l = load("chain.json");
  ASSERT_TRUE(l.data);
  Skeleton sk(*l.data);
  sk.x = 100;
  sk.y = 50;
  sk.updateWorldTransform();
  SkeletonBounds bounds;
  bounds.update(sk);
  ASSERT_EQ(bounds.getPolygons().size(), 1u);
  // The lookup returns a pointer into the polygon list itself. The body holds a region, which
  // yields no polygon here.
  EXPECT_EQ(bounds.getPolygon("clickBox"), &bounds.getPolygons()[0]);
  EXPECT_EQ(bounds.getPolygon("body"), nullptr);
  Rect aabb = bounds.getAABB();
  EXPECT_NEAR(aabb.getMinX(), 100, kEps);
  EXPECT_NEAR(aabb.getMaxY(), 60, kEps);

  // The box spans 100..120 by 40..60, so the cases lie one unit inside or outside its edges.
  struct Case {
    Vec2 point;
    bool inside;
  } square[] = {{{110, 50}, true}, {{119, 59}, true}, {{121, 50}, false}, {{110, 39}, false}};
  for (auto& c : square) EXPECT_EQ(bounds.containsPoint(c.point) != nullptr, c.inside) << c.point.x << "," << c.point.y;

  // Turned by 45 degrees the square becomes a diamond.
  sk.findBone("upper")->rotation += 45;
  sk.updateWorldTransform();
  bounds.update(sk);
  // The half diagonal is 10 * sqrt(2), about 14.14. A point is inside while |dx| + |dy| stays
  // below that: (123, 50) gives 13, but the old corner point (119, 59) gives 18.
  Case diamond[] = {{{123, 50}, true}, {{119, 59}, false}, {{110, 63}, true}};
  for (auto& c : diamond) EXPECT_EQ(bounds.containsPoint(c.point) != nullptr, c.inside) << c.point.x << "," << c.point.y;

  // Any slot's outline: a region's quad.
  std::vector<float> outline;
  ASSERT_TRUE(SkeletonBounds::computeSlotPolygon(sk, *sk.findSlot("hand"), outline));
  // The origin of lower, (110, 70), is the centre of the hand's quad.
  EXPECT_TRUE(SkeletonBounds::polygonContainsPoint(outline.data(), outline.size(), sk.findBone("lower")->localToWorld({})));
  EXPECT_FALSE(SkeletonBounds::computeSlotPolygon(sk, *sk.findSlot("mesh"), outline));

  sk.findSlot("clickBox")->setAttachment(nullptr);
  // The removed attachment drops out only when the bounds are rebuilt.
  bounds.update(sk);
  EXPECT_TRUE(bounds.getPolygons().empty());
  EXPECT_EQ(bounds.containsPoint({110, 50}), nullptr);
}

TEST(SkeletonPose, PointInConcavePolygon) {
  // An L shape. The point (15, 15) lies within its bounding rectangle but in the notch, so a plain
  // rectangle test would wrongly accept it.
  const float l[] = {0, 0, 20, 0, 20, 10, 10, 10, 10, 20, 0, 20};
  struct Case {
    Vec2 p;
    bool inside;
  } cases[] = {{{5, 5}, true}, {{15, 5}, true}, {{5, 15}, true}, {{15, 15}, false}, {{25, 5}, false}, {{-1, 5}, false}};
  for (auto& c : cases)
    EXPECT_EQ(SkeletonBounds::polygonContainsPoint(l, 12, c.p), c.inside) << c.p.x << "," << c.p.y;
  // The length counts floats, not points: 4 floats are two points, which enclose nothing.
  EXPECT_FALSE(SkeletonBounds::polygonContainsPoint(l, 4, {1, 1}));
}
