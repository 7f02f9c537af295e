// The result dialog at the end of a game: hearts per star, the result panels with their
// stored bests, and where OK and Replay lead.
#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "framework/nodes/ZKButton.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/nodes/ZKSprite.h"
#include "game/result/P034.h"
#include "tests/game/pbase/SceneBaseFixture.h"
#include "uikit/TQModalDialogEx.h"

namespace scene_test {
namespace {

// Wraps plain numbers as engine values, since a game's extras carry their lists (modelNoList,
// modelList, rankList) as a ValueVector.
engine::ValueVector ints(std::initializer_list<int> values) {
  engine::ValueVector list;
  for (int v : values) list.push_back(engine::Value(v));
  return list;
}

// Runs a game to its end and reads the dialog that follows. finish() gives the dialog's content,
// part() and under() find nodes in it, and text() and picture() read them. The last two turn a
// missing node or one of the wrong type into a marker string, so a wrong name shows up as a
// readable mismatch instead of a crash.
class P034Test : public SceneBaseTest {
 protected:
  // Ends a stand-in game answering `answers` and waits the 2 s for its dialog.
  P034* finish(int answers, int stars, const std::map<std::string, int>& counters = {},
               const engine::ValueMap& extras = {}) {
    game = show(answers);
    game->finishGame(stars, counters, extras);
    stepSeconds(2.0f);
    // The dialog is a direct child of the game, and the first one found decides. If its content is
    // of another type the cast gives null without a recorded failure, so callers assert on the
    // result.
    for (engine::Node* child : game->getChildren())
      if (auto* dialog = dynamic_cast<TQModalDialogEx*>(child)) return dynamic_cast<P034*>(dialog->getContentNode());
    // ASSERT macros return without a value and can't be used in a function that returns a pointer.
    // The failure is recorded here and the caller has to stop on null.
    ADD_FAILURE() << "no result dialog";
    return nullptr;
  }
  // Asks the layout for a node by name. For names that repeat between slots or panels, such as
  // "cup" or "number", take the enclosing node first and search below it with under().
  static engine::Node* part(P034* result, const std::string& name) { return result->getLayout()->getSubNode(name); }
  static engine::Node* under(engine::Node* node, const std::string& name) {
    if (!node) return nullptr;
    // Depth first: a child is compared before its own subtree, and that subtree before the next
    // sibling. With duplicate names the first in this order wins.
    for (engine::Node* child : node->getChildren()) {
      if (child->getName() == name) return child;
      if (engine::Node* found = under(child, name)) return found;
    }
    return nullptr;
  }
  static std::string text(engine::Node* node) {
    auto* label = dynamic_cast<engine::Label*>(node);
    return label ? label->getString() : "<no label>";
  }
  static std::string picture(engine::Node* node) {
    auto* sprite = dynamic_cast<ZKSprite*>(node);
    return sprite ? sprite->getSpriteFileName() : "<no sprite>";
  }
  // Frames until OK shows; false after 10 s.
  bool untilButtons(P034* result) {
    engine::Node* ok = part(result, "ok");
    // The limit of 600 counts frames, 60 to a second. A missing button gives false here instead of
    // a null access inside the lambda.
    return ok && stepUntil([&] { return ok->isVisible(); }, 600);
  }

