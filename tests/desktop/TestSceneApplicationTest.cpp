/*
 * Launches the application on the test fixture and sends simulated touches at its tap target,
 * comparing the node's colour before and after. Each check builds on the colour the previous step
 * left, so the touches cannot be reordered.
 */
#include "desktop/TestSceneApplication.h"

#include <gtest/gtest.h>

#include "engine/nodes/FontAtlasCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "tests/support/AppFixture.h"

namespace {

class TestSceneApplicationTest : public testing_support::AppFixture {
 protected:
  void TearDown() override {
    AppFixture::TearDown();
    // The scene's texts leave their font atlases in the process-wide cache.
    engine::FontAtlasCache::purgeCachedData();
  }
};

TEST_F(TestSceneApplicationTest, TheTapTargetChangesColourOnlyWhenTapped) {
  TestSceneApplication app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  stepFrames(1);
  engine::Node* target = scene()->getChildByName("tapTarget");
  ASSERT_NE(target, nullptr);
  // Taken once and used for all touches below, which holds as long as a tap leaves the target
  // where it is.
  const engine::Rect box = target->getBoundingBox();
  const engine::Color3B first = target->getColor();

  tap(engine::Vec2(box.getMaxX() + 5, box.getMidY()));
  stepFrames(1);
  EXPECT_EQ(target->getColor(), first);

  tap(engine::Vec2(box.getMidX(), box.getMidY()));
  stepFrames(1);
  const engine::Color3B second = target->getColor();
  EXPECT_FALSE(second == first);

  // A finger that slides off before lifting is no tap.
  press(0, engine::Vec2(box.getMidX(), box.getMidY()));
  release(0, engine::Vec2(box.getMaxX() + 50, box.getMidY()));
  stepFrames(1);
  EXPECT_EQ(target->getColor(), second);

  // With the one tap counted above these make four, so a repeating palette must have a length that
  // divides four.
  for (int i = 0; i < 3; ++i) tap(engine::Vec2(box.getMinX() + 1, box.getMinY() + 1));
  EXPECT_EQ(target->getColor(), first) << "the palette comes round again";
}

}  // namespace
