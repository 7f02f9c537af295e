/*
 * Scrolls a list by moving the whole layer along one axis, while the scroll and touch rectangles
 * stay fixed in the parent's space. The list is built from existing children or from given items;
 * both ways fill items, the content length and the page count that paging and limits rely on.
 * Positions are measured from firstPagePosition: a row scrolls towards smaller x, a column towards
 * larger y. When a drag ends, updateScrollPosition turns a page, lets a flick run on or pulls the
 * layer back into range. These moves share one action tag, so a new move or touch replaces the
 * running one.
 */
#include "framework/scroll/ZKScrollLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "framework/scroll/ZKTrackBar.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;

// Shared by the insert and remove timers to give each its own key, so that overlapping changes do
// not collide in the scheduler.
int ZKScrollLayer::s_scheduleNo = 0;

namespace {
constexpr float kPageMoveSeconds = 0.3f;
constexpr float kFlickSettleSeconds = 0.3f;
constexpr float kOvershootSeconds = 0.1f;
constexpr float kBackInsideSeconds = 0.2f;
// Serves two purposes: how far a flick runs past the edge, and the overshoot at which a drag has
// lost half its pull.
constexpr float kOvershoot = 50;
constexpr float kPageSwipe = 100;
// Compared with the whole offset of the drag, not with a rate; the duration is tested separately.
constexpr float kFlickSpeed = 30;
constexpr float kResumeDelay = 0.1f;
}  // namespace

// These defaults suit a row, with horizontal movement on and vertical off. A column needs the two
// swapped, which resumeScroll also does according to isHScrollbox.
ZKScrollLayer::ZKScrollLayer() {
  moveAble = true;
  clickAble = false;
  relativeMove = false;
  moveEffect = false;
  touchSwallowsTouches = true;
  horizontalMove = true;
  verticalMove = false;
}

ZKScrollLayer::~ZKScrollLayer() = default;

// --- Geometry helpers ---

float ZKScrollLayer::axisPosition() const { return isHScrollbox() ? getPosition().x : getPosition().y; }

// Replaces the scroll coordinate and keeps the other, so moves built from it do not shift the list
// sideways.
Vec2 ZKScrollLayer::withAxis(float value) const {
  Vec2 p = getPosition();
  if (isHScrollbox())
    p.x = value;
  else
    p.y = value;
  return p;
}

float ZKScrollLayer::viewLength() const { return isHScrollbox() ? scrollRect.size.width : scrollRect.size.height; }

float ZKScrollLayer::contentLength() const { return isHScrollbox() ? contentWidth : contentHeight; }

void ZKScrollLayer::computePageCount() {
  float view = viewLength();
  float content = contentLength();
  if (items.empty() || view <= 0 || content <= 0) {
    // Nothing to page through (and no division by an empty view).
    pageCount = items.empty() || content <= 0 ? 0 : 1;
  } else {
    // A remainder of up to 5 percent of the view gets no page of its own. With a view of 500,
    // content of 1030 is 2.06 views and gives 3 pages, while 1020 is 2.04 and gives 2.
    float q = content / view;
    float whole = std::floor(q);
    pageCount = whole + (q - whole > 0.05f ? 1.0f : 0.0f);
  }
  // A rebuilt list starts over: with firstPageLoaded cleared, the next loadFirstPageOnce shows
  // page 0 again.
  currentPage = 0;
  reportedPage = 0;
  firstPageLoaded = false;
}

// --- Building ---

