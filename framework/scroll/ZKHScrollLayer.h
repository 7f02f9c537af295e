#pragma once
// ZKHScrollLayer: a scroll list laid out as a row; dragging moves it along x.
#include "framework/scroll/ZKScrollLayer.h"

class ZKHScrollLayer : public ZKScrollLayer {
 public:
  // Autoreleased empty row; null when the layer cannot be initialised.
  static ZKHScrollLayer* create();
  bool isHScrollbox() const override { return true; }
  float getItemScrollPosition(int index) override;

 protected:
  ZKHScrollLayer() = default;
};
