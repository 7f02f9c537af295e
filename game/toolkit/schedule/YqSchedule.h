#pragma once
// YqSchedule: the reference-counted holder of one YqScheduleControl record.
// Callers read and change the held record at any time through getScheduleControl. Main
// thread only.
#include "engine/base/Ref.h"
#include "game/toolkit/schedule/YqScheduleControl.h"

class YqSchedule : public engine::Ref {
 public:
  // Autoreleased, holding a copy of the record.
  static YqSchedule* create(const YqScheduleControl& control);
  ~YqSchedule() override;

  // The held record, by reference (valid while the schedule lives).
  YqScheduleControl& getScheduleControl() { return control; }
  void setScheduleControl(const YqScheduleControl& value) { control = value; }

 protected:
  YqSchedule() = default;

 private:
  YqScheduleControl control;
};
