/*
 * Feeds frame times to a scheduler by hand and checks when callbacks run, in which order and with
 * which dt, and what pausing, replacing or removing work does, even from inside a callback.
 * Targets are mere addresses used as identities. A timer is identified by its target together with
 * its key, a per-frame update by its target alone, and in a frame the updates come before the
 * timers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scheduler/Scheduler.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A bare scheduler: frames are stepped by hand, no Director involved.
class SchedulerTest : public ::testing::Test {
 protected:
  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) s.update(dt);
  }
  Scheduler s;
  int targetA = 0, targetB = 0;  // addresses only
  std::vector<std::string> log;
};

TEST_F(SchedulerTest, DelayZeroRunsOnceInTheNextFrame) {
  int runs = 0;
  // After the target come interval, repeat, delay, paused flag and key. Repeat counts extra runs,
  // so 0 means a single run, after which the timer is gone.
  s.schedule([&](float) { ++runs; }, &targetA, 0, 0, 0, false, "once");
  EXPECT_TRUE(s.isScheduled("once", &targetA));
  EXPECT_EQ(runs, 0);
  frames(1);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(s.isScheduled("once", &targetA));
  frames(5);
  EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, DelayFiresOnTheFrameItElapses) {
  struct Case {
    float delay;
    int frameOfFirstRun;
  } cases[] = {{2.0f, 120}, {0.5f, 30}, {0.01f, 1}, {1.0f / 60.0f, 1}, {0.02f, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    Scheduler sched;
    int firstRun = 0, frame = 0;
    float received = 0;
    sched.schedule([&](float dt) { if (!firstRun) firstRun = frame, received = dt; }, &targetA, 0, 0, c.delay, false,
                   "k");
    // The limit of 200 frames ends the loop even if the callback never runs.
    for (frame = 1; frame <= 200 && !firstRun; ++frame) sched.update(kFrame);
    EXPECT_EQ(firstRun, c.frameOfFirstRun);
    // The callback receives the delay, not the frame time: for 0.01 s it gets 0.01, although the
    // frame lasted 0.0167.
    EXPECT_FLOAT_EQ(received, c.delay);
  }
}

TEST_F(SchedulerTest, IntervalCatchesUpWithinAFrame) {
  std::vector<float> calls;
  s.schedule([&](float dt) { calls.push_back(dt); }, &targetA, 0.1f, false, "tick");
  s.update(0.35f);
  EXPECT_EQ(calls.size(), 3u) << "0.1, 0.2 and 0.3 have passed";
  s.update(0.04f);
  EXPECT_EQ(calls.size(), 3u);
  // The total goes from 0.39 to 0.4, right on the boundary, so rounding must not put the fourth
  // run off to a later frame.
  s.update(0.01f);
  EXPECT_EQ(calls.size(), 4u) << "0.4 has passed";
  for (float dt : calls) EXPECT_FLOAT_EQ(dt, 0.1f);
}

TEST_F(SchedulerTest, RepeatCountsExtraRunsAfterDelay) {
  std::vector<int> frameOf;
  int frame = 0;
  // Delay 0.5 s, then every 0.25 s, 2 extra runs: 3 runs at 0.5, 0.75 and 1.0 s.
  s.schedule([&](float) { frameOf.push_back(frame); }, &targetA, 0.25f, 2, 0.5f, false, "r");
  // Runs well past frame 60 so that a surplus fourth run would show up.
  for (frame = 1; frame <= 120; ++frame) s.update(kFrame);
  EXPECT_EQ(frameOf, (std::vector<int>{30, 45, 60}));
  EXPECT_FALSE(s.isScheduled("r", &targetA));
}

TEST_F(SchedulerTest, ReschedulingAKeyReplacesItAndRestartsTheCount) {
  s.schedule([&](float) { log.push_back("old"); }, &targetA, 1.0f, false, "k");
  frames(30);
  s.schedule([&](float) { log.push_back("new"); }, &targetA, 0.25f, false, "k");
  EXPECT_EQ(s.getTimerCount(), 1u);
  // 0.25 s is 15 frames, counted from the rescheduling. The 30 frames the old timer had already
  // waited are not credited to the new one.
  frames(14);
  EXPECT_TRUE(log.empty());
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"new"}));
}

TEST_F(SchedulerTest, UnschedulingInsideItsOwnCallbackIsSafe) {
  int runs = 0;
  s.schedule(
      [&](float) {
        ++runs;
        // Four more intervals are still due in this update when the timer removes itself, and they
        // must be dropped.
        s.unschedule("self", &targetA);
        s.unscheduleAllForTarget(&targetB);
      },
      &targetA, 0.1f, false, "self");
  int bRuns = 0;
  s.schedule([&](float) { ++bRuns; }, &targetB, 0, false, "b");
  s.update(0.5f);  // would catch up five times
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(bRuns, 0) << "B comes later in the frame and was removed first";
  frames(3);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(s.getTimerCount(), 0u);
}

TEST_F(SchedulerTest, WorkScheduledInACallbackStartsNextFrame) {
  s.schedule(
      [&](float) {
        log.push_back("a");
        s.schedule([&](float) { log.push_back("a2"); }, &targetA, 0, 0, 0, false, "a2");
        s.schedule([&](float) { log.push_back("b"); }, &targetB, 0, 0, 0, false, "b");
        s.scheduleUpdate(&targetB, 0, false, [&](float) { log.push_back("bu"); });
      },
      &targetA, 0, 0, 0, false, "a");
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  frames(1);
  // The update runs ahead of the timers although it was scheduled last; the two timers keep the
  // order in which they were scheduled.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "bu", "a2", "b"}));
}

TEST_F(SchedulerTest, ReschedulingFromItsOwnCallbackKeepsTheRunningCallbackAlive) {
  auto big = std::make_shared<std::string>("captured text long enough to live on the heap");
  s.schedule(
      [&, big](float) {
        // Same target and key, so this replaces the timer whose callback is executing. If the old
        // callback were destroyed at once, its own copy of big would be gone before the next line
        // reads it.
        s.schedule([&](float) { log.push_back("second"); }, &targetA, 0, 0, 0, false, "k");
        log.push_back(*big);  // the old callback's captures must still be there
      },
      &targetA, 0, Scheduler::REPEAT_FOREVER, 0, false, "k");
  frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{*big, "second"}));
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenInsertionBeforeTimers) {
  int c = 0;
  s.schedule([&](float) { log.push_back("timer"); }, &c, 0, false, "t");
  s.scheduleUpdate(&targetA, 5, false, [&](float) { log.push_back("a5"); });
  s.scheduleUpdate(&targetB, -1, false, [&](float) { log.push_back("b-1"); });
  int d = 0, e = 0;
  s.scheduleUpdate(&d, 5, false, [&](float) { log.push_back("d5"); });
  s.scheduleUpdate(&e, 0, false, [&](float) { log.push_back("e0"); });
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"b-1", "e0", "a5", "d5", "timer"}));
  log.clear();
  // A target has one update at a time, so this moves A from priority 5 to the front instead of
  // adding a second entry.
  s.scheduleUpdate(&targetA, -5, false, [&](float) { log.push_back("a-5"); });  // replaces the first
  s.unscheduleUpdate(&d);
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a-5", "b-1", "e0", "timer"}));
}

TEST_F(SchedulerTest, PausedTargetsKeepTheirWorkAndTime) {
  int runs = 0, updates = 0;
  s.schedule([&](float) { ++runs; }, &targetA, 0.5f, false, "k");
  s.scheduleUpdate(&targetA, 0, false, [&](float) { ++updates; });
  frames(20);
  s.pauseTarget(&targetA);
  EXPECT_TRUE(s.isTargetPaused(&targetA));
  frames(100);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(updates, 20);
  s.resumeTarget(&targetA);
  // The timer needs 30 frames for its 0.5 s. It had 20 before the pause, so 9 more leave it one
  // short and the next one fires it.
  frames(9);
  EXPECT_EQ(runs, 0);
  frames(1);
  EXPECT_EQ(runs, 1) << "paused time does not count";
  EXPECT_EQ(updates, 30);
}

TEST_F(SchedulerTest, ScheduledPausedWaitsForResume) {
  int runs = 0;
  s.schedule([&](float) { ++runs; }, &targetA, 0, Scheduler::REPEAT_FOREVER, 0, true, "k");
  frames(3);
  EXPECT_EQ(runs, 0);
  s.resumeTarget(&targetA);
  frames(3);
  EXPECT_EQ(runs, 3);
}

}  // namespace
