#pragma once
// Per-frame updates and timers, stepped once per frame by the Director.
//
// Order within a frame: every per-frame update by priority (lower first; equal
// priorities in scheduling order), then every timer, targets in the order they
// first scheduled one. Work scheduled during a frame's update starts in the next
// frame. Timers:
//   - keyed by (target, key); scheduling an existing key replaces its callback,
//     interval, repeat and delay and restarts its count;
//   - `delay` seconds after scheduling (0: the next frame) the first run, then one
//     run per whole `interval` elapsed, catching up within a frame (interval 0: once
//     per frame); `repeat` extra runs after the first, REPEAT_FOREVER for no end;
//   - the callback receives the scheduled time since its previous run (the delay,
//     then the interval; the frame's delta for per-frame timers).
// Every call here is allowed inside an update or timer callback, including
// unscheduling the running callback and scheduling new work. Targets are not
// retained: a target unschedules itself before it dies. Main thread only.
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Scheduler {
 public:
  static constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Schedules or updates the timer (target, key). `paused` applies when the target has no work yet;
  // otherwise the target keeps its current paused state.
  void schedule(const std::function<void(float)>& cb, void* target, float interval, unsigned repeat, float delay,
                bool paused, const std::string& key);
  // Repeats forever, no delay.
  void schedule(const std::function<void(float)>& cb, void* target, float interval, bool paused,
                const std::string& key);
  void unschedule(const std::string& key, void* target);
  // Removes the target's timers and its per-frame update.
  void unscheduleAllForTarget(void* target);
  // Removes everything (used by the Director's reset).
  void unscheduleAll();
  bool isScheduled(const std::string& key, const void* target) const;

  // One per-frame update per target; scheduling again replaces its function and priority.
  void scheduleUpdate(void* target, int priority, bool paused, std::function<void(float)> update);
  void unscheduleUpdate(void* target);
  bool isUpdateScheduled(const void* target) const;

  // Pauses the target's timers and update (kept, not run) until resumeTarget.
  void pauseTarget(void* target);
  void resumeTarget(void* target);
  bool isTargetPaused(void* target) const;

  // Runs one frame of `dt` seconds.
  void update(float dt);

  // Number of live timers (for tests and diagnostics).
  size_t getTimerCount() const;

 private:
  struct Timer;
  struct UpdateEntry;
  struct TargetEntry;

  TargetEntry* findTarget(const void* target) const;
  TargetEntry* targetFor(void* target, bool paused);
  Timer* findTimer(TargetEntry* entry, const std::string& key) const;
  void runTimer(TargetEntry* entry, Timer* timer, float dt);
  void compact();
  void insertUpdate(UpdateEntry* entry);

  std::vector<std::unique_ptr<TargetEntry>> _targets;  // first-scheduling order
  std::unordered_map<const void*, TargetEntry*> _byTarget;
  std::vector<UpdateEntry*> _updates;         // sorted by priority, then scheduling order
  std::vector<UpdateEntry*> _pendingUpdates;  // scheduled during a frame, merged after it
  uint64_t _frame = 0;
  uint64_t _sequence = 0;
  int _updating = 0;
  bool _dirty = false;
};

}  // namespace engine
