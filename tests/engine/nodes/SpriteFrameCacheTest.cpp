/*
 * Loads sprite frame lists into the engine's frame cache and checks which frames can be found,
 * which are dropped and what gets logged. Each test fills the cache through
 * addSpriteFramesWithFile and then looks frames up by name. The frame and texture caches are
 * shared singletons, so the fixture destroys both after each test; frames left behind would upset
 * the exact counts expected here.
 */
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/GLTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using render_test::asset;

namespace {
class SpriteFrameCacheTest : public render_test::GLTest {
 protected:
  void TearDown() override {
    // Frames refer to textures, so the frame cache goes first, then the texture cache, and the
    // base fixture's teardown runs last.
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    GLTest::TearDown();
  }
  SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
};
}  // namespace

TEST_F(SpriteFrameCacheTest, ReadsFormatsTwoAndThree) {
  ASSERT_TRUE(cache()->addSpriteFramesWithFile(asset("atlas2.plist")));
  ASSERT_TRUE(cache()->addSpriteFramesWithFile(asset("atlas3.plist")));
  struct Case {
    const char* name;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size original;
  } cases[] = {
      {"quad.png", Rect(0, 0, 4, 4), false, Vec2(0, 0), Size(4, 4)},
      {"wide.png", Rect(4, 0, 4, 2), true, Vec2(0, 0), Size(4, 2)},
      {"trimmed.png", Rect(0, 4, 2, 2), false, Vec2(1, 1), Size(4, 4)},
      {"f3_quad.png", Rect(0, 0, 4, 4), false, Vec2(0, 0), Size(4, 4)},
      {"f3_wide.png", Rect(4, 0, 4, 2), true, Vec2(0, 0), Size(4, 2)},
      {"f3_alias.png", Rect(0, 0, 4, 4), false, Vec2(0, 0), Size(4, 4)},  // an alias of f3_quad.png
  };
  // Both lists must end up on this one atlas texture; the pointer comparison in the loop would
  // catch a second copy of the picture.
  Texture2D* atlas = TextureCache::getInstance()->getTextureForKey(asset("atlas.png"));
  ASSERT_NE(atlas, nullptr);
  for (const auto& c : cases) {
    SpriteFrame* f = cache()->findSpriteFrame(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(f->getRect(), c.rect) << c.name;
    EXPECT_EQ(f->isRotated(), c.rotated) << c.name;
    EXPECT_EQ(f->getOffset(), c.offset) << c.name;
    EXPECT_EQ(f->getOriginalSize(), c.original) << c.name;
    EXPECT_EQ(f->getTexture(), atlas) << c.name;
  }
  EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded(asset("atlas2.plist")));
  cache()->removeSpriteFramesFromFile(asset("atlas2.plist"));
  EXPECT_EQ(cache()->findSpriteFrame("quad.png"), nullptr);
  EXPECT_NE(cache()->findSpriteFrame("f3_quad.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, UnusedFramesGoHeldOnesStay) {
  ASSERT_TRUE(cache()->addSpriteFramesWithFile(asset("atlas2.plist")));
  // Loading may leave references in the autorelease pool. Draining it first leaves wide.png, held
  // below, as the one frame with an owner besides the cache.
  AutoreleasePool::getInstance().clear();
  RefPtr<SpriteFrame> held(cache()->findSpriteFrame("wide.png"));
  cache()->removeUnusedSpriteFrames();
  EXPECT_EQ(cache()->getSpriteFrameCount(), 1u);
  EXPECT_EQ(cache()->findSpriteFrame("wide.png"), held.get());
}

TEST_F(SpriteFrameCacheTest, BadListsAddNothingAndLogOnce) {
  for (const char* f : {"missing.plist", "broken.plist", "noframes.plist", "notexture.plist", "notimage.png"}) {
    testing_support::LogCapture logs;
    EXPECT_FALSE(cache()->addSpriteFramesWithFile(asset(f))) << f;
    EXPECT_EQ(logs.lines().size(), 1u) << f;
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(asset(f))) << f;
  }
  EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);

  testing_support::LogCapture logs;
  EXPECT_TRUE(cache()->addSpriteFramesWithFile(asset("badframe.plist")));
  EXPECT_NE(cache()->findSpriteFrame("good.png"), nullptr);
  EXPECT_EQ(cache()->findSpriteFrame("bad.png"), nullptr);
  EXPECT_EQ(logs.count("malformed frames skipped"), 1u);
  EXPECT_EQ(cache()->getSpriteFrameByName("nothing.png"), nullptr);
  // One line sums up the skipped frames and the other is for the getSpriteFrameByName miss, so the
  // findSpriteFrame miss for bad.png has to stay silent.
  EXPECT_EQ(logs.lines().size(), 2u);
}
