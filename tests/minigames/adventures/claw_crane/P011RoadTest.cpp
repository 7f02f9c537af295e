// The claw crane played through the scene on the sample park: paying, steering, dropping,
// winning and carrying the toy to the toy stage, the time-out, the stored pile, the stage
// change and the ways out.
#include <cstdint>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "framework/nodes/ZKButton.h"
#include "framework/utils/ZKUtils.h"
#include "game/Loading.h"
#include "game/PLoader.h"
#include "game/popups/P042.h"
#include "game/toy_stage/P032StageRecord.h"
#include "tests/minigames/adventures/claw_crane/ClawCraneFixture.h"
#include "tests/minigames/adventures/claw_crane/Screenshot.h"
#include "tests/support/LogCapture.h"

namespace claw_test {
namespace {

// Each test prepares hearts or a stored pile in the key-value store, opens the crane, plays it
// with touches or direct handler calls, and reads the results from the scene, the game manager and
// the store. The store has to be filled before opening, because the crane reads its pile while it
// is being built and then clears it. Destroying the crane writes the current pile back, so tests
// that open it repeatedly call leave() in between and set the store again if they need another
// pile.
class P011RoadTest : public ClawCraneTest {
 protected:
  static GameManager* manager() { return GameManager::getInstance(); }
  // Searches depth first, starting with the node itself, and returns the first popup found or
  // null. The node must not be null.
  static P042* popupIn(engine::Node* node) {
    if (auto* popup = dynamic_cast<P042*>(node)) return popup;
    for (engine::Node* child : node->getChildren())
      if (P042* popup = popupIn(child)) return popup;
    return nullptr;
  }
};

TEST_F(P011RoadTest, IsRegisteredUnder19) {
  PLoader* entry = PLoader::getLoader(kGameNumberP011);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->getCreateSceneSelector(), &P011::createSceneNode);
  EXPECT_EQ(entry->getAsyncLoadSceneSelector(), &P011::asyncLoadSceneResource);
}

TEST_F(P011RoadTest, TwoHeartsPayATurnAndOneHeartOpensThePopup) {
  manager()->setHeartNum(2);
  P011* crane = openSettled();
  ASSERT_NE(crane, nullptr);
  // Returns once the lever is enabled. The turn has then cost both hearts, while the clock still
  // shows its full 30.
  payTurn(crane);
  EXPECT_EQ(manager()->getHeartNum(), 0);
  EXPECT_EQ(crane->getHeartLabel()->getString(), "0");
  EXPECT_TRUE(crane->isTurnActive());
  EXPECT_EQ(crane->getCatchState(), 1);
  EXPECT_EQ(crane->getTimeLabel()->getString(), "30");
  EXPECT_EQ(popupIn(crane), nullptr);
  leave();

  manager()->setHeartNum(1);
  crane = openSettled();
  ASSERT_NE(crane, nullptr);
  tapStart(crane);
  // Gives the popup time to appear. The single heart must still be there afterwards, as a refused
  // turn costs nothing.
  stepFrames(30);
  EXPECT_EQ(manager()->getHeartNum(), 1);
  EXPECT_FALSE(crane->isTurnActive());
  EXPECT_EQ(crane->getCatchState(), 0);
  P042* popup = popupIn(crane);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getTextLabel()->getString(), "Sorry, you don't have\nenough loving hearts.");
  saveScreenshot(view(), "claw_crane/popup.png");
}

