// The stall's frame and activities, one behaviour at a time, on the sample park with the host's
// microphone reports on the virtual clock.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "tests/minigames/stalls/bubbles/BubblesFixture.h"
#include "tests/support/LogCapture.h"

namespace bubbles_test {
namespace {

// Puts the stall alone into a running scene, sends it sound reports through the recording host and
// compares its state frame by frame. The count of blowing frames drives nearly everything: it ends
// the introduction, brings the buttons, and moves pinwheel, bubble, toys and balloon. A report
// reaches the count one frame after it is sent, and the frame logic sees that count another frame
// later, which is why many checks come in pairs with one more blow between them. Tests of a single
// activity first call passIntro() and then reach(), which presses Next until that activity is on
// screen.
class P008Test : public BubblesTest {};

TEST_F(P008Test, TheIntroductionEndsOnTheSecondBlowingFrame) {
  P008* stall = showStall();
  ASSERT_NE(stall, nullptr);
  EXPECT_EQ(stall->getGameNumber(), 13);
  // The host's answer runs on the frame after its report: the count follows one frame behind.
  blow(2);
  // After the first, second and third report the count is 0, 1 and 2; the frame logic meets the 2
  // in the fourth frame and only then ends the introduction.
  EXPECT_EQ(stall->getBlowFrames(), 1);
  EXPECT_EQ(stall->getCurrentActivity(), 0);
  EXPECT_FALSE(stall->isSwitching());
  // Forgets earlier calls, so that the StopRecord found below belongs to the switch.
  host->clearCalls();
  blow(1);
  EXPECT_EQ(stall->getBlowFrames(), 2);
  EXPECT_FALSE(stall->isSwitching()) << "the frame logic runs before the count of its frame";
  blow(1);
  EXPECT_TRUE(stall->isSwitching());
  EXPECT_FALSE(stall->isListening());
  EXPECT_TRUE(host->wasCalled(HostAction::StopRecord));
  EXPECT_EQ(stall->getCurrentActivity(), stall->getActivityOrder()[1]);
  ASSERT_NE(stall->getIntro(), nullptr);
  // Keeps the introduction alive after it leaves the scene, so that its parent can still be asked
  // for at the end.
  engine::RefPtr<engine::Node> intro(stall->getIntro());
  EXPECT_EQ(stall->getIntro()->getAnimationName(), "aniIdle");
  ASSERT_TRUE(stepUntil([&] { return stall->isListening(); }));
  EXPECT_EQ(stall->getIntro(), nullptr);
  EXPECT_EQ(intro->getParent(), nullptr) << "the intro removed itself";
}

TEST_F(P008Test, ReportsOtherThanSoundNeverCountAndSilenceClearsTheCount) {
  P008* stall = showStall();
  ASSERT_NE(stall, nullptr);
  for (const char* name : {"started", "stoped", "noise", ""}) {
    host->send(0, name, HostAction::StartRecord);
    stepFrames(1);
    EXPECT_EQ(stall->getBlowFrames(), 0) << name;
  }
  // One report, then silence: about 100 ms of frames, then nothing.
  host->send(0, "haveSound", HostAction::StartRecord);
  int most = 0;
  // Twenty frames are a third of a second, well past the 100 ms a report lasts. The peak is kept
  // because the count is back at 0 by the end.
  for (int i = 0; i < 20; ++i) {
    stepFrames(1);
    most = std::max(most, stall->getBlowFrames());
  }
  EXPECT_EQ(stall->getBlowFrames(), 0);
  EXPECT_GE(most, 1);
  EXPECT_LE(most, 2) << "the introduction would have ended at 2";
  // Both peaks are accepted: 2 has ended the introduction and started the order's second entry,
  // while 1 leaves the stall in activity 0.
  EXPECT_EQ(stall->getCurrentActivity(), most == 2 ? stall->getActivityOrder()[1] : 0);
}

TEST_F(P008Test, ButtonsAfterThirtyOneFramesAndADoubleNextMovesOnce) {
  P008* stall = showStall();
  ASSERT_NE(stall, nullptr);
  ASSERT_TRUE(passIntro(stall));
  ZKButton* next = stall->getNextButton();
  ZKButton* leave = stall->getLeaveButton();
  // The frame logic sees each frame's count on the frame after.
  blowTo(stall, 31);
  EXPECT_FALSE(next->isVisible());
  EXPECT_FALSE(leave->isVisible());
  blow(1);
  EXPECT_TRUE(next->isVisible());
  EXPECT_TRUE(leave->isVisible());
  // The buttons come in with an action; tapping before it ends could miss a button that is still
  // moving or not yet taking touches.
  ASSERT_TRUE(stepUntil([&] { return next->getNumberOfRunningActions() == 0 && leave->getNumberOfRunningActions() == 0; }));
  screenshot("buttons.png");
  const int first = stall->getCurrentActivity();
  const int second = stall->getNextActivity();
  // The cycle starts at the order's entry 1, goes to 3 and then to 0, so two moves from the start
  // lead to index 0.
  const int third = stall->getActivityOrder()[0];
  tap(worldOf(next));
  stepFrames(10);
  // The button is gone or going; a second press inside 2 s counts nothing either way.
  stall->onNextGameClick(next, nullptr);
  ASSERT_TRUE(stepUntil([&] { return !stall->isSwitching(); }, 600));
  EXPECT_NE(first, second);
  EXPECT_EQ(stall->getCurrentActivity(), second);
  EXPECT_EQ(stall->getNextActivity(), third);
  // Leaving an activity by Next counts it once; a double count here would mean the second press
  // got through.
  EXPECT_EQ(stall->getActivityCount(first), 1);
  // Leave stays; Next waits for 31 more blowing frames in the new activity.
  EXPECT_TRUE(leave->isVisible());
  EXPECT_FALSE(next->isVisible());
  blowTo(stall, 31);
  EXPECT_FALSE(next->isEnabled());
  blow(1);
  EXPECT_TRUE(next->isVisible());
  EXPECT_TRUE(next->isEnabled());
}

TEST_F(P008Test, ThePinwheelSlowsUntilItStandsAndSpeedsUpFromTenFrames) {
  P008* stall = showStall();
  ASSERT_NE(stall, nullptr);
  ASSERT_TRUE(passIntro(stall));
  ASSERT_TRUE(reach(stall, 1, stall->millVariant()));
  // Up to nine blowing frames the speed stays at rest (9 / 5 = 1, minus 1.5).
  blowTo(stall, 9);
  EXPECT_EQ(stall->getMillSpeed(), 0.0f);
  blow(1);
  EXPECT_EQ(stall->getBlowFrames(), 10);
  EXPECT_EQ(stall->getMillSpeed(), 0.0f) << "the frame logic sees the count a frame later";
  blow(1);
  // The gain per second is count / 5 in whole numbers minus 1.5: for 10 that is 2 - 1.5 = 0.5, and
  // one frame at 60 a second adds a sixtieth of it.
  EXPECT_NEAR(stall->getMillSpeed(), 0.5f / 60, 1e-5) << "from ten frames on it speeds up";
  const float angle = stall->getMill()->getRotation();
  blow(1);
  // The speed is changed before the wheel is turned: the angle grows by the speed read after the
  // frame, and the tolerance of 0.001 is finer than one frame's gain of about 0.008.
  EXPECT_NEAR(stall->getMill()->getRotation() - angle, stall->getMillSpeed(), 1e-3);
  // By the same formula the counts 10 to 149 would add about 32 degrees a frame in all, so the
  // limit of 15 must have taken hold.
  blowTo(stall, 150);
  EXPECT_FLOAT_EQ(stall->getMillSpeed(), P008::kMaxMillSpeed) << "at most 15 degrees a frame";
  // Silence: once the count is 0, 1.5 degrees per frame per second.
  ASSERT_TRUE(stepUntil([&] { return stall->getBlowFrames() == 0; }, 30));
  const float silent = stall->getMillSpeed();
  stepFrames(60);
  EXPECT_NEAR(stall->getMillSpeed(), silent - 1.5f, 1e-3);
  // With the 60 frames before, this makes 11 s of silence, which takes away up to 16.5; even a
  // wheel at the limit of 15 stands by then, and the speed must stop at exactly 0.
  stepFrames(60 * 10);
  EXPECT_EQ(stall->getMillSpeed(), 0.0f) << "it stands";
}

TEST_F(P008Test, ABubbleGrowsShrinksBackAndABlownOffOneFloats) {
  P008* stall = showStall();
  ASSERT_NE(stall, nullptr);
  ASSERT_TRUE(passIntro(stall));
  ASSERT_TRUE(reach(stall, 2, stall->bubbleVariant()));
  const int v = stall->bubbleVariant();
  char grow[32], back[32], off[32];
  // The names carry the variant in two digits: variant 2 grows with "aniIdle02_02" and shrinks
  // with "aniBack02".
  std::snprintf(grow, sizeof grow, "aniIdle%02d_02", v);
  std::snprintf(back, sizeof back, "aniBack%02d", v);
  std::snprintf(off, sizeof off, "aniIdle%02d_03", v);
  ZKSkeletonAnimation* bubble = stall->getBubble();
  ASSERT_NE(bubble, nullptr);
  stepFrames(60);
  EXPECT_NE(bubble->getAnimationName(), grow) << "nothing grows without blowing";
  EXPECT_TRUE(stall->isBubbleReady());
  // Growing, then stopping half way: it shrinks from where it got to.
  blow(30);
  EXPECT_EQ(bubble->getAnimationName(), grow);
  // Twelve frames are 200 ms, enough for the last report to run out after 100 ms and for the
  // shrinking to begin.
  stepFrames(12);
  EXPECT_EQ(bubble->getAnimationName(), back);
  ASSERT_NE(bubble->getCurrent(), nullptr);
  // The shrinking animation is entered part of the way in, at a point that matches the size
  // reached, so its time must be neither near the start nor near the end.
  EXPECT_GT(bubble->getCurrent()->getTime(), 0.3f) << "not from the full size";
  EXPECT_LT(bubble->getCurrent()->getTime(), 0.9f) << "not from nothing";
  ASSERT_TRUE(stepUntil([&] { return stall->isBubbleReady(); }));

  // Blowing it right off with more than 15 frames: p008_1, and it floats away in 5 s.
  const size_t before = stall->sceneJson->getChildrenCount();
  int frames = 0;
  // A bubble blown off is replaced at once, so a changed pointer marks the moment; the limit of
  // 300 frames ends the loop if that never happens.
  while (stall->getBubble() == bubble && frames < 300) {
    blow(1);
    ++frames;
  }
  ASSERT_NE(stall->getBubble(), bubble) << "blown off";
  EXPECT_EQ(GameManager::getInstance()->getAchievement("p008_1"), 1);
  EXPECT_EQ(bubble->getParent(), stall->sceneJson);
  // The floater moves into the scene's layout as one more child, while a new bubble takes its
  // place on the ring.
  EXPECT_EQ(stall->sceneJson->getChildrenCount(), before + 1);
  EXPECT_EQ(bubble->getAnimationName(), "aniIdle");
  // The count starts over at the blow-off, so the next bubble needs blowing of its own.
  EXPECT_LE(stall->getBlowFrames(), 1);
  screenshot("bubble_floating.png");

  // Blow the next one up across the floater's loop end (every second after it left): only
  // the bubble on the ring may move on.
  ZKSkeletonAnimation* second = stall->getBubble();
  ASSERT_NE(second, nullptr);
  stepFrames(130);
  ASSERT_TRUE(stall->isBubbleReady());
  blow(55);
  EXPECT_EQ(second->getAnimationName(), grow);
  EXPECT_EQ(GameManager::getInstance()->getAchievement("p008_1"), 1);
  // With 15 or more frames it was blown off in 5 s.
  engine::RefPtr<engine::Node> keep(bubble);
  // 130 and 55 frames have passed since the blow-off, and these 111 bring it to 296, four short of
  // 300. The next eight reach 304.
  stepFrames(5 * 60 - 130 - 55 - 4);
  EXPECT_NE(bubble->getParent(), nullptr) << "still floating just before 5 s";
  stepFrames(8);
  EXPECT_EQ(bubble->getParent(), nullptr) << "gone at 5 s";
}

TEST_F(P008Test, EveryToyAndTheBallStaysInItsBounds) {
  P008* stall = showStall();
  ASSERT_NE(stall, nullptr);
  ASSERT_TRUE(passIntro(stall));
  GameManager* gm = GameManager::getInstance();
  for (int v = 1; v <= 3; ++v) {
    SCOPED_TRACE(v);
    ASSERT_TRUE(reach(stall, 3, v));
    // The counters run on through the three rounds, so each round compares with its own starting
    // values.
    const int horns = gm->getAchievement("p008_5");
    const int balls = gm->getAchievement("p008_4");
    if (v == 1) {
      ZKSkeletonAnimation* horn = stall->getHorn();
      ASSERT_NE(horn, nullptr);
      stepFrames(30);
      EXPECT_EQ(horn->getTimeScale(), 0.0f) << "paused until blown";
      // A run-down under way (every silent frame starts one) ends before the horn resumes.
      blow(25);
      EXPECT_EQ(horn->getTimeScale(), 1.0f);
      EXPECT_TRUE(stall->isToyActive());
      stepFrames(14);  // the count falls to 0 once the report is 100 ms old
      EXPECT_FALSE(stall->isToyActive());
      EXPECT_EQ(horn->getTimeScale(), 1.0f) << "running down for 0.3 s";
      // The run-down of 0.3 s is 18 frames and starts when the count reaches 0, so it is still
      // going after 14 silent frames and over after 34.
      stepFrames(20);
      EXPECT_EQ(horn->getTimeScale(), 0.0f);
    } else if (v == 2) {
      ZKSkeletonAnimation* whistle = stall->getWhistle();
      ASSERT_NE(whistle, nullptr);
      blow(3);
      EXPECT_EQ(whistle->getAnimationName(), "aniIdle");
      EXPECT_TRUE(stall->isToyActive());
      stepFrames(60);
      EXPECT_FALSE(stall->isToyActive()) << "ends when nobody blows";
    } else {
      ZKSprite* ball = stall->getBall();
      ASSERT_NE(ball, nullptr);
      const engine::Vec2 rest = ball->getSavedPosition();
      float highest = rest.y;
      for (int i = 0; i < 240; ++i) {
        blow(1);
        EXPECT_LE(std::fabs(ball->getPositionX() - rest.x), P008::kBallSwing + 1e-3);
        EXPECT_GE(ball->getPositionY(), rest.y);
        highest = std::max(highest, ball->getPositionY());
      }
      EXPECT_GT(highest, rest.y + 20) << "blowing lifts the ball";
      screenshot("ball.png");
      // The lower bound is checked in each frame of the fall, so a ball that dips below its place
      // and is then set back would be noticed.
      for (int i = 0; i < 600 && ball->getPositionY() > rest.y; ++i) {
        stepFrames(1);
        EXPECT_GE(ball->getPositionY(), rest.y);
      }
      EXPECT_EQ(ball->getPositionY(), rest.y) << "falls back to its place";
    }
    EXPECT_EQ(gm->getAchievement("p008_5"), horns) << "nothing before Next";
    EXPECT_EQ(gm->getAchievement("p008_4"), balls);
    // Clears the click guard, so that this press is not dropped for coming too soon after the one
    // that led here.
    ZKUtils::resetClickDebounce();
    ASSERT_TRUE(next(stall));
    // Only the horn adds to p008_5 and only the ball to p008_4; the whistle, variant 2, must leave
    // both as they were.
    EXPECT_EQ(gm->getAchievement("p008_5"), horns + (v == 1 ? 1 : 0));
    EXPECT_EQ(gm->getAchievement("p008_4"), balls + (v == 3 ? 1 : 0));
  }
}

TEST_F(P008Test, ABalloonBlownFullFliesAwayAndTheNextOneComes) {
  P008* stall = showStall();
  ASSERT_NE(stall, nullptr);
  ASSERT_TRUE(passIntro(stall));
  ASSERT_TRUE(reach(stall, 4, stall->balloonVariant()));
  const int count = stall->getActivityCount(4);
  ZKSkeletonAnimation* balloon = stall->getBalloon();
  ASSERT_NE(balloon, nullptr);
  blow(20);
  EXPECT_EQ(balloon->getAnimationName(), "aniBlow");
  stepFrames(12);
  EXPECT_EQ(balloon->getAnimationName(), "aniBack") << "it shrinks back";
  ASSERT_TRUE(stepUntil([&] { return stall->isBalloonReady(); }));
  // The balloon is removed after its flight, and its parent is asked for after that, so a
  // reference has to be held.
  engine::RefPtr<engine::Node> keep(balloon);
  int frames = 0;
  while (stall->getBalloon() == balloon && frames < 600) {
    blow(1);
    ++frames;
  }
  EXPECT_EQ(GameManager::getInstance()->getAchievement("p008_3"), 1);
  EXPECT_EQ(balloon->getParent(), stall->sceneJson) << "flying in the scene";
  ASSERT_TRUE(stepUntil([&] { return !stall->isSwitching() && stall->getBalloon() != nullptr; }, 600));
  EXPECT_EQ(stall->getCurrentActivity(), 4) << "balloons go on";
  // A balloon that flies off counts as a finished activity without Next being pressed, yet the
  // stall stays with kind 4 and brings another balloon.
  EXPECT_EQ(stall->getActivityCount(4), count + 1);
  stepFrames(5 * 60);
  EXPECT_EQ(balloon->getParent(), nullptr) << "flown off and removed";
}

TEST_F(P008Test, LeaveRecordsTheGameWithOrWithoutAVisitor) {
  for (bool visitor : {false, true}) {
    SCOPED_TRACE(visitor);
    // A fresh manager for each round, so that the play count of 1 cannot be left over; the pointer
    // must be fetched again after this.
    GameManager::destroyInstance();
    GameManager* gm = GameManager::getInstance();
    gm->playInfoList.clear();
    if (visitor) {
      PlayInfo info;
      info.modelNo = 4;
      info.gameId = 8;
      info.status = kPlayInfoStatusWaiting;
      gm->playInfoList = {info};
    }
    // Gives the hub's loader number a simple scene, so that Leave has somewhere to go without the
    // real hub.
    registerStub(25);
    P008* stall = showStall();
    ASSERT_NE(stall, nullptr);
    ZKUtils::resetClickDebounce();
    // Leave without a blow (the button is there only after one; the call is the button's).
    stall->onExitClick(nullptr, nullptr);
    EXPECT_TRUE(Loading::s_isLoading);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("finishGame8", false));
    // Without a visitor the lookup gives an entry whose model is not 4, so the comparison must be
    // false in the first round and true in the second.
    EXPECT_EQ(gm->getPlayInfoByModelNo(4).modelNo == 4, visitor);
    if (visitor) {
      EXPECT_EQ(gm->getPlayInfoByModelNo(4).playCount, 1);
    }
    stall->onExitClick(nullptr, nullptr);  // debounced
    stepUntil([] { return !Loading::s_isLoading; });
    // Set back so that the next round's check sees only what its own Leave stores.
    engine::UserDefault::getInstance()->setBoolForKey("finishGame8", false);
  }
}

TEST_F(P008Test, ALateHostReportAfterTheSceneWentFindsNoOne) {
  P008* stall = showStall();
  ASSERT_NE(stall, nullptr);
  // Takes the stall out of the only scene holding it, so the two reports below arrive after its
  // destructor has run.
  engine::Director::getInstance()->getRunningScene()->removeAllChildren();
  stepFrames(1);
  host->send(0, "haveSound", HostAction::StartRecord);
  host->send(0, "stoped", HostAction::StartRecord);
  stepFrames(2);
  EXPECT_TRUE(host->wasCalled(HostAction::StopRecord)) << "the destructor stopped listening";
}

TEST_F(P008Test, AnIPadPointsItsArrowsAtTheMicrophone) {
  // Has to be answered before the stall is created, since the arrows are already chosen when
  // showStall() returns.
  host->setAnswer(HostAction::GetDeviceType, "iPad4,1");
  P008* stall = showStall();
  ASSERT_NE(stall, nullptr);
  ASSERT_NE(stall->getArrowA(), nullptr);
  EXPECT_EQ(stall->getArrowA(), stall->sceneJson->getSubSprite("arrowRight"));
  EXPECT_EQ(stall->getArrowB(), stall->sceneJson->getSubSprite("arrowLeft"));
  // 150 frames are 2.5 s of silence, after which the hint must be running on the arrow.
  stepFrames(150);
  EXPECT_GT(stall->getArrowA()->getNumberOfRunningActions(), 0u) << "the hint plays in silence";
  blow(1);
  EXPECT_EQ(stall->getArrowA()->getNumberOfRunningActions(), 0u) << "sound stops it";
}

TEST_F(P008Test, AMissingOrBrokenLayoutGivesNoSceneAndALogLine) {
  testing_support::LogCapture log;
  // Points the search at a subfolder, from which the layout's path no longer leads to a file.
  // Unlike the ticket booth, the stall then gives no node at all.
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_TEST_ASSETS) + "/game/scenes/"});
  EXPECT_EQ(P008::createSceneNode(nullptr), nullptr);
  EXPECT_TRUE(log.contains("P008: the stall's layout could not be loaded"));
}

}  // namespace
}  // namespace bubbles_test
