// Background and foreground: the frame loop and the sounds, and the return after a long
// absence (an interstitial at once and the session again 2.0 s later).
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "host/HostAction.h"
#include "tests/host/startup/StartupFixture.h"
#include "tests/support/LogCapture.h"

namespace startup_test {
namespace {

using engine::AudioEngine;
using engine::Director;

const char* const kShortReturn = "applicationWillEnterForeground: session resume less than: 30000";

class LifecycleTest : public StartupTest {
 protected:
  // Launches and lets the splash and the first session pass, then forgets the requests.
  void launchAndSettle(const std::string& store = "Google") {
    ASSERT_TRUE(launch(store));
    stepFrames(240);
    host->clearCalls();
  }
  // Background, `millis` of wall time with the frame loop stopped, foreground.
  void awayFor(int64_t millis) {
    app->applicationDidEnterBackground();
    engine::Clock::advance(static_cast<double>(millis) / 1000.0);
    app->applicationWillEnterForeground();
  }
  int sessionRuns() const { return static_cast<int>(host->callsWithCode(HostAction::UpdateMoreGameData).size()); }
};

TEST_F(LifecycleTest, BackgroundStopsTheLoopAndPausesSoundsUntilTheForeground) {
  launchAndSettle();
  const int id = AudioEngine::play2d(std::string(PARK_TEST_ASSETS) + "/audio/tone_1200ms.mp3", true);
  ASSERT_GT(id, 0);
  app->applicationDidEnterBackground();
  EXPECT_FALSE(Director::getInstance()->isAnimating());
  EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PAUSED);
  app->applicationWillEnterForeground();
  EXPECT_TRUE(Director::getInstance()->isAnimating());
  EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PLAYING);
}

// The boundary of a long absence, on both sides.
TEST_F(LifecycleTest, ThirtySecondsAwayIsANewSession) {
  struct Case {
    int64_t millis;
    bool longAbsence;
  };
  for (const Case& c : {Case{29999, false}, Case{30000, true}}) {
    SCOPED_TRACE(c.millis);
    TearDown();
    SetUp();
    launchAndSettle();
    testing_support::LogCapture log;
    awayFor(c.millis);
    EXPECT_EQ(host->payloads(HostAction::ShowInterstitial),
              c.longAbsence ? std::vector<std::string>({"2"}) : std::vector<std::string>());
    EXPECT_EQ(log.contains(kShortReturn), !c.longAbsence);
    stepFrames(119);
    EXPECT_EQ(sessionRuns(), 0);
    stepFrames(1);
    EXPECT_EQ(sessionRuns(), c.longAbsence ? 1 : 0);
    // The resume timer hands over the rating check but prepares no full-screen ad.
    EXPECT_EQ(host->wasCalled(HostAction::CheckRating), c.longAbsence);
    EXPECT_FALSE(host->wasCalled(HostAction::PrepareFullScreenAd));
  }
}

TEST_F(LifecycleTest, AForegroundWithoutABackgroundIsNoLongAbsence) {
  launchAndSettle();
  engine::Clock::advance(60.0);
  testing_support::LogCapture log;
  app->applicationWillEnterForeground();
  EXPECT_FALSE(host->wasCalled(HostAction::ShowInterstitial));
  EXPECT_TRUE(log.contains(kShortReturn));
  stepFrames(150);
  EXPECT_EQ(sessionRuns(), 0);
}

TEST_F(LifecycleTest, TwoLongAbsencesBeforeTheTimerFiresGiveOneSession) {
  launchAndSettle();
  awayFor(40000);
  stepFrames(60);
  awayFor(40000);
  stepFrames(300);
  EXPECT_EQ(sessionRuns(), 1);
  EXPECT_EQ(host->callsWithCode(HostAction::ShowInterstitial).size(), 2u);
}

TEST_F(LifecycleTest, TheReviewStoreSendsNoAdRequestForTheWholeRun) {
  launchAndSettle("review");
  awayFor(45000);
  stepFrames(240);
  EXPECT_EQ(sessionRuns(), 1);
  for (int code : {HostAction::ShowBannerAd, HostAction::ShowInterstitial, HostAction::PrepareFullScreenAd,
                   HostAction::ShowFullScreenAd})
    EXPECT_FALSE(host->wasCalled(code)) << code;
}

TEST_F(LifecycleTest, HuaweiBuildsSendNoSessionRequests) {
  ASSERT_TRUE(launch("Huawei_InTouch"));
  stepFrames(240);
  awayFor(45000);
  stepFrames(240);
  EXPECT_EQ(sessionRuns(), 0);
  EXPECT_FALSE(host->wasCalled(HostAction::CheckRating));
  EXPECT_FALSE(host->wasCalled(HostAction::PrepareFullScreenAd));
}

}  // namespace
}  // namespace startup_test