void ZKScrollLayer::initWithSubNodes(bool clip) {
  const bool row = isHScrollbox();
  builtFromSubNodes = true;
  // The bounding box lies in the parent's space and is taken before any scrolling, so it stays
  // valid as the window while the layer moves.
  scrollRect = getBoundingBox();
  if (clip) setClipArea(scrollRect, true);
  touchRect = scrollRect;
  setCustomizeTouchRect(touchRect, true);
  preSelectedItem = -2;
  selectedItem = -1;
  items.clear();

  // Sorted in a copy, so the layer's own child order is left alone. The result runs left to right
  // for a row and top to bottom for a column.
  std::vector<Node*> sorted(getChildren().begin(), getChildren().end());
  if (row) {
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](Node* a, Node* b) { return a->getPosition().x < b->getPosition().x; });
  } else {
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](Node* a, Node* b) { return a->getPosition().y < b->getPosition().y; });
    std::reverse(sorted.begin(), sorted.end());
  }

  const Rect layerBox(Vec2(), getContentSize());
  float largestMaxX = 0;
  float smallestMinY = 100000;
  Rect previous;
  bool havePrevious = false;
  for (size_t i = 0; i < sorted.size(); ++i) {
    ZKBase* base = ZKBase::convertToZKBase(sorted[i]);
    if (base == nullptr) continue;
    base->setTouchSwallowsTouches(false);
    if (touchPriority != 0) base->setTouchPriority(touchPriority - 1);
    Rect box = sorted[i]->getBoundingBox();
    bool last = i + 1 == sorted.size();
    Rect next = last ? Rect() : sorted[i + 1]->getBoundingBox();
    float width = 0;
    float height = 0;
    if (row) {
      // Neighbours share the gap between them equally. Boxes spanning 0 to 100 and 120 to 200 get
      // slots 0 to 110 and 110 to 200, so the widths 110 and 90 add up to the content's 200.
      float start = havePrevious ? previous.getMaxX() + (box.getMinX() - previous.getMaxX()) / 2 : 0;
      float end = last ? box.getMaxX() : box.getMaxX() + (next.getMinX() - box.getMaxX()) / 2;
      width = end - start;
      height = layerBox.size.height;
    } else {
      // The same split from the top down. In a layer 300 high, boxes spanning 200 to 290 and 100
      // to 180 get slots of 300 - 190 = 110 and 190 - 100 = 90.
      float start = havePrevious ? previous.getMinY() - (previous.getMinY() - box.getMaxY()) / 2
                                 : layerBox.size.height;
      float end = last ? box.getMinY() : box.getMinY() - (box.getMinY() - next.getMaxY()) / 2;
      height = start - end;
      width = layerBox.size.width;
    }
    largestMaxX = std::max(largestMaxX, box.getMaxX());
    smallestMinY = std::min(smallestMinY, box.getMinY());
    // The tag is the index in items, not in the sorted children, which may include nodes that were
    // skipped. Clicks and removal by node depend on it.
    sorted[i]->setTag(static_cast<int>(items.size()));
    items.emplace_back(ZKScrollItem::create(base, width, height));
    previous = box;
    havePrevious = true;
  }

  if (row) {
    contentWidth = largestMaxX * getScaleX();
    contentHeight = scrollRect.size.height;
  } else {
    contentWidth = scrollRect.size.width;
    // An empty column has no extent (the sentinel lowest edge must not count).
    contentHeight = items.empty() ? 0 : scrollRect.size.height - smallestMinY * getScaleY();
  }
  // The place of the layer at this moment becomes the zero point for pages and scroll limits.
  firstPagePosition = getPosition();
  computePageCount();
}

void ZKScrollLayer::initWithItems(const std::vector<ZKScrollItem*>& newItems, const Rect& scroll,
                                  const Rect* touch, bool lazy, uint8_t effectOpacityValue,
                                  const engine::Color3B& effectColorValue, bool clickable, bool itemTouchRects,
                                  bool clip, float spacing, float startOffset) {
  const bool row = isHScrollbox();
  builtFromSubNodes = false;
  scrollRect = scroll;
  touchRect = touch ? *touch : scroll;
  setCustomizeTouchRect(touchRect, true);
  preSelectedItem = -2;
  selectedItem = -1;
  lazyLoad = lazy;
  itemSpacing = std::max(0.0f, spacing);
  // Selection happens in onItemClick, so a selectable list needs clickable items whatever the
  // caller passed.
  if (selectable) clickable = true;

  // References to the new items are taken before the old list is dropped, because the caller may
  // pass items that only the old list keeps alive.
  std::vector<engine::RefPtr<ZKScrollItem>> kept(newItems.begin(), newItems.end());
  items = std::move(kept);
  removeAllChildrenWithCleanup(true);
  // The background was a child too and has just been removed, so its pointer must not be used
  // again.
  background = nullptr;
  contentWidth = row ? 0 : scrollRect.size.width;
  contentHeight = row ? scrollRect.size.height : 0;
  if (items.empty()) {
    computePageCount();
    return;
  }
  if (clip) setClipArea(scrollRect, true);

  // A row is laid out from the left edge of the scroll rectangle, a column from the top edge
  // downwards.
  float cursor = row ? scrollRect.origin.x + startOffset : scrollRect.getMaxY() - startOffset;
  for (size_t i = 0; i < items.size(); ++i) {
    ZKScrollItem* item = items[i].get();
    Node* node = item->getContentNode();
    ZKBase* base = item->getContentBase();
    if (node == nullptr) continue;
    node->setTag(static_cast<int>(i));
    float o = 0;
    if (row) {
      // With spacing, the anchor moves to the leading edge and the node sits right at the cursor.
      // Without it the anchor stays and o makes up for it: width 100, anchor 0.5 and cursor 20 put
      // the node at 70, so it covers 20 to 120.
      if (itemSpacing > 0)
        node->setAnchorPoint(Vec2(0, node->getAnchorPoint().y));
      else
        o = item->getWidth() * node->getAnchorPoint().x;
      node->setPosition(Vec2(cursor + o, node->getPosition().y));
      cursor += item->getWidth() + itemSpacing;
      contentWidth += item->getWidth() + itemSpacing;
    } else {
      if (itemSpacing > 0)
        node->setAnchorPoint(Vec2(node->getAnchorPoint().x, 1));
      else
        o = item->getHeight() * (1 - node->getAnchorPoint().y);
      node->setPosition(Vec2(node->getPosition().x, cursor - o));
      cursor -= item->getHeight() + itemSpacing;
      contentHeight += item->getHeight() + itemSpacing;
    }

    // Saved after placing, so that the stored properties include the position in the list.
    base->saveCurrentProperties();
    base->setTouchSwallowsTouches(false);
    if (touchPriority != 0) base->setTouchPriority(touchPriority - 1);
    base->setClickAble(clickable);
    // Full opacity and white would change nothing on a press, so the effect is switched off
    // instead.
    if (effectOpacityValue == 255 && effectColorValue == engine::Color3B::WHITE) {
      base->noClickMoveEffect();
    } else {
      base->setEffectOpacity(effectOpacityValue);
      base->setEffectColor(effectColorValue);
    }
    if (itemSelectedSuffix)
      base->setSelectedSpriteSuffix(itemSelectedSuffix->c_str(), itemSelectedFile ? itemSelectedFile->c_str() : nullptr,
                                    false);
    if (itemTouchRects && ZKBase::nodeZKInstanceType(node) == 2) {
      // Widens the touch area to the item's slot and the list's touch rectangle, expressed
      // relative to the node's position. In a row with o = 50 and width 100 it reaches 50 to
      // either side of the node.
      Vec2 at = node->getPosition();
      if (row)
        base->setCustomizeTouchRect(Rect(-o, touchRect.origin.y - at.y, item->getWidth(), touchRect.size.height),
                                    true);
      else
        base->setCustomizeTouchRect(Rect(touchRect.origin.x - at.x, -o, touchRect.size.width, item->getHeight()),
                                    true);
    }
    if (clickable) {
      base->setOnClick([this](Node* clicked, ZKTouchEvent* event) { onItemClick(clicked, event); });
    }
    addChild(node);
  }
  // The sums were made in the layer's own units; the limits compare them with the scroll rectangle
  // in the parent's space, hence the scaling. The spacing after the last item is included.
  contentWidth *= getScaleX();
  contentHeight *= getScaleY();
  computePageCount();
}

