// The picking scene's rules played on the sample park: the cooling and the hand, what a touch
// takes and ties, counting only while the finger is up, pieces that fall out and come back,
// the end that runs once, the cup's sound, a wide screen, and a layout with a part missing.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/platform/ResolutionPolicy.h"
#include "framework/nodes/ZKLayer.h"
#include "tests/minigames/stalls/popcorn/PickingFixture.h"
#include "game/toolkit/physics/PhysicsLoader.h"
#include "tests/support/LogCapture.h"

namespace popcorn_test {
namespace {

using engine::Vec2;

// Runs the picking scene frame by frame with simulated touches and reads its state through getters
// and the record kept for each piece. Many tests start from openReady(), which waits until the
// scene takes touches, then press on a loose piece, carry or drop it, and step long enough for the
// supply or the end to act. The record tells where a piece is in that round: on the finger, fallen
// out, fresh again, or counted in the cup. Two tests put a changed file in front of the real
// assets, and a derived fixture plays on a wide view.
class PickingPlayTest : public PickingTest {
 protected:
  // The scene opened with 31 popped kernels and played up to the moment the cup is in.
  P0103* openReady() {
    P0103* scene = open(&record);
    if (!scene) return nullptr;
    setDrawing(false);
    EXPECT_TRUE(stepUntil([&] { return scene->isTouchReady(); }, 600));
    return scene;
  }
  static int group(ZKSprite* piece) {
    // Reads the first fixture only, so the piece must have a body with a shape. Group 1 is a piece
    // lying in the machine, 2 one on the finger.
    return P0103::bodyOf(piece)->GetFixtureList()->GetFilterData().groupIndex;
  }
  PopcornHandOver record{31, 4};
};

TEST_F(PickingPlayTest, TheMachineCoolsInTwoSecondsShakingLessThenTheHandBringsTheCup) {
  P0103* scene = open(&record);
  ASSERT_NE(scene, nullptr);
  ZKSprite* needle = scene->getNeedle();
  ZKLayer* machine = scene->getMachine();
  // Shown two frames ago: one frame of cooling has run.
  const float start = needle->getRotation() - needle->getSavedRotation();
  EXPECT_NEAR(start, 180, 1.5f);
  EXPECT_TRUE(scene->isEntered());
  EXPECT_TRUE(scene->isCooling());
  EXPECT_EQ(timesPlayed("sound/P010_sfx_08.mp3"), 1);
  float widest = 0;
  int frames = 0;
  while (scene->isCooling() && frames < 400) {
    stepFrames(1);
    ++frames;
    widest = std::max(widest, std::abs(machine->getPositionX() - machine->getSavedPosition().x));
  }
  // The cooling done before the loop is added back from the angle already lost: (180 - 178.5) /
  // 1.5 = 1 frame, and with about 119 counted here that makes 120, two seconds.
  EXPECT_NEAR(frames + (180 - start) / 1.5f, 120, 1.5f) << "1.5 degrees a frame from +180";
  EXPECT_FLOAT_EQ(needle->getRotation(), needle->getSavedRotation());
  EXPECT_GT(widest, 1.0f) << "the machine shook";
  EXPECT_LE(widest, 6.0f);
  EXPECT_GT(scene->getShakeStep(), 1) << "and the shake died down";
  EXPECT_EQ(machine->getPosition(), machine->getSavedPosition());
  EXPECT_EQ(scene->sceneJson->getSubNode("machineup")->getTag(), 100) << "the shelf follows its body from now on";
  EXPECT_FALSE(scene->isTouchReady());
  ASSERT_TRUE(stepUntil([&] { return scene->isTouchReady(); }, 60));
  const Vec2 in = scene->sceneJson->getSubNode("handMoveInpos")->getPosition();
  EXPECT_NEAR(scene->getPickingHand()->getPositionX(), in.x, 0.5f);
  // Either of two door sounds may be played, so only their sum is fixed.
  EXPECT_EQ(timesPlayed("sound/P010_sfx_05_01.mp3") + timesPlayed("sound/P010_sfx_05_02.mp3"), 1) << "the door opens";
  EXPECT_NE(scene->getWorld()->getStaticBodyByTag(7), nullptr) << "the cup";
  EXPECT_NE(scene->getWorld()->getStaticBodyByTag(100), nullptr) << "the cup's anchor box";
}

TEST_F(PickingPlayTest, ATouchTakesUpToItsLimitInARingAndASinglePieceHasNoDistanceJoint) {
  P0103* scene = openReady();
  ASSERT_NE(scene, nullptr);
  bool sawSingle = false, sawRing = false;
  // How many pieces a touch takes varies, so touches are repeated until both a lone piece and a
  // group have been seen, with 40 tries as the limit.
  for (int attempt = 0; attempt < 40 && !(sawSingle && sawRing); ++attempt) {
    ZKSprite* piece = pickingLoosePiece(scene);
    ASSERT_NE(piece, nullptr);
    const Vec2 at = worldOf(piece);
    touches().press(0, at);
    stepFrames(1);
    const size_t taken = scene->getFingerPieces().size();
    EXPECT_GE(taken, 1u);
    EXPECT_LE(static_cast<int>(taken), scene->getGrabLimit());
    EXPECT_NE(scene->getMouseJoint(), nullptr) << "the first piece is dragged";
    for (const auto& p : scene->getFingerPieces()) {
      EXPECT_EQ(group(p.get()), 2) << "pieces on the finger pass the machine";
      EXPECT_EQ(p->getParent(), scene->getPickingHand());
    }
    if (taken == 1) {
      sawSingle = true;
      EXPECT_TRUE(scene->getFingerJoints().empty()) << "one piece: no distance joint";
    } else {
      sawRing = true;
      // The ring is closed, so there are as many joints as pieces: three pieces give 1-2, 2-3 and
      // 3-1. An open chain would have one fewer.
      EXPECT_EQ(scene->getFingerJoints().size(), taken) << "each piece tied to the next, the last to the first";
    }
    touches().release(0, at);
    stepFrames(1);
    EXPECT_EQ(scene->getMouseJoint(), nullptr);
    EXPECT_TRUE(scene->getFingerJoints().empty());
    stepFrames(90);  // the dropped pieces fall out and come back
  }
  EXPECT_TRUE(sawSingle);
  EXPECT_TRUE(sawRing);
}

TEST_F(PickingPlayTest, ATouchOutsideTheMachineTakesNothingAndLeavesTheHintRunning) {
  P0103* scene = openReady();
  ASSERT_NE(scene, nullptr);
  stepSeconds(3.5f);
  ZKBase* hint = nullptr;
  for (engine::Node* child : scene->sceneJson->getChildren())
    if (child->getLocalZOrder() == 1000 && child->getNumberOfRunningActions() > 0) hint = ZKBase::convertToZKBase(child);
  ASSERT_NE(hint, nullptr) << "the hint runs";
  const Vec2 outside(1300, 700);
  // Guards the test itself: if the layout's touch area reached this point, the touch would land
  // inside and the checks below would mean nothing.
  ASSERT_FALSE(ZKBase::convertToZKBase(scene->sceneJson->getSubNode("sceneTouch"))->getContentRectInWorld().containsPoint(outside));
  touches().press(0, outside);
  stepFrames(1);
  EXPECT_FALSE(scene->isFingerUp()) << "the touch is accepted";
  EXPECT_TRUE(scene->getFingerPieces().empty());
  EXPECT_EQ(scene->getMouseJoint(), nullptr);
  EXPECT_GT(dynamic_cast<engine::Node*>(hint)->getNumberOfRunningActions(), 0u) << "the hint goes on";
  touches().release(0, outside);
  stepFrames(1);
  EXPECT_TRUE(scene->isFingerUp());
  // The release starts the hint again; an action added on top of the one still running would make
  // two.
  EXPECT_EQ(dynamic_cast<engine::Node*>(hint)->getNumberOfRunningActions(), 1u) << "started again, not twice";
}

TEST_F(PickingPlayTest, PiecesInTheCupCountOnlyOnceTheFingerIsUp) {
  P0103* scene = openReady();
  ASSERT_NE(scene, nullptr);
  // Returns with the finger still pressing, so pieces can lie in the cup before any release. A
  // negative x means no loose piece was found.
  const Vec2 held = pickingCarryToCup(scene, stepper(), touches());
  ASSERT_GE(held.x, 0);
  int inside = 0;
  for (const auto& piece : scene->getFingerPieces()) inside += scene->isInCupOutline(piece.get()) ? 1 : 0;
  ASSERT_GT(inside, 0) << "the finger holds pieces inside the cup";
  stepFrames(60);
  EXPECT_EQ(scene->getInCup(), 0) << "the finger is still down";
  touches().release(0, held);
  stepFrames(2);
  EXPECT_GT(scene->getInCup(), 0);
  ASSERT_NE(scene->getCupAnchor(), nullptr) << "the first counted piece anchors the rest";
  for (const auto& piece : scene->getPieces()) {
    cornElementConfig1* r = P0103::recordOf(piece.get());
    if (r->inCup) {
      EXPECT_TRUE(r->replacementDue);
    }
  }
  // Taken after the count but before the supply has answered, so it is the base: with 20 pieces
  // and 3 counted, 23 are expected after the wait.
  const size_t before = scene->getPieces().size();
  stepSeconds(1.1f);
  EXPECT_EQ(scene->getPieces().size(), before + static_cast<size_t>(scene->getInCup()))
      << "every counted first piece gets its replacement from the machine";
  // Replacements are appended, so they are the entries from `before` on. Ids run one ahead of the
  // index: the piece at index 20 has id 21.
  for (size_t i = before; i < scene->getPieces().size(); ++i) {
    cornElementConfig1* r = P0103::recordOf(scene->getPieces()[i].get());
    EXPECT_TRUE(r->replacement);
    EXPECT_EQ(r->id, static_cast<int>(i) + 1);
  }
}

TEST_F(PickingPlayTest, APieceDroppedOverTheMachineFallsThroughAndComesBackFresh) {
  P0103* scene = openReady();
  ASSERT_NE(scene, nullptr);
  ZKSprite* piece = pickingLoosePiece(scene);
  ASSERT_NE(piece, nullptr);
  const Vec2 from = worldOf(piece);
  touches().press(0, from);
  stepFrames(1);
  ASSERT_FALSE(scene->getFingerPieces().empty());
  // The piece taken need not be the one aimed at, so the first on the finger is followed. The
  // reference holds it whatever happens to the finger's list.
  engine::RefPtr<ZKSprite> dropped = scene->getFingerPieces().front();
  touches().move(0, from + Vec2(0, 60));
  stepFrames(20);
  touches().release(0, from + Vec2(0, 60));
  cornElementConfig1* r = P0103::recordOf(dropped.get());
  ASSERT_TRUE(stepUntil([&] { return r->fellOut; }, 120)) << "it fell through the machine's floor";
  // The flag outlasts the release. pickingLoosePiece passes over pieces that have it set, so this
  // one is not chosen while it is outside the machine.
  EXPECT_TRUE(r->onFinger) << "not to be taken again before it is back";
  ASSERT_TRUE(stepUntil([&] { return !r->fellOut; }, 70)) << "the supply brings it back within a second";
  EXPECT_TRUE(r->fresh);
  EXPECT_FALSE(r->onFinger);
  EXPECT_FALSE(r->joined);
  EXPECT_EQ(dropped->getParent(), scene->sceneJson->getSubNode("machineup")->getParent());
  // On the finger it was in group 2 and passed the machine; without the change back it would fall
  // through once more.
  EXPECT_EQ(group(dropped.get()), 1);
  stepFrames(1);
  // Only the height is compared, not which launch layer it came from; the 40 pixels leave room for
  // movement since the launch.
  const float launchY = worldOf(scene->sceneJson->getSubNode("lauch1")).y;
  EXPECT_NEAR(worldOf(dropped.get()).y, launchY, 40) << "from a launch layer";
}

TEST_F(PickingPlayTest, TheFifteenthPieceEndsTheGameOnceAndLaterTouchesAreRefused) {
  P0103* scene = openReady();
  ASSERT_NE(scene, nullptr);
  testing_support::LogCapture logs;
  for (int carry = 0; carry < 60 && !scene->isFinished(); ++carry) {
    const Vec2 held = pickingCarryToCup(scene, stepper(), touches());
    if (held.x >= 0) touches().release(0, held);
    stepFrames(45);
  }
  ASSERT_TRUE(scene->isFinished());
  // Marks a place in the sound list, so an earlier playing of the same sound is not counted with
  // the hand's way out.
  const size_t finishedAt = played.size();
  const int counted = scene->getInCup();
  // At least, not exactly: one release can let several pieces into the cup, so the count may pass
  // fifteen.
  EXPECT_GE(counted, P0103::kPiecesToFinish);
  ZKSprite* piece = pickingLoosePiece(scene);
  if (piece) {
    touches().press(0, worldOf(piece));
    stepFrames(1);
    // The helper returns a piece whose onFinger is false, so a true here would come from this
    // touch.
    EXPECT_FALSE(P0103::recordOf(piece)->onFinger) << "touches are refused once finished";
    touches().release(0, worldOf(piece));
  }
  // The end's steps called again change nothing: one door, one hand out, one result.
  scene->gameWillOver();
  // The repeated calls fall at different moments: at once, 0.6 seconds on, and with the dialog
  // open. A guard that held in only one of these phases would be caught.
  stepSeconds(0.6f);
  scene->gameWillOver();
  scene->endGame();
  ASSERT_TRUE(stepUntil([&] { return resultOver(scene) != nullptr; }, 600));
  scene->endGame();
  stepSeconds(2.5f);
  int dialogs = 0;
  for (engine::Node* child : scene->getChildren()) dialogs += dynamic_cast<TQModalDialogEx*>(child) ? 1 : 0;
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(logs.contains("second result")) << "finishGame ran once";
  EXPECT_EQ(scene->getInCup(), counted) << "nothing is counted after the end";
  EXPECT_EQ(resultOver(scene)->getStars(), 2);
  EXPECT_EQ(timesPlayed("sound/Common_move_big.mp3", finishedAt), 1) << "the hand went out once";
  for (const auto& p : scene->getPieces())
    if (P0103::recordOf(p.get())->inCup) {
      EXPECT_FALSE(P0103::bodyOf(p.get())->IsEnabled()) << "frozen in the cup";
    }
}

TEST_F(PickingPlayTest, TheCupSoundsAtMostOncePerCountedPieceAndNeverWithinASecond) {
  P0103* scene = openReady();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(playPickingToResult(scene, stepper()));
  const std::vector<int64_t> times = timesOf("sound/P010_sfx_15.mp3");
  EXPECT_GE(times.size(), 1u);
  EXPECT_LE(static_cast<int>(times.size()), scene->getInCup());
  for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 1000) << i;
  int sounded = 0;
  for (const auto& p : scene->getPieces()) sounded += P0103::recordOf(p.get())->cupSounded ? 1 : 0;
  // A piece can be marked without being heard when it comes within a second of the last sound, so
  // marks may outnumber sounds: two pieces landing together can give one sound and two marks.
  EXPECT_GE(sounded, static_cast<int>(times.size())) << "silenced pieces stay marked";
}

TEST_F(PickingPlayTest, WithoutSceneDataTheStandGivesOneStar) {
  P0103* scene = open(nullptr);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->getPopped(), 0);
  EXPECT_EQ(scene->getFiveChainWaves(), 0);
  setDrawing(false);
  ASSERT_TRUE(playPickingToResult(scene, stepper()));
  // The cup is filled here as in the other full games, so the lower result comes from the
  // handed-over figures, both zero without a record.
  EXPECT_EQ(resultOver(scene)->getStars(), 1);
}

