/*
 * Drives the channel between engine code and its host from both ends. Requests go out through the
 * channel to a recording host, which keeps each call for inspection, and reports come back through
 * the host's send into a receiver that the fixture installs. A report sent on the main thread
 * reaches the receiver inside the send call, while one from another thread waits until the main
 * thread queue is drained. The channel is a singleton, so the fixture destroys it before and after
 * each test.
 */
#include "engine/platform/HostChannel.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThread.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingHost.h"

using engine::HostChannel;
using testing_support::HostCall;
using testing_support::LogCapture;
using testing_support::RecordingHost;

namespace {

struct Report {
  int value;
  std::string data;
  int type;
  bool onMain;
  bool operator==(const Report& o) const {
    return value == o.value && data == o.data && type == o.type && onMain == o.onMain;
  }
};

class HostChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setMainThread();
    // Reports left over from an earlier test must run before the new receiver exists, or they
    // would land in this test's list.
    engine::drainMainThreadQueue();
    HostChannel::destroyInstance();
    host = RecordingHost::install();
    channel()->setReceiver([this](int value, const std::string& data, int type) {
      // The thread is noted when the receiver runs, not when the report is sent, so a queued
      // report must also show true here.
      reports.push_back({value, data, type, engine::isMainThread()});
    });
  }
  void TearDown() override {
    // The receiver captures this fixture, so the queue is emptied and the channel destroyed while
    // the members still exist.
    engine::drainMainThreadQueue();
    HostChannel::destroyInstance();
  }
  static HostChannel* channel() { return HostChannel::getInstance(); }

  std::shared_ptr<RecordingHost> host;
  std::vector<Report> reports;
};

TEST_F(HostChannelTest, RequestsReachTheHostAndQueriesGetItsAnswers) {
  host->setAnswer(78, "Google");
  channel()->actionVoid(1, "http://example.org/park");
  channel()->actionVoidCallback(45, 7, "1.0,2.0,3.0,1,4.0");
  EXPECT_EQ(channel()->actionReturnString(78, ""), "Google");
  EXPECT_EQ(channel()->actionReturnString(33, "ignored"), "");  // no canned answer
  auto calls = host->calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].kind, HostCall::Kind::Void);
  EXPECT_EQ(calls[0].payload, "http://example.org/park");
  EXPECT_EQ(calls[1].kind, HostCall::Kind::VoidCallback);
  EXPECT_EQ(calls[1].code, 45);
  EXPECT_EQ(calls[1].value, 7);
  EXPECT_EQ(calls[2].kind, HostCall::Kind::ReturnString);
  EXPECT_EQ(host->payloads(33), std::vector<std::string>{"ignored"});
  EXPECT_TRUE(reports.empty());
}

TEST_F(HostChannelTest, WithoutAHostRequestsDoNothingAndQueriesAnswerEmpty) {
  channel()->setTransport(nullptr);
  LogCapture log;
  channel()->actionVoid(1, "x");
  channel()->actionVoidCallback(7, -1, "x");
  EXPECT_EQ(channel()->actionReturnString(78, ""), "");
  EXPECT_EQ(log.count("no host for code"), 3u);
  EXPECT_TRUE(host->calls().empty());
}

TEST_F(HostChannelTest, OnTheMainThreadAReportRunsAtOnceEvenInsideTheRequest) {
  // The host answers from inside the request, and the receiver asks the host again.
  host->setOnCall([this](const HostCall& call) {
    // Only callback requests are answered. The receiver's own request, code 46, is a plain one, so
    // the exchange stops there instead of recursing.
    if (call.kind == HostCall::Kind::VoidCallback) host->send(call.value, "started", call.code);
  });
  channel()->setReceiver([this](int value, const std::string& data, int type) {
    reports.push_back({value, data, type, engine::isMainThread()});
    channel()->actionVoid(46, "");
  });
  channel()->actionVoidCallback(45, 3, "rec");
  EXPECT_EQ(reports, (std::vector<Report>{{3, "started", 45, true}}));
  EXPECT_TRUE(host->wasCalled(46));
  engine::drainMainThreadQueue();
  EXPECT_EQ(reports.size(), 1u);  // nothing was queued as well
}

TEST_F(HostChannelTest, ReportsFromAnotherThreadWaitForTheMainThreadQueue) {
  std::thread worker([this] {
    // The same string is changed after sending, so the first report passes only if the channel
    // keeps its own copy of the text.
    std::string data = "haveSound";
    host->send(1, data, 45);
    data = "overwritten after sending";
    host->send(2, "", 45);
    host->send(15, "a,b,c", 56);
  });
  // Joining first means all three sends are over, so the empty list proves they waited rather than
  // had yet to happen.
  worker.join();
  EXPECT_TRUE(reports.empty());
  engine::drainMainThreadQueue();
  EXPECT_EQ(reports, (std::vector<Report>{{1, "haveSound", 45, true}, {2, "", 45, true}, {15, "a,b,c", 56, true}}));
}

TEST_F(HostChannelTest, TheReceiverInForceWhenAReportRunsGetsIt) {
  std::thread([this] { host->send(9, "queued", 91); }).join();
  std::vector<std::string> second;
  channel()->setReceiver([&](int, const std::string& data, int) {
    second.push_back(data);
    channel()->setReceiver(nullptr);  // replacing itself while it runs is safe
  });
  engine::drainMainThreadQueue();
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(second, std::vector<std::string>{"queued"});

  LogCapture log;
  // This send is on the main thread and would run at once, but the receiver has removed itself, so
  // the report is dropped and logged.
  host->send(1, "late", 2);
  EXPECT_EQ(second.size(), 1u);
  EXPECT_TRUE(log.contains("report dropped"));
}

TEST_F(HostChannelTest, TheDefaultInProcessHostLogsAndAnswersNothing) {
  channel()->setTransport(std::make_shared<engine::InProcessHost>());
  LogCapture log;
  channel()->actionVoid(16, "");
  channel()->actionVoidCallback(7, -1, "title|message");
  EXPECT_EQ(channel()->actionReturnString(40, ""), "");
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_TRUE(log.contains("code 40"));
}

}  // namespace
