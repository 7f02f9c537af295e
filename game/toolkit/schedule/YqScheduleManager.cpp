/*
 * Drives the listed schedules from one clock, which moves forward only in update. Adding retains a
 * schedule, and removing or resetting releases it, once per list entry. An unpaused frame adds dt,
 * then steps a snapshot of the list; step compares the clock with limits built from the record's
 * start and durations. The start and end setters stamp the same clock, so pausing the manager
 * freezes the cycles.
 */
#include "game/toolkit/schedule/YqScheduleManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace {

void logLine(const char* operation, const char* message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", operation, message);
}

}  // namespace

YqScheduleManager::YqScheduleManager() = default;

YqScheduleManager::~YqScheduleManager() {
  for (YqSchedule* s : schedules) s->release();
}

// Adding the same schedule twice lists it twice: it is retained twice and stepped twice per frame.
void YqScheduleManager::addYqSchedule(YqSchedule* schedule) {
  if (!schedule) return;
  schedule->retain();
  schedules.push_back(schedule);
}

void YqScheduleManager::removeYqSchedule(YqSchedule* schedule) {
  auto it = std::find(schedules.begin(), schedules.end(), schedule);
  if (it == schedules.end()) return;
  // Erased before the release, which may delete the schedule.
  schedules.erase(it);
  schedule->release();
}

void YqScheduleManager::resetSchedulList() {
  std::vector<YqSchedule*> old;
  // The list is emptied before anything is released, so code run by a release finds it already
  // empty.
  old.swap(schedules);
  paused = true;
  accutime = 0;
  for (YqSchedule* s : old) s->release();
}

YqSchedule* YqScheduleManager::getScheduleByNode(engine::Node* node) const {
  for (YqSchedule* s : schedules)
    if (s->getScheduleControl().node == node) return s;
  return nullptr;
}

YqSchedule* YqScheduleManager::getScheduleByID(int id) const {
  for (YqSchedule* s : schedules)
    if (s->getScheduleControl().id == id) return s;
  return nullptr;
}

void YqScheduleManager::setScheduleStartByNode(engine::Node* node) {
  YqSchedule* s = getScheduleByNode(node);
  if (!s) {
    logLine("YqScheduleManager::setScheduleStartByNode", "the node has no schedule");
    return;
  }
  s->getScheduleControl().ended = false;
  s->getScheduleControl().startTime = accutime;
}

void YqScheduleManager::setScheduleEndByNode(engine::Node* node) {
  YqSchedule* s = getScheduleByNode(node);
  if (!s) {
    logLine("YqScheduleManager::setScheduleEndByNode", "the node has no schedule");
    return;
  }
  s->getScheduleControl().ended = true;
  s->getScheduleControl().startTime = accutime;
}

void YqScheduleManager::update(float dt) {
  if (paused) return;
  accutime += dt;
  // The frame walks the schedules it started with, each alive until the frame ends.
  std::vector<engine::RefPtr<YqSchedule>> frame(schedules.begin(), schedules.end());
  // A schedule added by a callback is first stepped next frame; one removed meanwhile is still
  // stepped now.
  for (const auto& schedule : frame) step(schedule.get());
}

void YqScheduleManager::step(YqSchedule* schedule) {
  YqScheduleControl& c = schedule->getScheduleControl();
  if (c.ended) return;
  // These limits are fixed before phase1Time is zeroed below, so this frame's checks keep the old
  // length.
  const float s = c.startTime;
  const float t1 = s + c.phase1Time;
  const float t2 = t1 + c.phase2Time;
  const float t3 = t2 + c.phase3Time;
  const float tEnd = s + c.phase1Time + c.phase4Time + c.phase2Time + c.phase3Time;
  // The node and the callbacks are taken afresh for each call: a callback may change them.
  auto run = [&](const YqScheduleControl::NodeCallback& callback) {
    if (!callback) return;
    // The copy keeps the function alive if it replaces itself in the record, and the RefPtr does
    // the same for the node.
    YqScheduleControl::NodeCallback f = callback;
    engine::RefPtr<engine::Node> node = c.node;
    f(node.get());
  };
  auto runId = [&](const YqScheduleControl::IdCallback& callback) {
    if (!callback) return;
    YqScheduleControl::IdCallback f = callback;
    f(c.id);
  };

  if (c.node && !c.phase3Done) c.node->setPosition(c.node->getPosition() + engine::Vec2(c.velocityX, c.velocityY));
  if (accutime > t1) {
    c.phase1Time = 0;
    if (!c.phase1Done) {
      run(c.onPhase1);
      c.phase1Done = true;
    }
  }
  if (accutime > t2 && !c.phase2Done && !c.ended) {
    if (c.onPhase2) run(c.onPhase2);
    else runId(c.onPhase2Id);
    c.phase2Done = true;
  }
  if (accutime > t3 && !c.phase3Done && !c.ended) run(c.onPhase3);
  if (accutime >= tEnd && !c.ended) {
    if (c.onCycleEnd) run(c.onCycleEnd);
    else runId(c.onCycleEndId);
    c.phase1Done = false;
    c.phase2Done = false;
    c.phase3Done = false;
    // The overshoot is not carried over: with tEnd 5 and the clock at 5.02, the next cycle starts
    // at 5.02.
    c.startTime = accutime;
  }
}
