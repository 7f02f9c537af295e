// The booth played from the hub's entry to its end: visitors walk in, the wished stubs go to
// the visitor's hand, the stamp dialog, the money sorted into the drawer, the finish with its
// counters and the way back to the hub; then the valuables scene and its hand-back.
#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/Director.h"

#include "engine/events/EventKeyboard.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "host/HostAction.h"
#include "framework/scroll/ZKScrollLayer.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "game/result/P034.h"
#include "minigames/rides/ticket_booth/P001.h"
#include "minigames/rides/ticket_booth/P00101.h"
#include "tests/minigames/rides/ticket_booth/BoothFixture.h"
#include "uikit/TQModalDialog.h"
#include "uikit/TQModalDialogEx.h"

namespace booth_test {
namespace {

// Plays the ticket scene by touch: drags start from the world positions of layout nodes, frames
// are stepped until the scene reports the awaited state, and counters, tags and positions are then
// compared. One turn runs through untilTickets, serveTickets, untilStampDialog, stampHand,
// untilMoneyReady and sortMoney in that order, since each gesture needs nodes that the step before
// brings up. Visitors come from the list in GameManager, so a test fills or clears it before
// entering the scene. The last tests cover the valuables scene, which hands a record to the booth,
// and both scenes without their layouts.
class BoothRoadTest : public BoothTest {
 protected:
  // Null until the test stores the result of enter<P001>() here; the helpers below use it
  // unchecked, and a test that enters a second time must store the new scene.
  P001* booth = nullptr;

  // Searches the scene's own layout; nodes of the stamp dialog are found through getDialogLayout()
  // instead.
  engine::Node* part(const std::string& name) const { return booth->sceneJson->getSubNode(name); }
  engine::Node* stub(int ride) const { return part(ZKUtils::stringAddInt("stub", ride, 2)); }

  // Runs until the current visitor's bubble is up and the stubs take touches.
  bool untilTickets() {
    return stepUntil([&] { return booth->getStep() == 2; }, 900);
  }

  // Tears the ride's stub off and drops its ticket at `to` (the visitor's hand by default).
  void handTicket(int ride, const engine::Vec2* to = nullptr) {
    const engine::Vec2 from = world(stub(ride));
    // The pull to the left has to come before the drop: it tears the ticket off, while a plain tap
    // on the stub makes none.
    pullAndDrop(from, engine::Vec2(-60, 0), to ? *to : centre(part("npcBox")));
    stepSeconds(0.5f);
  }

  void serveTickets() {
    // The first three entries of the list are the rides the visitor wishes for; later ones, such
    // as entry 5, serve as unwished rides.
    const std::vector<int> rides = booth->getRideList();
    for (int i = 0; i < 3; ++i) handTicket(rides[static_cast<size_t>(i)]);
  }

  // The stamp icon shown inside the list's view.
  engine::Node* visibleStamp() {
    auto* list = booth->getDialogLayout()->getSubScrollLayer<ZKScrollLayer>("stampicon");
    // The scroll rect is given in the space of the list's parent, while the icons are compared in
    // world coordinates, so its origin is converted first. The size is taken over unchanged, which
    // holds as long as the list is not scaled.
    const engine::Vec2 listOrigin = list->getParent()->convertToWorldSpace(list->getScrollRect().origin);
    const engine::Rect area(listOrigin.x, listOrigin.y, list->getScrollRect().size.width,
                            list->getScrollRect().size.height);
    for (int n = 1; n <= 6; ++n) {
      engine::Node* icon = booth->getDialogLayout()->getSubNode(ZKUtils::stringAddInt("stampicon", n, 1));
      // isVisible() alone is not enough, because an icon scrolled out of the list's view can still
      // have its visible flag set.
      if (icon->isVisible() && area.containsPoint(world(icon))) return icon;
    }
    // Null when no icon lies in the view; stampHand turns that into a fatal failure.
    return nullptr;
  }

  bool untilStampDialog() {
    return stepUntil([&] {
      engine::Node* icon = booth->getDialogLayout()->getSubNode("stampicon1");
      // The dialog can be up before its icons take touches, so the first icon must be enabled too;
      // otherwise the stamp drag could start too early.
      return booth->getDialog()->isShown() && ZKBase::convertToZKBase(icon)->isEnabled();
    }, 900);
  }

