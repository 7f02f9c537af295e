// The shooting gallery as one road on the sample park: the hub's loading screen opens scene 11,
// the tutorial can is tapped once the spotlight has shrunk, the count-down runs and the 75 s
// clock plays to its end, then the result dialog's OK goes back to the hub. One play hits the
// car until its hits are worth 100 each (three stars); the other taps nothing after the
// tutorial can (one star). Taps come from the nodes' world positions.
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/render/CaptureNode.h"
#include "engine/render/Image.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "game/result/P034.h"
#include "minigames/stalls/shooting_gallery/CansConfig.h"
#include "minigames/stalls/shooting_gallery/P006.h"
#include "tests/game/loading/SceneSwitchFixture.h"
#include "uikit/TQModalDialogEx.h"

namespace {

class ShootingRoadTest : public scene_test::SceneSwitchTest {
 protected:
  void SetUp() override {
    SceneSwitchTest::SetUp();
    engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_SOURCE_DIR) + "/assets/"});
    ZKUtils::reseedRandomEngine(11);
    registerStub(25, scene_test::Stub::withoutPreload());
  }
  void TearDown() override {
    setDrawing(true);
    if (HasFailure())
      for (const auto& line : logs.lines()) std::fprintf(stderr, "log: %s\n", line.message.c_str());
    SceneSwitchTest::TearDown();
  }
  void setDrawing(bool on) {
    engine::Director* director = engine::Director::getInstance();
    if (!on && director->getRenderer()) {
      renderer = director->getRenderer();
      director->setRenderer(nullptr);
    } else if (on && renderer) {
      director->setRenderer(renderer);
      renderer = nullptr;
    }
  }
  void shot(const std::string& name) {
    const bool drawing = renderer == nullptr;
    setDrawing(true);
    stepFrames(1);
    const auto folder = std::filesystem::current_path() / "test-artifacts" / "shooting_gallery";
    std::filesystem::create_directories(folder);
    if (engine::Image* image = engine::utils::captureNode(runningScene())) image->saveToFile((folder / name).string());
    setDrawing(drawing);
  }
  static engine::Vec2 worldOf(const engine::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
  }
  P034* resultOver(engine::Node* scene) {
    for (engine::Node* child : scene->getChildren())
      if (auto* dialog = dynamic_cast<TQModalDialogEx*>(child)) return dynamic_cast<P034*>(dialog->getContentNode());
    return nullptr;
  }
  // Opens the gallery, taps the tutorial can once it takes taps, and waits for the clock.
  P006* enterAndStart(const std::string& shots) {
    EXPECT_NE(Loading::gotoScene(11, nullptr), nullptr);
    P006* scene = nullptr;
    EXPECT_TRUE(stepWithPreloaderUntil([&] { return (scene = shown<P006>()) && !Loading::s_isLoading; }));
    if (!scene) return nullptr;
    setDrawing(false);
    EXPECT_TRUE(stepUntil([&] { return !scene->isInputLocked(); }, 600)) << "the spotlight shrinks";
    if (!shots.empty()) shot(shots + "_01_tutorial.png");
    tap(worldOf(scene->getCans().front()));
    stepFrames(1);
    EXPECT_FALSE(scene->isTutorialPending());
    EXPECT_TRUE(stepUntil([&] { return scene->isClockRunning(); }, 600)) << "3, 2, 1, go";
    return scene;
  }
  struct Play {
    int score = -1;
    int stars = 0;
    bool backAtHub = false;
  };
  Play finish(P006* scene, const std::string& shots) {
    Play play;
    P034* result = nullptr;
    EXPECT_TRUE(stepUntil([&] { return (result = resultOver(scene)) != nullptr; }, 600));
    if (!result) return play;
    play.score = scene->getTotalScore();
    play.stars = result->getStars();
    setDrawing(true);
    engine::Node* ok = result->getLayout()->getSubNode("ok");
    EXPECT_TRUE(stepUntil([&] { return ok->isVisible(); }, 900));
    stepFrames(30);
    if (!shots.empty()) shot(shots + "_03_result.png");
    tap(worldOf(ok));
    play.backAtHub = stepWithPreloaderUntil([&] { return !created.empty() && created.back().number == 25; });
    return play;
  }
  testing_support::LogCapture logs;
  engine::Renderer* renderer = nullptr;
};

TEST_F(ShootingRoadTest, HittingTheCarOftenGivesThreeStars) {
  P006* scene = enterAndStart("three");
  ASSERT_NE(scene, nullptr);
  ZKSprite* car = scene->getTargetTypeByTag(kP006GoodCar, 801);
  ASSERT_NE(car, nullptr);
  bool shotTaken = false;
  for (int frame = 0; frame < 60 * 80 && !scene->isGameOver(); ++frame) {
    stepFrames(1);
    if (scene->getRemainingSeconds() <= 42 && P006::configOf(car)->shown && frame % 2 == 0) tap(worldOf(car));
    if (!shotTaken && scene->getCarHitCount() == 45) {
      shotTaken = true;
      shot("three_02_car.png");
    }
  }
  EXPECT_GE(scene->getCarHitCount(), 40);
  const Play play = finish(scene, "three");
  EXPECT_GT(play.score, 7500);
  EXPECT_EQ(play.stars, 3);
  EXPECT_TRUE(play.backAtHub);
  EXPECT_EQ(store()->getIntegerForKey("p006titalScore", 0), play.score);
  EXPECT_EQ(GameManager::getInstance()->getAchievement("p006_3"), 1) << "the tutorial can";
  EXPECT_TRUE(store()->getBoolForKey("finishGame11", false) || store()->getBoolForKey("finishGame6", false));
}

TEST_F(ShootingRoadTest, OnlyTheTutorialCanGivesOneStarAndTheTotalAccumulates) {
  store()->setIntegerForKey("p006titalScore", 500);
  P006* scene = enterAndStart("one");
  ASSERT_NE(scene, nullptr);
  stepFrames(60 * 30);
  shot("one_02_play.png");
  stepUntil([&] { return scene->isGameOver(); }, 60 * 60);
  EXPECT_EQ(scene->getRemainingSeconds(), 0);
  const Play play = finish(scene, "one");
  EXPECT_EQ(play.score, 100);
  EXPECT_EQ(play.stars, 1);
  EXPECT_TRUE(play.backAtHub);
  EXPECT_EQ(store()->getIntegerForKey("p006titalScore", 0), 600) << "p006_2 carries the new total";
}

}  // namespace
