#pragma once
// A key frame of the node's x and y rotation skews (degrees), tweened toward the next key.
#include "engine/timeline/Frame.h"

namespace engine {

class RotationSkewFrame : public Frame {
 public:
  // Autoreleased.
  static RotationSkewFrame* create();
  void setSkewX(float degrees) { _skewX = degrees; }
  void setSkewY(float degrees) { _skewY = degrees; }
  float getSkewX() const { return _skewX; }
  float getSkewY() const { return _skewY; }
  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  RotationSkewFrame* clone() const override;

 protected:
  RotationSkewFrame() = default;
  void onApply(float tweenedPercent) override;
  float _skewX = 0, _skewY = 0;
  float _deltaX = 0, _deltaY = 0;
};

}  // namespace engine
