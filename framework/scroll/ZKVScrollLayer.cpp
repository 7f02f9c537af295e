/*
 * Turns an item index or a page number into a scroll position by adding up item heights from the
 * first item, scaled by the layer's y scale.
 */
#include "framework/scroll/ZKVScrollLayer.h"

#include <algorithm>

ZKVScrollLayer* ZKVScrollLayer::create() {
  auto* list = new ZKVScrollLayer();
  if (!list->init()) {
    delete list;
    return nullptr;
  }
  list->autorelease();
  return list;
}

ZKVScrollLayer::ZKVScrollLayer() {
  horizontalMove = false;
  verticalMove = true;
}

float ZKVScrollLayer::getItemScrollPosition(int index) {
  float s = 0;
  for (int i = 0; i <= index && i < getItemCount(); ++i) s += getItem(i)->getHeight() + itemSpacing;
  return std::min(getMaxPosition(), s * getScaleY());
}

// first is the earliest item with more than half its height past the page start, last the one
// whose running end, spacing included, reaches the page end. With a view of 100 and unspaced items
// 40 high at scale 1, page 1 runs from 100 to 199: item 2 (80 to 120) is only half inside, so
// first is 3, and item 4 ends at 200, so last is 4.
void ZKVScrollLayer::getPageItems(float page, int& first, int& last, float& offset) {
  const float view = scrollRect.size.height;
  const float sy = getScaleY();
  const float start = view * page;
  const float end = view * (page + 1) - 1;
  first = -1;
  last = -1;
  // A page no item starts on (past the content, or an empty list) shows its own start within the range.
  offset = std::clamp(firstPagePosition.y + view * page, getMinPosition(), getMaxPosition());
  float c = 0;
  float d = 0;
  for (int i = 0; i < getItemCount(); ++i) {
    float height = getItem(i)->getHeight();
    c += (height + itemSpacing) * sy;
    d += height * sy;
    if (first == -1 && d - start > height * sy * 0.5f) {
      first = i;
      offset = c - (height + itemSpacing) * sy + firstPagePosition.y;
    }
    if (c >= end) {
      last = i;
      return;
    }
  }
  last = getItemCount() - 1;
}