// --- Paging ---

void ZKScrollLayer::showPage(float page, bool lazyAsync, bool animate) {
  // With three pages, asking for page 3 gives page 2 when pageScrollAni is on and page 0 when it
  // is off; asking for page -1 gives page 0 or page 2.
  if (pageCount <= 0) {
    page = 0;  // an empty list has only its start
  } else if (page < 0) {
    page = pageScrollAni ? 0 : pageCount - 1;
  } else if (page >= pageCount) {
    // Lists that cannot be dragged wrap around.
    page = pageScrollAni ? pageCount - 1 : 0;
  }
  currentPage = page;
  int first = -1;
  int last = -1;
  float offset = 0;
  getPageItems(page, first, last, offset);
  // Done before the move, so the nodes of the target page are visible while it slides in.
  if (lazyLoad) lazyLoadPage(page, lazyAsync);

  // The row's offset counts distance scrolled, which is a negative x; the column's is used as a y
  // directly.
  Vec2 target = withAxis(isHScrollbox() ? -offset : offset);
  if (pageScrollAni && animate) {
    stopActionByTag(kScrollActionTag);
    auto* move = engine::EaseSineOut::create(engine::MoveTo::create(kPageMoveSeconds, target));
    auto* action = engine::Sequence::create(move, engine::CallFunc::create([this] { doEventScrollStoped(this); }));
    action->setTag(kScrollActionTag);
    runAction(action);
  } else {
    setPosition(target);
    // A jump reports the stop at once, ahead of the page change below. An animated move reports it
    // when the action ends, after the page change.
    doEventScrollStoped(this);
  }

  // Compared with the page announced last, since currentPage has already been overwritten above.
  // Showing the same page again therefore tells nobody.
  if (currentPage != reportedPage) {
    if (pageTrackBar) pageTrackBar->setSelectIndex(static_cast<int>(currentPage));
    if (pageChangeCallback)
      pageChangeCallback(this, static_cast<int>(currentPage), static_cast<int>(reportedPage));
  }
  reportedPage = currentPage;
  firstPageLoaded = true;
}

void ZKScrollLayer::loadFirstPageOnce(bool lazyAsync, bool animate) {
  // Entering the scene again keeps the page where it was; only a rebuilt list is shown afresh.
  if (!firstPageLoaded) showPage(currentPage, lazyAsync, animate);
}

void ZKScrollLayer::showPageAndHideOther(float page) {
  showPage(page, lazyLoad, false);
  int first = -1;
  int last = -1;
  float offset = 0;
  getPageItems(currentPage, first, last, offset);
  for (int i = 0; i < getItemCount(); ++i) {
    // When no item starts on the page, first is -1 and nothing counts as being on it, so the loop
    // hides every content node.
    if (i >= first && i <= last && first >= 0) continue;
    if (Node* node = getItem(i)->getContentNode()) node->setVisible(false);
  }
}

void ZKScrollLayer::showLast(bool lazyAsync, bool animate) {
  if (pageMode) {
    showPage(pageCount - 1, lazyAsync, animate);
    return;
  }
  // The end of a row is its smallest position, that of a column its largest. The update that
  // follows reports the stop and loads what is now in view.
  setPosition(withAxis(isHScrollbox() ? getMinPosition() : getMaxPosition()));
  updateScrollPosition(0, 0);
}

