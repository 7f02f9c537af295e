/*
 * Creates the row form of the scroll list and computes the position that scrolls past a given
 * item, limited by the minimum position.
 */
#include "framework/scroll/ZKHScrollLayer.h"

#include <algorithm>

ZKHScrollLayer* ZKHScrollLayer::create() {
  auto* list = new ZKHScrollLayer();
  if (!list->init()) {
    delete list;
    return nullptr;
  }
  list->autorelease();
  return list;
}

float ZKHScrollLayer::getItemScrollPosition(int index) {
  float s = 0;
  // Widths 100 and 50 with spacing 10 add up to 170 for index 1, hence -170 at scale 1.
  for (int i = 0; i <= index && i < getItemCount(); ++i) s += getItem(i)->getWidth() + itemSpacing;
  return std::max(getMinPosition(), -s * getScaleX());
}
