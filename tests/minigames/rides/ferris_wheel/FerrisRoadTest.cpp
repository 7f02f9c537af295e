// The ferris wheel as one road: the hub's loading screen opens the boarding (6) with no scene
// data, seven visitors board by taps timed to the wheel, the scene hands over to the night
// game (7), which is played from the buttons' positions through the guide and the song to the
// result dialog, whose OK goes back to the hub. Two plays: a best combo of 100 (three stars)
// and one of 59 (one star).
#include <cstdio>

#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "game/result/P034.h"
#include "tests/minigames/rides/ferris_wheel/FerrisFixture.h"
#include "uikit/TQModalDialogEx.h"

namespace ferris_test {
namespace {

class FerrisRoadTest : public FerrisTest {
 protected:
  P034* resultOver(engine::Node* scene) {
    for (engine::Node* child : scene->getChildren())
      if (auto* dialog = dynamic_cast<TQModalDialogEx*>(child)) return dynamic_cast<P034*>(dialog->getContentNode());
    return nullptr;
  }

  struct Play {
    int bestCombo = -1;
    int stars = 0;
    int fireworks = 0;
    bool backAtHub = false;
  };

  testing_support::LogCapture logs;
  void TearDown() override {
    if (HasFailure())
      for (const auto& line : logs.lines()) std::fprintf(stderr, "log: %s\n", line.message.c_str());
    FerrisTest::TearDown();
  }
  // The whole road with the night's play stopped once the combo reaches `stopAt`.
  Play road(int stopAt, const std::string& shots) {
    Play play;
    GameManager::getInstance()->currentPlayInfo.modelNo = 3;
    EXPECT_NE(Loading::gotoScene(6, nullptr), nullptr);
    P004* day = nullptr;
    EXPECT_TRUE(stepWithPreloaderUntil([&] { return (day = shown<P004>()) && !Loading::s_isLoading; }));
    if (!day) return play;
    EXPECT_EQ(day->getNpcQueue().front()->getName(), "primitive") << "the visitor served boards first";
    stepFrames(240);
    if (!shots.empty()) shot(shots + "_01_day_waiting.png");
    setDrawing(false);
    EXPECT_TRUE(playDay(day));
    if (!shots.empty()) shot(shots + "_02_day_all_aboard.png");
    EXPECT_FALSE(day->isGameRunning());

    // The loading screen's switch needs frames that draw.
    setDrawing(true);
    P0041* night = nullptr;
    EXPECT_TRUE(stepWithPreloaderUntil([&] { return (night = shown<P0041>()) && !Loading::s_isLoading; }, 900));
    if (!night) return play;
    setDrawing(false);
    NightPlayer player{this, night, stopAt};
    P034* result = nullptr;
    bool guideShot = false, songShot = false;
    for (int frame = 0; frame < 60 * 120 && !result; ++frame) {
      player.act();
      stepFrames(1);
      if (!shots.empty() && !guideShot && night->getGuideOverlay()) {
        guideShot = true;
        stepFrames(40);
        shot(shots + "_03_night_guide.png");
      }
      if (!shots.empty() && !songShot && night->getBlocks().size() >= 3 && !night->isGuideMode()) {
        songShot = true;
        shot(shots + "_04_night_song.png");
      }
      result = resultOver(night);
    }
    EXPECT_NE(result, nullptr) << "the result dialog";
    if (!result) return play;
    play.bestCombo = night->getBestCombo();
    play.stars = result->getStars();
    play.fireworks = night->getFireworkCount();
    setDrawing(true);
    engine::Node* ok = result->getLayout()->getSubNode("ok");
    EXPECT_TRUE(stepUntil([&] { return ok->isVisible(); }, 900));
    stepFrames(30);
    if (!shots.empty()) shot(shots + "_05_result.png");
    tap(ok->getParent()->convertToWorldSpace(ok->getPosition()));
    EXPECT_TRUE(Loading::s_isLoading) << "OK leads away";
    play.backAtHub = stepWithPreloaderUntil([&] { return !created.empty() && created.back().number == 25; });
    return play;
  }
};

TEST_F(FerrisRoadTest, ABestComboOf100GivesThreeStars) {
  const Play play = road(101, "best100");
  EXPECT_EQ(play.bestCombo, 100);
  EXPECT_EQ(play.stars, 3);
  EXPECT_TRUE(play.backAtHub);
  GameManager* gm = GameManager::getInstance();
  EXPECT_EQ(gm->getHeartNum(), 3);
  EXPECT_EQ(gm->getAchievement("p004_1"), 7);
  EXPECT_EQ(gm->getAchievement("p004_2"), play.fireworks);
  EXPECT_GT(play.fireworks, 0) << "lane 3's hits fire counted fireworks";
  EXPECT_TRUE(store()->getBoolForKey("finishGame4", false));
}

TEST_F(FerrisRoadTest, ABestComboOf59GivesOneStar) {
  const Play play = road(60, "best59");
  EXPECT_EQ(play.bestCombo, 59);
  EXPECT_EQ(play.stars, 1);
  EXPECT_TRUE(play.backAtHub);
  EXPECT_EQ(GameManager::getInstance()->getHeartNum(), 1);
}

}  // namespace
}  // namespace ferris_test