float ZKScrollLayer::getCurrentPage() const {
  if (pageMode) return currentPage;
  // Without page mode the page follows from the position and can be a fraction: a view of 500
  // scrolled by 750 is at page 1.5.
  return getPageFromPosition(axisPosition());
}

float ZKScrollLayer::getPageFromPosition(float position) const {
  float view = viewLength();
  if (pageCount <= 0 || view <= 0) return 0;
  float page = isHScrollbox() ? (firstPagePosition.x - position) / view : (position - firstPagePosition.y) / view;
  // Only the upper end is limited. A list pulled before its start gives a negative page, such as
  // -0.2 for 100 units with a view of 500.
  if (page >= pageCount) page = pageCount - 1;
  return page;
}

int ZKScrollLayer::getCurrentPageFirstItem() {
  int first = -1;
  int last = -1;
  float offset = 0;
  getPageItems(getCurrentPage(), first, last, offset);
  return first;
}

// The row form; the column overrides it.
void ZKScrollLayer::getPageItems(float page, int& first, int& last, float& offset) {
  // Walks the items with two running sums, c with spacing and d without. The first item is the one
  // with more than half its width beyond the page start. With a view of 300 and items of 100
  // without spacing, page 1 starts at 300, so item 3 is first (400 - 300 > 50), item 5 is last,
  // and the offset is 300 when the list rests at 0.
  const float view = viewLength();
  const float sx = getScaleX();
  const float start = view * page;
  // One unit of slack, so that widths adding up to 299.5 through rounding still complete a page of
  // 300.
  const float end = view * (page + 1) - 1;
  first = -1;
  last = -1;
  // A page no item starts on (past the content, or an empty list) shows its own start within the range.
  offset = -std::clamp(firstPagePosition.x - view * page, getMinPosition(), getMaxPosition());
  float c = 0;
  float d = 0;
  for (int i = 0; i < getItemCount(); ++i) {
    float width = getItem(i)->getWidth();
    c += (width + itemSpacing) * sx;
    d += width * sx;
    if (first == -1 && d - start > width * sx * 0.5f) {
      first = i;
      // Taking the item's own slot off c again gives its leading edge, so a page lines up with an
      // item rather than with a multiple of the view.
      offset = c - (width + itemSpacing) * sx - firstPagePosition.x;
    }
    if (c >= end) {
      last = i;
      return;
    }
  }
  // The content ran out before the page was full, so the page ends with the last item.
  last = getItemCount() - 1;
}

float ZKScrollLayer::getMinPosition() const {
  // The outer min keeps short content at rest. With a start of 0 and a view of 500, content of
  // 1200 allows scrolling to -700, while content of 300 stays at 0 before lastSpace is taken off.
  if (isHScrollbox())
    return std::min(firstPagePosition.x, firstPagePosition.x - (contentWidth - viewLength())) - lastSpace;
  return firstPagePosition.y - firstSpace;
}

float ZKScrollLayer::getMaxPosition() const {
  if (isHScrollbox()) return firstPagePosition.x + firstSpace;
  // The mirror image of the row: a column moves up to show later items, so its end is the largest
  // position.
  return std::max(firstPagePosition.y, firstPagePosition.y + (contentHeight - viewLength())) + lastSpace;
}

Vec2 ZKScrollLayer::getLastPagePosition() const {
  return isHScrollbox() ? Vec2(getMinPosition(), getPosition().y) : Vec2(getPosition().x, getMaxPosition());
}

void ZKScrollLayer::setScrollContentLength(float length) {
  // Expects a length that is already scaled, because the limits set it against viewLength as it
  // stands.
  if (isHScrollbox())
    contentWidth = length;
  else
    contentHeight = length;
}

void ZKScrollLayer::refreshScrollContent() {
  // Adds up slots and spacing just as initWithItems does, so inserting and removing items keep to
  // the same measure.
  float sum = 0;
  for (auto& item : items) sum += itemSpacing + (isHScrollbox() ? item->getWidth() : item->getHeight());
  setScrollContentLength(sum * (isHScrollbox() ? getScaleX() : getScaleY()));
  // A paused list gets its new length but is not moved.
  if (!scrollPaused) updateScrollPosition(0, 0);
}

void ZKScrollLayer::setScrollFirstLastSpace(float first, float last) {
  // The two must not add up to less than zero: getPageItems clamps between the limits they widen,
  // and std::clamp needs its lower bound not to exceed the upper.
  firstSpace = first;
  lastSpace = last;
  updateScrollPosition(0, 0);
}

void ZKScrollLayer::setScrollRect(const Rect& rect) {
  scrollRect = rect;
  touchRect = rect;
  // Setting the new area must not switch clipping on for a list that had it off, so the flag is
  // put back afterwards.
  bool clipOn = clipEnabled;
  setClipArea(rect, true);
  clipEnabled = clipOn;
  setCustomizeTouchRect(rect, true);
  updateScrollPosition(0, 0);
}

