// The shooting gallery as one road on the sample park: the hub's loading screen opens scene 11,
// the tutorial can is tapped once the spotlight has shrunk, the count-down runs and the 75 s
// clock plays to its end, then the result dialog's OK goes back to the hub. One play hits the
// car until its hits are worth 100 each (three stars); the other taps nothing after the
// tutorial can (one star). Then taps before "go", the taps on a launched can, and the
// schedules in the last 10 s. Taps come from the nodes' world positions.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "engine/render/CaptureNode.h"
#include "engine/render/Image.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "game/result/P034.h"
#include "game/toolkit/schedule/YqSchedule.h"
#include "game/toolkit/schedule/YqScheduleManager.h"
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
  // Opens the gallery, taps the tutorial can once it takes taps, and waits for the clock;
  // `early` runs on every frame of the waits (before the can takes taps, and the count-down).
  P006* enterAndStart(const std::string& shots, const std::function<void(P006*)>& early = {}) {
    EXPECT_NE(Loading::gotoScene(11, nullptr), nullptr);
    P006* scene = nullptr;
    EXPECT_TRUE(stepWithPreloaderUntil([&] { return (scene = shown<P006>()) && !Loading::s_isLoading; }));
    if (!scene) return nullptr;
    setDrawing(false);
    EXPECT_TRUE(stepUntil(
        [&] {
          if (early && scene->isInputLocked()) early(scene);
          return !scene->isInputLocked();
        },
        600))
        << "the spotlight shrinks";
    if (!shots.empty()) shot(shots + "_01_tutorial.png");
    tap(worldOf(scene->getCans().front()));
    stepFrames(1);
    EXPECT_FALSE(scene->isTutorialPending());
    EXPECT_TRUE(stepUntil(
        [&] {
          if (early && !scene->isClockRunning()) early(scene);
          return scene->isClockRunning();
        },
        600))
        << "3, 2, 1, go";
    return scene;
  }
  // Taps the opening switch until the main phase begins (the bucket begins it alone).
  bool openTheMainPhase(P006* scene) {
    ZKSprite* opening = nullptr;
    if (scene->getOpeningChoice() == 0) opening = scene->getTargetByType(kP006GoodSwitch2).front();
    if (scene->getOpeningChoice() == 1) opening = scene->getTargetByType(kP006GoodSwitch1).front();
    int frame = 0;
    return stepUntil(
        [&] {
          if (opening && P006::configOf(opening)->shown && ++frame % 10 == 0) tap(worldOf(opening));
          return !scene->isOpeningPending();
        },
        60 * 10);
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
  EXPECT_TRUE(store()->getBoolForKey("finishGame6", false)) << "finished games are kept by hub game id";
  EXPECT_FALSE(store()->getBoolForKey("finishGame11", false));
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

TEST_F(ShootingRoadTest, TapsBeforeTheGameStartsCountNothing) {
  int earlyFrames = 0;
  // Everything that can take a tap later is tapped before "go": the tutorial can before it
  // freezes and takes taps, then every target during the count-down.
  P006* scene = enterAndStart("", [&](P006* gallery) {
    if (++earlyFrames % 5 != 0) return;
    if (gallery->isTutorialPending()) tap(worldOf(gallery->getCans().front()));
    for (ZKSprite* target : gallery->getTargets())
      if (target->getParent()) tap(worldOf(target));
  });
  ASSERT_NE(scene, nullptr);
  EXPECT_GT(earlyFrames, 60);
  EXPECT_EQ(scene->getCansHit(), 1) << "the tutorial can, tapped once it took taps";
  EXPECT_EQ(scene->getTotalScore(), 100);
  EXPECT_EQ(scene->getHitCount(), 0);
  stepUntil([&] { return scene->isGameOver(); }, 60 * 80);
  const Play play = finish(scene, "");
  EXPECT_EQ(play.score, 100);
  EXPECT_EQ(play.stars, 1);
  EXPECT_EQ(GameManager::getInstance()->getAchievement("p006_3"), 1);
}

// A launched can hides at its first tap, so the screen can give it no second one; its
// handler still counts a second tap and refuses a third.
TEST_F(ShootingRoadTest, ALaunchedCanCountsItsFirstTwoTapsOnly) {
  P006* scene = enterAndStart("");
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(stepUntil([&] { return scene->getCans().size() >= 2; }, 60 * 75)) << "cans fly in the last 15 s";
  EXPECT_TRUE(scene->isLast15());
  ZKSprite* can = scene->getCans().back();
  stepFrames(20);  // up into the window
  const int hitsBefore = scene->getCansHit(), scoreBefore = scene->getTotalScore();
  for (int i = 0; i < 3; ++i) {
    tap(worldOf(can));
    stepFrames(2);
  }
  EXPECT_EQ(scene->getCansHit(), hitsBefore + 1);
  EXPECT_EQ(scene->getTotalScore(), scoreBefore + 100);
  EXPECT_FALSE(can->isVisible());
  auto* config = dynamic_cast<CansConfig*>(can->getUserObject());
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->tapCount, 1);
  EXPECT_TRUE(config->hit);
  scene->onCansTouchAbe(can, nullptr);
  EXPECT_EQ(scene->getCansHit(), hitsBefore + 2) << "the second tap counts";
  scene->onCansTouchAbe(can, nullptr);
  EXPECT_EQ(scene->getCansHit(), hitsBefore + 2) << "the third does not";
  EXPECT_EQ(scene->getTotalScore(), scoreBefore + 200);
}

