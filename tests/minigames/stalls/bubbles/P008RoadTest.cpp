// The stall played through the sample park as the hub opens it: the loading screen, the
// introduction ended by blowing, every activity in every variant by Next, the counters they
// report, and Leave back to the real hub with hub game 8 recorded.
#include <gtest/gtest.h>

#include "framework/layout/ZKLayerJson.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "game/hub/P031.h"
#include "tests/minigames/stalls/bubbles/BubblesFixture.h"

namespace bubbles_test {
namespace {

class P008RoadTest : public BubblesTest {};

TEST_F(P008RoadTest, FromTheHubThroughEveryActivityAndBack) {
  GameManager* gm = GameManager::getInstance();
  gm->setFirstIntoHall(false);
  PlayInfo waiting;
  waiting.modelNo = 2;
  waiting.gameId = 8;
  waiting.side = 2;
  waiting.status = kPlayInfoStatusWaiting;
  gm->playInfoList = {waiting};
  // The hub (its registration comes with it) is where Leave goes.
  ASSERT_NE(PLoader::getLoader(25)->getCreateSceneSelector(), nullptr);
  ASSERT_EQ(PLoader::getLoader(13)->getCreateSceneSelector(), &P008::createSceneNode);

  ASSERT_NE(Loading::gotoScene(13, nullptr), nullptr);
  P008* stall = nullptr;
  ASSERT_TRUE(stepWithPreloaderUntil([&] { return (stall = shown<P008>()) && !Loading::s_isLoading; }));
  stepFrames(2);
  EXPECT_TRUE(stall->isListening());
  EXPECT_TRUE(host->wasCalled(HostAction::StartRecord)) << "the microphone records on entry";
  screenshot("01_intro.png");

  ASSERT_TRUE(passIntro(stall));
  const std::vector<int> order = stall->getActivityOrder();
  EXPECT_EQ(stall->getCurrentActivity(), order[1]) << "the order's second entry comes first";
  EXPECT_EQ(stall->getNextActivity(), order[3]);
  screenshot("02_first_activity.png");

  // Twelve activities: four kinds in three variants each, in the order's cycle.
  std::vector<int> seen{stall->getCurrentActivity()};
  int mills = 0, horns = 0, balls = 0;
  for (int i = 0; i < 12; ++i) {
    const int kind = stall->getCurrentActivity();
    mills += kind == 1;
    horns += kind == 3 && stall->toyVariant() == 1;
    balls += kind == 3 && stall->toyVariant() == 3;
    // Something to play in each: blow long enough to start bubbles and balloons.
    blow(kind == 2 ? 100 : 40);
    if (i == 0) screenshot("03_blowing.png");
    ZKUtils::resetClickDebounce();
    ASSERT_TRUE(next(stall)) << "Next " << i;
    seen.push_back(stall->getCurrentActivity());
  }
  // The order's second entry, then the fourth, the first, the second, the third, ...
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], order[i == 0 ? 1 : (i + 2) % 4]) << i;
  EXPECT_EQ(stall->getActivityCount(1), mills);
  EXPECT_GE(stall->getActivityCount(3), 2);
  EXPECT_EQ(gm->getAchievement("p008_2"), mills) << "each pinwheel ended by Next";
  EXPECT_EQ(gm->getAchievement("p008_5"), horns) << "each horn";
  EXPECT_EQ(gm->getAchievement("p008_4"), balls) << "each ball, the whistle nothing";
  EXPECT_GE(gm->getAchievement("p008_1"), 1) << "bubbles blown off";
  screenshot("04_after_twelve.png");

  ZKButton* leave = stall->getLeaveButton();
  ASSERT_TRUE(leave->isVisible());
  tap(worldOf(leave));
  EXPECT_TRUE(Loading::s_isLoading);
  EXPECT_FALSE(stall->isListening());
  EXPECT_TRUE(host->wasCalled(HostAction::StopRecord));
  EXPECT_EQ(gm->getPlayInfoByModelNo(2).playCount, 1) << "the waiting visitor counted one ride";
  P031* hub = nullptr;
  ASSERT_TRUE(stepWithPreloaderUntil([&] { return (hub = shown<P031>()) && !Loading::s_isLoading; }));
  EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("finishGame8", false));
  screenshot("05_hub_again.png");
}

}  // namespace
}  // namespace bubbles_test
