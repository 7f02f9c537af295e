#pragma once
// A key frame of the node's opacity, tweened toward the next alpha key.
#include <cstdint>

#include "engine/timeline/Frame.h"

namespace engine {

class AlphaFrame : public Frame {
 public:
  // Autoreleased.
  static AlphaFrame* create();
  void setAlpha(uint8_t alpha) { _alpha = alpha; }
  uint8_t getAlpha() const { return _alpha; }
  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  AlphaFrame* clone() const override;

 protected:
  AlphaFrame() = default;
  void onApply(float tweenedPercent) override;
  uint8_t _alpha = 255;
  int _delta = 0;
};

}  // namespace engine
