#pragma once
// A key frame of the node's colour, tweened toward the next colour key.
#include "engine/base/Types.h"
#include "engine/timeline/Frame.h"

namespace engine {

class ColorFrame : public Frame {
 public:
  // Autoreleased.
  static ColorFrame* create();
  void setColor(const Color3B& color) { _color = color; }
  const Color3B& getColor() const { return _color; }
  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  ColorFrame* clone() const override;

 protected:
  ColorFrame() = default;
  void onApply(float tweenedPercent) override;
  Color3B _color = Color3B::WHITE;
  int _deltaR = 0, _deltaG = 0, _deltaB = 0;
};

}  // namespace engine
