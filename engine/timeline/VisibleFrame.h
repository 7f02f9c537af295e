#pragma once
// A key frame that shows or hides the node (held until the next key).
#include "engine/timeline/Frame.h"

namespace engine {

class VisibleFrame : public Frame {
 public:
  // Autoreleased.
  static VisibleFrame* create();
  void setVisible(bool visible) { _visible = visible; }
  bool isVisible() const { return _visible; }
  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  VisibleFrame* clone() const override;

 protected:
  VisibleFrame() = default;
  bool _visible = true;
};

}  // namespace engine
