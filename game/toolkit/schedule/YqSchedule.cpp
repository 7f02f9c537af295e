/*
 * Makes autoreleased record holders; a caller that keeps one must retain it.
 */
#include "game/toolkit/schedule/YqSchedule.h"

YqSchedule* YqSchedule::create(const YqScheduleControl& control) {
  auto* schedule = new YqSchedule();
  schedule->control = control;
  schedule->autorelease();
  return schedule;
}

YqSchedule::~YqSchedule() = default;