// From the last 10 s on, every schedule's next time-out ends it and it fires no more; a
// schedule whose cycle does not end before 0:00 runs on.
TEST_F(ShootingRoadTest, TheLastTenSecondsEndEachScheduleAtItsNextTimeOut) {
  P006* scene = enterAndStart("");
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(openTheMainPhase(scene));
  YqScheduleManager* manager = scene->getScheduleManager();
  ASSERT_TRUE(stepUntil([&] { return scene->isLast10(); }, 60 * 75));
  EXPECT_EQ(scene->getRemainingSeconds(), 10);
  ASSERT_GE(manager->getSchedules().size(), 10u);
  for (YqSchedule* schedule : manager->getSchedules())
    EXPECT_FALSE(schedule->getScheduleControl().ended) << "kind " << schedule->getScheduleControl().id;
  const int cyclesAtTen = scene->getKindCycles();
  EXPECT_GE(cyclesAtTen, 2) << "kind 1 cycled before";

  std::map<int, float> endedAt;  // kind -> its cycle's start when it ended
  while (!scene->isGameOver()) {
    std::map<int, float> cycleEnd;
    for (YqSchedule* schedule : manager->getSchedules()) {
      const YqScheduleControl& c = schedule->getScheduleControl();
      cycleEnd[c.id] = c.startTime + c.phase1Time + c.phase4Time + c.phase2Time + c.phase3Time;
    }
    stepFrames(1);
    for (YqSchedule* schedule : manager->getSchedules()) {
      const YqScheduleControl& c = schedule->getScheduleControl();
      const bool timedOut = manager->getAccutime() >= cycleEnd[c.id];
      if (endedAt.count(c.id)) {
        EXPECT_TRUE(c.ended);
        EXPECT_FLOAT_EQ(c.startTime, endedAt[c.id]) << "kind " << c.id << " fired after it ended";
      } else if (timedOut) {
        EXPECT_TRUE(c.ended) << "kind " << c.id << " timed out and runs on";
        endedAt[c.id] = c.startTime;
      } else {
        EXPECT_FALSE(c.ended) << "kind " << c.id << " ended before its time-out";
      }
    }
  }
  EXPECT_EQ(scene->getKindCycles(), cyclesAtTen + 1) << "kind 1's 5 s cycle ends once in 10 s";
  EXPECT_TRUE(endedAt.count(kP006GoodNone));
  EXPECT_TRUE(endedAt.count(kP006GoodSpare)) << "the empty row times out at once";
  EXPECT_FALSE(endedAt.count(kP006GoodCar)) << "the car's wait never ends";
  EXPECT_GE(endedAt.size(), 5u);
}

}  // namespace