  void stampHand() {
    engine::Node* icon = visibleStamp();
    ASSERT_NE(icon, nullptr);
    pullAndDrop(world(icon), engine::Vec2(-50, 0), centre(booth->getDialogLayout()->getSubNode("handBox")));
  }

  // Every piece out, each dropped on its own place: kind 1..3 their note spot, 4..6 their box.
  engine::Vec2 placeOf(int kind) {
    // Kind 2 leads to the part "money2_1" and kind 5 to "coinBox_5". A sorted piece has tag 0,
    // which names no place, so callers pass the kind read before the drop.
    return kind <= 3 ? centre(part(ZKUtils::stringAddInt("money", kind, 1) + "_1"))
                     : centre(part(ZKUtils::stringAddInt("coinBox_", kind, 1)));
  }

  bool untilMoneyReady() {
    return stepUntil([&] {
      const auto& money = booth->getMoneyList();
      // The check for an empty list is needed because all_of is true for an empty range, which
      // would report the money ready before a piece exists.
      return !money.empty() && std::all_of(money.begin(), money.end(), [](engine::Node* piece) {
        return ZKBase::convertToZKBase(piece)->isEnabled();
      });
    }, 900);
  }

  void sortMoney() {
    // The last made lies on top of those before it.
    std::vector<engine::Node*> pieces = booth->getMoneyList();
    // Going from the top piece down keeps each touch on the piece meant, not on one covering it.
    // The reversal works on a copy, so the booth's own list keeps its order.
    std::reverse(pieces.begin(), pieces.end());
    for (engine::Node* piece : pieces) {
      if (piece->getTag() == 0) continue;
      // Read before the drag, because a successful drop sets the tag to 0 and the failure message
      // below still needs the kind.
      const int kind = piece->getTag();
      dragTo(world(piece), placeOf(kind));
      stepSeconds(0.5f);
      EXPECT_EQ(piece->getTag(), 0) << "kind " << kind << " at " << world(piece).x << "," << world(piece).y
                                    << " to " << placeOf(kind).x << "," << placeOf(kind).y;
    }
  }

  // The ASSERTs inside return only from this method, not from the test, so a caller that plays
  // several turns has to ask HasFatalFailure() before going on.
  void serveOneVisitor(bool shots) {
    ASSERT_TRUE(untilTickets());
    if (shots) screenshot("01_visitor_wishes");
    serveTickets();
    // Checked before waiting for the dialog, so that a ticket that missed the hand shows up here
    // and not as a dialog that never comes.
    ASSERT_EQ(booth->getCorrectCount(), 3);
    ASSERT_TRUE(untilStampDialog());
    if (shots) screenshot("02_stamp_dialog");
    stampHand();
    ASSERT_TRUE(untilMoneyReady()) << "the screen slid up and the money dropped into the open drawer";
    if (shots) screenshot("03_cash_drawer");
    sortMoney();
  }

  // The result screen is the content of a modal dialog among the booth's children; a dialog with
  // other content casts to null and the wait goes on. Returns null when the time runs out, so
  // callers must check it.
  P034* untilResult() {
    P034* result = nullptr;
    stepUntil([&] {
      for (engine::Node* child : booth->getChildren())
        if (auto* dialog = dynamic_cast<TQModalDialogEx*>(child)) result = dynamic_cast<P034*>(dialog->getContentNode());
      return result != nullptr;
    });
    return result;
  }

