/*
 * Tests how GameManager re-plans the hub's visitors: a test fills playInfoList, sets
 * currentPlayInfo where a visitor has just been served, calls refreshGameInfoNew with a reason and
 * inspects the list left behind. A re-plan drops some visitors, gives others new games and adds
 * newcomers with free models, and the reason decides who goes and how the newcomers start. Models
 * and games are partly random, so exact values are asserted only where the rules fix them, and
 * expectInvariants covers the rest. Order matters throughout, because visitors are dropped from
 * the front and newcomers are appended.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "config/HallGameTemplate.h"
#include "tests/game/GameTestFixture.h"

namespace {

class VisitorPlanTest : public game_test::GameTest {
 protected:
  static std::vector<int> games(const std::vector<PlayInfo>& list) {
    std::vector<int> out;
    for (const auto& v : list) out.push_back(v.gameId);
    return out;
  }
  static std::vector<int> statuses(const std::vector<PlayInfo>& list) {
    std::vector<int> out;
    for (const auto& v : list) out.push_back(v.status);
    return out;
  }
  static std::vector<int> models(const std::vector<PlayInfo>& list) {
    std::vector<int> out;
    for (const auto& v : list) out.push_back(v.modelNo);
    return out;
  }
  // Builds a list entry by hand, taking the side from the game's configuration row so that it
  // agrees with gameInfoMap, as expectInvariants demands. Game 0 gets side 1 without a lookup. The
  // remaining fields keep PlayInfo's defaults.
  static PlayInfo visitor(int model, int game, int status) {
    PlayInfo v;
    v.modelNo = model;
    v.gameId = game;
    v.side = game == 0 ? 1 : ConfigDataTemplate<HallGameTemplate>::Tem(std::to_string(game))->side;
    v.status = status;
    return v;
  }
  // Visitors with these models must not be planned for game 14, the wipeout course.
  static bool avoidsWipeout(int model) { return model == 1 || model == 2 || model == 4; }

  // What holds after every re-plan, whatever the seed.
  void expectInvariants(int hearts, const char* where) {
    SCOPED_TRACE(where);
    const auto& list = gm->playInfoList;
    // There are seven models, 0 to 6, and no two visitors share one, so seven is also the most the
    // list can hold.
    ASSERT_LE(list.size(), 7u);
    std::set<int> seen;
    for (size_t i = 0; i < list.size(); ++i) {
      const auto& v = list[i];
      EXPECT_EQ(v.index, static_cast<int>(i));
      EXPECT_TRUE(v.modelNo >= 0 && v.modelNo <= 6) << v.modelNo;
      EXPECT_TRUE(seen.insert(v.modelNo).second) << "model " << v.modelNo << " twice";
      EXPECT_TRUE(v.status >= 0 && v.status <= 5) << v.status;
      EXPECT_TRUE(v.gameId >= 2 && v.gameId <= 15) << v.gameId;
      EXPECT_NE(v.gameId, 7);
      if (hearts <= 1) {
        EXPECT_NE(v.gameId, 11);
      }
      EXPECT_EQ(v.side, gm->gameInfoMap.at(v.gameId).side) << v.gameId;
      // The rule covers visitors up to the waiting status; one that is happy or gone may still
      // carry game 14.
      if (avoidsWipeout(v.modelNo) && v.status <= kPlayInfoStatusWaiting) {
        EXPECT_NE(v.gameId, 14) << v.modelNo;
      }
    }
  }
};

TEST_F(VisitorPlanTest, PoolLeavesOutTheBoothTheCleanerAndTheUnaffordableCrane) {
  struct Case {
    int hearts;
    bool crane;
  };
  for (auto c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{1500, true}}) {
    gm->setHeartNum(c.hearts);
    gm->createGameInfoList();
    std::vector<int> ids;
    for (const auto& g : gm->getGamePool()) ids.push_back(g.gameId);
    std::vector<int> expected = {2, 3, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15};
    // Index 8 holds game 12, so inserting there puts 11 between 10 and 12 and keeps the ids
    // ascending. Games 1 and 7 are missing from the pool at any heart count, although gameInfoMap
    // holds all fifteen.
    if (c.crane) expected.insert(expected.begin() + 8, 11);
    EXPECT_EQ(ids, expected) << c.hearts;
    ASSERT_EQ(gm->gameInfoMap.size(), 15u);
    EXPECT_EQ(gm->gameInfoMap.at(13).side, 2);
    EXPECT_EQ(gm->gameInfoMap.at(14).side, 1);
  }
}

TEST_F(VisitorPlanTest, FirstInstallPlanIsFixedExceptForTheWipeoutRule) {
  // The rides are fixed; the seed only decides the models, and with them whether the
  // fourth visitor (waiting at the wipeout course) must move to the pool's first other game.
  int moved = 0, kept = 0;
  for (unsigned s = 1; s <= 200; ++s) {
    // The plan clears this flag, so it is set again for each seed; otherwise only the first seed
    // would get the first-install plan.
    store()->setBoolForKey("isFirstInScene", true);
    gm->playInfoList.clear();
    seed(s);
    gm->refreshGameInfoNew(kGameRefreshFirstEntry);
    const auto& list = gm->playInfoList;
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(statuses(list), (std::vector<int>{0, 0, 0, 3, 3}));
    auto g = games(list);
    EXPECT_EQ(g[0], 5);
    EXPECT_EQ(g[1], 3);
    EXPECT_EQ(g[2], 12);
    EXPECT_EQ(g[4], 5);
    if (avoidsWipeout(list[3].modelNo)) {
      ++moved;
      EXPECT_NE(g[3], 14);
    } else {
      ++kept;
      EXPECT_EQ(g[3], 14);
    }
    EXPECT_FALSE(store()->getBoolForKey("isFirstInScene", true));
    expectInvariants(0, "first install");
  }
  // Both outcomes must turn up among the 200 seeds, or one branch above would pass without being
  // tried.
  EXPECT_GT(moved, 0);
  EXPECT_GT(kept, 0);
}

TEST_F(VisitorPlanTest, FirstInstallWithASeedThatKeepsTheWipeoutVisitor) {
  // Find the plan a seed gives; then the same seed gives it again.
  unsigned s = 1;
  // Stops at the first seed whose fourth visitor may stay at game 14, which makes the full list of
  // games predictable below.
  for (;; ++s) {
    store()->setBoolForKey("isFirstInScene", true);
    seed(s);
    gm->refreshGameInfoNew(kGameRefreshFirstEntry);
    if (!avoidsWipeout(gm->playInfoList[3].modelNo)) break;
  }
  auto first = models(gm->playInfoList);
  store()->setBoolForKey("isFirstInScene", true);
  seed(s);
  gm->refreshGameInfoNew(kGameRefreshFirstEntry);
  EXPECT_EQ(games(gm->playInfoList), (std::vector<int>{5, 3, 12, 14, 5}));
  EXPECT_EQ(models(gm->playInfoList), first);
}

TEST_F(VisitorPlanTest, LaterFirstPlansTakeFiveGamesFromThePool) {
  store()->setBoolForKey("isFirstInScene", false);
  for (unsigned s = 1; s <= 100; ++s) {
    seed(s);
    gm->refreshGameInfoNew(kGameRefreshFirstEntry);
    ASSERT_EQ(gm->playInfoList.size(), 5u);
    EXPECT_EQ(statuses(gm->playInfoList), (std::vector<int>{0, 0, 0, 3, 3}));
    auto g = games(gm->playInfoList);
    // Distinct pool games, except that a moved wipeout visitor takes the pool's first,
    // which is the first visitor's game.
    std::set<int> distinct(g.begin(), g.end());
    // Five draws minus at most one repeat leave at least four different games.
    EXPECT_GE(distinct.size(), 4u);
    expectInvariants(0, "later first plan");
  }
}

TEST_F(VisitorPlanTest, AnEmptyListGetsTheFirstPlanWhateverTheType) {
  for (int type = 0; type <= 5; ++type) {
    gm->playInfoList.clear();
    gm->refreshGameInfoNew(static_cast<GameRefreshType>(type));
    EXPECT_EQ(gm->playInfoList.size(), 5u) << type;
    EXPECT_EQ(statuses(gm->playInfoList), (std::vector<int>{0, 0, 0, 3, 3})) << type;
  }
}

// Model 0 goes, model 2 is gone too but stays, and nobody is added. Model 2 moves from position 2
// to 1, so its index has to be renumbered.
TEST_F(VisitorPlanTest, AnUnknownTypeOnlyDropsAGoneVisitor) {
  gm->playInfoList = {visitor(0, 2, 5), visitor(1, 3, 1), visitor(2, 4, 5)};
  gm->refreshGameInfoNew(static_cast<GameRefreshType>(9));
  EXPECT_EQ(models(gm->playInfoList), (std::vector<int>{1, 2}));
  EXPECT_EQ(games(gm->playInfoList), (std::vector<int>{3, 4}));
  EXPECT_EQ(gm->playInfoList[1].index, 1);
}

TEST_F(VisitorPlanTest, BackFromTheBoothMovesTheWaitingAndFillsWithWaitingVisitors) {
  // Model 3 is gone and is dropped, which leaves three visitors and room for four newcomers. These
  // start as waiting here, whereas after the booth is done they start as new.
  gm->playInfoList = {visitor(0, 5, 1), visitor(1, 3, 3), visitor(2, 12, 0), visitor(3, 4, 5)};
  // Set to a real game so that the reset to -1 below can be seen.
  gm->playInfoList[1].prevGameId = 9;
  gm->refreshGameInfoNew(kGameRefreshBackFromTicket);
  const auto& list = gm->playInfoList;
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(models(list).front(), 0);
  EXPECT_EQ(list[0].gameId, 5);  // going to the booth: keeps its ride
  EXPECT_EQ(list[0].status, 1);
  EXPECT_EQ(list[1].status, 3);
  EXPECT_EQ(list[1].prevGameId, -1);
  EXPECT_NE(list[1].gameId, 5);  // the booth visitor's game left the pool
  EXPECT_EQ(list[2].gameId, 12);
  EXPECT_EQ(list[2].status, 0);
  for (size_t i = 3; i < 7; ++i) EXPECT_EQ(list[i].status, 3) << i;
  expectInvariants(0, "type 1");
}

TEST_F(VisitorPlanTest, BoothDoneTrimsOnlyWaitingVisitorsFromTheFront) {
  // Dropping models 0 and 2 brings seven down to five, so model 4 stays although it is waiting as
  // well. The two free models then come back as new visitors at the end.
  gm->playInfoList = {visitor(0, 5, 3), visitor(1, 3, 1), visitor(2, 12, 3), visitor(3, 4, 2),
                      visitor(4, 6, 3), visitor(5, 8, 0), visitor(6, 9, 2)};
  gm->refreshGameInfoNew(kGameRefreshTicketDone);
  const auto& list = gm->playInfoList;
  ASSERT_EQ(list.size(), 7u);
  // Models 0 and 2 waited at the front and were dropped until five remained.
  auto m = models(list);
  EXPECT_EQ(std::vector<int>(m.begin(), m.begin() + 5), (std::vector<int>{1, 3, 4, 5, 6}));
  EXPECT_EQ(list[1].gameId, 4);  // with its ticket: keeps its ride
  EXPECT_EQ(list[4].gameId, 9);
  EXPECT_EQ(list[5].status, 0);
  EXPECT_EQ(list[6].status, 0);
  for (const auto& v : list)
    if (v.status == kPlayInfoStatusWaiting || v.status == kPlayInfoStatusNew) {
      // Only waiting and new visitors are checked, because models 3 and 6 hold tickets for games 4
      // and 9 and rightly keep them.
      EXPECT_NE(v.gameId, 4) << "games of visitors with tickets leave the pool";
      EXPECT_NE(v.gameId, 9);
    }
  expectInvariants(0, "type 2");
}

TEST_F(VisitorPlanTest, BoothDoneWithoutEnoughWaitingVisitorsKeepsMoreThanFive) {
  gm->playInfoList = {visitor(0, 5, 1), visitor(1, 3, 2), visitor(2, 12, 0), visitor(3, 4, 1),
                      visitor(4, 6, 3), visitor(5, 8, 2), visitor(6, 9, 0)};
  // Visitors who are new, on their way to the booth or holding a ticket cannot be trimmed, so the
  // target of five is missed rather than forced. The freed model 4 is the only one left for the
  // newcomer, which makes the whole model order predictable.
  gm->refreshGameInfoNew(kGameRefreshTicketDone);
  // Only model 4 was waiting: six old visitors stay and the one free model arrives.
  ASSERT_EQ(gm->playInfoList.size(), 7u);
  EXPECT_EQ(models(gm->playInfoList), (std::vector<int>{0, 1, 2, 3, 5, 6, 4}));
  EXPECT_EQ(statuses(gm->playInfoList), (std::vector<int>{1, 2, 0, 1, 2, 0, 0}));
}

TEST_F(VisitorPlanTest, BackFromAGameKeepsTheServedVisitor) {
  gm->playInfoList = {visitor(0, 5, 3), visitor(1, 3, 3), visitor(2, 12, 1), visitor(3, 4, 3),
                      visitor(4, 6, 3), visitor(5, 8, 3), visitor(6, 9, 2)};
  // currentPlayInfo marks the visitor that must survive the trimming. Model 4 is waiting like the
  // others and could otherwise be dropped or sent to another game.
  gm->currentPlayInfo = gm->playInfoList[4];
  gm->refreshGameInfoNew(kGameRefreshBackFromGame);
  const auto& list = gm->playInfoList;
  ASSERT_EQ(list.size(), 7u);
  auto served = std::find_if(list.begin(), list.end(), [](const PlayInfo& v) { return v.modelNo == 4; });
  ASSERT_NE(served, list.end());
  EXPECT_EQ(served->gameId, 6);
  EXPECT_EQ(served->status, 3);
  // Waiting visitors 0 and 1 went from the front until fewer than six remained.
  auto m = models(list);
  // Removing 0 and 1 takes seven down to five, so waiting models 3 and 5 survive. The newcomers
  // take the last two places as new visitors.
  EXPECT_EQ(std::vector<int>(m.begin(), m.begin() + 5), (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(list[0].status, 3);  // was going to the booth
  EXPECT_EQ(list[0].gameId, 12);
  EXPECT_EQ(list[4].status, 2);
  EXPECT_EQ(statuses(list)[5], 0);
  EXPECT_EQ(statuses(list)[6], 0);
  expectInvariants(0, "type 3");
}

TEST_F(VisitorPlanTest, FinishedGameMovesTheServedVisitorOnUntilItsThirdRide) {
  struct Case {
    int playCountBefore;
    bool leaves;
  };
  // The finished ride is counted before the decision: 0 becomes 1 and 1 becomes 2, so the visitor
  // moves on, while 2 becomes 3 and it leaves happy.
  for (auto c : {Case{0, false}, Case{1, false}, Case{2, true}}) {
    gm->playInfoList = {visitor(0, 5, 3), visitor(1, 3, 1), visitor(2, 12, 0), visitor(3, 4, 2)};
    gm->playInfoList[0].playCount = c.playCountBefore;
    gm->currentPlayInfo = gm->playInfoList[0];
    gm->refreshGameInfoNew(kGameRefreshGameFinished);
    const auto& list = gm->playInfoList;
    ASSERT_EQ(list.size(), 7u);
    const auto& served = list[0];
    ASSERT_EQ(served.modelNo, 0);
    EXPECT_EQ(served.playCount, c.playCountBefore + 1);
    if (c.leaves) {
      // A visitor that leaves keeps the game it has just played and gets no previous game; one
      // that moves on remembers game 5 and its side.
      EXPECT_EQ(served.status, kPlayInfoStatusHappy);
      EXPECT_EQ(served.gameId, 5);
      EXPECT_EQ(served.prevGameId, -1);
    } else {
      EXPECT_EQ(served.status, kPlayInfoStatusWaiting);
      EXPECT_NE(served.gameId, 5);
      EXPECT_EQ(served.prevGameId, 5);
      EXPECT_EQ(served.prevSide, 1);
    }
    EXPECT_EQ(list[1].status, 3);  // was going to the booth, keeps its ride
    EXPECT_EQ(list[1].gameId, 3);
    EXPECT_EQ(list[2].status, 0);
    EXPECT_EQ(list[3].status, 2);
    expectInvariants(0, "type 4");
  }
}

// The removal has to end when no candidate is left, even though the list is still full. With all
// seven models in use nobody can be added, so the order stays as it was and only the served
// visitor is sent on from game 4.
TEST_F(VisitorPlanTest, FinishedGameWithNobodyToDropEnds) {
  // Seven visitors, none waiting but the served one: nothing qualifies for removal.
  gm->playInfoList = {visitor(0, 5, 1), visitor(1, 3, 2), visitor(2, 12, 0), visitor(3, 4, 3),
                      visitor(4, 6, 2), visitor(5, 8, 1), visitor(6, 9, 0)};
  gm->currentPlayInfo = gm->playInfoList[3];
  gm->refreshGameInfoNew(kGameRefreshGameFinished);
  ASSERT_EQ(gm->playInfoList.size(), 7u);
  EXPECT_EQ(models(gm->playInfoList), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(gm->playInfoList[3].prevGameId, 4);
  expectInvariants(0, "type 4 without waiting visitors");
}

TEST_F(VisitorPlanTest, FinishedGameDropsEveryOtherWaitingVisitorWhenCrowded) {
  gm->playInfoList = {visitor(0, 5, 3), visitor(1, 3, 3), visitor(2, 12, 3), visitor(3, 4, 3),
                      visitor(4, 6, 3), visitor(5, 8, 1), visitor(6, 9, 0)};
  gm->currentPlayInfo = gm->playInfoList[2];
  gm->refreshGameInfoNew(kGameRefreshGameFinished);
  const auto& list = gm->playInfoList;
  ASSERT_EQ(list.size(), 7u);
  auto m = models(list);
  // Unlike a return from a game, which stops below six, this drops all four other waiting
  // visitors, 0, 1, 3 and 4. The served visitor stays in front of models 5 and 6.
  EXPECT_EQ(std::vector<int>(m.begin(), m.begin() + 3), (std::vector<int>{2, 5, 6}));
  // The first three entries are the survivors, with model 5 changed from going to the booth to
  // waiting. The four newcomers are split into two new and two waiting.
  EXPECT_EQ(statuses(list), (std::vector<int>{3, 3, 0, 0, 0, 3, 3}));
}

TEST_F(VisitorPlanTest, OnlyTheFirstGoneVisitorIsDroppedPerCall) {
  gm->playInfoList = {visitor(0, 5, 5), visitor(1, 3, 1), visitor(2, 12, 5)};
  gm->refreshGameInfoNew(kGameRefreshBackFromTicket);
  const auto& list = gm->playInfoList;
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(list[0].modelNo, 1);
  EXPECT_EQ(list[1].modelNo, 2);  // the second gone visitor waits for the next call
  EXPECT_EQ(list[1].status, kPlayInfoStatusGone);
  auto st = statuses(list);
  EXPECT_EQ(std::count(st.begin(), st.end(), kPlayInfoStatusGone), 1);
}

TEST_F(VisitorPlanTest, LookupsReturnTheFirstMatchOrTheOwnedDefault) {
  gm->playInfoList = {visitor(3, 5, 3), visitor(1, 5, 0), visitor(6, 12, 1)};
  // Two visitors share game 5, and the one earlier in the list wins. Addresses are compared
  // because callers change the visitor through the returned reference.
  EXPECT_EQ(&gm->getPlayInfo(5), &gm->playInfoList[0]);
  EXPECT_EQ(&gm->getPlayInfoByModelNo(6), &gm->playInfoList[2]);
  gm->getPlayInfo(12).playCount = 2;
  EXPECT_EQ(gm->playInfoList[2].playCount, 2);

  PlayInfo& none = gm->getPlayInfo(9);
  EXPECT_EQ(none.modelNo, -1);
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.prevGameId, -1);
  // A miss returns a default visitor that is not in the list. These writes must not show up in the
  // next miss, so the default has to be restored for each failed lookup.
  none.modelNo = 4;
  none.playCount = 7;
  PlayInfo& again = gm->getPlayInfoByModelNo(0);
  EXPECT_EQ(again.modelNo, -1);
  EXPECT_EQ(again.playCount, 0);
  EXPECT_EQ(gm->playInfoList.size(), 3u);
}

// Many seeded runs of the hub's life: visitors walk, the booth and rides are played, and
// every way back re-plans; the plan's invariants hold after each call.
TEST_F(VisitorPlanTest, InvariantsHoldOverManySeededRePlans) {
  for (unsigned s = 1; s <= 40; ++s) {
    // The test's own choices come from a separate generator, so they do not use up numbers from
    // the sources that seed(s) sets for the game.
    std::mt19937 choose(s);
    // Gives 0 to 3 hearts, so the runs cover pools with and without game 11.
    int hearts = static_cast<int>(choose() % 4);
    GameManager::destroyInstance();
    // gm must be fetched again, since the pointer from before destroyInstance is no longer valid.
    gm = GameManager::getInstance();
    gm->setHeartNum(hearts);
    seed(s);
    gm->refreshGameInfoNew(kGameRefreshFirstEntry);
    expectInvariants(hearts, "first entry");
    for (int step = 0; step < 60; ++step) {
      // The hub moves visitors along: 0 -> 1 (sent to the booth), 2 -> 3 (walked to the ride), 4 -> 5 (left).
      for (auto& v : gm->playInfoList) {
        // Moves roughly one visitor in three, so the list reaches each re-plan in a different mix
        // of statuses.
        if (choose() % 3) continue;
        if (v.status == 0 || v.status == 2 || v.status == 4) ++v.status;
      }
      // Collected after the moves above, so a visitor that has just reached its ride can be the
      // one served.
      std::vector<size_t> waiting;
      for (size_t i = 0; i < gm->playInfoList.size(); ++i)
        if (gm->playInfoList[i].status == kPlayInfoStatusWaiting) waiting.push_back(i);
      int type = 1 + static_cast<int>(choose() % 4);
      if ((type == 3 || type == 4) && !waiting.empty()) {
        // Must be a copy: the re-plan rearranges the list, and the old values are needed for the
        // comparison afterwards.
        PlayInfo served = gm->playInfoList[waiting[choose() % waiting.size()]];
        gm->currentPlayInfo = served;
        gm->refreshGameInfoNew(static_cast<GameRefreshType>(type));
        const PlayInfo& after = gm->getPlayInfoByModelNo(served.modelNo);
        ASSERT_EQ(after.modelNo, served.modelNo) << "served visitor kept, seed " << s << " step " << step;
        if (type == 3) {
          EXPECT_EQ(after.gameId, served.gameId);
          EXPECT_EQ(after.status, served.status);
        } else {
          EXPECT_EQ(after.playCount, served.playCount + 1);
          // The count before the ride decides: a visitor that had 2 has now taken its third and
          // leaves.
          if (served.playCount > 1) {
            EXPECT_EQ(after.status, kPlayInfoStatusHappy);
          } else {
            EXPECT_EQ(after.prevGameId, served.gameId);
            EXPECT_NE(after.gameId, served.gameId);
          }
        }
      } else {
        // Nobody was served on this path, so the visitor from an earlier step must not linger as
        // the one to keep.
        gm->currentPlayInfo = PlayInfo();
        // Plays the booth's part: those on their way to it get their tickets before the re-plan
        // reads their status.
        if (type == 2)
          for (auto& v : gm->playInfoList)
            if (v.status == kPlayInfoStatusToTicket) v.status = kPlayInfoStatusTicketDone;
        // Types 3 and 4 arrive here only when nobody was waiting; both become a return from a
        // game, as there is no finished ride to count.
        gm->refreshGameInfoNew(static_cast<GameRefreshType>(type == 2 ? 2 : (type == 1 ? 1 : 3)));
      }
      EXPECT_EQ(gm->playInfoList.size(), 7u);
      expectInvariants(hearts, "re-plan");
      // Ends the run at the first broken plan, since later steps would build on it and repeat the
      // failure.
      if (HasFailure()) return;
    }
  }
}

}  // namespace
