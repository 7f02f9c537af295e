#pragma once
// A key frame of the node's x and y scale, tweened toward the next scale key.
#include "engine/timeline/Frame.h"

namespace engine {

class ScaleFrame : public Frame {
 public:
  // Autoreleased.
  static ScaleFrame* create();
  void setScale(float scale) { _scaleX = _scaleY = scale; }
  void setScaleX(float scaleX) { _scaleX = scaleX; }
  void setScaleY(float scaleY) { _scaleY = scaleY; }
  float getScaleX() const { return _scaleX; }
  float getScaleY() const { return _scaleY; }
  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  ScaleFrame* clone() const override;

 protected:
  ScaleFrame() = default;
  void onApply(float tweenedPercent) override;
  float _scaleX = 1, _scaleY = 1;
  float _deltaX = 0, _deltaY = 0;
};

}  // namespace engine
