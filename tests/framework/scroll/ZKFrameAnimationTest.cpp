/*
 * Plays numbered picture files as a sprite animation and lays one picture out as a grid, checking
 * both by sizes instead of pixels. The fixture adds the scroll assets to the shared search paths
 * and puts the old list back afterwards. In the animation test one sprite goes through load, play,
 * endless reverse play, stop and reload, so each stage starts from the state the last one left.
 * The frame files differ in size, which lets the content size tell the frame shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Animation.h"
#include "engine/actions/DelayTime.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZKLayerTile.h"
#include "framework/nodes/ZKSpriteAni.h"
#include "tests/support/AppFixture.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

class ZKFrameAnimationTest : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // Saved before the folder is added; otherwise the addition would carry over into later tests.
    _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
    engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_TEST_ASSETS) + "/scroll/", true);
  }
  void TearDown() override {
    AppFixture::TearDown();
    engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
  }

 private:
  std::vector<std::string> _searchPaths;
};

TEST_F(ZKFrameAnimationTest, FramesPlayUnderTheirTagAndStopBackOnTheFile) {
  EXPECT_EQ(ZKSpriteAni::create("missing.png"), nullptr);
  ZKSpriteAni* sprite = ZKSpriteAni::create("tile.png");
  ASSERT_NE(sprite, nullptr);
  scene()->addChild(sprite);
  EXPECT_EQ(sprite->getAnimation(), nullptr);
  sprite->playAni(true, false, false);  // nothing to play yet

  sprite->initAni("frame_", 4, 0.1f, 1, false, 1, 2);  // frame_04.png does not exist
  ASSERT_NE(sprite->getAnimation(), nullptr);
  // The missing fourth file is left out and the other three still form an animation.
  EXPECT_EQ(sprite->getAnimation()->getFrames().size(), 3u);
  EXPECT_FLOAT_EQ(sprite->getAnimation()->getDelayPerUnit(), 0.1f);

  sprite->playAni(false, false, false);
  ASSERT_NE(sprite->getActionByTag(ZKSpriteAni::kAniActionTag), nullptr);
  stepFrames(1);
  EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
  // With steps of a sixtieth of a second, step 8 falls in the second 0.1 second slot and step 14
  // in the third.
  stepFrames(7);
  EXPECT_EQ(sprite->getContentSize(), Size(12, 12));
  stepFrames(6);
  EXPECT_EQ(sprite->getContentSize(), Size(14, 14));

  sprite->playAni(true, false, true);  // backwards, forever
  stepFrames(1);
  EXPECT_EQ(sprite->getContentSize(), Size(14, 14));
  // A full second outlasts the three frames at 0.1 seconds each, so an action still running has to
  // be repeating.
  stepFrames(60);
  EXPECT_NE(sprite->getActionByTag(ZKSpriteAni::kAniActionTag), nullptr);

  sprite->stopAni(true);
  EXPECT_EQ(sprite->getActionByTag(ZKSpriteAni::kAniActionTag), nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(30, 20));  // its own file again

  sprite->playAni(engine::DelayTime::create(1), false);
  EXPECT_NE(sprite->getActionByTag(ZKSpriteAni::kAniActionTag), nullptr);
  sprite->initAni("frame_", 2, 0.1f, 2, true, 2, 2);  // stops every action
  EXPECT_EQ(sprite->getActionByTag(ZKSpriteAni::kAniActionTag), nullptr);
  EXPECT_TRUE(sprite->getAnimation()->getRestoreOriginalFrame());
  EXPECT_EQ(sprite->getAnimation()->getLoops(), 2u);
}

TEST_F(ZKFrameAnimationTest, TiledLayerCoversItsGrid) {
  EXPECT_EQ(ZKLayerTile::create("missing.png", 1, 2, 2), nullptr);
  // Scale 2 turns the 30 x 20 picture into 60 x 40 tiles; three across and two down cover 180 x
  // 80.
  ZKLayerTile* tiles = ZKLayerTile::create("tile.png", 2, 3, 2);
  ASSERT_NE(tiles, nullptr);
  tiles->setPosition(Vec2(100, 50));
  scene()->addChild(tiles);
  EXPECT_FLOAT_EQ(tiles->getOneTileWidth(), 60);
  EXPECT_FLOAT_EQ(tiles->getOneTileHeight(), 40);
  EXPECT_FLOAT_EQ(tiles->getTileWidth(), 180);
  EXPECT_FLOAT_EQ(tiles->getTileHeight(), 80);
  EXPECT_EQ(tiles->getTileSpriteFileName(), "tile.png");
  ASSERT_EQ(tiles->getChildrenCount(), 1u);
  // The six sprites share one parent, so the layer itself has a single child.
  EXPECT_EQ(tiles->getChildren()[0]->getChildrenCount(), 6u);
  EXPECT_EQ(tiles->getContentRectInWorld(), Rect(100, 50, 180, 80));
  stepFrames(1);
}

}  // namespace
