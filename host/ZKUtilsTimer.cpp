#include "host/ZKUtilsTimer.h"

#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "host/ZKHostBridgeState.h"

namespace {
// The key of the next-frame run of the stored answer.
const char* const kAnswerKey = "_utilsTimerAnswer";
}  // namespace

ZKUtilsTimer* ZKUtilsTimer::getInstance() {
  // Never released: the scheduler may hold work for it until the process ends.
  static ZKUtilsTimer* instance = new ZKUtilsTimer();
  return instance;
}

void ZKUtilsTimer::delayExecute(float seconds, std::function<void(float)> fn) {
  getInstance()->execute(seconds, std::move(fn));
}

std::string ZKUtilsTimer::execute(float seconds, std::function<void(float)> fn) {
  ++_delayedCalls;
  std::string key = ZKUtils::stringAddInt("_utilsTimer", _delayedCalls, 1);
  if (!fn) return key;
  engine::Director::getInstance()->getScheduler()->schedule(std::move(fn), this, 0.0f, 0, seconds, false, key);
  return key;
}

void ZKUtilsTimer::start() {
  // Scheduling the same key again only updates the pending run.
  engine::Director::getInstance()->getScheduler()->schedule([this](float dt) { onTimer(dt); }, this, 0.0f, 0, 0.0f,
                                                            false, kAnswerKey);
}

void ZKUtilsTimer::onTimer(float /*elapsed*/) {
  ZKHostBridgeState& s = ZKHostBridgeState::get();
  if (!s.answerPending) return;
  const int value = s.pendingValue;
  const std::string data = std::move(s.pendingData);
  s.answerPending = false;
  s.pendingData.clear();
  // A copy: the answer may store another answer while it runs.
  ZKUtils::ActionCallback answer = s.answer;
  if (answer) answer(value, data);
}
