// The wipeout course through the sample park: the slide course entered as the hub does and run to
// the result and back to the hub, a slow play for one star, the cannon bar's edge, checkpoints,
// and bad configurations.
#include <gtest/gtest.h>

#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "tests/minigames/adventures/wipeout/WipeoutFixture.h"

namespace wipeout_test {
namespace {

// A course of plain steps and checkpoints only, for the rules that need no obstacle, with some
// keys then set as given.
std::string plainCourse(int over, const std::string& speed = "10",
                        const std::vector<std::pair<std::string, std::string>>& extra = {}) {
  std::string text = WipeoutTest::readAsset("game/p014_wipeout/p014config1.plist");
  auto set = [&](const std::string& key, const std::string& value) {
    const size_t at = text.find("<key>" + key + "</key>");
    const size_t open = text.find('>', text.find('<', at + key.size() + 11)) + 1;
    const size_t close = text.find('<', open);
    text.replace(open, close - open, value);
  };
  for (const char* key : {"WaterPipe_Step", "LR_Stake", "UpDow_LRStake", "UpDow_LRStake_TopToDown", "LR_Stick",
                          "UpDown_Step"})
    set(key, "");
  set("Save_Step", "4-4");
  set("Game_StepNum", "8");
  set("Game_OverType", std::to_string(over));
  set("Stake_Speed", speed);
  for (const auto& [key, value] : extra) set(key, value);
  return text;
}

class WipeoutRoadTest : public WipeoutTest {};

// A careful player: waits while the stick of the next step covers its landing, while the next
// leaf lies outside the corridor, and for a full cannon bar.
bool carefulReady(P014* scene) {
  for (const auto& stick : scene->getSticks())
    if (stick.stepNumber == static_cast<int>(scene->getStepIndex()) + 2) {
      engine::Node* step = scene->getStepSprite(stick.stepNumber - 1);
      if (stick.node->getPosition().distance(step->getPosition()) < 340) return false;
    }
  if (scene->isBarRunning() && scene->getBarPercentage() < 75) return false;
  return scene->nextTargetReachable();
}

TEST_F(WipeoutRoadTest, RangeListsAndStepTypes) {
  EXPECT_EQ(P014::parseRangeList("3-5:9-9"), (std::vector<int>{3, 4, 5, 9}));
  EXPECT_EQ(P014::parseRangeList("9-9:3-5"), (std::vector<int>{3, 4, 5, 9}));
  EXPECT_TRUE(P014::parseRangeList("5-3").empty());
  EXPECT_TRUE(P014::parseRangeList("").empty());
  EXPECT_EQ(P014::parseRangeList("2-2:2-2"), (std::vector<int>{2, 2})) << "a-a counts twice";
  P014::GameConfig c;
  c.stepNum = 12;
  c.overType = 5;
  c.endNumber1 = 13;
  c.endNumber2 = 14;
  c.pipeSteps = {3};
  c.saveSteps = {3, 5};
  c.stickSteps = {5, 6};
  c.leafSteps = {7};
  c.bobbingSteps = {8};
  const std::vector<std::pair<int, int>> table = {{2, 4}, {4, 9}, {5, 2}, {6, 6}, {7, 3}, {0, 1},
                                                  {12, 5}, {13, 5}, {14, 10}, {15, 0}};
  for (auto [index, type] : table) EXPECT_EQ(P014::getJumptStepType(c, index), type) << "index " << index;
  c.overType = 8;
  EXPECT_EQ(P014::getJumptStepType(c, 12), 8);
  for (auto [seconds, stars] : std::vector<std::pair<int, int>>{{90, 3}, {91, 2}, {120, 2}, {121, 1}})
    EXPECT_EQ(P014::starsForSeconds(seconds), stars) << seconds;
  EXPECT_EQ(P014::hopHeight(15), 18);
  EXPECT_EQ(P014::hopHeight(200), 0);
  EXPECT_EQ(P014::hopHeight(0), 280) << "no division by zero";
}

TEST_F(WipeoutRoadTest, SlideCourseFromTheHubToTheResultAndBack) {
  chooseCourse(1);
  GameManager::getInstance()->currentPlayInfo.modelNo = 3;
  ASSERT_NE(Loading::gotoScene(22, nullptr), nullptr);
  P014* scene = nullptr;
  ASSERT_TRUE(stepWithPreloaderUntil([&] { return (scene = shown<P014>()) && !Loading::s_isLoading; }));
  EXPECT_EQ(scene->getModelNo(), 3);
  EXPECT_EQ(scene->getConfig().overType, 5);
  ASSERT_NE(scene->getHint(), nullptr);
  shot("road_01_start.png");
  setDrawing(false);
  // A careful player: waits while the stick of the next step covers its landing.
  P034* result = play(scene, [&] {
    for (const auto& stick : scene->getSticks())
      if (stick.stepNumber == static_cast<int>(scene->getStepIndex()) + 2) {
        engine::Node* step = scene->getStepSprite(stick.stepNumber - 1);
        const float d = stick.node->getPosition().distance(step->getPosition());
        if (d < 340) return false;
      }
    return true;
  });
  ASSERT_NE(result, nullptr);
  EXPECT_LT(scene->getElapsed(), 90.0f);
  EXPECT_EQ(result->getStars(), 3);
  const int falls = scene->getFallCount();
  setDrawing(true);
  shot("road_02_result.png");
  engine::Node* ok = result->getLayout()->getSubNode("ok");
  ASSERT_TRUE(stepUntil([&] { return ok->isVisible(); }, 900));
  tap(worldOf(ok));
  EXPECT_TRUE(stepWithPreloaderUntil([&] { return !created.empty() && created.back().number == 25; }));
  GameManager* gm = GameManager::getInstance();
  EXPECT_EQ(gm->getAchievement("p014_1"), falls);
  EXPECT_EQ(gm->getAchievement("p014_2"), 0);
  EXPECT_TRUE(store()->getBoolForKey("finishGame14", false));
  EXPECT_TRUE(noMissingFile());
}

TEST_F(WipeoutRoadTest, WaitingPastTwoMinutesGivesOneStar) {
  chooseCourse(plainCourse(5));
  P014* scene = show();
  ASSERT_NE(scene, nullptr);
  setDrawing(false);
  stepFrames(60 * 125);
  EXPECT_FALSE(scene->isFinished());
  P034* result = play(scene, [] { return true; });
  ASSERT_NE(result, nullptr);
  EXPECT_GT(scene->getElapsed(), 120.0f);
  EXPECT_EQ(result->getStars(), 1);
  EXPECT_EQ(scene->getFallCount(), 0);
}

// A jump of less than one frame's length (a huge jump speed) still lands, on its step.
TEST_F(WipeoutRoadTest, AJumpOfZeroFramesLandsInOne) {
  chooseCourse(plainCourse(5, "100000"));
  P014* scene = show();
  ASSERT_NE(scene, nullptr);
  tap(screenPoint());
  EXPECT_EQ(scene->getJumpFrames(), 1);
  stepFrames(1);
  EXPECT_TRUE(scene->isStanding());
  const engine::Node* marker = scene->getStepSprite(1)->getChildByName("NpcPos");
  const engine::Vec2 landing = worldOf(scene->getStepSprite(1)) - engine::Vec2(85, 125) + marker->getPosition();
  EXPECT_LT(worldOf(scene->getRunner()).distance(landing), 1.0f);
}

struct BarCase {
  float percentage;
  bool reaches;
};

class WipeoutCannonTest : public WipeoutTest, public testing::WithParamInterface<BarCase> {};

// The level frozen by the firing tap comes from the last frame's percentage: above 66 reaches
// the platform, 66 or less falls (counted) and the runner is back at the checkpoint.
TEST_P(WipeoutCannonTest, BarDecidesTheFlight) {
  chooseCourse(plainCourse(8));
  P014* scene = show();
  ASSERT_NE(scene, nullptr);
  setDrawing(false);
  ASSERT_TRUE(stepUntil(
      [&] {
        if (scene->canTapNow() && !scene->isBarRunning()) tap(screenPoint());
        return scene->isBarRunning();
      },
      60 * 30));
  ASSERT_TRUE(stepUntil([&] { return scene->canTapNow(); }, 60));
  scene->setBarPercentage(GetParam().percentage);
  stepFrames(1);
  tap(screenPoint());
  EXPECT_FALSE(scene->isBarRunning());
  EXPECT_EQ(scene->getCannonLevel(), GetParam().reaches ? 3 : 2);
  if (GetParam().reaches) {
    P034* result = nullptr;
    ASSERT_TRUE(stepUntil([&] { return (result = resultOver(scene)) != nullptr; }, 60 * 10));
    EXPECT_EQ(scene->getFallCount(), 0);
    EXPECT_EQ(scene->getCannonFlag(), 1) << "reported as p014_2";
  } else {
    ASSERT_TRUE(stepUntil([&] { return scene->canTapNow(); }, 60 * 10));
    EXPECT_EQ(scene->getFallCount(), 1);
    EXPECT_FLOAT_EQ(scene->getStepIndex(), 3.0f) << "back on checkpoint 4";
  }
}

INSTANTIATE_TEST_SUITE_P(Edge, WipeoutCannonTest, testing::Values(BarCase{66, false}, BarCase{67, true}));

// Bad configurations: a missing key or a missing file, a log line and the hub.
TEST_F(WipeoutRoadTest, BrokenConfigurationGoesBackToTheHub) {
  for (const std::string& text : {edited(1, "<key>Stake_Speed</key>", "<key>Nothing</key>"), std::string("<plist")}) {
    chooseCourse(text);
    Loading::resetForTests();
    ZKUtils::resetClickDebounce();
    const size_t before = created.size();
    ASSERT_NE(Loading::gotoScene(22, nullptr), nullptr);
    EXPECT_TRUE(stepWithPreloaderUntil([&] { return created.size() > before && created.back().number == 25; }));
    bool logged = false;
    for (const auto& line : logs.lines()) logged |= line.message.find("P014: the configuration") != std::string::npos;
    EXPECT_TRUE(logged);
  }
}

TEST_F(WipeoutRoadTest, MissingCannonPathGoesBackToTheHub) {
  chooseCourse(3);
  engine::FileUtils::getInstance()->setSearchPaths({course.string() + "/"});
  std::filesystem::copy(std::string(PARK_SOURCE_DIR) + "/assets/game/json", course / "game/json");
  EXPECT_EQ(PLoader::getLoader(22)->getCreateSceneSelector()(nullptr), nullptr);
  bool logged = false;
  for (const auto& line : logs.lines()) logged |= line.message.find("p014cannon.plist could not be found") != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace wipeout_test

namespace wipeout_test {
namespace {

// The conveyor course: leaves, a sinking and a rising step, then the belt run to its head and
// the jump to the platform.
TEST_F(WipeoutRoadTest, ConveyorCourseToItsFinale) {
  chooseCourse(2);
  P014* scene = show();
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->getConfig().overType, 7);
  EXPECT_EQ(scene->getLeaves().size(), 2u);
  EXPECT_EQ(scene->getUpDownSteps().size(), 2u);
  setDrawing(false);
  bool onBelt = false, endArea = false, handShown = false;
  P034* result = play(scene, [&] {
    onBelt |= scene->typeAt(scene->getStepIndex()) == 7 && scene->isStanding();
    endArea |= scene->isInEndArea();
    handShown |= scene->getHandTip() && scene->getHandTip()->isVisible();
    return carefulReady(scene);
  });
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(onBelt);
  EXPECT_TRUE(endArea);
  EXPECT_TRUE(handShown);
  EXPECT_EQ(scene->getCannonFlag(), 0);
  EXPECT_TRUE(noMissingFile());
}

// The cannon course: leaves, a bobbing, a sinking and a rising step, pipes, then a full shot.
TEST_F(WipeoutRoadTest, CannonCourseToItsFinale) {
  chooseCourse(3);
  P014* scene = show();
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->getConfig().overType, 8);
  EXPECT_EQ(scene->getUpDownSteps().size(), 3u);
  setDrawing(false);
  P034* result = play(scene, [&] { return carefulReady(scene); });
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(scene->getCannonLevel(), 3);
  EXPECT_EQ(scene->getCannonFlag(), 1);
  EXPECT_TRUE(noMissingFile());
}

struct MissCase {
  const char* leaf;      // the leaf step missed
  float backTo;          // the step index the runner comes back to
};

class WipeoutMissTest : public WipeoutTest, public testing::WithParamInterface<MissCase> {};

// A tap towards a leaf outside the corridor lands on the fallback point and falls; the runner is
// back on the last checkpoint left (checkpoint 4 counts from the tap that leaves it) and the
// camera with it.
TEST_P(WipeoutMissTest, FallReturnsToTheCheckpointLeft) {
  chooseCourse(plainCourse(5, "10", {{"LR_Stake", GetParam().leaf}}));
  P014* scene = show();
  ASSERT_NE(scene, nullptr);
  setDrawing(false);
  engine::Vec2 stakeAtCheckpoint = scene->getStake()->getPosition();
  const int missAt = std::stoi(GetParam().leaf);
  ASSERT_TRUE(stepUntil(
      [&] {
        if (!scene->canTapNow()) return false;
        if (static_cast<int>(scene->getStepIndex()) == static_cast<int>(GetParam().backTo))
          stakeAtCheckpoint = scene->getStake()->getPosition();
        if (static_cast<int>(scene->getStepIndex()) + 2 == missAt) return !scene->nextTargetReachable();
        tap(screenPoint());
        return false;
      },
      60 * 60));
  tap(screenPoint());
  ASSERT_TRUE(stepUntil([&] { return scene->getFallCount() == 1; }, 60 * 5));
  ASSERT_TRUE(stepUntil([&] { return scene->canTapNow(); }, 60 * 5));
  EXPECT_FLOAT_EQ(scene->getStepIndex(), GetParam().backTo);
  EXPECT_LT(scene->getStake()->getPosition().distance(stakeAtCheckpoint), 1.0f);
  const engine::Vec2 landing = scene->getStepSprite(static_cast<int>(GetParam().backTo))
                                   ->convertToWorldSpace(scene->getStepSprite(0)->getChildByName("NpcPos")->getPosition());
  EXPECT_LT(worldOf(scene->getRunner()).distance(landing), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Checkpoints, WipeoutMissTest,
                         testing::Values(MissCase{"5-5", 3.0f}, MissCase{"3-3", 0.0f}));

// Standing on a pipe's step while it sprays: blasted off and straight back, no fall counted.
TEST_F(WipeoutRoadTest, WaterBlastReturnsWithoutAFall) {
  chooseCourse(plainCourse(5, "10", {{"WaterPipe_Step", "2-2"}}));
  P014* scene = show();
  ASSERT_NE(scene, nullptr);
  setDrawing(false);
  tap(screenPoint());
  ASSERT_TRUE(stepUntil([&] { return scene->isStanding() && scene->getStepIndex() == 1.0f; }, 120));
  ASSERT_TRUE(stepUntil([&] { return scene->getPipes()[0].state == 2; }, 60 * 10));
  ASSERT_TRUE(stepUntil([&] { return scene->getStepIndex() == 0.0f && scene->canTapNow(); }, 60 * 5));
  EXPECT_EQ(scene->getFallCount(), 0);
}

struct PipeCase {
  const char* step;
  bool heard;
};

class WipeoutPipeSoundTest : public WipeoutTest, public testing::WithParamInterface<PipeCase> {};

// A pipe shakes and sprays on its own clock; only one on screen is heard.
TEST_P(WipeoutPipeSoundTest, OnlyPipesOnScreenAreHeard) {
  chooseCourse(plainCourse(5, "10", {{"WaterPipe_Step", GetParam().step}}));
  P014* scene = show();
  ASSERT_NE(scene, nullptr);
  setDrawing(false);
  bool sprayed = false;
  ASSERT_TRUE(stepUntil([&] { return (sprayed |= scene->getPipes()[0].state == 2) && scene->getPipes()[0].state == 0; },
                        60 * 20));
  EXPECT_EQ(scene->getPipeSoundCount() > 0, GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(Screen, WipeoutPipeSoundTest, testing::Values(PipeCase{"2-2", true}, PipeCase{"8-8", false}));

}  // namespace
}  // namespace wipeout_test
