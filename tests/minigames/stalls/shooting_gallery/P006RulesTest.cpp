// The shooting gallery's rules without the road: stars by score, the configuration rows, the
// random pick of an empty list, can taps (refused before the frame contact, two counted at
// most), targets that take no hit while hidden, the schedules on the paused clock and a
// configuration that is missing.
#include <gtest/gtest.h>

#include "framework/nodes/ZKSprite.h"
#include "minigames/stalls/shooting_gallery/CansConfig.h"
#include "minigames/stalls/shooting_gallery/Box2dP006.h"
#include "minigames/stalls/shooting_gallery/P006.h"
#include "game/toolkit/schedule/YqScheduleManager.h"
#include "tests/game/loading/SceneSwitchFixture.h"

namespace {

TEST(P006Rules, StarsFollowTheScore) {
  // Each limit belongs to the lower grade: 3000 still gives one star and 7500 two, and one point
  // more gives the next. A score of 0 gets one star too.
  const struct {
    int score, stars;
  } cases[] = {{0, 1}, {3000, 1}, {3001, 2}, {7500, 2}, {7501, 3}};
  for (const auto& c : cases) EXPECT_EQ(P006::starsForScore(c.score), c.stars) << c.score;
}

TEST(P006Rules, RowsAreSortedListsAndTheLastSingleWins) {
  // Colons part the fields, and a field with dashes is a list. The first list, 5-2-9, becomes the
  // waits 2, 5, 9 and the second, 4-1, the stays 1, 4. The fields without dashes are 1, 3, 7 and
  // 8, and the last one, 8, is kept.
  const P006::targetGoodConfig row = P006::parseRow("5-2-9:1:3:4-1:7:8");
  EXPECT_EQ(row.waits, (std::vector<float>{2, 5, 9}));
  EXPECT_EQ(row.stays, (std::vector<float>{1, 4}));
  EXPECT_FLOAT_EQ(row.single, 8);
  const P006::targetGoodConfig empty = P006::parseRow("");
  EXPECT_TRUE(empty.waits.empty());
  EXPECT_FLOAT_EQ(P006::randVectorFloat(empty.waits), -1) << "an empty list shows the kind at once";
  // With one entry the random pick has only one possible result, so it can be tested exactly.
  EXPECT_FLOAT_EQ(P006::randVectorFloat({3}), 3);
}

class P006SceneTest : public scene_test::SceneSwitchTest {
 protected:
  void SetUp() override {
    SceneSwitchTest::SetUp();
    engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_SOURCE_DIR) + "/assets/"});
    // A fixed seed makes the random picks the same in each run.
    ZKUtils::reseedRandomEngine(3);
  }
  // Puts the gallery into a plain scene and runs it for two frames, then takes the renderer away.
  // Gives null, with the director untouched, when the gallery could not be made.
  P006* build() {
    engine::Node* node = P006::createSceneNode(nullptr);
    auto* scene = dynamic_cast<P006*>(node);
    if (scene) {
      holder = engine::Scene::create();
      holder->addChild(scene);
      engine::Director::getInstance()->replaceScene(holder);
      stepFrames(2);
      // Long waits need no drawing.
      renderer = engine::Director::getInstance()->getRenderer();
      engine::Director::getInstance()->setRenderer(nullptr);
    }
    return scene;
  }
  void TearDown() override {
    // The renderer goes back before the base class cleans up. It is null when build() was not
    // called or gave no scene, and then there is nothing to put back.
    if (renderer) engine::Director::getInstance()->setRenderer(renderer);
    SceneSwitchTest::TearDown();
  }
  engine::Scene* holder = nullptr;
  engine::Renderer* renderer = nullptr;
};

TEST_F(P006SceneTest, CansRefuseTapsBeforeTheStartAndCountTwoAtMost) {
  P006* scene = build();
  ASSERT_NE(scene, nullptr);
  ZKSprite* can = scene->getCans().front();
  EXPECT_FALSE(scene->onCansTouchAbe(can, nullptr));
  EXPECT_EQ(scene->getCansHit(), 0) << "input locked, no frame contact yet";
  ASSERT_TRUE(stepUntil([&] { return !scene->isInputLocked(); }, 600));
  EXPECT_TRUE(scene->getPhysics()->getGameStart());
  // The handler is called directly, since the can is hidden after a hit. Two of the three calls
  // score 100 each, giving 200, yet tapCount reaches 3; the tap refused before the start is not in
  // it.
  for (int i = 0; i < 3; ++i) scene->onCansTouchAbe(can, nullptr);
  EXPECT_EQ(scene->getCansHit(), 2);
  EXPECT_EQ(scene->getTotalScore(), 200);
  EXPECT_EQ(dynamic_cast<CansConfig*>(can->getUserObject())->tapCount, 3);
  EXPECT_FALSE(can->isVisible());
}

TEST_F(P006SceneTest, HiddenTargetsTakeNoHitAndTheClockPausedHoldsTheSchedules) {
  P006* scene = build();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(stepUntil([&] { return !scene->isInputLocked(); }, 600));
  ZKSprite* crow = scene->getTargetTypeByTag(kP006GoodCrow, 201);
  // Calling the hit directly leaves out the touch handling, so the refusal has to come from the
  // target's own hidden state.
  scene->hitTarget(crow, engine::Vec2());
  EXPECT_FALSE(P006::configOf(crow)->hit);
  EXPECT_EQ(scene->getTotalScore(), 0);

  scene->initTargetSchedule(kP006GoodNone);
  scene->getScheduleManager()->setPause(true);
  // At 60 frames a second this is 10 s, twice the 5 s cycle, so a clock that ran on would have
  // counted. The 6 s after the pause have room for one cycle but not for two.
  stepFrames(600);
  EXPECT_EQ(scene->getKindCycles(), 0) << "no time-out while paused";
  scene->getScheduleManager()->setPause(false);
  stepFrames(60 * 6);
  EXPECT_EQ(scene->getKindCycles(), 1) << "wait 1 s + stay 4 s";
}

TEST_F(P006SceneTest, AMissingConfigurationGivesNoScene) {
  testing_support::LogCapture logs;
  // The only search path is now a folder without the configuration; the log must name the file
  // that was not found.
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_TEST_ASSETS) + "/game/scenes/"});
  EXPECT_EQ(P006::createSceneNode(nullptr), nullptr);
  bool logged = false;
  for (const auto& line : logs.lines()) logged |= line.message.find("p006Gm.plist") != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
