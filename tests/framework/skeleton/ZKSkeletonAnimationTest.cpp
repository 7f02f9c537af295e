/*
 * Loads a small skeleton called hero and checks how ZKSkeletonAnimation shares data, plays tracks,
 * fades and retextures slots, leads bound nodes, reports geometry and clones itself. The tests
 * mostly take their node from hero(), which puts it in the scene so that stepFrames advances it.
 * Expected values count a frame as a sixtieth of a second, so 30 frames are half a second of
 * animation or fade. A node left without a parent is gone after the next frame, while the cached
 * skeleton data lives on through reference counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/NamedTextureRegistry.h"
#include "engine/skeleton/RegionAttachment.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/nodes/ZKSprite.h"
#include "tests/framework/ZKTestNode.h"
#include "tests/framework/skeleton/SpineFixture.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
namespace sk = engine::skeleton;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Opens the atlas-text builder to the tests.
class AtlasTextProbe : public ZKSkeletonAnimation {
 public:
  using ZKSkeletonAnimation::slotAtlasText;
};

class ZKSkeletonAnimationTest : public spine_tests::SpineFixture {
 protected:
  // The scene keeps the node alive, so the pointer is good until the node leaves its parent. Tests
  // that expect positions such as (300, 250) count on the default place.
  ZKSkeletonAnimation* hero(const Vec2& at = Vec2(200, 200)) {
    ZKSkeletonAnimation* node = ZKSkeletonAnimation::createWithFile("hero", 1);
    EXPECT_NE(node, nullptr);
    if (node) {
      node->setPosition(at);
      scene()->addChild(node);
    }
    return node;
  }
  // The slot must exist, as the result of findSlot is used unchecked; a slot that shows nothing
  // gives an empty name.
  static std::string attachmentName(ZKSkeletonAnimation* node, const char* slot) {
    const sk::Attachment* a = node->findSlot(slot)->getAttachment();
    return a ? a->getName() : "";
  }
};

TEST_F(ZKSkeletonAnimationTest, NodesShareCachedDataWhileTheyLive) {
  ZKSkeletonAnimation* a = hero();
  // The cache goes by the skeleton file: "hero" and "hero.json" lead to the same entry, and
  // another atlas name does not make a second one.
  ZKSkeletonAnimation* b = ZKSkeletonAnimation::createWithFile("hero.json", "hero_copy.atlas", 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->getCachedData(), b->getCachedData());
  EXPECT_EQ(a->getSkeletonData(), b->getSkeletonData());
  EXPECT_EQ(a->getCachedData()->getReferenceCount(), 3u);  // the cache and two nodes
  EXPECT_EQ(a->getSkeletonDataFile(), "");                  // names are not stored
  EXPECT_FALSE(a->isOwnsSkeletonData());
  EXPECT_EQ(ZKBase::nodeZKInstanceType(a), 3);
  EXPECT_TRUE(a->isCascadeOpacityEnabled());
  EXPECT_TRUE(a->isCascadeColorEnabled());

  EXPECT_EQ(ZKSkeletonAnimation::createWithFile("missing", 1), nullptr);
  // The cast picks the overload, because createWithData also takes raw skeleton data and a bare
  // nullptr would fit both.
  EXPECT_EQ(ZKSkeletonAnimation::createWithData(static_cast<ZKSkeletonData*>(nullptr)), nullptr);

  stepFrames(1);  // b, never added anywhere, is gone
  // With b gone the count is down from 3 to 2, so the entry is still in use and must survive this
  // cleanup. Once a has left too, only the cache's own reference remains and the second cleanup
  // drops the entry.
  ZKSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
  ASSERT_NE(ZKSkeletonDataCache::getInstance()->getSkeletonData("hero.json"), nullptr);
  a->removeFromParent();
  ZKSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
  // The lookup does not load the file again, or this could not be null.
  EXPECT_EQ(ZKSkeletonDataCache::getInstance()->getSkeletonData("hero.json"), nullptr);
}

TEST_F(ZKSkeletonAnimationTest, ReversePlayRunsFromTheEndAndForwardPlayRestoresTheSpeed) {
  ZKSkeletonAnimation* node = hero();
  // Playing in reverse means a time scale of -1 and a start just before the end. The walk moves
  // the body bone 10 units a second, so 0.99 s puts it at 9.9.
  sk::TrackEntry* entry = node->playAnimationReverse("walk", false);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(node->getTimeScale(), -1);
  EXPECT_NEAR(entry->getTime(), 0.99f, 1e-4);
  // Read before a frame has run: the call itself has to pose the bones, not the next update.
  EXPECT_NEAR(node->findBone("body")->x, 9.9f, 1e-3);
  stepFrames(30);
  EXPECT_NEAR(node->findBone("body")->x, 4.9f, 0.02f);  // half a second back
  EXPECT_EQ(node->playAnimationReverse("nope", false), nullptr);

  // The time scale belongs to the node and not to the track, so forward play has to set it back to
  // 1; left at -1 the walk would run backwards from its start.
  sk::TrackEntry* forward = node->playAnimation("walk", false, 0);
  ASSERT_NE(forward, nullptr);
  EXPECT_EQ(node->getTimeScale(), 1);
  stepFrames(30);
  EXPECT_NEAR(node->findBone("body")->x, 5.0f, 0.02f);

  sk::TrackEntry* looping = node->playAnimationReverse("idle", true);
  ASSERT_NE(looping, nullptr);
  EXPECT_TRUE(looping->getLoop());
  EXPECT_EQ(node->getTimeScale(), -1);
  EXPECT_GT(looping->getTime(), 19999.0f);  // far ahead, so it can run backwards for long
}

TEST_F(ZKSkeletonAnimationTest, TrackRecordsAndQueries) {
  ZKSkeletonAnimation* node = hero();
  EXPECT_EQ(node->getAnimationName(0), "");
  // A track with nothing on it counts as completed, so code that waits for the end of an animation
  // is not held up by it.
  EXPECT_TRUE(node->isSkeletonAniCompleted(0));
  ASSERT_NE(node->playAnimation("walk", false, 0), nullptr);
  // Leaving out track 1 makes a hole below track 2, which the queries further down have to cope
  // with.
  ASSERT_NE(node->playAnimation("idle", true, 2), nullptr);
  // An unknown name returns null and leaves the walk running on the same track, as the next checks
  // show.
  EXPECT_EQ(node->playAnimation("nope", true, 0), nullptr);
  EXPECT_EQ(node->getPlayingAnimationName(0), "walk");
  EXPECT_EQ(node->getAnimationName(0), "walk");
  EXPECT_TRUE(node->isAnimationLoop(2));
  EXPECT_FALSE(node->isAnimationLoop(0));
  EXPECT_FALSE(node->isAnimationLoop(1));  // an empty track
  EXPECT_FALSE(node->isAnimationLoop(5));  // beyond the tracks used
  EXPECT_FALSE(node->isSkeletonAniCompleted(0));
  // Sixty frames make the walk's full second; one more carries it past the end in spite of
  // rounding.
  stepFrames(61);
  EXPECT_TRUE(node->isSkeletonAniCompleted(0));

  node->stopAnimation(0);
  // Two different sources: the playing name is read from the live track, while the other is a
  // record of what was last started there.
  EXPECT_EQ(node->getPlayingAnimationName(0), "");
  EXPECT_EQ(node->getAnimationName(0), "walk");  // kept after the track ends
  // The track is empty, so the queued animation has nothing to wait for and has entered the record
  // after one frame.
  ASSERT_NE(node->addAnimation("wave", false, 0, 0), nullptr);
  stepFrames(1);
  EXPECT_EQ(node->getAnimationName(0), "wave");

  sk::TrackEntry* idle = node->getCurrent(2);
  node->pauseAnimation(idle);
  float at = idle->getTime();
  stepFrames(10);
  EXPECT_EQ(idle->getTime(), at);
  // The second argument is the speed: three frames are 0.05 s, doubled to 0.1, which takes the
  // track from 1.5 to 1.6.
  node->resumeAnimation(idle, 2);
  node->seekAnimation(idle, 1.5f);
  stepFrames(3);
  EXPECT_NEAR(idle->getTime(), 1.6f, 1e-4);
  node->pauseAllAnimation();
  stepFrames(3);
  EXPECT_NEAR(idle->getTime(), 1.6f, 1e-4);
  node->stopAllAnimation();
  EXPECT_EQ(node->getPlayingAnimationName(2), "");
}

TEST_F(ZKSkeletonAnimationTest, EventTimesByNameValueAndTimeline) {
  ZKSkeletonAnimation* node = hero();
  ASSERT_NE(node->getEvent("hit"), nullptr);
  EXPECT_EQ(node->getEvent("nope"), nullptr);
  int eventTimeline = -1;
  const auto& timelines = node->getAnimation("walk")->getTimelines();
  for (size_t i = 0; i < timelines.size(); ++i)
    if (timelines[i]->getType() == sk::Timeline::Type::Event) eventTimeline = static_cast<int>(i);
  ASSERT_GE(eventTimeline, 0);
  // Just some timeline that holds no events. If the event timeline comes first, the walk needs a
  // second one for this.
  int otherTimeline = eventTimeline == 0 ? 1 : 0;
  // One past the last valid index, which has to count as not found and not be read.
  const int count = static_cast<int>(timelines.size());

  // A null value accepts the event whatever it carries, timeline -1 leaves the choice of timeline
  // open, and an expected time of -1 means not found.
  struct Case {
    const char* animation;
    const char* event;
    const char* value;
    int timeline;
    float time;
  };
  // The walk has a step at 0.25 and another at 0.75 that carries "right". Without a value the
  // earlier one wins, and a value that no step carries finds nothing.
  const Case cases[] = {
      {"walk", "step", nullptr, -1, 0.25f},   {"walk", "step", "right", -1, 0.75f},
      {"walk", "step", "middle", -1, -1},     {"walk", "hit", nullptr, -1, 0.5f},
      {"walk", "nope", nullptr, -1, -1},      {"nope", "step", nullptr, -1, -1},
      {"idle", "step", nullptr, -1, -1},      {"walk", "step", nullptr, eventTimeline, 0.25f},
      {"walk", "step", nullptr, otherTimeline, -1}, {"walk", "step", nullptr, count, -1},
  };
  for (const Case& c : cases) {
    // A null value is printed as "-", because adding a null pointer to a std::string is undefined.
    SCOPED_TRACE(std::string(c.animation) + " " + c.event + " " + (c.value ? c.value : "-") + " " +
                 std::to_string(c.timeline));
    EXPECT_FLOAT_EQ(node->getAnimationEventTime(c.animation, c.event, c.value, c.timeline), c.time);
  }
}

TEST_F(ZKSkeletonAnimationTest, SlotOpacityAndFades) {
  ZKSkeletonAnimation* node = hero();
  EXPECT_EQ(node->getSlotOpacity("hat"), 255);
  EXPECT_EQ(node->getSlotOpacity("nope"), 255);
  // Alpha is kept as a fraction and cut off when read back, so this checks that 100 does not
  // return as 99.
  node->setSlotOpacity("hat", 100);
  EXPECT_EQ(node->getSlotOpacity("hat"), 100);
  node->findSlot("hat")->color.a = 0.5f;
  EXPECT_EQ(node->getSlotOpacity("hat"), 127);  // truncated
  node->setSlotOpacity("hat", 255);

  node->slotFadeOut("hat", 0.5f);
  // Fifteen frames are 0.25 s, half of the fade, so alpha has gone from 1 to 0.5.
  stepFrames(15);
  EXPECT_NEAR(node->findSlot("hat")->color.a, 0.5f, 1e-4);
  stepFrames(15);
  EXPECT_EQ(node->getSlotOpacity("hat"), 0);
  node->setSlotOpacity("hat", 30);  // the fade has ended: nothing moves the alpha any more
  stepFrames(5);
  EXPECT_EQ(node->getSlotOpacity("hat"), 30);

  node->setSlotOpacity("hat", 0);
  node->slotFadeOut("hat", 0.5f);  // already there: no fade
  node->slotFadeTo("hat", 0, 128);  // no duration: nothing, not even at once
  // Had either call above started a fade, it would pull the slot away from 60 during the next
  // frames.
  node->setSlotOpacity("hat", 60);
  stepFrames(5);
  EXPECT_EQ(node->getSlotOpacity("hat"), 60);

  node->slotFadeIn("body", 1);
  node->slotFadeIn("arm", 1);
  // A fade begins at the slot's present alpha. From 0, half of a one second fade ends at 0.5;
  // without this line the slot would already be at its target.
  node->setSlotOpacity("arm", 0);
  node->slotFadeIn("arm", 1);  // replaces the running fade of the slot
  stepFrames(30);
  EXPECT_EQ(node->getSlotOpacity("body"), 255);  // started at the target
  EXPECT_NEAR(node->findSlot("arm")->color.a, 0.5f, 1e-3);
  node->stopSlotFadeTo("arm");
  stepFrames(10);
  EXPECT_NEAR(node->findSlot("arm")->color.a, 0.5f, 1e-3);  // kept where it was
  node->slotFadeTo("arm", 1, 0);
  // Cleared before a frame has run, so the fade towards 0 does not take its first step.
  node->clearSlotFadeTo();
  stepFrames(10);
  EXPECT_NEAR(node->findSlot("arm")->color.a, 0.5f, 1e-3);
}

TEST_F(ZKSkeletonAnimationTest, BoundNodesFollowTheirBone) {
  ZKSkeletonAnimation* node = hero();
  auto* follower = Node::create();
  scene()->addChild(follower);
  EXPECT_FALSE(node->bindNodeToBone(follower, "nope"));
  ASSERT_TRUE(node->bindNodeToBone(follower, "arm", Vec2(10, 0)));
  stepFrames(1);
  EXPECT_EQ(follower->getPosition(), Vec2(310, 250));  // (200, 200) + bone (100, 50) + (10, 0)

  // The skeleton inside a moved, scaled and turned parent; the follower elsewhere.
  auto* holder = Node::create();
  holder->setPosition(Vec2(50, 60));
  holder->setScale(2);
  scene()->addChild(holder);
  ZKSkeletonAnimation* inner = ZKSkeletonAnimation::createWithFile("hero", 1);
  inner->setPosition(Vec2(200, 200));
  holder->addChild(inner);
  auto* box = Node::create();
  box->setPosition(Vec2(100, 100));
  scene()->addChild(box);
  auto* rider = Node::create();
  box->addChild(rider);
  // After the offset come the rotation switch with 5 extra degrees and the scale switch with a
  // factor of 0.5.
  ASSERT_TRUE(inner->bindNodeToBone(rider, "arm", Vec2(10, 0), true, 5, true, 0.5f));
  // Turned after the binding was made, so the follower must be placed from the current transforms
  // and not from those at binding time.
  holder->setRotation(30);
  box->setRotation(10);
  stepFrames(1);
  // The rider's position is in the box's space and the bone's in the holder's, so the two can only
  // be compared in world space.
  Vec2 world = rider->getParent()->convertToWorldSpace(rider->getPosition());
  Vec2 expected = holder->convertToWorldSpace(Vec2(310, 250));
  EXPECT_NEAR(world.x, expected.x, 1e-3);
  EXPECT_NEAR(world.y, expected.y, 1e-3);
  // The rider inherits the box's 10 degrees, so they are taken off: 5 + 30 - 10 = 25. The holder's
  // scale of 2 times the factor 0.5 gives 1 in the same way.
  EXPECT_NEAR(rider->getRotation(), 5 + 30 - 10, 1e-4);
  EXPECT_NEAR(rider->getScaleX(), 2 * 0.5f, 1e-5);

  inner->playAnimation("wave", false, 0);
  stepFrames(31);
  // Nodes count rotation clockwise and bones counter-clockwise, so a bone at +90 adds -90, which
  // makes -65 in all.
  EXPECT_NEAR(rider->getRotation(), -90 + 5 + 30 - 10, 1e-3);  // the bone turned counter-clockwise

  // A removed follower is kept alive by its binding and skipped; unbinding stops following.
  follower->removeFromParent();
  stepFrames(1);
  EXPECT_EQ(follower->getReferenceCount(), 1u);
  // Drops the last reference, so follower must not be used from here on.
  node->removeBindNode(follower);
  inner->removeBindNode(rider);
  rider->setPosition(Vec2(1, 2));
  stepFrames(1);
  EXPECT_EQ(rider->getPosition(), Vec2(1, 2));
}

TEST_F(ZKSkeletonAnimationTest, SlotAtlasTextIsExact) {
  // Compared character by character because line breaks and indents are part of the atlas format.
  // Sizes are printed as decimals, so the 20.5 in the second case is not rounded.
  EXPECT_EQ(AtlasTextProbe::slotAtlasText("pic/flag.png", "RGBA8888", 64, 32, false),
            "\npic/flag.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nzkattachment\n"
            "  rotate: false\n  xy: 0, 0\n  size: 64.000000, 32.000000\n  orig: 64.000000, 32.000000\n"
            "  offset: 0, 0\n  index: -1\n");
  // With true as the last argument the original height and the y offset turn negative, while the
  // size stays positive.
  EXPECT_EQ(AtlasTextProbe::slotAtlasText("_slotTextureKey_", "RGBA4444", 20.5f, 10, true),
            "\n_slotTextureKey_\nformat: RGBA4444\nfilter: Linear,Linear\nrepeat: none\nzkattachment\n"
            "  rotate: false\n  xy: 0, 0\n  size: 20.500000, 10.000000\n  orig: 20.500000, -10.000000\n"
            "  offset: 0, -10.000000\n  index: -1\n");
}

TEST_F(ZKSkeletonAnimationTest, SlotTextureSwapTakesTheReplacedRegionsPlace) {
  ZKSkeletonAnimation* node = hero();
  node->setSlotTexture("arm", "swap.png");
  const sk::Attachment* first = node->findSlot("arm")->getAttachment();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->getType(), sk::Attachment::Type::Region);
  EXPECT_EQ(first->getName(), "zkattachment");
  // The cast is unchecked and relies on the type test above.
  const auto* region = static_cast<const sk::RegionAttachment*>(first);
  EXPECT_EQ(region->x, 8);  // the setup region's placement and size
  EXPECT_EQ(region->y, 4);
  EXPECT_EQ(region->rotation, 90);
  EXPECT_EQ(region->width, 16);
  EXPECT_EQ(region->height, 16);
  ASSERT_NE(region->getRegion(), nullptr);
  EXPECT_EQ(region->getRegion()->width, 20);  // the image's own pixels
  EXPECT_EQ(region->getRegion()->height, 10);
  // Compares pointers: the region must draw from the cache's own texture for that file and not
  // from a copy.
  EXPECT_EQ(region->getRegion()->page->getTexture(), engine::TextureCache::getInstance()->addImage("swap.png"));

  // Neither first nor region may be read after this call, as both point into what it disposes.
  node->setSlotTexture("arm", "flag.png", "RGBA8888", true);  // the first replacement is disposed
  const auto* second = static_cast<const sk::RegionAttachment*>(node->findSlot("arm")->getAttachment());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getRegion()->width, 64);
  EXPECT_EQ(second->getRegion()->originalHeight, -32);
  // Still the setup region's 16 and not the 64 of the new image, so repeated swaps do not change
  // the drawn size.
  EXPECT_EQ(second->width, 16);
  stepFrames(2);  // drawn

  // Leaves the slot empty; the setup attachment does not come back by itself.
  node->clearSlotTexture("arm");
  EXPECT_EQ(node->findSlot("arm")->getAttachment(), nullptr);

  // A lent texture is registered only for the call.
  engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage("flag.png");
  node->setSlotTexture("body", texture, false);
  EXPECT_FALSE(sk::NamedTextureRegistry::contains(ZKSkeletonAnimation::kSlotTextureKey));
  const auto* lent = static_cast<const sk::RegionAttachment*>(node->findSlot("body")->getAttachment());
  ASSERT_NE(lent, nullptr);
  EXPECT_EQ(lent->getRegion()->page->getTexture(), texture);
  // This is the width of the body region that was replaced; the lent image is 64 wide.
  EXPECT_EQ(lent->width, 32);

  // Nothing to replace: a bounding box, an empty slot, an unknown slot or image.
  node->setSlotTexture("clickbox", "swap.png");
  EXPECT_EQ(attachmentName(node, "clickbox"), "clickbox");
  node->setSlotTexture("empty", "swap.png");
  EXPECT_EQ(node->findSlot("empty")->getAttachment(), nullptr);
  node->setSlotTexture("prop", "swap.png");  // neither a setup nor a current attachment
  EXPECT_EQ(node->findSlot("prop")->getAttachment(), nullptr);
  // An unknown slot has nothing to read back, so the check is just that the call returns.
  node->setSlotTexture("nope", "swap.png");
  // The image fails to load, and the slot must keep what it shows instead of going blank.
  node->setSlotTexture("hat", "missing.png");
  EXPECT_EQ(attachmentName(node, "hat"), "hat");

  // A slot without setup attachment takes the region it shows now.
  ASSERT_TRUE(node->setAttachment("prop", "prop"));
  node->setSlotTexture("prop", "swap.png");
  EXPECT_EQ(attachmentName(node, "prop"), "zkattachment");
  stepFrames(2);
}

TEST_F(ZKSkeletonAnimationTest, SlotAttachmentPixelsAreOverwrittenInThePage) {
  ZKSkeletonAnimation* node = hero();
  // The cast chooses between the overloads for an image and for a file name.
  EXPECT_FALSE(node->setSlotAttachmentTexture("clickbox", nullptr, static_cast<engine::Image*>(nullptr)));
  EXPECT_FALSE(node->setSlotAttachmentTexture("nope", nullptr, static_cast<engine::Image*>(nullptr)));
  // The new pixels have to fit the region they overwrite, and 20 is wider than 16.
  EXPECT_FALSE(node->setSlotAttachmentTexture("arm", nullptr, "swap.png"));  // 20 x 10 into 16 x 16
  // The same null image is accepted here, so the two refusals at the top come from the slots: one
  // holds a bounding box, the other does not exist.
  EXPECT_TRUE(node->setSlotAttachmentTexture("arm", nullptr, static_cast<engine::Image*>(nullptr)));
  // The slot shows nothing at first, so the attachment has to be named; with null, as for the arm,
  // the slot decides.
  EXPECT_TRUE(node->setSlotAttachmentTexture("prop", "prop", static_cast<engine::Image*>(nullptr)));
}

TEST_F(ZKSkeletonAnimationTest, SlotAnchorInfoAndPositions) {
  ZKSkeletonAnimation* node = hero();
  struct Case {
    const char* slot;
    Vec2 anchor;
  };
  // arm: x 8, y 4, turned 90 degrees, 16 x 16.
  const Case cases[] = {{"body", Vec2(0.5f, 0.5f)}, {"arm", Vec2(0.25f, 1.0f)}, {"clickbox", Vec2()},
                        {"empty", Vec2()},          {"nope", Vec2()}};
  for (const Case& c : cases) {
    Vec2 a = node->getSlotAnchorPoint(c.slot);
    EXPECT_NEAR(a.x, c.anchor.x, 1e-5) << c.slot;
    EXPECT_NEAR(a.y, c.anchor.y, 1e-5) << c.slot;
  }

  Vec2 anchor, position;
  Size size;
  // Starts at a value the call does not produce here, so that the 0 checked below must have been
  // written.
  float rotation = -1;
  ASSERT_TRUE(node->getSlotInfo("arm", &anchor, &position, &size, &rotation));
  EXPECT_NEAR(anchor.x, 0.25f, 1e-5);
  EXPECT_EQ(position, Vec2(300, 250));
  EXPECT_EQ(size, Size(16, 16));
  // The region's own turn of 90 degrees is not part of this rotation.
  EXPECT_EQ(rotation, 0);
  EXPECT_FALSE(node->getSlotInfo("clickbox", &anchor, &position, &size, &rotation));
  EXPECT_FALSE(node->getSlotInfo("nope", &anchor, &position, &size, &rotation));

  // In the node's space. The (300, 250) from getSlotInfo has the node's own (200, 200) added.
  EXPECT_EQ(node->getSlotPosition("arm"), Vec2(100, 50));
  EXPECT_NEAR(node->getBonePosition("hat").x, 0, 1e-4);
  EXPECT_NEAR(node->getBonePosition("hat").y, 60, 1e-4);
  EXPECT_EQ(node->getBonePosition("nope"), Vec2());
  EXPECT_EQ(node->getSlotWorldPosition("arm"), Vec2(300, 250));
  EXPECT_EQ(node->getBoneWorldPosition("body"), Vec2(200, 220));
}

TEST_F(ZKSkeletonAnimationTest, ContentRectanglesAndTouches) {
  ZKSkeletonAnimation* node = hero(Vec2(300, 300));
  Rect local = node->getSpContentRectInNode();
  ASSERT_GT(local.size.width, 0);
  EXPECT_EQ(node->getBoundingBox(), Rect(local.origin + Vec2(300, 300), local.size));

  // A mirrored and an uneven scale must both cancel out, leaving the rectangle in the node's space
  // as it was at scale 1.
  node->setScaleX(-2);
  node->setScaleY(0.5f);
  Rect flipped = node->getContentRectInNode();
  EXPECT_NEAR(flipped.origin.x, local.origin.x, 1e-3);
  EXPECT_NEAR(flipped.origin.y, local.origin.y, 1e-3);
  EXPECT_NEAR(flipped.size.width, local.size.width, 1e-3);
  EXPECT_NEAR(flipped.size.height, local.size.height, 1e-3);
  // Uses the amount of the scale without its sign: 2 and not -2, so a mirrored node keeps a
  // positive width.
  EXPECT_NEAR(node->getContentScaleSize().width, local.size.width * 2, 1e-3);
  // Back to normal before the taps, whose points are worked out for an unscaled node.
  node->setScale(1);

  int clicks = 0;
  node->setOnClick([&](Node*, ZKTouchEvent*) { ++clicks; });
  // The region's centre is at (300, 320), so this point is its very corner, 16 away on both axes.
  tap(Vec2(316, 336));  // inside the body region (-16..16 around the body bone at (0, 20))
  EXPECT_EQ(clicks, 1);
  tap(Vec2(250, 500));
  EXPECT_EQ(clicks, 1);
  node->setTouchAbleSize(Size(400, 400));
  // The point is 180 from the node on both axes, within the 200 that a 400 by 400 area centred on
  // it reaches.
  tap(Vec2(480, 480));
  EXPECT_EQ(clicks, 2);
}

TEST_F(ZKSkeletonAnimationTest, CloneSharesDataAndCopiesTheLook) {
  ZKSkeletonAnimation* node = hero(Vec2(120, 80));
  // Loading does not record the file names, so they are set by hand to have something to copy.
  node->setSkeletonDataFile("hero.json");
  node->setAtlasFile("hero.atlas");
  node->setOpacity(90);
  node->setColor(engine::Color3B(10, 20, 30));
  node->setName("ride");
  auto* child = framework_tests::ZKTestNode::create(Size(5, 5));
  node->addChild(child);
  int clicks = 0;
  node->setOnClick([&](Node*, ZKTouchEvent*) { ++clicks; });

  ZKBase* copyBase = node->clone(true, false);
  ASSERT_NE(copyBase, nullptr);
  auto* copy = dynamic_cast<ZKSkeletonAnimation*>(copyBase);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getCachedData(), node->getCachedData());
  // The cache, the node and the copy. No frame runs in this test, so the clones stay alive without
  // a parent.
  EXPECT_EQ(node->getCachedData()->getReferenceCount(), 3u);
  EXPECT_EQ(copy->getSkeletonDataFile(), "hero.json");
  EXPECT_EQ(copy->getAtlasFile(), "hero.atlas");
  EXPECT_EQ(copy->getPosition(), Vec2(120, 80));
  EXPECT_EQ(copy->getOpacity(), 90);
  EXPECT_EQ(copy->getColor(), engine::Color3B(10, 20, 30));
  EXPECT_EQ(copy->getName(), "ride");
  EXPECT_EQ(copy->getChildrenCount(), 0u);  // the test child cannot be cloned
  EXPECT_TRUE(copy->isClickAble());

  auto* raw = dynamic_cast<ZKSkeletonAnimation*>(node->cloneWithSkeletonData(false, false));
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->getSkeletonData(), node->getSkeletonData());
  // The first argument is false this time and the look is not copied, hence 255 and not 90. The
  // file names are carried over all the same.
  EXPECT_EQ(raw->getOpacity(), 255);
  EXPECT_EQ(raw->getSkeletonDataFile(), "hero.json");

  // A node on raw data: its clone is on the same raw data.
  ZKSkeletonAnimation* onRaw = ZKSkeletonAnimation::createWithData(node->getSkeletonData());
  ASSERT_NE(onRaw, nullptr);
  // Without a cached entry this node holds no reference to the data; here the hero node keeps it
  // alive.
  EXPECT_EQ(onRaw->getCachedData(), nullptr);
  auto* rawClone = dynamic_cast<ZKSkeletonAnimation*>(onRaw->clone(false, false));
  ASSERT_NE(rawClone, nullptr);
  EXPECT_EQ(rawClone->getSkeletonData(), node->getSkeletonData());
}

}  // namespace
