#pragma once
// YqScheduleManager: the phase scheduler's clock and its schedules. Games with
// many moving targets (the shooting gallery's goods, the wipeout course's sticks) drive them
// with it instead of engine actions: the scene owns the manager, calls update from its own
// per-frame update and pauses it with the game. A new manager is paused at time 0.
//
// update(dt), one frame: nothing while paused; the clock advances by dt; then for each
// schedule in list order whose record is not ended, with s its start and the times read
// before anything changes: t1 = s + phase1Time, t2 = t1 + phase2Time, t3 = t2 + phase3Time,
// tEnd = s + phase1Time + phase4Time + phase2Time + phase3Time:
//   - the node moves by the velocity unless phase3Done;
//   - clock > t1: phase1Time = 0; the first time, onPhase1 and phase1Done;
//   - clock > t2, phase 2 not done, not ended: onPhase2 (else onPhase2Id); phase2Done;
//   - clock > t3, phase3Done clear, not ended: onPhase3 (every frame);
//   - clock >= tEnd, not ended: onCycleEnd (else onCycleEndId); the flags clear and the
//     next cycle starts now.
// Callbacks may change the record (later checks of the frame see it), add or remove
// schedules, or reset the list: a frame walks the schedules it started with, each kept alive
// until the frame ends. Main thread only.
#include <vector>

#include "engine/base/Ref.h"
#include "game/toolkit/schedule/YqSchedule.h"

namespace engine {
class Node;
}

class YqScheduleManager {
 public:
  YqScheduleManager();
  virtual ~YqScheduleManager();
  YqScheduleManager(const YqScheduleManager&) = delete;
  YqScheduleManager& operator=(const YqScheduleManager&) = delete;

  virtual bool getPause() { return paused; }
  virtual void setPause(bool pause) { paused = pause; }

  // Appends and retains; the caller sets the record's startTime (normally getAccutime()).
  void addYqSchedule(YqSchedule* schedule);
  // Removes the first occurrence and releases it; nothing when absent.
  void removeYqSchedule(YqSchedule* schedule);
  // Releases every schedule, pauses the manager and sets the clock to 0.
  void resetSchedulList();
  // The first schedule whose record holds the node / has the id; null when none.
  YqSchedule* getScheduleByNode(engine::Node* node) const;
  YqSchedule* getScheduleByID(int id) const;
  // The node's schedule: ended = false and start = the clock (its phase flags stay).
  void setScheduleStartByNode(engine::Node* node);
  // The node's schedule: ended = true and start = the clock.
  void setScheduleEndByNode(engine::Node* node);
  float getAccutime() const { return accutime; }
  const std::vector<YqSchedule*>& getSchedules() const { return schedules; }
  void update(float dt);

 private:
  void step(YqSchedule* schedule);

  std::vector<YqSchedule*> schedules;  // retained
  float accutime = 0;
  bool paused = true;
};