void ZKScrollLayer::resetScrollRectWithBoundingBox() {
  // The rest position comes first, because setScrollRect ends by settling the list against limits
  // measured from it.
  firstPagePosition = getPosition();
  setScrollRect(getBoundingBox());
}

void ZKScrollLayer::setLimitScroll(bool on, float roomAfterMax, float roomBeforeMin) {
  limitScroll = on;
  if (!on) {
    setMoveAbleRect(Rect());
    return;
  }
  // With limits of -700 and 0, 50 units of room before and 20 after, a row may move from -750 to
  // 20. The limits are read now, so call this again when the content length changes. Across the
  // scroll axis the range is wide enough not to matter.
  float low = getMinPosition() - roomBeforeMin;
  float high = getMaxPosition() + roomAfterMax;
  if (isHScrollbox())
    setMoveAbleRect(Rect(low, -10000, high - low, 20000));
  else
    setMoveAbleRect(Rect(-10000, low, 20000, high - low));
}

void ZKScrollLayer::lazyLoadPage(float page, bool async) {
  int first = -1;
  int last = -1;
  float offset = 0;
  int from = -1;
  int to = -1;
  // The range covers one page on either side: for page 2 of 5 it runs from the first item of page
  // 1 to the last item of page 3, so a short scroll finds its textures requested already.
  getPageItems(page > 0 ? page - 1 : page, first, last, offset);
  from = first;
  getPageItems(page < pageCount - 1 ? page + 1 : page, first, last, offset);
  to = last;
  // No item starts on the page before, so loading begins with the first item.
  if (from < 0) from = 0;
  for (int i = 0; i < getItemCount(); ++i) {
    ZKScrollItem* item = getItem(i);
    Node* node = item->getContentNode();
    if (node == nullptr) continue;
    if (i >= from && i <= to) {
      item->getContentBase()->loadSpriteTexture(async);
      node->setVisible(true);
    } else {
      // Out of range, a node is hidden but its texture is not unloaded here.
      node->setVisible(false);
    }
  }
}

// --- Settling ---

engine::FiniteTimeAction* ZKScrollLayer::moveAxisTo(float duration, float value) const {
  return engine::MoveTo::create(duration, withAxis(value));
}

void ZKScrollLayer::runSettle(engine::FiniteTimeAction* action) {
  // Two moves on one layer would fight over its position, so the earlier one is stopped. The stop
  // callback runs at the end of the new sequence.
  stopActionByTag(kScrollActionTag);
  auto* sequence = engine::Sequence::create(action, engine::CallFunc::create([this] { doEventScrollStoped(this); }));
  sequence->setTag(kScrollActionTag);
  runAction(sequence);
}

void ZKScrollLayer::updateScrollPosition(float speed, int64_t ms) {
  // Settles the list after a drag or a change of its size. Here speed is the offset of the whole
  // drag and ms its duration; callers without a drag pass 0 for both, which leaves the check of
  // the limits.
  if (!pageScrollAni) return;
  const bool row = isHScrollbox();
  if (pageMode) {
    // Dragging a row left, or a column up, brings in the next page; that is why the signs are read
    // the opposite way for the two forms. A drag of 100 units or less returns to the current page.
    if (speed < -kPageSwipe)
      row ? showNextPage() : showPrevPage();
    else if (speed > kPageSwipe)
      row ? showPrevPage() : showNextPage();
    else
      showCurrPage(true);
    return;
  }

  const float min = getMinPosition();
  const float max = getMaxPosition();
  engine::Size window = engine::Director::getInstance()->getWinSize();
  const float w = row ? window.width : window.height;
  const float pos = axisPosition();
  float finalPosition = pos;
  // A flick is a drag of more than 30 units within 299 ms. The lower bound on ms also prevents a
  // division by zero below.
  if (ms >= 1 && ms <= 299 && std::fabs(speed) > kFlickSpeed) {
    // The division is in whole numbers: 60 ms gives a factor of 3, so a drag of 80 runs on by 240.
    // Above 200 ms the factor is 0 and the target is the present position.
    float target = pos + speed * static_cast<float>(200 / ms);
    target = std::clamp(target, min - w, max + w);
    if (target < min || target > max) {
      float edge = target < min ? min : max;
      float beyond = target < min ? min - kOvershoot : max + kOvershoot;
      // With a minimum of -700 and a target of -900, the layer runs to -750 and eases back to
      // -700. When movement is limited, a wait of the same length replaces the overshoot.
      engine::FiniteTimeAction* out =
          limitScroll ? static_cast<engine::FiniteTimeAction*>(engine::DelayTime::create(kOvershootSeconds))
                      : engine::EaseSineIn::create(static_cast<engine::ActionInterval*>(moveAxisTo(kOvershootSeconds, beyond)));
      auto* back = engine::EaseSineOut::create(static_cast<engine::ActionInterval*>(moveAxisTo(kFlickSettleSeconds, edge)));
      runSettle(engine::Sequence::create(out, back));
      finalPosition = edge;
    } else {
      runSettle(engine::EaseSineOut::create(static_cast<engine::ActionInterval*>(moveAxisTo(kFlickSettleSeconds, target))));
      finalPosition = target;
    }
  } else if (pos < min || pos > max) {
    // A slow drag that was let go outside the range goes back to the nearer edge.
    float edge = pos < min ? min : max;
    runSettle(engine::EaseSineOut::create(static_cast<engine::ActionInterval*>(moveAxisTo(kBackInsideSeconds, edge))));
    finalPosition = edge;
  } else {
    // Nothing is left to move, so the stop is reported immediately rather than by an action.
    doEventScrollStoped(this);
  }
  // Uses the position where the move will end, so that textures are requested before the layer
  // gets there.
  if (lazyLoad) lazyLoadPage(getPageFromPosition(finalPosition), true);
}