  // Replaced by each finish(), so it points to the latest game only.
  StubGame* game = nullptr;
};

// --- Hearts ---

TEST_F(P034Test, OneHeartPerStarThenTheButtons) {
  for (int stars : {1, 2, 3}) {
    SCOPED_TRACE(stars);
    // Hearts add up across the rounds of this loop. Starting again from 10 makes the expected end
    // 11, 12 and 13.
    GameManager::getInstance()->setHeartNum(10);
    P034* result = finish(5, stars);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(text(under(part(result, "heartLayer"), "num")), "10");
    EXPECT_FALSE(part(result, "ok")->isVisible());
    EXPECT_FALSE(part(result, "replay")->isVisible());
    int finaleSeen = 0;
    // Polls by hand instead of using untilButtons(), because the particles must be counted in
    // every frame on the way: they may be gone again by the time OK shows. The limit is 15 s.
    ASSERT_TRUE(stepUntil([&] {
      finaleSeen += static_cast<int>(particlesIn(part(result, "fnishleft")).size());
      return part(result, "ok")->isVisible();
    }, 900));
    // The buttons come once the last heart has landed.
    EXPECT_EQ(GameManager::getInstance()->getHeartNum(), 10 + stars);
    EXPECT_EQ(text(under(part(result, "heartLayer"), "num")), std::to_string(10 + stars));
    // Three more seconds give a surplus heart time to land, so the count is proven final and not
    // just momentarily right.
    stepSeconds(3.0f);
    EXPECT_EQ(GameManager::getInstance()->getHeartNum(), 10 + stars) << "no further heart";
    EXPECT_TRUE(part(result, "replay")->isVisible());
    auto* tower = result->getLayout()->getSubSkeleton("tower");
    // Only three stars start the tower's "aniFinish" and the particles. With one or two the
    // animation name stays empty and no particle is seen.
    EXPECT_EQ(tower->getAnimationName(5), stars == 3 ? "aniFinish" : "");
    finaleSeen += static_cast<int>(particlesIn(part(result, "fnishleft")).size());
    if (stars == 3) EXPECT_GT(finaleSeen, 0);
    else EXPECT_EQ(finaleSeen, 0);
  }
}

TEST_F(P034Test, StarsOutsideOneToThreeStillEndWithButtons) {
  // The star count is held within 1 to 3: 0 counts as 1 and 7 as 3. getStars() already gives the
  // corrected number, and as many hearts are added.
  for (const auto& [stars, hearts] : {std::pair{0, 1}, std::pair{7, 3}}) {
    SCOPED_TRACE(stars);
    GameManager::getInstance()->setHeartNum(0);
    P034* result = finish(5, stars);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getStars(), hearts);
    ASSERT_TRUE(untilButtons(result));
    EXPECT_EQ(GameManager::getInstance()->getHeartNum(), hearts);
  }
}

// --- Result panels and bests ---

TEST_F(P034Test, BestValuesKeepTheBetterOne) {
  // One finished game per row: the value it reports, the best stored before it, the best expected
  // afterwards and the two texts on the panel.
  struct Case {
    int answers;
    const char* extra;
    float value;
    const char* key;
    float stored;  // < 0: nothing stored yet
    // What the store must hold under the key once the panel is up.
    float kept;
    const char* panel;
    // Null for p002, whose two labels are called second1 and second2. The other panels use this
    // one name twice, once below "score" and once below "highscore".
    const char* label;
    const char* shownValue;
    const char* shownBest;
  };
  // Both time keys keep the smaller value, p014maxTime included: 130 against 95 leaves 95. Combos
  // and scores keep the larger: 40 against 55 leaves 55, while 70 replaces it. Times of p002 are
  // shown with one decimal, so 38.26 reads 38.3.
  const Case cases[] = {
      {4, "time", 38.26f, "p002besttime", -1, 38.26f, "p002", nullptr, "38.3", "38.3"},
      {3, "time", 45.0f, "p002besttime", 38.26f, 38.26f, "p002", nullptr, "45.0", "38.3"},
      {22, "time", 130, "p014maxTime", 95, 95, "p014", "second", "130", "95"},
      {22, "time", 80, "p014maxTime", -1, 80, "p014", "second", "80", "80"},
      {7, "maxCombo", 40, "p004maxCombo", 55, 55, "p004", "number", "40", "55"},
      {6, "maxCombo", 70, "p004maxCombo", 55, 70, "p004", "number", "70", "70"},
      {11, "maxScore", 8000, "p006maxScore", 7000, 8000, "p006", "number", "8000", "8000"},
      {17, "maxScore", 20, "p010maxScore", 35, 35, "p010", "number", "20", "35"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.value << " against " << c.stored);
    // p002besttime is the one key read and written as a float. The others are integers, and the
    // value in the extras has to be of the matching kind.
    const bool isFloat = std::string(c.key) == "p002besttime";
    if (c.stored >= 0) {
      if (isFloat) store()->setFloatForKey(c.key, c.stored);
      else store()->setIntegerForKey(c.key, static_cast<int>(c.stored));
    }
    engine::ValueMap extras;
    extras[c.extra] = isFloat ? engine::Value(c.value) : engine::Value(static_cast<int>(c.value));
    extras["modelNoList"] = engine::Value(ints({0, 1, 2}));
    P034* result = finish(c.answers, 2, {}, extras);
    ASSERT_NE(result, nullptr);
    stepSeconds(0.5f);  // the dialog has shown and the panel is up
    engine::Node* panel = part(result, c.panel);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    if (isFloat) {
      EXPECT_FLOAT_EQ(store()->getFloatForKey(c.key, 0), c.kept);
      EXPECT_EQ(text(under(panel, "second1")), c.shownValue);
      EXPECT_EQ(text(under(panel, "second2")), c.shownBest);
    } else {
      // The same label name occurs below both "score" and "highscore", so the search goes through
      // the parent first. Searching the panel directly would find the first of the two both times.
      EXPECT_EQ(store()->getIntegerForKey(c.key, 0), static_cast<int>(c.kept));
      EXPECT_EQ(text(under(under(panel, "score"), c.label)), c.shownValue);
      EXPECT_EQ(text(under(under(panel, "highscore"), c.label)), c.shownBest);
    }
    // Clears the bests for the next row. Otherwise the row of 80 seconds with nothing stored would
    // meet the 95 left by the row before it. The p002 time is set to 999, which both of its rows
    // beat.
    store()->setFloatForKey("p002besttime", 999.0f);
    for (const char* key : {"p014maxTime", "p004maxCombo", "p006maxScore", "p010maxScore"}) store()->deleteValueForKey(key);
  }
}

TEST_F(P034Test, RollerCoasterPhotosFollowTheirRiders) {
  engine::ValueMap extras;
  extras["time"] = engine::Value(41.0f);
  // The photos don't hang in list order. Of {4, 0, 6}, paper1 shows the second entry (0, boy),
  // paper2 the third (6, zombie) and paper3 the first (4, vampire).
  extras["modelNoList"] = engine::Value(ints({4, 0, 6}));
  P034* result = finish(4, 2, {}, extras);
  stepSeconds(1.0f);
  engine::Node* panel = part(result, "p002");
  EXPECT_EQ(picture(under(panel, "paper1")), "game/p002_roller/photowall/boy.png");
  EXPECT_EQ(picture(under(panel, "paper2")), "game/p002_roller/photowall/zombie.png");
  EXPECT_EQ(picture(under(panel, "paper3")), "game/p002_roller/photowall/vampire.png");
  // After a second the drop is over, and the panel must stand exactly where the layout saved it.
  EXPECT_EQ(panel->getPosition(), ZKBase::convertToZKBase(panel)->getSavedPosition()) << "dropped in";
}

TEST_F(P034Test, RacePanelsShowPlacesAndThePlayersSlot) {
  engine::ValueMap bumper;
  bumper["modelList"] = engine::Value(ints({2, 5, 1}));
  bumper["rankList"] = engine::Value(ints({1, 2, 3}));
  // The player's slot is found by model number: 5 is the second entry of modelList, so slot2 gets
  // the picture slot1.png and slot1 must not have it.
  bumper["userModelNo"] = engine::Value(5);
  P034* result = finish(5, 2, {}, bumper);
  stepSeconds(2.0f);
  engine::Node* panel = part(result, "p003");
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(picture(under(panel, "slot2")), "game/p034_finish/slot1.png") << "the player's car";
  EXPECT_NE(picture(under(panel, "slot1")), "game/p034_finish/slot1.png");
  EXPECT_EQ(picture(under(under(panel, "slot1"), "rank")), "game/p034_finish/head/passportPhoto_alien.png");
  EXPECT_EQ(picture(under(under(panel, "slot3"), "cup")), "game/p034_finish/head/cup3.png");
  for (int i = 1; i <= 3; ++i) {
    engine::Node* slot = under(panel, "slot" + std::to_string(i));
    EXPECT_EQ(slot->getPosition(), ZKBase::convertToZKBase(slot)->getSavedPosition()) << "moved back in";
  }

  engine::ValueMap kart;
  kart["modelList"] = engine::Value(ints({3, 0, 6, 1}));
  // Slots follow the order of the lists and not the places. The third kart has rank 1, so slot3
  // carries cup1.png, which a panel sorted by place would give to slot1.
  kart["rankList"] = engine::Value(ints({2, 4, 1, 3}));
  kart["userModelNo"] = engine::Value(0);
  result = finish(20, 1, {}, kart);
  stepSeconds(2.0f);
  panel = part(result, "p012");
  EXPECT_EQ(picture(under(under(panel, "slot3"), "cup")), "game/p034_finish/head/cup1.png");
  EXPECT_EQ(under(under(panel, "slot4"), "cup"), nullptr);
  EXPECT_EQ(picture(under(under(panel, "slot4"), "rank")), "game/p034_finish/head/passportPhoto_dragon.png");
}

TEST_F(P034Test, TrainCountsItsRidersAndTheWildWaterItsSplash) {
  engine::ValueMap train;
  // The board shows the length of this list, here 6. The riders follow its order, so rider03 is
  // model 2, the alien.
  train["modelList"] = engine::Value(ints({0, 1, 2, 3, 4, 5}));
  P034* result = finish(14, 3, {}, train);
  stepSeconds(0.5f);
  engine::Node* panel = part(result, "p009");
  EXPECT_EQ(text(under(under(panel, "board"), "number")), "6");
  EXPECT_FALSE(under(panel, "rider06")->isVisible()) << "pops in later";
  stepSeconds(2.5f);
  EXPECT_TRUE(under(panel, "rider06")->isVisible());
  EXPECT_EQ(picture(under(panel, "rider03")), "game/p034_finish/head/passportPhoto_alien.png");

  engine::ValueMap water;
  // The result number picks the picture: 2 gives progress02.png.
  water["result"] = engine::Value(2);
  result = finish(23, 2, {}, water);
  stepSeconds(1.0f);
  EXPECT_TRUE(part(result, "p015")->isVisible());
  EXPECT_EQ(picture(under(part(result, "p015"), "water")), "game/p034_finish/progress02.png");
}

TEST_F(P034Test, CommonPanelForGamesWithoutValues) {
  for (int answers : {1, 9, 13, 21}) {
    P034* result = finish(answers, 1);
    stepSeconds(1.0f);
    EXPECT_TRUE(part(result, "common")->isVisible()) << answers;
    EXPECT_TRUE(under(part(result, "common"), "win_42")->isVisible()) << answers;
  }
}

TEST_F(P034Test, HallGameIdsAndModelNames) {
  // Scenes of one game share an id: 3 and 4 give 2, and 15 and 18 give 10. The finishGame flags
  // below end in this id and not in the scene number, so finishing scene 12 sets finishGame7.
  // Numbers without a game give -1.
  const std::pair<int, int> ids[] = {{1, 1},   {2, 1},   {3, 2},   {4, 2},   {5, 3},   {6, 4},   {7, 4},
                                     {8, 5},   {10, 5},  {11, 6},  {12, 7},  {13, 8},  {14, 9},  {15, 10},
                                     {18, 10}, {19, 11}, {20, 12}, {21, 13}, {22, 14}, {23, 15}, {24, -1},
                                     {0, -1}};
  for (const auto& [number, id] : ids) EXPECT_EQ(P034::getHallGameId(number), id) << number;
  EXPECT_EQ(P034::getModelName(0), "boy");
  EXPECT_EQ(P034::getModelName(6), "zombie");
  EXPECT_EQ(P034::getModelName(7), "");
}

// --- OK and Replay ---

TEST_F(P034Test, OkAfterTheTicketBoothHandsOutTicketsAndMarksTheBooth) {
  registerGame(25);
  GameManager* gm = GameManager::getInstance();
  // Fills playInfoList, which the following lines change. The entries have to exist before one can
  // be marked as waiting for its ticket.
  gm->refreshGameInfoNew(kGameRefreshFirstEntry);
  ASSERT_FALSE(gm->playInfoList.empty());
  gm->playInfoList[0].status = kPlayInfoStatusToTicket;
  const int booked = gm->playInfoList[0].modelNo;
  P034* result = finish(2, 3, {{"p001_1", 1}, {"p001_2", 2}});
  ASSERT_TRUE(untilButtons(result));
  result->onOkButtonClick(part(result, "ok"), nullptr);
  EXPECT_TRUE(store()->getBoolForKey("finishGame1", false));
  EXPECT_EQ(gm->getAchievement("p001_2"), 2);
  for (const PlayInfo& v : gm->playInfoList) EXPECT_NE(v.status, kPlayInfoStatusToTicket);
  // Looked up by model number, so the check doesn't depend on the entry keeping its place in the
  // list.
  EXPECT_EQ(gm->getPlayInfoByModelNo(booked).status, kPlayInfoStatusTicketDone);
  ASSERT_NE(untilGameShown(25), nullptr);
}

TEST_F(P034Test, OkAfterAnotherGameRecordsItOnce) {
  registerGame(25);
  GameManager* gm = GameManager::getInstance();
  gm->refreshGameInfoNew(kGameRefreshFirstEntry);
  // Makes the first visitor the one being served. His model number and play count are noted now,
  // because OK changes the entry.
  gm->currentPlayInfo = gm->playInfoList[0];
  const int served = gm->currentPlayInfo.modelNo;
  const int plays = gm->playInfoList[0].playCount;
  P034* result = finish(17, 2, {{"p010_1", 1}});
  ASSERT_TRUE(untilButtons(result));
  // A node's position is relative to its parent, while a tap needs world coordinates, so the
  // parent does the conversion.
  tap(part(result, "ok")->getParent()->convertToWorldSpace(part(result, "ok")->getPosition()));
  EXPECT_TRUE(Loading::s_isLoading) << "the tap pressed OK";
  stepSeconds(0.6f);
  result->onOkButtonClick(part(result, "ok"), nullptr);  // a late second press records nothing
  EXPECT_EQ(gm->getAchievement("p010_1"), 1);
  EXPECT_TRUE(store()->getBoolForKey("finishGame10", false));
  EXPECT_EQ(gm->getPlayInfoByModelNo(served).playCount, plays + 1) << "re-planned as a finished game";
  ASSERT_NE(untilGameShown(25), nullptr);
}

TEST_F(P034Test, ReplayOpensTheGroupedFirstScene) {
  registerGame(15);
  GameManager::getInstance()->setHeartNum(0);
  // Scene 18 shares its game id with 15, and Replay goes back to 15. Unlike OK it records neither
  // the counters nor the finishGame flag, but the two hearts already given are kept.
  P034* result = finish(18, 2, {{"p010_1", 1}});
  ASSERT_TRUE(untilButtons(result));
  result->onRetryButtonClick(part(result, "replay"), nullptr);
  StubGame* again = untilGameShown(15);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GameManager::getInstance()->getAchievement("p010_1"), 0);
  EXPECT_FALSE(store()->getBoolForKey("finishGame10", false));
  EXPECT_EQ(GameManager::getInstance()->getHeartNum(), 2) << "the hearts stay";
}

TEST_F(P034Test, BackKeyActsAsOkOnceTheButtonsShow) {
  registerGame(25);
  P034* result = finish(12, 1, {{"p007_1", 1}});
  stepSeconds(0.5f);
  typeKey(engine::KeyCode::KEY_BACK);
  // Lets the key event be handled before checking that nothing came of it.
  stepFrames(2);
  EXPECT_FALSE(Loading::s_isLoading) << "while hearts fly the key does nothing";
  EXPECT_EQ(GameManager::getInstance()->getAchievement("p007_1"), 0);
  ASSERT_TRUE(untilButtons(result));
  stepSeconds(1.0f);
  typeKey(engine::KeyCode::KEY_BACK);
  EXPECT_TRUE(Loading::s_isLoading);
  EXPECT_EQ(GameManager::getInstance()->getAchievement("p007_1"), 1);
  EXPECT_TRUE(store()->getBoolForKey("finishGame7", false));
}

}  // namespace
}  // namespace scene_test
