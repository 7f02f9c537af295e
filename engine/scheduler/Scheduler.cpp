/*
 * Keeps one entry per target, holding its timers and its per-frame update, and steps them from
 * update. Target entries own the storage, while _updates and _pendingUpdates hold raw pointers
 * into it. Removal only marks an item and sets _dirty; compact later frees it, and does nothing
 * while an update is on the stack, so callbacks can change the schedule without invalidating the
 * walk. New per-frame updates wait in _pendingUpdates during a frame and are merged in order at
 * its end.
 */
#include "engine/scheduler/Scheduler.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {
// Frame deltas are floats; a timer due at 2.0 s must fire on the 120th 1/60 s frame.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// One keyed timer. Times are doubles counted from the moment of scheduling, so repeated runs do
// not accumulate float rounding.
struct Scheduler::Timer {
  std::string key;
  std::function<void(float)> callback;
  std::function<void(float)> pendingCallback;  // set by a re-schedule during the callback
  bool hasPending = false;
  double interval = 0;
  double delay = 0;
  unsigned repeat = 0;
  unsigned runs = 0;
  double elapsed = 0;
  // The elapsed value at which the next run is due.
  double nextAt = 0;
  // The frame in which it was last scheduled; update skips it during that frame.
  uint64_t addedFrame = 0;
  // Raised by every schedule call, which lets runTimer notice that its callback rescheduled this
  // timer.
  uint64_t generation = 0;
  bool removed = false;
  bool running = false;
};

struct Scheduler::UpdateEntry {
  TargetEntry* owner = nullptr;
  int priority = 0;
  uint64_t sequence = 0;
  std::function<void(float)> fn;
  bool removed = false;
};

