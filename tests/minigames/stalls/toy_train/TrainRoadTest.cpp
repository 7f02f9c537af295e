// The toy train as one road: the hub's loading screen opens the train (14) with no scene
// data, the intro voices end, the scripted player drives six deliveries, and the result
// dialog's OK leads back to the hub. A quick play earns three stars; one that idles past
// 180 s first earns one.
#include <cstdio>

#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "game/Loading.h"
#include "game/result/P034.h"
#include "tests/minigames/stalls/toy_train/TrainFixture.h"
#include "uikit/TQModalDialogEx.h"

namespace train_test {
namespace {

class TrainRoadTest : public TrainTest {
 protected:
  // Looks at the scene's direct children and stops at the first modal dialog. The result is null
  // when there is no dialog or when its content is not a P034, so it can be polled until the
  // result appears.
  P034* resultOver(engine::Node* scene) {
    for (engine::Node* child : scene->getChildren())
      if (auto* dialog = dynamic_cast<TQModalDialogEx*>(child)) return dynamic_cast<P034*>(dialog->getContentNode());
    return nullptr;
  }
  testing_support::LogCapture logs;
  // Prints the captured log for a failed test only, before the base class takes the scene down.
  void TearDown() override {
    if (HasFailure())
      for (const auto& line : logs.lines()) std::fprintf(stderr, "log: %s\n", line.message.c_str());
    TrainTest::TearDown();
  }

  struct Play {
    int stars = 0;
    int64_t seconds = 0;
    bool backAtHub = false;
    std::vector<int> visitors;
  };
  // Uses EXPECT and early returns, since the ASSERT macros need a void function. A road that
  // breaks off returns the defaults, 0 stars and not back at the hub, which then fail the caller's
  // checks.
  Play road(int variant, float idleSeconds, const std::string& shots) {
    Play play;
    P009::setForcedVariant(variant);
    EXPECT_NE(Loading::gotoScene(14, nullptr), nullptr);
    P009* train = nullptr;
    // Waits for both the scene and the end of loading, because the train may be on show while
    // s_isLoading is still set. The lambda also stores the pointer used below.
    EXPECT_TRUE(stepWithPreloaderUntil([&] { return (train = shown<P009>()) && !Loading::s_isLoading; }));
    if (!train) return play;
    EXPECT_FALSE(train->isStarted()) << "the intro voices come first";
    EXPECT_TRUE(started(train));
    stepFrames(70);
    if (!shots.empty()) shot(shots + "_01_start.png");
    setDrawing(false);
    // The wait comes after the start, so it counts as playing time: 185 s of idling is past the
    // 180 s limit before the first delivery.
    stepSeconds(idleSeconds);
    EXPECT_TRUE(deliver(train, 1));
    if (!shots.empty()) shot(shots + "_02_first_delivery.png");
    setDrawing(false);
    // Six is the total, so five more are driven here, with 400 s of frames instead of the default
    // 170 s.
    EXPECT_TRUE(deliver(train, 6, 60 * 400));
    // Integer division drops the part second, giving the whole seconds that the star limits are
    // stated in.
    play.seconds = (ZKUtils::millisecond() - train->getStartTime()) / 1000;
    play.visitors = train->getDeliveredVisitors();
    setDrawing(true);
    P034* result = nullptr;
    EXPECT_TRUE(stepUntil([&] { return (result = resultOver(train)) != nullptr; }, 600));
    if (!result) return play;
    play.stars = result->getStars();
    engine::Node* ok = result->getLayout()->getSubNode("ok");
    EXPECT_TRUE(stepUntil([&] { return ok->isVisible(); }, 900));
    stepFrames(30);
    if (!shots.empty()) shot(shots + "_03_result.png");
    tap(worldOf(ok));
    play.backAtHub = stepWithPreloaderUntil([&] { return !created.empty() && created.back().number == 25; });
    // Reads the log of the whole road, so a missing file or a P009 message fails the test even
    // when the play itself went well.
    for (const auto& line : logs.lines()) {
      EXPECT_EQ(line.message.find("not found"), std::string::npos) << line.message;
      EXPECT_EQ(line.message.find("Not found"), std::string::npos) << line.message;
      EXPECT_EQ(line.message.find("P009: "), std::string::npos) << line.message;
    }
    return play;
  }
};

TEST_F(TrainRoadTest, SixQuickDeliveriesGiveThreeStars) {
  const Play play = road(1, 0, "quick");
  EXPECT_LT(play.seconds, 120);
  EXPECT_EQ(play.stars, 3);
  EXPECT_TRUE(play.backAtHub);
  EXPECT_EQ(play.visitors.size(), 6u);
  GameManager* gm = GameManager::getInstance();
  // Hearts follow the stars, 3 here and 1 in the slow play, while the achievement counts the six
  // deliveries.
  EXPECT_EQ(gm->getHeartNum(), 3);
  EXPECT_EQ(gm->getAchievement("p009_1"), 6);
  EXPECT_TRUE(store()->getBoolForKey("finishGame" + std::to_string(P034::getHallGameId(14)), false));
}

TEST_F(TrainRoadTest, APlayPast180SecondsGivesOneStar) {
  const Play play = road(2, 185, "slow");
  EXPECT_GE(play.seconds, 180);
  EXPECT_EQ(play.stars, 1);
  EXPECT_TRUE(play.backAtHub);
  EXPECT_EQ(GameManager::getInstance()->getHeartNum(), 1);
}

}  // namespace
}  // namespace train_test
