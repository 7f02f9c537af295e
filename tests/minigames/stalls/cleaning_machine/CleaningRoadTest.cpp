// The cleaning machine played from the hub's switch to the result dialog and back, by a
// player that aims the turning machine at the rubbish: thirteen pieces through all three
// rooms (three stars, the course left by its last door), and nine before the clock runs out.
#include "game/result/P034.h"
#include "tests/minigames/stalls/cleaning_machine/CleaningDriver.h"

namespace cleaning_test {
namespace {

// Both tests enter through Loading, let the driver play with drawing off, then press OK on the
// result dialog and check what GameManager holds once the hub is running. The first play leaves
// the piece limit at its default and ends through the door; the second stops at nine pieces and
// waits for the clock.
class CleaningRoadTest : public CleaningTest {
 protected:
  P007* enter() {
    GameManager::getInstance()->currentPlayInfo.modelNo = 0;
    EXPECT_NE(Loading::gotoScene(kGameNumberP007, nullptr), nullptr);
    return until<P007>();
  }
  // Presses OK on the result dialog and waits for the hub.
  bool backToHub(P007* scene) {
    // The plays turn drawing off, so it comes back on here for the dialog and the hub.
    setDrawing(true);
    P034* result = resultOver(scene);
    EXPECT_NE(result, nullptr) << "the result dialog";
    if (!result) return false;
    engine::Node* ok = result->getLayout()->getSubNode("ok");
    // The button starts hidden, so a tap is worth sending only after it shows, plus half a second
    // (30 frames).
    EXPECT_TRUE(stepUntil([&] { return ok->isVisible(); }, 900)) << "its OK button";
    stepSeconds(0.5f);
    tap(world(ok));
    return stepUntil([&] {
      PBase* hubScene = running<PBase>();
      return hubScene && hubScene->getGameNumber() == kGameNumberP031;
    }, 900);
  }
};

TEST_F(CleaningRoadTest, ThirteenPiecesThroughEveryRoomEarnThreeStars) {
  // Opened before the scene is entered, so the checks at the end also cover loading.
  testing_support::LogCapture logs;
  P007* scene = enter();
  ASSERT_NE(scene, nullptr);
  // State 0 is where the driver makes its first touch, which starts the machine.
  ASSERT_TRUE(stepUntil([&] { return scene->getGameState() == 0; }, 900)) << "the tutorial after the intro";
  screenshot("01_tutorial");
  setDrawing(false);
  Driver driver{this, scene};
  EXPECT_TRUE(scene->getPointers().empty()) << "a one-screen room has no pointers";
  ASSERT_TRUE(stepUntil([&] {
    driver.frame();
    // The count rises when the next room starts, so 2 means the first room has been left; it may
    // not be active yet, hence the second wait.
    return scene->getGatesStarted() == 2;
  }, 60 * 60)) << "the first room cleaned and left";
  EXPECT_EQ(scene->getTakenCount(), 1);
  ASSERT_TRUE(stepUntil([&] {
    driver.frame();
    return scene->isRoomActive();
  }, 300));
  EXPECT_EQ(scene->getSceneKind(), 1) << "the tall room";
  ASSERT_EQ(scene->getPointers().size(), 6u);
  // One more frame is played in the now active room before the pointers' visibility is read.
  driver.frame();
  int shown = 0;
  for (ZKSprite* pointer : scene->getPointers()) shown += pointer->isVisible() ? 1 : 0;
  EXPECT_GT(shown, 0) << "pieces above the window have their pointers";
  screenshot("02_second_room");
  // Unlike stepUntil, play runs one frame per round, so this allows 200 seconds at 60 frames a
  // second.
  ASSERT_TRUE(driver.play(60 * 200)) << "taken " << scene->getTakenCount() << " at gate " << scene->getGatesStarted();
  EXPECT_EQ(scene->getTakenCount(), 13);
  EXPECT_LT(scene->getElapsed(), P007::kPlaySeconds) << "the course was left before the clock ran out";
  EXPECT_FALSE(scene->sceneJson->getSubNode("flag")->isVisible());
  screenshot("03_course_left");
  ASSERT_TRUE(backToHub(scene));
  GameManager* gm = GameManager::getInstance();
  EXPECT_EQ(gm->getHeartNum(), 3);
  EXPECT_EQ(gm->getAchievement("p007_1"), 13);
  EXPECT_TRUE(store()->getBoolForKey("finishGame" + std::to_string(P034::getHallGameId(kGameNumberP007)), false));
  EXPECT_FALSE(logs.contains("not found")) << "no missing file";
  EXPECT_FALSE(logs.contains("lacks"));
}

TEST_F(CleaningRoadTest, NinePiecesWhenTheClockRunsOutEarnOneStar) {
  P007* scene = enter();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(stepUntil([&] { return scene->getGameState() == 0; }, 900));
  setDrawing(false);
  // Pieces marked or being taken count towards the limit: with 8 taken and 1 on its way the driver
  // has no target and lifts the finger, so it does not overshoot to 10.
  Driver driver{this, scene, 9};
  // The 8400 frames have to outlast kPlaySeconds, since here the clock ends the game.
  ASSERT_TRUE(driver.play(60 * 140));
  EXPECT_EQ(scene->getTakenCount(), 9);
  EXPECT_GE(scene->getElapsed(), P007::kPlaySeconds);
  EXPECT_EQ(scene->clockLabel(0)->getString(), "0");
  screenshot("04_time_up");
  ASSERT_TRUE(backToHub(scene));
  EXPECT_EQ(GameManager::getInstance()->getHeartNum(), 1);
  EXPECT_EQ(GameManager::getInstance()->getAchievement("p007_1"), 9);
}

}  // namespace
}  // namespace cleaning_test
