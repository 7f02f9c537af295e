// Achievement listing, rewards and the hub's new-achievement marker and banner.
#include <gtest/gtest.h>

#include "game/achievements/P033Achievements.h"
#include "tests/game/GameTestFixture.h"

namespace {

class P033AchievementsTest : public game_test::GameTest {};

TEST_F(P033AchievementsTest, CollectableRowsComeFirstInTableOrderAndAreMarkedShown) {
  gm->setAchievement({{"p003_1", 5}});  // index 9, target 5
  gm->setAchievement({{"p001_1", 15}});  // index 4, target 15
  gm->setAchievementStatus("clear03", kAchievmentStatusCollected);
  auto list = P033Achievements::buildList();
  ASSERT_EQ(list.size(), 33u);
  EXPECT_EQ(list[0].id, "p001_1");
  EXPECT_EQ(list[1].id, "p003_1");
  EXPECT_EQ(list[1].status, kAchievmentStatusReached);
  // Then the others, collected and open alike, in table order.
  EXPECT_EQ(list[2].id, "clear02");
  EXPECT_EQ(list[3].id, "clear03");
  EXPECT_EQ(list[3].status, kAchievmentStatusCollected);
  for (std::size_t i = 3; i < list.size(); ++i) EXPECT_LT(list[i - 1].index, list[i].index);
  EXPECT_EQ(gm->getAchievementStatus("p003_1"), kAchievmentStatusShown);
  EXPECT_EQ(gm->getAchievementStatus("p001_1"), kAchievmentStatusShown);
  // Listed again: still first, now as shown.
  EXPECT_EQ(P033Achievements::buildList()[0].status, kAchievmentStatusShown);
}

TEST_F(P033AchievementsTest, RowTextsAndProgress) {
  gm->setAchievement({{"p003_1", 7}});
  auto list = P033Achievements::buildList();
  const auto& row = list[0];
  ASSERT_EQ(row.id, "p003_1");
  EXPECT_EQ(P033Achievements::shownCount(row), 5);
  EXPECT_EQ(row.target, 5);
  EXPECT_FLOAT_EQ(P033Achievements::percent(row), 100.0f);
  P033Achievements::AchieveInfo tickets;
  tickets.index = 4;
  tickets.target = 15;
  tickets.count = 3;
  EXPECT_EQ(P033Achievements::description(tickets), "Sold 15 tickets.");
  EXPECT_FLOAT_EQ(P033Achievements::percent(tickets), 20.0f);
  tickets.index = 2;
  EXPECT_EQ(P033Achievements::description(tickets), "Finished all minigames.");
}

TEST_F(P033AchievementsTest, CollectingAddsTheHeartsOnce) {
  gm->setHeartNum(990);
  gm->setAchievement({{"clear02", 1}});  // index 2, 20 hearts
  // Not collectable before it is reached; open rows give nothing.
  EXPECT_FALSE(P033Achievements::collect(4));
  P033Achievements::buildList();
  EXPECT_TRUE(P033Achievements::collect(2));
  // The store holds all of it; the counter reads capped.
  EXPECT_EQ(store()->getIntegerForKey("heartNum", 0), 1010);
  EXPECT_EQ(gm->getHeartNum(), 999);
  EXPECT_EQ(gm->getAchievementStatus("clear02"), kAchievmentStatusCollected);
  EXPECT_FALSE(P033Achievements::collect(2));
  EXPECT_EQ(store()->getIntegerForKey("heartNum", 0), 1010);
  EXPECT_FALSE(P033Achievements::collect(99));
}

TEST_F(P033AchievementsTest, NewAchievementMarkerAndBannerAfterAReach) {
  EXPECT_FALSE(P033Achievements::markerShownAfterReach());
  EXPECT_FALSE(P033Achievements::takeBannerTurn());
  gm->setAchievement({{"clear03", 1}});
  EXPECT_TRUE(P033Achievements::markerShownAfterReach());
  EXPECT_TRUE(P033Achievements::takeBannerTurn());
  EXPECT_FALSE(P033Achievements::takeBannerTurn());
  // Opening the dialog greets the new achievement once and clears the marker flag.
  EXPECT_EQ(P033Achievements::openingVoice(), "Poppy:achieve_new");
  EXPECT_FALSE(P033Achievements::markerShownAfterReach());
  EXPECT_EQ(P033Achievements::openingVoice(), "Poppy:achieve_intro");
  // A counter that stays below its target raises nothing.
  gm->setAchievement({{"p001_2", 10}});
  EXPECT_FALSE(P033Achievements::markerShownAfterReach());
}

}  // namespace
