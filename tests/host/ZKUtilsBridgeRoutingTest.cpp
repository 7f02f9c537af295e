// How the bridge routes the host's reports: the texture purge first, the host's named
// events at once, the handled event types, and everything else as the stored answer on
// the next frame.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/render/OffscreenGLContext.h"
#include "engine/render/TextureCache.h"
#include "host/HostEvent.h"
#include "tests/host/HostBridgeFixture.h"

using engine::AudioEngine;
using host_test::SeenEvent;

namespace {

class BridgeRoutingTest : public host_test::HostBridgeTest {};

// Reports that become custom events 0.1 s later; none reaches the stored answer.
struct DelayedEventCase {
  int value;
  std::string data;
  int type;
  SeenEvent expected;
};

TEST_F(BridgeRoutingTest, HandledEventsPostTheirCustomEventsATenthOfASecondLater) {
  const std::vector<DelayedEventCase> cases = {
      {0, "", HostEvent::MoreGameShown, {"tqMoreGameEvent", "show"}},
      {0, "", HostEvent::MoreGameClosed, {"tqMoreGameEvent", "close"}},
      {0, "x", HostEvent::MoreGameSelected, {"tqMoreGameEvent", "selected"}},
      {250, "ignored", HostEvent::OfferwallNotice, {"tqOfferwallNotifi", "250"}},
      {0, "place 3", HostEvent::InterstitialFailed, {"tqInterstitialFailNotif", "place 3"}},
      {0, "banner", HostEvent::AdClicked, {"tqAdsClick", "banner"}},
  };
  listenToBridgeEvents();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    events.clear();
    answers.clear();
    storeRecordingAnswer();
    report(c.value, c.data, c.type);
    stepFrames(5);  // 5/60 s: not yet
    EXPECT_TRUE(events.empty());
    stepFrames(1);
    EXPECT_EQ(events, std::vector<SeenEvent>{c.expected});
    stepFrames(10);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(answers.empty()) << "a handled report reached the stored answer";
  }
}

// The host's named event (type 56): split at the first comma, dispatched at once.
struct NamedEventCase {
  std::string data;
  std::vector<SeenEvent> expected;
};

TEST_F(BridgeRoutingTest, NamedEventsAreSplitAtTheFirstCommaAndDispatchedAtOnce) {
  const std::vector<NamedEventCase> cases = {
      {"hello,world", {{"hello", "world"}}},
      {"hello,a,b", {{"hello", "a,b"}}},  // the rest, further commas included
      {"hello,", {{"hello", ""}}},
      {"hello", {}},    // no comma
      {",hello", {}},   // comma first
      {"", {}},
  };
  listen("hello", Data::Value);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    events.clear();
    answers.clear();
    storeRecordingAnswer();
    report(0, c.data, HostEvent::CustomEvent);
    EXPECT_EQ(events, c.expected);
    stepFrames(2);
    EXPECT_EQ(events, c.expected);
    EXPECT_TRUE(answers.empty());
  }
}

TEST_F(BridgeRoutingTest, ValueFifteenOnlyPurgesUnusedTexturesWhateverTheType) {
  listen("hello", Data::Value);
  listenToBridgeEvents();
  storeRecordingAnswer();
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("EGL_PLATFORM", "surfaceless", 1);
  engine::OffscreenGLContext* gl = engine::OffscreenGLContext::shared();
  ASSERT_TRUE(gl && gl->makeCurrent());
  engine::TextureCache* cache = engine::TextureCache::getInstance();
  ASSERT_NE(cache->addImage(PARK_TEST_ASSETS "/render/quad.png"), nullptr);
  const size_t before = cache->getTextureCount();

  report(15, "hello,world", HostEvent::CustomEvent);
  EXPECT_EQ(cache->getTextureCount(), before - 1);
  report(15, "", HostEvent::Quit);
  report(15, "", HostEvent::MoreGameShown);
  report(15, "answer?", 45);
  stepFrames(10);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(answers.empty());
  EXPECT_FALSE(engine::Director::getInstance()->isEnded());
  engine::TextureCache::destroyInstance();
}

TEST_F(BridgeRoutingTest, QuitEndsTheEngineAtOnce) {
  storeRecordingAnswer();
  report(0, "", HostEvent::Quit);
  stepFrames(1);  // the engine ends at the next frame
  EXPECT_TRUE(engine::Director::getInstance()->isEnded());
  EXPECT_TRUE(answers.empty());
}

TEST_F(BridgeRoutingTest, SoundEventsSilenceAndRestoreGameSoundAtOnce) {
  struct Case {
    int type;
    float factorAfter;
  };
  const std::vector<Case> cases = {
      {HostEvent::PauseSound, 0.0f},
      {HostEvent::ResumeSound, 1.0f},
      {HostEvent::PauseSound, 0.0f},
      {HostEvent::ResumeSound2, 1.0f},
  };
  storeRecordingAnswer();
  for (const auto& c : cases) {
    report(0, "", c.type);
    EXPECT_EQ(AudioEngine::getGlobalVolume(), c.factorAfter) << c.type;
  }
  stepFrames(2);
  EXPECT_TRUE(answers.empty());
}

TEST_F(BridgeRoutingTest, AnInterstitialStopsTheLoopAndItsEventsFollowTheRestart) {
  listenToBridgeEvents();
  engine::Director* director = engine::Director::getInstance();

  report(0, "start data", HostEvent::InterstitialStarted);
  EXPECT_EQ(AudioEngine::getGlobalVolume(), 0.0f);
  EXPECT_FALSE(director->isAnimating());
  stepFrames(30);  // no time passes while the loop is stopped
  EXPECT_TRUE(events.empty());

  report(0, "close data", HostEvent::InterstitialClosed);
  EXPECT_TRUE(director->isAnimating());
  EXPECT_EQ(AudioEngine::getGlobalVolume(), 1.0f);
  EXPECT_TRUE(events.empty());
  stepFrames(6);
  const std::vector<SeenEvent> expected = {
      {"_tqInterruptStartedZKBase", "<null>"},
      {"tqInterstitialStartedNotif", "start data"},
      {"tqInterstitialClosedNotif", "close data"},
  };
  EXPECT_EQ(events, expected);
}

TEST_F(BridgeRoutingTest, AnyOtherTypeRunsTheStoredAnswerOnTheNextFrameNotInsideTheHostsCall) {
  // The host answers from inside the request, as a microphone host does when it starts.
  host->setOnCall([this](const testing_support::HostCall& call) {
    if (call.code == 45) report(call.value, "started", 45);
  });
  storeRecordingAnswer();
  EXPECT_TRUE(answers.empty());
  stepFrames(1);
  EXPECT_EQ(answers, std::vector<std::string>{"7:started"});
  // Unknown types are answers too.
  report(3, "whatever", 12345);
  stepFrames(1);
  EXPECT_EQ(answers, (std::vector<std::string>{"7:started", "3:whatever"}));
}

}  // namespace