// Work of one target. The vectors may still hold removed items until compact, so emptiness is
// judged by liveTimers and liveUpdate, which change at the moment of removal.
struct Scheduler::TargetEntry {
  void* target = nullptr;
  bool paused = false;
  std::vector<std::unique_ptr<Timer>> timers;
  std::vector<std::unique_ptr<UpdateEntry>> updates;  // at most one not removed
  size_t liveTimers = 0;
  UpdateEntry* liveUpdate = nullptr;
  bool empty() const { return liveTimers == 0 && liveUpdate == nullptr; }
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetEntry* Scheduler::findTarget(const void* target) const {
  auto it = _byTarget.find(target);
  return it == _byTarget.end() ? nullptr : it->second;
}

Scheduler::TargetEntry* Scheduler::targetFor(void* target, bool paused) {
  TargetEntry* e = findTarget(target);
  if (e) {
    // An entry whose work is all gone belongs to a target that may have died; start afresh.
    if (e->empty()) e->paused = paused;
    return e;
  }
  auto owned = std::make_unique<TargetEntry>();
  owned->target = target;
  owned->paused = paused;
  e = owned.get();
  _targets.push_back(std::move(owned));
  _byTarget[target] = e;
  return e;
}

// Skips removed timers, so a key can be live again while its old timer still awaits compact.
Scheduler::Timer* Scheduler::findTimer(TargetEntry* entry, const std::string& key) const {
  if (!entry) return nullptr;
  for (auto& t : entry->timers)
    if (!t->removed && t->key == key) return t.get();
  return nullptr;
}

void Scheduler::schedule(const std::function<void(float)>& cb, void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
  if (!cb || !target) {
    log(LogPriority::Warn, "Scheduler", "schedule \"%s\" refused: %s", key.c_str(), cb ? "no target" : "no callback");
    return;
  }
  TargetEntry* e = targetFor(target, paused);
  Timer* t = findTimer(e, key);
  if (!t) {
    e->timers.push_back(std::make_unique<Timer>());
    t = e->timers.back().get();
    t->key = key;
    ++e->liveTimers;
  }
  // Assigning to callback now would destroy the function being executed, so the new one is parked
  // until it returns.
  if (t->running) {
    t->pendingCallback = cb;
    t->hasPending = true;
  } else {
    t->callback = cb;
  }
  t->interval = std::max(0.0f, interval);
  t->delay = std::max(0.0f, delay);
  t->repeat = repeat;
  t->runs = 0;
  t->elapsed = 0;
  // With delay 2 and interval 0.5 the runs fall due at 2.0, 2.5 and 3.0; with no delay the first
  // is due after one interval.
  t->nextAt = t->delay > 0 ? t->delay : t->interval;
  t->addedFrame = _frame;
  ++t->generation;
}

void Scheduler::schedule(const std::function<void(float)>& cb, void* target, float interval, bool paused,
                         const std::string& key) {
  schedule(cb, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
  TargetEntry* e = findTarget(target);
  Timer* t = findTimer(e, key);
  if (!t) return;
  // The timer may be the one running, so it is only marked here; outside an update it is freed at
  // once.
  t->removed = true;
  --e->liveTimers;
  _dirty = true;
  if (_updating == 0) compact();
}

void Scheduler::unscheduleAllForTarget(void* target) {
  TargetEntry* e = findTarget(target);
  if (!e) return;
  for (auto& t : e->timers)
    if (!t->removed) t->removed = true;
  e->liveTimers = 0;
  if (e->liveUpdate) {
    e->liveUpdate->removed = true;
    e->liveUpdate = nullptr;
  }
  _dirty = true;
  if (_updating == 0) compact();
}

void Scheduler::unscheduleAll() {
  // Each call may compact the target list: walk a copy of the targets.
  std::vector<void*> targets;
  targets.reserve(_targets.size());
  for (auto& e : _targets) targets.push_back(e->target);
  for (void* target : targets) unscheduleAllForTarget(target);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  return findTimer(findTarget(target), key) != nullptr;
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, std::function<void(float)> update) {
  if (!target || !update) {
    log(LogPriority::Warn, "Scheduler", "scheduleUpdate refused: %s", update ? "no target" : "no function");
    return;
  }
  TargetEntry* e = targetFor(target, paused);
  // Marks the previous update as removed, so the target never has two live ones. Its storage stays
  // until compact.
  if (e->liveUpdate) e->liveUpdate->removed = true;
  e->updates.push_back(std::make_unique<UpdateEntry>());
  UpdateEntry* u = e->updates.back().get();
  u->owner = e;
  u->priority = priority;
  u->sequence = ++_sequence;
  u->fn = std::move(update);
  e->liveUpdate = u;
  _dirty = true;
  // Inserting into _updates during the walk would shift entries under the index, making one run
  // twice or be missed.
  if (_updating > 0) {
    _pendingUpdates.push_back(u);
  } else {
    // Drops the replaced entry before the new one is inserted in sorted position.
    compact();
    insertUpdate(u);
  }
}

void Scheduler::unscheduleUpdate(void* target) {
  TargetEntry* e = findTarget(target);
  if (!e || !e->liveUpdate) return;
  e->liveUpdate->removed = true;
  e->liveUpdate = nullptr;
  _dirty = true;
  if (_updating == 0) compact();
}

bool Scheduler::isUpdateScheduled(const void* target) const {
  TargetEntry* e = findTarget(target);
  return e && e->liveUpdate;
}

void Scheduler::pauseTarget(void* target) {
  if (TargetEntry* e = findTarget(target)) e->paused = true;
}

void Scheduler::resumeTarget(void* target) {
  if (TargetEntry* e = findTarget(target)) e->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
  TargetEntry* e = findTarget(target);
  return e && e->paused;
}

size_t Scheduler::getTimerCount() const {
  size_t n = 0;
  // Counts live timers only; removed ones awaiting compact are left out.
  for (auto& e : _targets) n += e->liveTimers;
  return n;
}

void Scheduler::insertUpdate(UpdateEntry* u) {
  // Equal priorities fall back to the sequence number, so a replaced update goes behind others of
  // the same priority.
  auto pos = std::upper_bound(_updates.begin(), _updates.end(), u, [](const UpdateEntry* a, const UpdateEntry* b) {
    return a->priority != b->priority ? a->priority < b->priority : a->sequence < b->sequence;
  });
  _updates.insert(pos, u);
}

// Runs a timer as often as it is due in this frame. With interval 0.5 and a first dt of 1.2 it
// runs at 0.5 and 1.0, passing 0.5 each time, and next falls due at 1.5. The conditions are
// checked again before each run, because the callback may remove, reschedule or pause its own
// timer.
void Scheduler::runTimer(TargetEntry* e, Timer* t, float dt) {
  t->elapsed += dt;
  const uint64_t generation = t->generation;
  // Interval 0 runs at most once per frame; a positive interval catches up.
  bool first = true;
  while (!t->removed && t->generation == generation && !e->paused && t->elapsed + kTimeEpsilon >= t->nextAt) {
    if (!first && t->interval <= 0) break;
    first = false;
    float arg = t->runs == 0 && t->delay > 0 ? static_cast<float>(t->delay)
                : t->interval > 0            ? static_cast<float>(t->interval)
                                             : dt;
    // The next run is counted from the due time, not from the elapsed time, so late frames cause
    // no drift.
    const double dueAt = t->nextAt;
    ++t->runs;
    // Repeat counts the extra runs: with repeat 2, the third run makes runs exceed it and is the
    // last.
    if (t->repeat != REPEAT_FOREVER && t->runs > t->repeat) {
      // Removed before its last call, so the callback may schedule the same key afresh.
      t->removed = true;
      --e->liveTimers;
      _dirty = true;
    }
    t->running = true;
    t->callback(arg);
    t->running = false;
    // The callback has returned, so its function object can now be replaced.
    if (t->hasPending) {
      t->callback = std::move(t->pendingCallback);
      t->pendingCallback = nullptr;
      t->hasPending = false;
    }
    // A reschedule has already reset elapsed and nextAt; going on would overwrite the new due
    // time.
    if (t->generation != generation) break;
    t->nextAt = t->interval > 0 ? dueAt + t->interval : 0;
  }
}

void Scheduler::update(float dt) {
  // Advanced before any callback, so work scheduled from here on carries this frame's number and
  // waits for the next.
  ++_frame;
  // A counter rather than a flag, so a nested update does not compact under the outer walk.
  ++_updating;
  // Entries are only marked during the walk; storage stays put until compact().
  const size_t updateCount = _updates.size();
  for (size_t i = 0; i < updateCount && i < _updates.size(); ++i) {
    UpdateEntry* u = _updates[i];
    if (u->removed || u->owner->paused) continue;
    u->fn(dt);
  }
  // Targets added by callbacks are appended past this count and wait for the next frame.
  const size_t targetCount = _targets.size();
  for (size_t ti = 0; ti < targetCount; ++ti) {
    TargetEntry* e = _targets[ti].get();
    // The size is read again on every pass because callbacks may add timers to this target, and a
    // pause set by one timer stops those after it.
    for (size_t k = 0; k < e->timers.size() && !e->paused; ++k) {
      Timer* t = e->timers[k].get();
      if (t->removed || t->addedFrame == _frame) continue;
      runTimer(e, t, dt);
    }
  }
  --_updating;
  if (_updating == 0) {
    // Must precede the merge: it removes dead pointers from both lists before insertUpdate
    // searches _updates.
    compact();
    for (UpdateEntry* u : _pendingUpdates)
      if (!u->removed) insertUpdate(u);
    _pendingUpdates.clear();
  }
}

void Scheduler::compact() {
  if (!_dirty || _updating > 0) return;
  _dirty = false;
  // The raw pointers go first, while the entries they point to still exist, since the predicate
  // reads them.
  _updates.erase(std::remove_if(_updates.begin(), _updates.end(), [](UpdateEntry* u) { return u->removed; }),
                 _updates.end());
  _pendingUpdates.erase(
      std::remove_if(_pendingUpdates.begin(), _pendingUpdates.end(), [](UpdateEntry* u) { return u->removed; }),
      _pendingUpdates.end());
  // Callbacks may capture objects whose destructors call back in here: destroy them last.
  std::vector<std::unique_ptr<Timer>> deadTimers;
  std::vector<std::unique_ptr<UpdateEntry>> deadUpdates;
  std::vector<std::unique_ptr<TargetEntry>> deadTargets;
  for (auto& e : _targets) {
    auto& timers = e->timers;
    for (auto& t : timers)
      if (t->removed) deadTimers.push_back(std::move(t));
    timers.erase(std::remove(timers.begin(), timers.end(), nullptr), timers.end());
    auto& updates = e->updates;
    for (auto& u : updates)
      if (u->removed) deadUpdates.push_back(std::move(u));
    updates.erase(std::remove(updates.begin(), updates.end(), nullptr), updates.end());
  }
  // A target's entry goes once nothing is left in it, which also forgets its paused state.
  for (auto& e : _targets) {
    if (e->empty() && e->timers.empty() && e->updates.empty()) {
      _byTarget.erase(e->target);
      deadTargets.push_back(std::move(e));
    }
  }
  _targets.erase(std::remove(_targets.begin(), _targets.end(), nullptr), _targets.end());
  // By now the lists and the map are consistent again, so a destructor that calls back in finds
  // valid state.
  deadTimers.clear();
  deadUpdates.clear();
  deadTargets.clear();
}

}  // namespace engine
