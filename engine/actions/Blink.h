#pragma once
// Blinks the target `times` times over a duration (each blink: hidden for the first half,
// shown for the second), then gives it back the visibility it had when started.
#include "engine/actions/Action.h"

namespace engine {

class Blink : public ActionInterval {
 public:
  // Autoreleased. A negative count reads as 0 (no blink).
  static Blink* create(float duration, int times);
  bool initWithDuration(float duration, int times);

  Blink* clone() const override;
  // Blinking backwards is the same blinking. Autoreleased.
  Blink* reverse() const override { return clone(); }
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float time) override;

 protected:
  Blink() = default;
  int _times = 0;
  bool _originalVisible = true;
};

}  // namespace engine
