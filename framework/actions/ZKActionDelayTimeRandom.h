#pragma once
// A delay of a random length in [min, max) in steps of 0.0001 s, drawn at creation and
// again every time the action starts, so a repeated sequence waits a fresh time on each
// repetition. Main thread only.
#include "engine/actions/DelayTime.h"

class ZKActionDelayTimeRandom : public engine::DelayTime {
 public:
  // Autoreleased.
  static ZKActionDelayTimeRandom* create(float min, float max);
  ZKActionDelayTimeRandom* clone() const override;
  void startWithTarget(engine::Node* target) override;
  // min + randomInt(int((max - min) * 10000)) / 10000.
  float getNewDuration() const;

 private:
  ZKActionDelayTimeRandom() = default;
  float _min = 0;
  float _max = 0;
};
