#pragma once
// A key frame of the node's anchor point, tweened toward the next anchor key.
#include "engine/base/Types.h"
#include "engine/timeline/Frame.h"

namespace engine {

class AnchorPointFrame : public Frame {
 public:
  // Autoreleased.
  static AnchorPointFrame* create();
  void setAnchorPoint(const Vec2& anchor) { _anchorPoint = anchor; }
  const Vec2& getAnchorPoint() const { return _anchorPoint; }
  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  AnchorPointFrame* clone() const override;

 protected:
  AnchorPointFrame() = default;
  void onApply(float tweenedPercent) override;
  Vec2 _anchorPoint;
  Vec2 _delta;
};

}  // namespace engine
