#pragma once
// ZKUtilsTimer: the host bridge's one scheduler target. It runs the stored answer of
// a host report on the next frame and every delayed function of delayExecute. Created on
// first use and never destroyed.
// Main thread only.
#include <functional>
#include <string>

#include "engine/base/Ref.h"

class ZKUtilsTimer : public engine::Ref {
 public:
  // The process's one timer, created on first use. Borrowed; lives for the process.
  static ZKUtilsTimer* getInstance();
  // Runs `fn` once after `seconds` of frame time (0: the next frame); `fn` gets the delay.
  static void delayExecute(float seconds, std::function<void(float)> fn);

  // Schedules `fn` once after `seconds` under the next "_utilsTimer" key; returns the key.
  std::string execute(float seconds, std::function<void(float)> fn);
  // Runs onTimer on the next frame; a second call before then adds no second run.
  void start();
  // Runs the stored answer with the pending report, then drops the report.
  void onTimer(float elapsed);

  // Delayed calls made so far (the number at the end of the last "_utilsTimer" key).
  int getDelayedCallCount() const { return _delayedCalls; }

 private:
  ZKUtilsTimer() = default;
  int _delayedCalls = 0;
};