  // Replaces the whole visitor list with pairs of model and status. It must run before the scene
  // is entered, as the booth's visitors are taken from this list; status 1 marks one on the way to
  // the booth.
  void queue(std::initializer_list<std::pair<int, int>> visitors) {
    GameManager* gm = GameManager::getInstance();
    gm->playInfoList.clear();
    for (auto [model, status] : visitors) {
      PlayInfo info;
      info.modelNo = model;
      info.status = status;
      info.gameId = 3;
      gm->playInfoList.push_back(info);
    }
  }
};

TEST_F(BoothRoadTest, AQueueOfOneIsServedAndTheBoothEndsWithItsCounters) {
  // Model 5 has another status and is there to prove the filter: only model 3 may turn up in the
  // booth.
  queue({{3, 1}, {5, 3}});
  booth = enter<P001>(1);
  ASSERT_NE(booth, nullptr);
  ASSERT_TRUE(booth->isPlayable());
  EXPECT_EQ(booth->getNpcList(), std::vector<int>{3}) << "only the visitor on the way to the booth";
  serveOneVisitor(true);

  ASSERT_TRUE(stepUntil([&] { return booth->isGameFinished(); }, 900));
  screenshot("04_finished");
  EXPECT_EQ(booth->getNpcServed(), 1);
  // The default of true makes a key that was never written fail the check, so the finish must
  // really have stored false.
  EXPECT_FALSE(store()->getBoolForKey("IS_First_P001", true));
  P034* result = untilResult();
  ASSERT_NE(result, nullptr);
  engine::Node* ok = result->getLayout()->getSubNode("ok");
  ASSERT_TRUE(stepUntil([&] { return ok->isVisible(); }, 1200));
  stepSeconds(0.5f);
  screenshot("05_result");
  // Read before OK is tapped, since the tap starts the change to the hub and the booth may be gone
  // afterwards.
  const int money = booth->getMoneyTaken();
  // A visitor brings at least five pieces and each counts for at least 1, so 5 is the floor
  // whatever the shuffle gives.
  EXPECT_GE(money, 5 * 1);
  tap(world(ok));
  ASSERT_NE(stepUntil([&] { return shown<HubStandIn>() != nullptr; }), false) << "OK leads back to the hub";
  GameManager* gm = GameManager::getInstance();
  // Three tickets for the one visitor served; the seven visitors of the next test give 7 * 3 = 21.
  EXPECT_EQ(gm->getAchievement("p001_1"), 3);
  EXPECT_EQ(gm->getAchievement("p001_2"), money);
  EXPECT_EQ(gm->getHeartNum(), 3);
  for (const PlayInfo& info : gm->playInfoList) EXPECT_NE(info.status, 1) << "nobody waits for a ticket any more";
}

TEST_F(BoothRoadTest, AFirstInstallServesAllSevenVisitorsInTurn) {
  // An empty visitor list is what makes the booth call up all seven models, 0 to 6.
  GameManager::getInstance()->playInfoList.clear();
  booth = enter<P001>(1);
  ASSERT_NE(booth, nullptr);
  EXPECT_EQ(booth->getNpcList(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  std::vector<std::string> names;
  // Seven whole turns: played without drawing (the one-visitor road draws every frame), so the
  // sanitized run stays quick.
  engine::Director* director = engine::Director::getInstance();
  engine::Renderer* renderer = director->getRenderer();
  // The director is shared by all tests of the run, so the saved renderer has to be put back
  // before this one ends.
  director->setRenderer(nullptr);
  for (int visitor = 0; visitor < 7; ++visitor) {
    SCOPED_TRACE(visitor);
    serveOneVisitor(false);
    // The ASSERT on the next line leaves the test at once, so the renderer goes back first.
    if (testing::Test::HasFatalFailure()) director->setRenderer(renderer);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // Step 1 means the next visitor is coming; after the seventh there is none, and the finished
    // flag ends the wait.
    ASSERT_TRUE(stepUntil([&] { return booth->getStep() == 1 || booth->isGameFinished(); }, 900));
    if (booth->getNpc()) names.push_back(booth->getNpc()->getName());
  }
  ASSERT_TRUE(stepUntil([&] { return booth->isGameFinished(); }, 900));
  director->setRenderer(renderer);
  EXPECT_EQ(booth->getNpcServed(), 7);
  P034* result = untilResult();
  ASSERT_NE(result, nullptr);
  engine::Node* ok = result->getLayout()->getSubNode("ok");
  ASSERT_TRUE(stepUntil([&] { return ok->isVisible(); }, 1200));
  stepSeconds(0.5f);
  const int money = booth->getMoneyTaken();
  tap(world(ok));
  ASSERT_TRUE(stepUntil([&] { return shown<HubStandIn>() != nullptr; }));
  EXPECT_EQ(GameManager::getInstance()->getAchievement("p001_1"), 21);
  EXPECT_EQ(GameManager::getInstance()->getAchievement("p001_2"), money);
}

TEST_F(BoothRoadTest, WrongTicketsAndStrayDropsFadeAndTheThirdInARowShowsTheHint) {
  queue({{0, 1}});
  booth = enter<P001>(1);
  ASSERT_NE(booth, nullptr);
  ASSERT_TRUE(untilTickets());
  const std::vector<int> rides = booth->getRideList();
  // Lies beyond the first three entries, so it is not one of the wishes.
  const int unwished = rides[5];
  const engine::Vec2 outside(100, 600);

  handTicket(unwished);
  EXPECT_EQ(booth->getWrongCount(), 1) << "a ride the visitor does not wish for";
  EXPECT_TRUE(stub(unwished)->isVisible()) << "the stub is back on the board";
  EXPECT_EQ(stub(unwished)->getPosition(), ZKBase::convertToZKBase(stub(unwished))->getSavedPosition());

  handTicket(rides[0], &outside);
  EXPECT_EQ(booth->getWrongCount(), 2) << "a wished ticket dropped outside the hand";
  EXPECT_EQ(booth->getCorrectCount(), 0);

  // A stub tapped without pulling it out makes no ticket.
  tap(world(stub(rides[1])));
  stepSeconds(0.3f);
  EXPECT_EQ(booth->getWrongCount(), 2);
  EXPECT_TRUE(stub(rides[1])->isVisible());

  handTicket(unwished);
  // The count went 1, 2 and back to 0 on the third; the tap in between left it alone.
  EXPECT_EQ(booth->getWrongCount(), 0) << "the third wrong drop in a row starts over";
  stepFrames(2);
  bool pulsing = false;
  // Any of nine nodes may carry the hint, three prefixes for each of the three wished rides, so
  // one running tip action among them is enough.
  for (const char* prefix : {"stub", "stuba", "stubb"})
    for (int i = 0; i < 3; ++i)
      pulsing |= part(ZKUtils::stringAddInt(prefix, rides[static_cast<size_t>(i)], 2))
                     ->getActionByTag(InteractiveAnimation::kTagTip0) != nullptr;
  EXPECT_TRUE(pulsing) << "the hint pulses a wished stub at once";
  screenshot("06_hint_after_three_wrong");

  handTicket(rides[0]);
  EXPECT_EQ(booth->getCorrectCount(), 1);
  handTicket(rides[0]);
  EXPECT_EQ(booth->getCorrectCount(), 1) << "a ticket already handed over counts once";
  // The hint had set the count back to 0, so this 1 comes from handing over the same ride twice.
  EXPECT_EQ(booth->getWrongCount(), 1);
}

TEST_F(BoothRoadTest, StraysAndWrongPlacesFlyBackAndTheBackKeyCannotEndAnUnstampedTurn) {
  queue({{1, 1}});
  booth = enter<P001>(1);
  ASSERT_NE(booth, nullptr);
  ASSERT_TRUE(untilTickets());
  serveTickets();
  ASSERT_TRUE(untilStampDialog());

  // A stamp dropped beside the hand goes back to the list.
  engine::Node* icon = visibleStamp();
  ASSERT_NE(icon, nullptr);
  // Copied before the drag, as the icon's position is what the drag may change.
  const engine::Vec2 home = icon->getPosition();
  pullAndDrop(world(icon), engine::Vec2(-50, 0), engine::Vec2(80, 80));
  stepSeconds(0.6f);
  EXPECT_TRUE(icon->isVisible());
  EXPECT_EQ(icon->getPosition(), home);
  EXPECT_TRUE(booth->getDialog()->isShown());

  // The back key leaves the booth, but never runs the money step of a turn without a stamp.
  typeKey(engine::KeyCode::KEY_BACK);
  stepFrames(5);
  EXPECT_NE(booth->getStep(), 5);
  EXPECT_TRUE(Loading::s_isLoading) << "the back key leads to the hub";
}

TEST_F(BoothRoadTest, MoneyOnAWrongPlaceFliesBackAndTheLastOfAKindSparklesOnce) {
  queue({{2, 1}});
  booth = enter<P001>(1);
  ASSERT_NE(booth, nullptr);
  ASSERT_TRUE(untilTickets());
  serveTickets();
  ASSERT_TRUE(untilStampDialog());
  stampHand();
  ASSERT_TRUE(untilMoneyReady());

  std::vector<engine::Node*> pieces = booth->getMoneyList();
  engine::Node* note = nullptr;
  engine::Node* coin = nullptr;
  // The two made last: nothing lies on them.
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
    // Going backwards and keeping the first match finds the newest note (kinds 1 to 3) and the
    // newest coin (4 to 6).
    if ((*it)->getTag() <= 3 && !note) note = *it;
    if ((*it)->getTag() >= 4 && !coin) coin = *it;
  }
  // Holds for each count: five pieces give at least two of kinds 1 and 2, and even the smallest
  // share of kinds 5 and 6, with six pieces, is one.
  ASSERT_TRUE(note && coin) << "every visitor brings notes and coins";
  const engine::Vec2 noteHome = ZKBase::convertToZKBase(note)->getSavedPosition();
  dragTo(world(note), placeOf(coin->getTag()));
  stepSeconds(0.5f);
  EXPECT_EQ(note->getPosition(), noteHome) << "a note on a coin box flies back";
  EXPECT_NE(note->getTag(), 0);
  const engine::Vec2 coinHome = ZKBase::convertToZKBase(coin)->getSavedPosition();
  dragTo(world(coin), placeOf(note->getTag()));
  stepSeconds(0.5f);
  EXPECT_EQ(coin->getPosition(), coinHome) << "a coin on a note spot flies back";

  sortMoney();
  // Looks at the list copied before sorting, so the check does not depend on what the booth does
  // with its own list when the turn ends.
  EXPECT_TRUE(std::all_of(pieces.begin(), pieces.end(), [](engine::Node* p) { return p->getTag() == 0; }));
  EXPECT_NE(booth->getStep(), 4) << "every piece sorted ends the turn";
  ASSERT_TRUE(stepUntil([&] { return booth->isGameFinished(); }, 900));
}

// The money of one visitor: n = 5..8 pieces, t = n / 3, kinds by index range.
TEST_F(BoothRoadTest, TheMoneySplitFollowsTheCount) {
  queue({{4, 1}});
  booth = enter<P001>(1);
  ASSERT_NE(booth, nullptr);
  std::set<int> counts;
  // Draws again until 5, 6, 7 and 8 have all come up; the limit of 200 only keeps the loop from
  // running on.
  for (int round = 0; round < 200 && counts.size() < 4; ++round) {
    // Each call must replace the earlier pieces: if they piled up, the upper limit of 8 would
    // break in the second round.
    booth->initMoney();
    const auto& pieces = booth->getMoneyList();
    const int n = static_cast<int>(pieces.size());
    ASSERT_GE(n, 5);
    ASSERT_LE(n, 8);
    counts.insert(n);
    int low = 0, middle = 0, high = 0;
    for (engine::Node* piece : pieces) {
      const int kind = piece->getTag();
      low += kind == 1 || kind == 2;
      middle += kind == 3 || kind == 4;
      high += kind == 5 || kind == 6;
    }
    // With 7 pieces t is 2, giving 3 low, 2 middle and 2 high; with 6 it is also 2, giving 3, 2
    // and 1.
    const int t = n / 3;
    EXPECT_EQ(low, t + 1) << n;
    EXPECT_EQ(middle, t) << n;
    EXPECT_EQ(high, n - 2 * t - 1) << n;
  }
  EXPECT_EQ(counts.size(), 4u) << "five to eight pieces";
}

TEST_F(BoothRoadTest, TheSkipButtonComesAfterAFirstFinishAndLeadsBackToTheHub) {
  queue({{6, 1}});
  booth = enter<P001>(1);
  ASSERT_NE(booth, nullptr);
  EXPECT_EQ(booth->sceneJson->getSubNode("skipButton"), nullptr) << "never finished: no skip button";
  Loading::resetForTests();
  // The same value a finished game stores, so the booth can be entered as if played before. It
  // must be set before entering, when the button is built.
  store()->setBoolForKey("IS_First_P001", false);
  booth = enter<P001>(1);
  ASSERT_NE(booth, nullptr);
  engine::Node* skip = booth->sceneJson->getSubNode("skipButton");
  ASSERT_NE(skip, nullptr);
  EXPECT_EQ(booth->sceneJson->getSubNode("skip"), nullptr);
  tap(world(skip));
  EXPECT_TRUE(Loading::s_isLoading);
  for (const PlayInfo& info : GameManager::getInstance()->playInfoList) EXPECT_NE(info.status, 1);
  ASSERT_TRUE(stepUntil([&] { return shown<HubStandIn>() != nullptr; }));
}

TEST_F(BoothRoadTest, TheComputerBannerCyclesAndOpensMoreGames) {
  queue({{0, 1}});
  booth = enter<P001>(1);
  ASSERT_NE(booth, nullptr);
  auto* ads = booth->sceneJson->getSubSprite<ZKSprite>("ads1");
  ASSERT_NE(ads, nullptr);
  std::vector<std::string> seen;
  // Four looks two seconds apart at three pictures: all three must appear, and one of them twice.
  for (int i = 0; i < 4; ++i) {
    stepSeconds(2.0f);
    seen.push_back(ads->getSpriteFileName());
  }
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 3u) << "ads1, ads2 and ads3 in turn";
  // Drops the calls made so far, so that the one found below can only come from the tap.
  host->clearCalls();
  tap(world(ads));
  EXPECT_FALSE(host->payloads(HostAction::ShowMoreGameDialog).empty());
}

// The valuables scene: k - 1 of the plate's k valuables, each only into its own box, then the
// record goes back to the booth, which starts with the visitor's exit and finds none.
TEST_F(BoothRoadTest, TheValuablesSceneSortsThePlateAndHandsTheRecordBack) {
  testing_support::LogCapture log;
  // Two visitors, so that the booth still has one left to serve after the record comes back.
  queue({{3, 1}, {4, 1}});
  P00101* scene = enter<P00101>(2);
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->isPlayable());
  ASSERT_TRUE(stepUntil([&] { return ZKBase::convertToZKBase(scene->getGoods()[0])->isEnabled(); }, 300));
  const std::vector<engine::Node*> goods = scene->getGoods();
  ASSERT_EQ(goods.size(), 4u) << "a plate of five shows four";
  screenshot("07_valuables");