TEST_F(P011RoadTest, AWinningTurnPutsTheToyOnTheShelfAndStoresTheCounters) {
  manager()->setHeartNum(4);
  // Prize 204 lies where the arm will be steered, and 110 lies far to the left, so that one drop
  // can take only the first.
  storePile(1, {{204, 600, 152, 0}, {110, 200, 152, 0}});
  P011* crane = openSettled();
  ASSERT_NE(crane, nullptr);
  ASSERT_EQ(crane->getPrizeBodies().size(), 2u);
  payTurn(crane);
  // A tilt of 2 degrees or less neither moves the carriage nor offers the catch button.
  {
    const Vec2 grip = world(crane->getLever()) + Vec2(0, 60);
    press(0, grip);
    stepFrames(1);
    // The grip is 60 above the pivot, so a shift of 1.5 tilts the lever by about 1.4 degrees,
    // below the limit. The shift of 25 in tiltLever gives about 22.6 degrees.
    move(0, grip + Vec2(-1.5f, 0));
    stepFrames(10);
    EXPECT_FALSE(crane->isLeverTilted());
    EXPECT_FALSE(crane->getStartButton()->isEnabled());
    EXPECT_FLOAT_EQ(armX(crane).x, 915);
    release(0, grip + Vec2(-1.5f, 0));
    stepFrames(1);
  }
  steerTo(crane, 600);
  EXPECT_TRUE(crane->getStartButton()->isEnabled()) << "a real tilt makes the start button the catch button";
  saveScreenshot(view(), "claw_crane/aiming.png");
  // The button that paid for the turn now drops the claw, which takes the catch state from 1 to 2.
  tapStart(crane);
  EXPECT_EQ(crane->getCatchState(), 2);
  ASSERT_TRUE(untilTurnOver(crane));
  EXPECT_EQ(manager()->getTheToyNum(204), 1);
  EXPECT_EQ(manager()->getAchievement("p011_1"), 1);
  EXPECT_EQ(manager()->getAchievement("P011_2"), 0);
  EXPECT_TRUE(manager()->isGetNewToy());
  EXPECT_TRUE(crane->getHasPlayed());
  EXPECT_EQ(crane->getPrizeBodies().size(), 1u);
  stepFrames(30);
  saveScreenshot(view(), "claw_crane/won.png");

  // The toys button carries the visit to the toy stage, which shows the new toy on its shelf.
  ASSERT_TRUE(crane->getToysButton()->isVisible());
  tap(world(crane->getToysButton()));
  // Waits for the loading flag as well as the scene, because the toy stage can be on show before
  // the switch has ended.
  ASSERT_TRUE(stepUntil([&] { return shown<P032>() && !Loading::s_isLoading; }, 600));
  stepSeconds(2.0f);
  P032* stage = shown<P032>();
  engine::Node* panel = stage->sceneJson->getSubNode("Panel_" + std::to_string(P032StageRecord::panelOfKind(204)));
  ASSERT_NE(panel, nullptr);
  auto* count = dynamic_cast<engine::Label*>(panel->getChildByName("toyNum"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->getString(), "1");
  EXPECT_EQ(kv()->getIntegerForKey("P011Stage", -1), 1) << "the pile left behind is stored";
  // The pile is renumbered when stored: 110 was the second prize and is now Item1, and -1 marks
  // Item2 as unused.
  EXPECT_EQ(kv()->getIntegerForKey("P011Item1No", -1), 110);
  EXPECT_EQ(kv()->getIntegerForKey("P011Item2No", -1), -1);
  saveScreenshot(view(), "claw_crane/toy_stage.png");
}

TEST_F(P011RoadTest, ATurnThatRunsOutDropsTheClawItselfEvenWithTheLeverHeld) {
  manager()->setHeartNum(2);
  storePile(2, {{200, 300, 152, 0}});
  P011* crane = openSettled();
  ASSERT_NE(crane, nullptr);
  payTurn(crane);
  const Vec2 held = tiltLever(crane, true);
  // Allows 31 seconds at 60 frames each, one more than the turn lasts. The lever stays held
  // throughout, so only the clock can end the aiming.
  stepUntil([&] { return crane->getCatchState() != 1; }, 60 * 31);
  EXPECT_EQ(crane->getCatchState(), 2);
  EXPECT_EQ(crane->getTimeLabel()->getString(), "0");
  EXPECT_FLOAT_EQ(crane->getCarriageBody()->GetLinearVelocity().x, 0) << "the carriage stops at once";
  // The arm starts at 915 and may travel 675 to the left, which gives 240; one unit is left as
  // tolerance.
  EXPECT_GE(armX(crane).x, 915 - 675 - 1) << "the carriage never travels past its left end";
  release(0, held);
  ASSERT_TRUE(untilTurnOver(crane));
  EXPECT_TRUE(crane->getHasPlayed());
  EXPECT_FALSE(crane->isTurnActive());
  // Back to the hub: the played visit records hub game 11 as finished.
  crane->onBackClick();
  // Read straight after the click, without waiting for the hub, so the record must be written by
  // the click itself.
  EXPECT_TRUE(kv()->getBoolForKey("finishGame11", false));
}

TEST_F(P011RoadTest, APileLeftBehindStandsAgainAtTheNextVisit) {
  storePile(3, {{204, 300.5f, 152, 12}, {110, 520, 160, -30}, {111, 650, 152, 0}});
  P011* crane = openSettled();
  ASSERT_NE(crane, nullptr);
  ASSERT_EQ(crane->getStageNo(), 3);
  ASSERT_EQ(crane->getPrizeBodies().size(), 3u);
  EXPECT_EQ(crane->getStagePrizeCount(), 3);
  EXPECT_TRUE(crane->getChangeButton()->isVisible()) << "two or more restored prizes offer the change at once";
  EXPECT_EQ(kv()->getIntegerForKey("P011Stage", 0), -1) << "the store is cleared once loaded";
  leave();
  // What was stored is what stands again (within the one frame the world has stepped).
  std::vector<std::tuple<int, float, float, float>> stored;
  // The values are read back from the store instead of being taken from the literals above, since
  // the prizes may have shifted while the curtain was rising.
  for (int n = 1; n <= 3; ++n) {
    const std::string k = "P011Item" + std::to_string(n);
    stored.emplace_back(kv()->getIntegerForKey((k + "No").c_str(), -1), kv()->getFloatForKey((k + "PosX").c_str()),
                        kv()->getFloatForKey((k + "PosY").c_str()), kv()->getFloatForKey((k + "Rotation").c_str()));
  }
  EXPECT_EQ(kv()->getIntegerForKey("P011Item4No", 0), -1);
  EXPECT_EQ(std::get<0>(stored[0]), 204);
  EXPECT_EQ(std::get<0>(stored[1]), 110);
  EXPECT_EQ(std::get<0>(stored[2]), 111);
  // Uses open() and not openSettled(), so that the prizes have had just one frame to move before
  // they are compared.
  P011* again = open();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->getStageNo(), 3);
  ASSERT_EQ(again->getPrizeBodies().size(), stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    // Bodies are compared by index, so the pile must also be restored in its stored order.
    auto* sprite = dynamic_cast<ZKSprite*>(P011::spriteOf(again->getPrizeBodies()[i]));
    EXPECT_EQ(static_cast<int>(sprite->getUserTag()), std::get<0>(stored[i]));
    EXPECT_NEAR(sprite->getPositionX(), std::get<1>(stored[i]), 1);
    EXPECT_NEAR(sprite->getPositionY(), std::get<2>(stored[i]), 1);
    EXPECT_NEAR(sprite->getRotation(), std::get<3>(stored[i]), 1);
  }
}

