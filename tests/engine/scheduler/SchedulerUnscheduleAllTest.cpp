#include <gtest/gtest.h>

#include "engine/scheduler/Scheduler.h"

using namespace engine;

namespace {

// Unscheduling everything drops targets from the scheduler's own list while it walks it.
TEST(SchedulerUnscheduleAllTest, ManyTargetsWithUpdatesAndTimers) {
  Scheduler s;
  int targets[5] = {};
  int runs = 0;
  for (int& t : targets) {
    s.scheduleUpdate(&t, 0, false, [&](float) { ++runs; });
    s.schedule([&](float) { ++runs; }, &t, 0, 0, 0, false, "tick");
  }
  s.unscheduleAll();
  for (int& t : targets) EXPECT_FALSE(s.isScheduled("tick", &t));
  s.update(1.0f / 60.0f);
  EXPECT_EQ(runs, 0);
}

}  // namespace
