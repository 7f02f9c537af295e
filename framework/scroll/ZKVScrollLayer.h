#pragma once
// ZKVScrollLayer: a scroll list laid out as a column, first item on top; dragging moves it along y.
#include "framework/scroll/ZKScrollLayer.h"

class ZKVScrollLayer : public ZKScrollLayer {
 public:
  // Autoreleased empty column; null when the layer cannot be initialised.
  static ZKVScrollLayer* create();
  bool isHScrollbox() const override { return false; }
  float getItemScrollPosition(int index) override;
  void getPageItems(float page, int& first, int& last, float& offset) override;

 protected:
  ZKVScrollLayer();
};