TEST_F(PickingPlayTest, ALayoutWithoutTheCupGivesNoSceneAndALogLine) {
  const std::string folder = writablePath() + "bad/";
  std::string text = engine::FileUtils::getInstance()->getStringFromFile("game/json/p010_popcorn_02.json");
  ASSERT_FALSE(text.empty());
  // Both names are six characters long with their quotes, and the new one no longer matches the
  // search, so the loop ends after the last is replaced.
  for (size_t at = text.find("\"cup2\""); at != std::string::npos; at = text.find("\"cup2\"")) text.replace(at, 6, "\"cupX\"");
  std::filesystem::create_directories(folder + "game/json");
  ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(text, folder + "game/json/p010_popcorn_02.json"));
  // The first folder wins, so this one file is the changed copy and the rest still comes from the
  // real assets.
  engine::FileUtils::getInstance()->setSearchPaths({folder, std::string(PARK_SOURCE_DIR) + "/assets/"});
  testing_support::LogCapture logs;
  // open() finds no P0103 and returns before it makes a holder scene, so the running scene is not
  // replaced.
  EXPECT_EQ(open(&record), nullptr);
  EXPECT_TRUE(logs.contains("lacks a part of the picking scene"));
}

TEST_F(PickingPlayTest, ADamagedShapeFileLeavesBodiesWithoutShapesAndALogLineButNoCrash) {
  const std::string folder = writablePath() + "bad/";
  std::filesystem::create_directories(folder + "game/box2d");
  ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("<plist><dict><key>bodies</key>",
                                                                  folder + "game/box2d/p010popCorn.plist"));
  engine::FileUtils::getInstance()->setSearchPaths({folder, std::string(PARK_SOURCE_DIR) + "/assets/"});
  // The loader is one shared instance, so shapes read by an earlier test could hide the damaged
  // file. The reset at the end does the same for the tests that follow.
  PhysicsLoader::getInstance()->resetForTests();
  testing_support::LogCapture logs;
  P0103* scene = open(&record);
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(logs.contains("gave the body no fixture"));
  setDrawing(false);
  stepSeconds(4);
  EXPECT_TRUE(scene->isTouchReady()) << "the scene still runs its steps";
  PhysicsLoader::getInstance()->resetForTests();
}

