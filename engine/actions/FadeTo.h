#pragma once
// Changes the target's opacity to a value over a duration (rounded to the nearest step,
// clamped to 0..255); ends exactly there.
#include <cstdint>

#include "engine/actions/Action.h"

namespace engine {

class FadeTo : public ActionInterval {
 public:
  // Autoreleased.
  static FadeTo* create(float duration, uint8_t opacity);
  bool initWithDuration(float duration, uint8_t opacity);

  FadeTo* clone() const override;
  // None: an absolute opacity has no opposite.
  FadeTo* reverse() const override { return nullptr; }
  void startWithTarget(Node* target) override;
  void update(float time) override;

 protected:
  FadeTo() = default;
  uint8_t _fromOpacity = 255;
  uint8_t _toOpacity = 255;
};

}  // namespace engine
