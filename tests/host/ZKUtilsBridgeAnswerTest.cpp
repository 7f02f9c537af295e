// The one stored answer: replaced by every callback request, emptied by a message box,
// run on the next frame with the latest unhandled report, never clobbered by a handled
// report that arrives before that frame.
#include <gtest/gtest.h>

#include "host/HostAction.h"
#include "host/HostEvent.h"
#include "host/ZKUtilsTimer.h"
#include "tests/host/HostBridgeFixture.h"

namespace {

// Drives the bridge with simulated host reports and frame steps, then reads from the shared
// `answers` list which callback ran and with what. A report only marks the stored callback as due,
// so a test has to step a frame before it can see the result. The last test leaves the host aside
// and covers delayed calls and their timer keys.
class BridgeAnswerTest : public host_test::HostBridgeTest {
 protected:
  // The name is copied into the callback, but the fixture is held by bare pointer, so the callback
  // must not outlive the test.
  ZKUtils::ActionCallback recorder(const std::string& name) {
    return [this, name](int value, const std::string& data) {
      answers.push_back(name + " " + std::to_string(value) + ":" + data);
    };
  }
};

TEST_F(BridgeAnswerTest, EachCallbackRequestReplacesTheStoredAnswer) {
  ZKUtils::showMessageYesNo("first?", 1, recorder("first"));
  ZKUtils::showMessageYesNo("second?", 2, recorder("second"));
  EXPECT_EQ(ZKUtils::getLastActionCallbackType(), HostAction::ShowMessageYesNo);
  report(1, "yes", HostAction::ShowMessageYesNo);
  stepFrames(1);
  EXPECT_EQ(answers, std::vector<std::string>{"second 1:yes"});
}

TEST_F(BridgeAnswerTest, AMessageBoxDropsTheStoredAnswer) {
  storeRecordingAnswer();
  ZKUtils::showMessage("Title", "Text");
  const auto calls = host->callsWithCode(HostAction::ShowMessage);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, testing_support::HostCall::Kind::VoidCallback);
  EXPECT_EQ(calls[0].value, -1);
  EXPECT_EQ(calls[0].payload, "Title|Text");
  EXPECT_EQ(ZKUtils::getLastActionCallbackType(), HostAction::ShowMessage);
  // Type 45 does not match the message box, but unmatched types also run a stored answer, so only
  // the emptied slot keeps this report out.
  report(0, "haveSound", 45);  // a late microphone report
  report(0, "ok", HostAction::ShowMessage);
  stepFrames(2);
  EXPECT_TRUE(answers.empty());
}

TEST_F(BridgeAnswerTest, TheAnswerStaysStoredAndRunsForEveryLaterFrameWithAReport) {
  storeRecordingAnswer();
  report(1, "started", 45);
  stepFrames(1);
  report(2, "haveSound", 45);
  stepFrames(1);
  stepFrames(3);  // no report, no run
  EXPECT_EQ(answers, (std::vector<std::string>{"1:started", "2:haveSound"}));
  ZKUtils::clearActionCallback();
  report(3, "stoped", 45);
  stepFrames(1);
  EXPECT_EQ(answers.size(), 2u);
}

TEST_F(BridgeAnswerTest, TwoReportsInOneFrameRunTheAnswerOnceWithTheSecond) {
  storeRecordingAnswer();
  // Both arrive before the frame and share one pending place: 2 and "second" overwrite 1 and
  // "first".
  report(1, "first", 45);
  report(2, "second", 45);
  stepFrames(3);
  EXPECT_EQ(answers, std::vector<std::string>{"2:second"});
}

TEST_F(BridgeAnswerTest, AHandledReportBeforeTheFrameLeavesThePendingAnswerAlone) {
  storeRecordingAnswer();
  report(5, "the answer's data", 45);
  report(0, "", HostEvent::PauseSound);
  // This text has no comma, so it names no event, yet the report counts as handled and its 9 must
  // not replace the pending 5.
  report(9, "dropped", HostEvent::CustomEvent);
  report(0, "ad", HostEvent::AdClicked);
  stepFrames(1);
  EXPECT_EQ(answers, std::vector<std::string>{"5:the answer's data"});
}

TEST_F(BridgeAnswerTest, AReportWithoutAStoredAnswerIsDropped) {
  report(1, "nobody listens", 45);
  storeRecordingAnswer();  // stored after the report: it does not get it
  stepFrames(2);
  EXPECT_TRUE(answers.empty());
}

TEST_F(BridgeAnswerTest, AnAnswerMayStoreTheNextAnswerWhileItRuns) {
  ZKUtils::showMessageYesNo("first?", 1, [this](int value, const std::string& data) {
    answers.push_back("first " + data);
    // Replaces the stored answer while it is running. If the slot were emptied after the run, the
    // second report would find nothing and "then 2:no" would be missing.
    ZKUtils::showMessageYesNo("then?", value + 1, recorder("then"));
  });
  report(1, "yes", HostAction::ShowMessageYesNo);
  stepFrames(1);
  report(2, "no", HostAction::ShowMessageYesNo);
  stepFrames(1);
  EXPECT_EQ(answers, (std::vector<std::string>{"first yes", "then 2:no"}));
  EXPECT_EQ(host->callsWithCode(HostAction::ShowMessageYesNo).size(), 2u);
}

TEST_F(BridgeAnswerTest, DelayedCallsRunOnceUnderFreshUtilsTimerKeys) {
  std::vector<float> runs;
  ZKUtils::delayExecute(0.5f, [&](float elapsed) { runs.push_back(elapsed); });
  ZKUtils::delayExecute(0.0f, [&](float) { runs.push_back(-1.0f); });
  stepFrames(1);
  EXPECT_EQ(runs, std::vector<float>{-1.0f});
  // One frame has passed, so 29 more make 30, and 30/60 s is the 0.5 s delay.
  stepFrames(29);
  EXPECT_EQ(runs, (std::vector<float>{-1.0f, 0.5f}));
  stepFrames(60);
  EXPECT_EQ(runs.size(), 2u);

  ZKUtilsTimer* timer = ZKUtilsTimer::getInstance();
  const int n = timer->getDelayedCallCount();
  // Keys are numbered on from the running count, so the test expects n + 1 and n + 2 rather than
  // fixed numbers.
  EXPECT_EQ(timer->execute(1.0f, [](float) {}), "_utilsTimer" + std::to_string(n + 1));
  EXPECT_EQ(timer->execute(1.0f, [](float) {}), "_utilsTimer" + std::to_string(n + 2));
}

}  // namespace