// A wide screen: the bodies made from sprites are shifted by the side bar's width with them, so
// pieces and bodies agree; the long box under the machine and the first target of a grab are
// not shifted.
class PickingWideTest : public PickingPlayTest {
 protected:
  void SetUp() override {
    PickingPlayTest::SetUp();
    recreateView(engine::Size(1706, 768));
    // The height stays at 768 and the width grows to the window's 1706, which leaves (1706 - 1363)
    // / 2 = 171.5 pixels on each side.
    setDesignResolution(1363, 768, engine::ResolutionPolicy::FIXED_HEIGHT);
  }
};

TEST_F(PickingWideTest, BodiesFollowTheSideBarsButTheLongBoxAndTheFirstTargetDoNot) {
  ASSERT_TRUE(Common::isWideScreenDevice());
  P0103* scene = openReady();
  ASSERT_NE(scene, nullptr);
  const float offset = Box2dP0103::wideScreenOffset();
  EXPECT_NEAR(offset, (engine::Director::getInstance()->getWinSize().width - 1363) / 2, 0.01f);
  ASSERT_GT(offset, 100);
  expectBodiesUnderSprites(scene);
  b2Body* longBox = scene->getWorld()->getStaticBodyByTag(6);
  ASSERT_NE(longBox, nullptr);
  EXPECT_NEAR(longBox->GetPosition().x * 32, 725.04f, 0.01f) << "kept as written: not shifted";
  b2Body* anchorBox = scene->getWorld()->getStaticBodyByTag(100);
  const Vec2 cup = worldOf(scene->sceneJson->getSubNode("cup2"));
  EXPECT_NEAR(anchorBox->GetPosition().x * 32, cup.x, 0.5f) << "the cup's anchor box is shifted";
  ZKSprite* piece = pickingLoosePiece(scene);
  ASSERT_NE(piece, nullptr);
  const Vec2 at = worldOf(piece);
  touches().press(0, at);
  stepFrames(1);
  ASSERT_NE(scene->getMouseJoint(), nullptr);
  b2Body* dragged = scene->getMouseJoint()->GetBodyB();
  // A Box2D mouse joint takes its first target as the point it holds on the body, so the grip lies
  // about 171 pixels left of the piece. Grip and target start at the same place, so nothing pulls
  // while the finger is still.
  EXPECT_NEAR(scene->getMouseJoint()->GetTarget().x * 32, dragged->GetPosition().x * 32 - offset, 30)
      << "the first target lies left of the piece by the offset";
  const float grabbedX = dragged->GetPosition().x * 32;
  stepFrames(60);
  EXPECT_NEAR(dragged->GetPosition().x * 32, grabbedX, 20) << "held still, the piece stays under the finger";
  touches().move(0, at + Vec2(0, 30));
  stepFrames(1);
  EXPECT_NEAR(scene->getMouseJoint()->GetTarget().x * 32, at.x, 0.5f) << "the target is the finger's own place";
  stepFrames(60);
  // The first move puts the target at the finger, and the joint draws the grip there. The piece
  // sits about 171 pixels right of its grip, so it comes to hang that far from the finger.
  EXPECT_NEAR(dragged->GetPosition().x * 32 - at.x, offset, 20)
      << "what the player sees: from the first move the piece hangs right of the finger by the offset";
  touches().release(0, at + Vec2(0, 30));
  stepFrames(90);
  // A full game works in spite of this gap, because pickingCarryToCup measures it from the joint
  // and aims the finger that much to the side.
  ASSERT_TRUE(playPickingToResult(scene, stepper())) << "in cup " << scene->getInCup();
  shot("picking_wide_result.png");
}

}  // namespace
}  // namespace popcorn_test
