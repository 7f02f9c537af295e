/*
 * Exercises GameManager's saved progress from both ends: values go in through gm or straight into
 * the store under their keys and are read back from either side, so the key names are tested along
 * with the rules. The fixture gives each test a fresh store and manager, which is why the tests
 * can rely on zero counts and open statuses at the start. It also seeds the random sources, so
 * rolled results repeat from run to run. Hearts are capped when read, toy counts stay in range
 * when stepped, and an achievement changes status once, when its target is met.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/game/GameTestFixture.h"

namespace {

using GameManagerProgressTest = game_test::GameTest;

// The cap sits in the read, not in the write: 999 + 2 is stored as 1001. An add starts from the
// capped value, so a stored 1500 plus 2 becomes 1001 and not 1502, and adding 0 to 1000 still
// writes 999.
TEST_F(GameManagerProgressTest, HeartsReadAtMost999AndAddFromWhatIsRead) {
  struct Case {
    int stored, read, add, storedAfter;
  };
  const Case cases[] = {{0, 0, 3, 3}, {998, 998, 1, 999}, {999, 999, 2, 1001}, {1000, 999, 0, 999},
                        {1500, 999, 2, 1001}, {5, 5, -2, 3}};
  for (const auto& c : cases) {
    gm->setHeartNum(c.stored);
    EXPECT_EQ(gm->getHeartNum(), c.read) << c.stored;
    gm->addHeartNum(c.add);
    EXPECT_EQ(store()->getIntegerForKey("heartNum", -1), c.storedAfter) << c.stored;
  }
}

TEST_F(GameManagerProgressTest, HeartsDefaultToZero) { EXPECT_EQ(gm->getHeartNum(), 0); }

TEST_F(GameManagerProgressTest, ToyStepsStayWithinZeroToNine) {
  struct Case {
    int stored;
    bool add;
    int after;
  };
  // A count set to 12 comes out as 9 after a step up, not as 13, so a value above the range is
  // pulled back into it.
  const Case cases[] = {{9, true, 9}, {8, true, 9}, {0, true, 1}, {0, false, 0}, {1, false, 0}, {5, false, 4},
                        {12, true, 9}};
  for (const auto& c : cases) {
    gm->setTheToyNum(112, c.stored);
    c.add ? gm->getOneToy(112) : gm->useOneToy(112);
    EXPECT_EQ(gm->getTheToyNum(112), c.after) << c.stored << (c.add ? " +1" : " -1");
    EXPECT_EQ(store()->getIntegerForKey("toy112", -1), c.after);
  }
  EXPECT_EQ(gm->getTheToyNum(200), 0);
  EXPECT_FALSE(gm->isGetNewToy());
  gm->setIsGetNewToy(true);
  EXPECT_TRUE(store()->getBoolForKey("isGetNewToy", false));
}

TEST_F(GameManagerProgressTest, ReachingATargetMarksTheAchievementOnce) {
  // "p001_1" has the target 15.
  store()->setIntegerForKey("p001_1", 13);
  // 13 + 3 = 16 jumps over the target, so a counter need not land exactly on 15 to be reached.
  gm->setAchievement({{"p001_1", 3}});
  EXPECT_EQ(gm->getAchievement("p001_1"), 16);
  EXPECT_EQ(gm->getAchievementStatus("p001_1"), kAchievmentStatusReached);
  EXPECT_EQ(store()->getIntegerForKey("p001_1_status", -1), 1);
  EXPECT_TRUE(gm->isShowLevelUpDialog());
  EXPECT_TRUE(gm->isLevelUp());

  // Both flags are cleared first because the first crossing raised them. The counter runs on from
  // 16 to 19 and then 22, but a status that has left open neither changes nor raises the flags
  // again.
  for (auto status : {kAchievmentStatusReached, kAchievmentStatusCollected}) {
    gm->setAchievementStatus("p001_1", status);
    gm->setNeedShowLevelUpDialog(false);
    gm->setNeedLevelUp(false);
    int before = gm->getAchievement("p001_1");
    gm->setAchievement({{"p001_1", 3}});
    EXPECT_EQ(gm->getAchievement("p001_1"), before + 3);
    EXPECT_EQ(gm->getAchievementStatus("p001_1"), status);
    EXPECT_FALSE(gm->isShowLevelUpDialog());
    EXPECT_FALSE(gm->isLevelUp());
  }
}

TEST_F(GameManagerProgressTest, CountersBelowTheirTargetStayOpen) {
  gm->setAchievement({{"p006_2", 39999}, {"p003_1", 4}});
  EXPECT_EQ(gm->getAchievement("p006_2"), 39999);
  EXPECT_EQ(gm->getAchievementStatus("p006_2"), kAchievmentStatusOpen);
  EXPECT_EQ(gm->getAchievementStatus("p003_1"), kAchievmentStatusOpen);
  EXPECT_FALSE(gm->isLevelUp());
  // One more makes 40000, which pins the target from both sides: 39999 is still open.
  gm->setAchievement({{"p006_2", 1}});
  EXPECT_EQ(gm->getAchievementStatus("p006_2"), kAchievmentStatusReached);
}

// The amount is ignored for this counter: adding would give 6 after the two calls.
TEST_F(GameManagerProgressTest, ClearCountersAreSetToOne) {
  gm->setAchievement({{"clear03", 1}});
  gm->setAchievement({{"clear03", 5}});
  EXPECT_EQ(gm->getAchievement("clear03"), 1);
  EXPECT_EQ(gm->getAchievementStatus("clear03"), kAchievmentStatusReached);
}

// Ids are case-sensitive: one count reaches "P011_2", while "p011_2" is counted under its own key
// and stays open.
TEST_F(GameManagerProgressTest, IdsWithoutARowAreCountedButNeverReached) {
  gm->setAchievement({{"notifi:none", 5}, {"p011_2", 1}, {"P011_2", 1}});
  EXPECT_EQ(gm->getAchievement("notifi:none"), 5);
  EXPECT_EQ(gm->getAchievementStatus("notifi:none"), kAchievmentStatusOpen);
  EXPECT_EQ(gm->getAchievement("p011_2"), 1);
  EXPECT_EQ(gm->getAchievementStatus("p011_2"), kAchievmentStatusOpen);
  EXPECT_EQ(gm->getAchievementStatus("P011_2"), kAchievmentStatusReached);
}

TEST_F(GameManagerProgressTest, FinishingAllFifteenHubGamesReachesClear02) {
  for (int id = 1; id <= 14; ++id) gm->setFinishGame(id);
  // This repeat makes fifteen calls but only fourteen different games, so clear02 must still be 0.
  gm->setFinishGame(3);
  EXPECT_EQ(gm->getAchievement("clear02"), 0);
  EXPECT_TRUE(store()->getBoolForKey("finishGame14", false));
  gm->setFinishGame(15);
  EXPECT_EQ(gm->getAchievement("clear02"), 1);
  EXPECT_EQ(gm->getAchievementStatus("clear02"), kAchievmentStatusReached);
  gm->setFinishGame(7);
  EXPECT_EQ(gm->getAchievement("clear02"), 1);
}

TEST_F(GameManagerProgressTest, ShowRollsStartOnTheFourthCall) {
  // Counts 0, 1 and 2 never roll; a count of n > 2 shows with (n - 2) / (n - 1).
  for (int call = 1; call <= 3; ++call) {
    gm->setPoppyThoughtShow();
    gm->setClearGameShow();
    EXPECT_FALSE(gm->isPoppyThoughtShow()) << call;
    EXPECT_FALSE(gm->isClearGameShow()) << call;
    // A roll that does not show adds one to the saved count, so the fourth call is the first to
    // find 3, where the chance is 1/2.
    EXPECT_EQ(store()->getIntegerForKey("poppyThoughtFlag", -1), call);
    EXPECT_EQ(store()->getIntegerForKey("clearGameShowFlag", -1), call);
  }
}

TEST_F(GameManagerProgressTest, ShowRollOddsAndCountReset) {
  struct Case {
    int count;
    double odds;
  };
  for (auto c : {Case{3, 0.5}, Case{5, 0.75}}) {
    int shown = 0;
    const int rolls = 1000;
    for (int i = 0; i < rolls; ++i) {
      // The count is put back before each roll because the roll itself changes it, to 0 when shown
      // and one higher when not. Without this the odds would drift during the run.
      store()->setIntegerForKey("clearGameShowFlag", c.count);
      gm->setClearGameShow();
      int after = store()->getIntegerForKey("clearGameShowFlag", -1);
      if (gm->isClearGameShow()) {
        ++shown;
        EXPECT_EQ(after, 0);
      } else {
        EXPECT_EQ(after, c.count + 1);
      }
    }
    // At odds of 0.5, a thousand rolls have a standard deviation of about 0.016, so the tolerance
    // spans about three of them.
    EXPECT_NEAR(static_cast<double>(shown) / rolls, c.odds, 0.05) << c.count;
  }
}

TEST_F(GameManagerProgressTest, ThoughtPictureIsKeptUntilTheNextShownRoll) {
  auto wellFormed = [](const std::string& path) {
    static const std::regex form("game/p016_cloth/([a-z]+)/icon/([a-z]+)0([1-9])\\.png");
    std::smatch m;
    // The folder and the file name must be the same word; the pattern alone would accept a hat
    // file in the cloth folder.
    if (!std::regex_match(path, m, form) || m[1] != m[2]) return false;
    return m[1] == "cloth" || m[1] == "hat" || m[1] == "head" || m[1] == "item";
  };
  std::string first = gm->getPoppyThoughtFilename();
  EXPECT_TRUE(wellFormed(first)) << first;
  EXPECT_EQ(gm->getPoppyThoughtFilename(), first);

  store()->setIntegerForKey("poppyThoughtFlag", 1);
  gm->setPoppyThoughtShow();  // a count of 1 never shows
  EXPECT_EQ(gm->getPoppyThoughtFilename(), first);

  bool shown = false;
  // A count of 100 shows with 98/99, so fifty tries are ample; the count is set again each time
  // because a roll changes it.
  for (int i = 0; i < 50 && !shown; ++i) {
    store()->setIntegerForKey("poppyThoughtFlag", 100);
    gm->setPoppyThoughtShow();
    shown = gm->isPoppyThoughtShow();
  }
  ASSERT_TRUE(shown);
  gm->setPoppyThoughtHide();
  EXPECT_FALSE(gm->isPoppyThoughtShow());
  // Only the form is checked, since a new pick may happen to equal the first one.
  EXPECT_TRUE(wellFormed(gm->getPoppyThoughtFilename()));
}

TEST_F(GameManagerProgressTest, HubViewStartsEmptyAndKeepsWhatItIsGiven) {
  EXPECT_TRUE(gm->getFirstIntoHall());
  EXPECT_FALSE(gm->getSecondIntoHall());
  EXPECT_TRUE(gm->getIsHallInFront());
  EXPECT_EQ(gm->getSavedHallPostion().x, 9999.0f);
  EXPECT_EQ(gm->getSavedHallPostion().y, 9999.0f);
  EXPECT_EQ(gm->currentPlayInfo.modelNo, -1);
  EXPECT_EQ(gm->currentPlayInfo.status, kPlayInfoStatusGone);
  gm->setSavedHallPostion({-120.5f, 0.0f});
  gm->setIsHallInFront(false);
  EXPECT_EQ(gm->getSavedHallPostion().x, -120.5f);
  EXPECT_FALSE(gm->getIsHallInFront());
  EXPECT_EQ(GameManager::getInstance(), gm);
}

}  // namespace
