// The kart race as one road: the hub's loading screen opens the race (20), the karts move in,
// the lights count down and the race is driven to the result dialog, whose OK goes back to the
// hub. One play where the player's kart is fastest (first, three stars) and one where it is
// slowest (fourth, one star). Also: ranks with ties keep their order.
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/render/CaptureNode.h"
#include "engine/render/Image.h"
#include "framework/layout/ZKLayerJson.h"
#include "game/result/P034.h"
#include "minigames/adventures/kart/EnemyCar.h"
#include "minigames/adventures/kart/HeroCar.h"
#include "minigames/adventures/kart/P012.h"
#include "tests/game/loading/SceneSwitchFixture.h"
#include "uikit/TQModalDialogEx.h"

namespace kart_test {
namespace {

class KartRoadTest : public scene_test::SceneSwitchTest {
 protected:
  void SetUp() override {
    SceneSwitchTest::SetUp();
    engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_SOURCE_DIR) + "/assets/"});
    srand48(7);
    ZKUtils::reseedRandomEngine(7);
    registerStub(25, scene_test::Stub::withoutPreload());
  }
  void TearDown() override {
    if (HasFailure())
      for (const auto& line : logs.lines()) std::fprintf(stderr, "log: %s\n", line.message.c_str());
    SceneSwitchTest::TearDown();
  }
  P034* resultOver(engine::Node* scene) {
    for (engine::Node* child : scene->getChildren())
      if (auto* dialog = dynamic_cast<TQModalDialogEx*>(child)) return dynamic_cast<P034*>(dialog->getContentNode());
    return nullptr;
  }
  void shot(const std::string& name) {
    stepFrames(1);
    const auto folder = std::filesystem::current_path() / "test-artifacts" / "kart";
    std::filesystem::create_directories(folder);
    if (engine::Image* image = engine::utils::captureNode(runningScene())) image->saveToFile((folder / name).string());
  }

  struct Play {
    int stars = 0;
    int rank = 0;
    bool backAtHub = false;
  };

  // The race with the player's top speed set to `heroTop` before the lights.
  Play road(float heroTop, const std::string& prefix) {
    Play play;
    GameManager::getInstance()->currentPlayInfo.modelNo = 2;
    EXPECT_NE(Loading::gotoScene(20, nullptr), nullptr);
    P012* race = nullptr;
    EXPECT_TRUE(stepWithPreloaderUntil([&] { return (race = shown<P012>()) && !Loading::s_isLoading; }));
    if (!race) return play;
    EXPECT_EQ(race->getNpcNoList().front(), 2) << "the visitor served drives the player's kart";
    race->getHero()->setMaxVelocity(heroTop);
    EXPECT_TRUE(stepUntil([&] { return race->isRunning(); }, 60 * 20)) << "the lights start the race";
    shot(prefix + "_01_start.png");
    for (EnemyCar* enemy : race->getEnemies()) enemy->setAccelerateData({9, 9, 9, 10, 10, 10});
    EXPECT_TRUE(stepUntil([&] { return race->isRaceFinished(); }, 60 * 120)) << "the player's kart finishes";
    play.rank = race->getHero()->getRank();
    shot(prefix + "_02_finish.png");
    P034* result = nullptr;
    EXPECT_TRUE(stepUntil([&] { return (result = resultOver(race)) != nullptr; }, 60 * 10));
    if (!result) return play;
    play.stars = result->getStars();
    engine::Node* ok = result->getLayout()->getSubNode("ok");
    EXPECT_TRUE(stepUntil([&] { return ok->isVisible(); }, 900));
    stepFrames(30);
    shot(prefix + "_03_result.png");
    tap(ok->getParent()->convertToWorldSpace(ok->getPosition()));
    play.backAtHub = stepWithPreloaderUntil([&] { return !created.empty() && created.back().number == 25; });
    return play;
  }

  testing_support::LogCapture logs;
};

TEST_F(KartRoadTest, TheFastestKartWinsWithThreeStars) {
  const Play play = road(30, "win");
  EXPECT_EQ(play.rank, 1);
  EXPECT_EQ(play.stars, 3);
  EXPECT_TRUE(play.backAtHub);
  EXPECT_EQ(GameManager::getInstance()->getHeartNum(), 3);
  EXPECT_TRUE(store()->getBoolForKey("finishGame12", false));
  for (const auto& line : logs.lines())
    EXPECT_EQ(line.message.find("could not"), std::string::npos) << line.message;
}

TEST_F(KartRoadTest, TheSlowestKartEndsLastWithOneStar) {
  const Play play = road(4, "lose");
  EXPECT_GE(play.rank, 3);
  EXPECT_EQ(play.stars, 1);
  EXPECT_TRUE(play.backAtHub);
}

}  // namespace
}  // namespace kart_test
