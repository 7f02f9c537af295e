/*
 * Builds layouts from two JSON files and checks the skeleton nodes that come out of them. The
 * first test follows the newer layout into the shared data cache, where two skeletons must end up
 * on one entry and a skeleton with missing files must be left out and logged. The second test
 * checks the animation and the touch size that the older layout gives its skeleton.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "tests/framework/skeleton/SpineFixture.h"
#include "tests/support/LogCapture.h"

namespace {

class ZKSkeletonLayoutTest : public spine_tests::SpineFixture {};

TEST_F(ZKSkeletonLayoutTest, NewerLayoutsMakeFrameworkSkeletonsOnSharedData) {
  // Opened before the layout is built, so that the failed load of the missing skeleton is caught.
  testing_support::LogCapture log;
  ZKLayerJson* layout = ZKLayerJson::create("hero_layout.json");
  ASSERT_NE(layout, nullptr);
  scene()->addChild(layout);
  ZKSkeletonAnimation* hero = layout->getSubSkeleton("hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->getPlayingAnimationName(0), "idle");
  EXPECT_TRUE(hero->isAnimationLoop(0));
  ZKSkeletonAnimation* still = layout->getSubSkeleton("still");
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->getPlayingAnimationName(0), "");
  EXPECT_EQ(layout->getSubNode("missing"), nullptr);  // dropped
  EXPECT_TRUE(log.contains("create spine atlas failed: missing.json, missing.atlas"));

  // The first skeleton loaded the pair through the cache; the second found it there.
  ZKSkeletonData* data = ZKSkeletonDataCache::getInstance()->getSkeletonData("hero.json");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(hero->getCachedData(), data);
  EXPECT_EQ(still->getCachedData(), data);
  // Sharing the data does not mean reporting the same files: "hero" gives an empty name here,
  // while "still" gives the pair it was loaded from.
  EXPECT_EQ(hero->getSkeletonDataFile(), "");
  EXPECT_EQ(still->getSkeletonDataFile(), "hero.json");
  EXPECT_EQ(still->getAtlasFile(), "hero.atlas");
  stepFrames(2);
}

TEST_F(ZKSkeletonLayoutTest, OlderLayoutsPlayAndSizeTheirSkeletons) {
  ZKLayerJson* layout = ZKLayerJson::create("hero_layout_v1.json");
  ASSERT_NE(layout, nullptr);
  ZKSkeletonAnimation* hero = layout->getSubSkeleton("hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->getPlayingAnimationName(0), "wave");
  EXPECT_TRUE(hero->isAnimationLoop(0));
  engine::Rect touch = hero->getCustomizeTouchRect();
  // Only the size is compared, so the origin of the touch rectangle is left open.
  EXPECT_EQ(touch.size, engine::Size(60, 80));
}

}  // namespace