// --- Pausing, items and callbacks ---

void ZKScrollLayer::pauseScroll() {
  // doEventMoveEnded and refreshScrollContent test this flag, so neither settles the list during a
  // pause.
  scrollPaused = true;
  horizontalMove = false;
  verticalMove = false;
  setEnabled(false, false);
}

void ZKScrollLayer::resumeScroll() {
  // The pause lasts until the timer fires, so a finger lifted in the first 0.1 seconds does not
  // start a move. The axis to free again is chosen by the form of the list.
  scheduleOnce(
      [this](float) {
        scrollPaused = false;
        horizontalMove = isHScrollbox();
        verticalMove = !isHScrollbox();
        setEnabled(true, false);
      },
      kResumeDelay, "resumeScroll");
}

void ZKScrollLayer::setIsPageScrollAni(bool on) {
  // Besides animation and dragging, this flag decides whether showPage wraps around and whether
  // updateScrollPosition does anything.
  pageScrollAni = on;
  setMoveAble(on);
}

void ZKScrollLayer::setPageChangedTrackbar(ZKTrackBar* bar) {
  // The count is set here once and showPage then moves the index, so connect the bar after the
  // list has been built. Null disconnects it, and a list of at most one page hides it.
  pageTrackBar = bar;
  if (bar == nullptr) return;
  bar->setCount(static_cast<int>(pageCount));
  bar->setSelectIndex(static_cast<int>(getCurrentPage()));
  bar->setVisible(pageCount > 1);
}

void ZKScrollLayer::setSelectedItem(int index) {
  preSelectedItem = selectedItem;
  if (selectedItem >= 0 && selectedItem < getItemCount()) {
    if (ZKBase* old = getItem(selectedItem)->getContentBase()) old->setIsSelected(false);
  }
  // An index out of range, such as -1, clears the selection: the old item is deselected and no
  // other is marked.
  selectedItem = index;
  if (index >= 0 && index < getItemCount()) {
    if (ZKBase* now = getItem(index)->getContentBase()) now->setIsSelected(true);
  }
}

void ZKScrollLayer::onItemClick(Node* node, ZKTouchEvent* event) {
  if (event == nullptr || event->touch == nullptr) return;
  // Compared in the parent's space, where touchRect stays put, so a tap on an item that has
  // scrolled out of the window is ignored.
  Vec2 p = getParent() ? getParent()->convertToNodeSpace(event->touch->getLocation()) : event->touch->getLocation();
  if (!touchRect.containsPoint(p)) return;
  // The selection changes first, so the callback already sees the new item as selected.
  if (selectable) setSelectedItem(node->getTag());
  if (itemClickCallback) itemClickCallback(node, event);
}

void ZKScrollLayer::doEventScrollStoped(Node*) {
  if (scrollStopedCallback) scrollStopedCallback(this);
}

void ZKScrollLayer::setBackground(ZKBase* newBackground, float x, float y) {
  if (background) background->nodeInstance()->removeFromParentAndCleanup(true);
  background = newBackground;
  if (background == nullptr) return;
  Node* node = background->nodeInstance();
  node->setPosition(Vec2(x, y));
  // The low order draws it behind the items. As an ordinary child it scrolls with them.
  addChild(node, -1000);
}

void ZKScrollLayer::setSpriteItemSelectedSuffix(const char* suffix, const char* file) {
  // An absent value differs from an empty one here. initWithItems applies the suffix while it
  // builds, so set it beforehand.
  itemSelectedSuffix = suffix ? std::optional<std::string>(suffix) : std::nullopt;
  itemSelectedFile = file ? std::optional<std::string>(file) : std::nullopt;
}

void ZKScrollLayer::lockLayerJsonBackground() {
  if (!hasProtectedNode()) return;
  backgroundLocked = true;
  // The background is realigned in update, which needs scheduling to run each frame.
  scheduleUpdate();
}