TEST_F(P011RoadTest, AnEmptyPileLeavesNothingAndAFreshPileNeverRepeatsAPrize) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    ZKUtils::reseedRandomEngine(seed);
    srand48(seed);
    // Needed in every round: leaving the previous crane stored its pile, which would otherwise be
    // restored in place of a fresh one.
    kv()->setIntegerForKey("P011Stage", -1);
    P011* crane = openSettled();
    ASSERT_NE(crane, nullptr);
    std::vector<int> ids;
    // A sprite without the tag 77 is entered as -1 in place of its prize id.
    for (b2Body* body : crane->getPrizeBodies()) ids.push_back(static_cast<int>(P011::spriteOf(body)->getTag() == 77
                                                                                     ? dynamic_cast<ZKSprite*>(P011::spriteOf(body))->getUserTag()
                                                                                     : -1));
    EXPECT_EQ(ids.size(), 8u);
    // Sorting puts equal ids side by side, where adjacent_find can see them. It is done on a copy
    // because the loop below needs the ids in slot order.
    std::vector<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    for (size_t slot = 0; slot < ids.size(); ++slot) {
      // Slots count from 1 and the vector from 0, so ids[0] must come from the list of slot 1.
      const auto& list = crane->getStageList(crane->getStageNo(), static_cast<int>(slot) + 1);
      EXPECT_NE(std::find(list.begin(), list.end(), ids[slot]), list.end()) << "slot " << slot + 1;
    }
    leave();
  }
}

