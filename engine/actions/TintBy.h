#pragma once
// Changes the target's colour by signed per-channel deltas over a duration, from its colour
// when started; channels are clamped to 0..255.
#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace engine {

class TintBy : public ActionInterval {
 public:
  // Autoreleased.
  static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
  bool initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

  TintBy* clone() const override;
  // Tints back by the same deltas. Autoreleased.
  TintBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float time) override;

 protected:
  TintBy() = default;
  int16_t _deltaR = 0, _deltaG = 0, _deltaB = 0;
  Color3B _from;
};

}  // namespace engine