Vec2 ZKScrollLayer::insertItem(int index, ZKScrollItem* item, float duration, ItemCallback callback, float delay) {
  if (item == nullptr || item->getContentNode() == nullptr) return Vec2();
  const bool row = isHScrollbox();
  // Positions outside the list are accepted: -3 inserts at the front, and one past the end
  // appends.
  index = std::clamp(index, 0, getItemCount());
  items.insert(items.begin() + index, engine::RefPtr<ZKScrollItem>(item));
  engine::RefPtr<Node> node(item->getContentNode());  // kept until the timer places it

  Vec2 origin;
  if (row)
    origin = builtFromSubNodes ? Vec2(0, 0) : Vec2(scrollRect.origin.x, 0);
  else
    origin = builtFromSubNodes ? Vec2(0, getContentSize().height) : Vec2(0, scrollRect.getMaxY());
  float sumW = 0;
  float sumH = 0;
  for (int i = 0; i < index; ++i) {
    sumW += getItem(i)->getWidth();
    sumH += getItem(i)->getHeight();
  }
  const float w = item->getWidth();
  const float h = item->getHeight();
  // The size as drawn, which can be smaller than the slot; the difference decides the placing
  // below.
  const float cw = node->getContentSize().width * node->getScaleX();
  const float ch = node->getContentSize().height * node->getScaleY();
  Vec2 point;
  // Gives the point for the node's centre: the first item touches the near end of its slot, the
  // last the far end, others sit in the middle. In a row from 0, with 200 before it, a slot of 120
  // and content of 100, the last item goes to 270 and a middle one to 260.
  if (index == 0)
    point = Vec2(origin.x + cw / 2, origin.y - ch / 2);
  else if (index == getItemCount() - 1)
    point = Vec2(origin.x + sumW + w - cw / 2, origin.y - sumH - h + ch / 2);
  else
    point = Vec2(origin.x + sumW + w / 2, origin.y - sumH - h / 2);
  // Only the scroll coordinate is taken over; the other stays as the caller set it.
  Vec2 placed = node->getPosition();
  if (row)
    placed.x = point.x;
  else
    placed.y = point.y;
  node->setTag(index);

  for (int i = index + 1; i < getItemCount(); ++i) {
    ZKScrollItem* later = getItem(i);
    Node* laterNode = later->getContentNode();
    if (laterNode == nullptr) continue;
    // Later items move up one index, and their tags must follow for clicks and removal by node to
    // find them.
    laterNode->setTag(laterNode->getTag() + 1);
    ZKBase* base = later->getContentBase();
    // After the delay the later items slide by the length of the new slot. Then their saved
    // position is renewed, so that restoring it does not bring back the old place.
    laterNode->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay), engine::MoveBy::create(duration, row ? Vec2(w, 0) : Vec2(0, -h)),
        engine::CallFunc::create([base] { base->saveCurrentPosition(); })));
  }

  ++s_scheduleNo;
  std::string key = "scrollInsertItemKey" + std::to_string(s_scheduleNo);
  engine::RefPtr<ZKScrollItem> keptItem(item);
  // Fires when the slide is over, so the new node appears in a gap that is already open. The item
  // is in the list from the start, though, and the captured references keep it and its node alive
  // until then.
  scheduleOnce(
      [this, node, keptItem, placed, callback](float) {
        if (node->getParent() != this) {
          // Without cleanup, the node keeps its running actions when it changes parents.
          node->removeFromParentAndCleanup(false);
          addChild(node.get());
        }
        node->setPosition(placed);
        if (ZKBase* base = keptItem->getContentBase()) base->saveCurrentPosition();
        // The new length counts only from here on, since settling during the slide would work with
        // items that are still moving.
        refreshScrollContent();
        if (callback) callback(this);
      },
      delay + duration, key);
  // Known at once, although the node takes this place only when the timer fires.
  return placed;
}

Vec2 ZKScrollLayer::addItem(ZKScrollItem* item, float duration, ItemCallback callback, float delay) {
  return insertItem(getItemCount(), item, duration, std::move(callback), delay);
}

void ZKScrollLayer::removeItem(int index, float duration, bool removeNode, ItemCallback callback) {
  // An index out of range changes nothing, and the callback is not called.
  if (index < 0 || index >= getItemCount()) return;
  const bool row = isHScrollbox();
  engine::RefPtr<ZKScrollItem> removed(getItem(index));
  for (int i = index + 1; i < getItemCount(); ++i) {
    ZKScrollItem* later = getItem(i);
    Node* laterNode = later->getContentNode();
    if (laterNode == nullptr) continue;
    laterNode->setTag(laterNode->getTag() - 1);
    ZKBase* base = later->getContentBase();
    // The gap closes by the slot and its spacing: a removed width of 100 with spacing 10 moves the
    // later items 110 to the left.
    Vec2 by = row ? Vec2(-(removed->getWidth() + itemSpacing), 0) : Vec2(0, removed->getHeight() + itemSpacing);
    laterNode->runAction(engine::Sequence::create(engine::MoveBy::create(duration, by), engine::CallFunc::create([base] {
      base->saveCurrentPosition();
    })));
  }
  // When this is false the node stays a child of the layer, and the caller decides what happens to
  // it.
  if (removeNode) {
    if (Node* node = removed->getContentNode()) node->removeFromParentAndCleanup(true);
  }
  // The item leaves the list at once, after the loop above has used the old indices. The content
  // length follows when the timer fires.
  items.erase(items.begin() + index);

  ++s_scheduleNo;
  std::string key = "scrollRemoveItemKey" + std::to_string(s_scheduleNo);
  scheduleOnce(
      [this, callback](float) {
        refreshScrollContent();
        if (callback) callback(this);
      },
      duration, key);
}