TEST_F(P011RoadTest, ADamagedStoredPileIsReadAsFarAsItIsValid) {
  struct Case {
    const char* what;
    int stage;
    std::vector<std::tuple<int, float, float, float>> prizes;
    size_t restored;
  };
  const float nan = std::nanf("");
  // In the first case 999 stops the reading, so the valid 110 behind it is dropped too and one
  // prize remains. In the last, stage 9 lies outside 1 to 5, so the stored prize is ignored and
  // eight new ones are laid out.
  const Case cases[] = {
      {"an unknown prize ends the reading", 1, {{204, 300, 152, 0}, {999, 400, 152, 0}, {110, 500, 152, 0}}, 1},
      {"a place that is no number", 1, {{204, 300, 152, 0}, {110, nan, 152, 0}}, 1},
      {"a stage out of range builds a fresh one", 9, {{204, 300, 152, 0}}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    storePile(c.stage, c.prizes);
    // A new capture for each case, made before opening, so that a line from an earlier case cannot
    // satisfy the check.
    testing_support::LogCapture log;
    P011* crane = openSettled();
    ASSERT_NE(crane, nullptr);
    EXPECT_EQ(crane->getPrizeBodies().size(), c.restored);
    EXPECT_TRUE(log.contains("P011")) << "the damage is logged";
    leave();
  }
}

TEST_F(P011RoadTest, AFallenPrizeCountsOnceHoweverLongItLiesBelowTheChute) {
  // Prize 204 starts at height 20, well below the 152 of a lying prize, so it is won without a
  // turn being paid. The 120 frames would expose a second count.
  storePile(1, {{204, 915, 20, 0}, {110, 300, 152, 0}});
  P011* crane = openSettled();
  ASSERT_NE(crane, nullptr);
  stepFrames(120);
  EXPECT_EQ(manager()->getTheToyNum(204), 1);
  EXPECT_EQ(crane->getPrizeBodies().size(), 1u);
}

TEST_F(P011RoadTest, OneStageChangePerTwoSeconds) {
  storePile(2, {{204, 300, 152, 0}, {110, 500, 152, 0}});
  P011* crane = openSettled();
  ASSERT_NE(crane, nullptr);
  ASSERT_TRUE(crane->getChangeButton()->isVisible());
  const size_t blocks = crane->getBlockBodies().size();
  tap(world(crane->getChangeButton()));
  stepFrames(6);
  tap(world(crane->getChangeButton()));
  // Calls the handler directly, past the button, so the handler itself must refuse a change that
  // comes too soon.
  crane->onChangeClick(nullptr, nullptr);
  stepSeconds(1.6f);
  EXPECT_EQ(crane->getPrizeBodies().size(), 8u) << "one fresh pile";
  // An unchanged count shows that the old stage's blocks were removed and not merely added to.
  EXPECT_EQ(crane->getBlockBodies().size(), blocks);
  stepUntil([crane] { return !crane->isCurtainBusy(); }, 600);
  EXPECT_EQ(crane->getPrizeBodies().size(), 8u);
}

TEST_F(P011RoadTest, OpenedFromTheToyStageBackAndToysReturnThereWithoutData) {
  P011* crane = openSettled(3);
  ASSERT_NE(crane, nullptr);
  EXPECT_FALSE(crane->isFromHub());
  crane->onBackClick();
  ASSERT_TRUE(stepUntil([&] { return shown<P032>() && !Loading::s_isLoading; }, 600));
  // Unlike the hub visit with a played turn, this one must leave the game unrecorded.
  EXPECT_FALSE(kv()->getBoolForKey("finishGame11", false));
}

TEST_F(P011RoadTest, AMissingLayoutEndsTheSceneWithALogLine) {
  // Replaces the whole search path, so the park's assets added in SetUp are no longer found.
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_TEST_ASSETS) + "/game/scenes/"});
  testing_support::LogCapture log;
  EXPECT_EQ(P011::createSceneNode(nullptr), nullptr);
  EXPECT_TRUE(log.contains("p011_catch.json"));
}

}  // namespace
}  // namespace claw_test
