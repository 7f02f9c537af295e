#pragma once
// A key frame that sets the node's local z order (held until the next key).
#include "engine/timeline/Frame.h"

namespace engine {

class ZOrderFrame : public Frame {
 public:
  // Autoreleased.
  static ZOrderFrame* create();
  void setZOrder(int z) { _zOrder = z; }
  int getZOrder() const { return _zOrder; }
  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  ZOrderFrame* clone() const override;

 protected:
  ZOrderFrame() = default;
  int _zOrder = 0;
};

}  // namespace engine