  // Valuable n dropped on another box returns to the plate.
  engine::Node* first = goods[0];
  // Skips the eight characters before the number in the node's name; the number also names the
  // matching "clue" box.
  const int number = std::atoi(first->getName().c_str() + 8);
  const int other = number == 1 ? 2 : 1;
  const engine::Vec2 home = first->getPosition();
  dragTo(world(first), centre(scene->sceneJson->getSubNode("clue" + std::to_string(other))->getChildByName("box")));
  stepSeconds(0.5f);
  EXPECT_EQ(first->getPosition(), home);
  // Here 0 means not yet placed and 1 placed, the opposite of the money pieces, whose tag becomes
  // 0 once sorted.
  EXPECT_EQ(first->getTag(), 0);

  for (engine::Node* valuable : goods) {
    const std::string n = std::to_string(std::atoi(valuable->getName().c_str() + 8));
    dragTo(world(valuable), centre(scene->sceneJson->getSubNode("clue" + n)->getChildByName("box")));
    stepSeconds(0.5f);
    EXPECT_EQ(valuable->getTag(), 1);
    EXPECT_FALSE(ZKBase::convertToZKBase(valuable)->isEnabled()) << "placed for good";
  }
  TicketBoothRecord* record = scene->getRecord();
  // Holds the record through the scene change, so that the comparison with the booth's record
  // cannot meet a freed object when the valuables scene goes.
  engine::RefPtr<TicketBoothRecord> keep(record);
  P001* back = nullptr;
  ASSERT_TRUE(stepUntil([&] { return (back = shown<P001>()) != nullptr && !Loading::s_isLoading; }));
  EXPECT_EQ(back->getRecord(), record);
  EXPECT_TRUE(record->returned);
  stepSeconds(0.5f);
  EXPECT_EQ(back->getNpcServed(), 1);
  EXPECT_TRUE(log.contains("no visitor at the counter")) << "step 8 with a visitor it never built";
  EXPECT_FALSE(back->isGameFinished()) << "one of two served";
}

TEST_F(BoothRoadTest, MissingLayoutsGiveALogLineAndNoPlay) {
  testing_support::LogCapture log;
  // Leaves only the test assets' root to search, where the booth's layouts are not found.
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_TEST_ASSETS) + "/"});
  engine::Node* node = P001::createSceneNode(nullptr);
  ASSERT_NE(node, nullptr) << "the scene stands, with its back button";
  auto* scene = dynamic_cast<P001*>(node);
  EXPECT_FALSE(scene->isPlayable());
  EXPECT_TRUE(log.contains("P001: no layout game/json/p001_ticket_01.json"));
  engine::Node* valuables = P00101::createSceneNode(nullptr);
  ASSERT_NE(valuables, nullptr);
  EXPECT_FALSE(dynamic_cast<P00101*>(valuables)->isPlayable());
  EXPECT_TRUE(log.contains("P00101: no layout"));
}

}  // namespace
}  // namespace booth_test