void ZKScrollLayer::removeItem(ZKScrollItem* item, float duration, bool removeNode, ItemCallback callback) {
  for (int i = 0; i < getItemCount(); ++i) {
    if (getItem(i) == item) {
      removeItem(i, duration, removeNode, std::move(callback));
      return;
    }
  }
}

void ZKScrollLayer::removeItem(Node* node, float duration, bool removeNode, ItemCallback callback) {
  if (node == nullptr) return;
  // Relies on the tag being the item's index, so the node must be the content of an item in this
  // list.
  removeItem(node->getTag(), duration, removeNode, std::move(callback));
}

// --- Touch ---

bool ZKScrollLayer::doEventTouchAble(Node* node, ZKTouchEvent* event) {
  // A touch catches a list that is still moving. The point kept next is where doEventWillMoveTo
  // measures its first step from; it is in the parent's space because the layer itself moves under
  // the finger.
  stopActionByTag(kScrollActionTag);
  if (event && event->touch) lastTouchInParent = locationInParent(event->touch);
  return ZKLayer::doEventTouchAble(node, event);
}

bool ZKScrollLayer::doEventWillMoveTo(Node* node, ZKTouchEvent* event) {
  if (!limitScroll && event && event->touch) {
    const bool row = isHScrollbox();
    Vec2 now = locationInParent(event->touch);
    // The movement since the last event, not since the start of the drag, so the weakening below
    // follows the current overshoot.
    float step = row ? now.x - lastTouchInParent.x : now.y - lastTouchInParent.y;
    lastTouchInParent = now;
    float pos = axisPosition();
    float min = getMinPosition();
    float max = getMaxPosition();
    if (pos < min || pos > max) {
      // At 150 units past the edge a step of 20 moves the layer by 20 * 50 / 200 = 5. Inside the
      // range the event's location is left alone.
      float edge = pos < min ? min : max;
      // The pull weakens as the overshoot grows: half strength 50 units out.
      float pulled = pos + step * kOvershoot / (std::fabs(pos - edge) + kOvershoot);
      if (row)
        event->location.x = pulled;
      else
        event->location.y = pulled;
    }
  }
  // Called last so that the base class gets the weakened location.
  return ZKLayer::doEventWillMoveTo(node, event);
}

void ZKScrollLayer::doEventMoveEnded(Node* node, ZKTouchEvent* event) {
  ZKLayer::doEventMoveEnded(node, event);
  if (event == nullptr || !isEnabled() || scrollPaused) return;
  // Passes the offset from where the touch began, which updateScrollPosition compares with its
  // thresholds for pages and flicks.
  updateScrollPosition(isHScrollbox() ? event->offsetFromStartWorld.x : event->offsetFromStartWorld.y,
                       event->elapsedMs);
}

bool ZKScrollLayer::containsTouchLocation(engine::Touch* touch) {
  Vec2 world = touch->getLocation();
  if (customTouchRectEnabled) {
    // The touch rectangle lies in the parent's space, so it does not move with the scrolled layer.
    if (customTouchRectInNode) {
      Vec2 p = getParent() ? getParent()->convertToNodeSpace(world) : world;
      return customTouchRect.containsPoint(p);
    }
    return customTouchRect.containsPoint(world);
  }
  // Without a custom rectangle the layer's own content area counts, and that area moves as the
  // list scrolls.
  return getContentRectInNode().containsPoint(convertToNodeSpace(world));
}

// --- Engine node ---

void ZKScrollLayer::onEnter() {
  ZKLayer::onEnter();
  // Textures load in the background and the page is set without animation, so the list does not
  // slide when it first appears.
  loadFirstPageOnce(true, false);
}

void ZKScrollLayer::onExit() { ZKLayer::onExit(); }

void ZKScrollLayer::update(float dt) {
  ZKLayer::update(dt);
  if (!backgroundLocked || protectedNode == nullptr || getParent() == nullptr) return;
  // Frames in which the layer has not moved need no correction.
  if (!_transformDirty && !_transformUpdated) return;
  Vec2 centre(scrollRect.getMidX(), scrollRect.getMidY());
  // Converts the middle of the window from the parent's space to the layer's, which cancels the
  // scrolling. With the middle at x 250, the layer's origin at -700 and no scaling, the background
  // goes to 950 and so stays still on screen.
  Vec2 inLayer = convertToNodeSpace(getParent()->convertToWorldSpace(centre));
  for (Node* child : protectedNode->getChildren())
    if (child->getTag() == kLockedBackgroundTag) child->setPosition(inLayer);
}
