#pragma once
// ZKScrollLayer: a layer showing a row (ZKHScrollLayer) or a column (ZKVScrollLayer) of items
// inside a fixed scroll rectangle. It scrolls by moving itself: its position along the axis
// is the scroll position, while the scroll rectangle (its clip area) and the touch rectangle
// stay in the parent's space. Free scrolling glides after a flick and pulls like a rubber
// band past the ends; page mode turns one page per swipe. A settle or page move is one
// action tagged kScrollActionTag; a new touch, settle or page move stops it.
//
// Callbacks are called on the main thread from touch handling, actions and timers; they may
// page the list but must not destroy it. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/scroll/ZKScrollItem.h"

namespace engine {
class FiniteTimeAction;
}
class ZKTrackBar;

class ZKScrollLayer : public ZKLayer {
 public:
  static constexpr int kScrollActionTag = 3101;
  static constexpr int kLockedBackgroundTag = 32020;

  using ItemClickCallback = std::function<void(engine::Node*, ZKTouchEvent*)>;
  using PageChangeCallback = std::function<void(engine::Node*, int newPage, int oldPage)>;
  using ScrollStopedCallback = std::function<void(ZKScrollLayer*)>;
  using ItemCallback = std::function<void(ZKScrollLayer*)>;

  // Makes the insert and remove timer keys unique across lists.
  static int s_scheduleNo;

  ~ZKScrollLayer() override;

  // --- Building ---
  // Turns the current children into items, in order along the axis; with `clip` the layer's
  // bounding box becomes its clip area.
  virtual void initWithSubNodes(bool clip);
  // Lays `items` out as the only children. `touchRect` null: the scroll rectangle.
  virtual void initWithItems(const std::vector<ZKScrollItem*>& items, const engine::Rect& scrollRect,
                             const engine::Rect* touchRect, bool lazyLoad, uint8_t effectOpacity,
                             const engine::Color3B& effectColor, bool clickable, bool itemTouchRects, bool clip,
                             float spacing, float startOffset);

  // --- Paging and position ---
  // Pages outside 0 .. count - 1 are clamped while the list can be dragged, wrapped otherwise.
  virtual void showPage(float page, bool lazyAsync, bool animate);
  void showCurrPage(bool animate) { showPage(currentPage, true, animate); }
  void showNextPage() { showPage(currentPage + 1, true, true); }
  void showPrevPage() { showPage(currentPage - 1, true, true); }
  void loadFirstPageOnce(bool lazyAsync, bool animate);
  void showPageAndHideOther(float page);
  void showLast(bool lazyAsync, bool animate);
  // Settles the list after a release (speed in view units over `ms`); (0, 0) only brings it
  // back inside its range.
  virtual void updateScrollPosition(float speed, int64_t ms);
  void setFirstPageLoaded(bool loaded) { firstPageLoaded = loaded; }
  // Page mode: the page last shown; otherwise the (fractional) page at the position. 0 when empty.
  float getCurrentPage() const;
  float getPageFromPosition(float position) const;
  float getPageCount() const { return pageCount; }
  int getCurrentPageFirstItem();
  // Items of `page`: first (-1 when none), last, and the scroll offset where the page starts
  // (when no item starts on the page, the page's own start kept within the scroll range).
  virtual void getPageItems(float page, int& first, int& last, float& offset);
  float getMinPosition() const;
  float getMaxPosition() const;
  engine::Vec2 getFirstPagePosition() const { return firstPagePosition; }
  engine::Vec2 getLastPagePosition() const;
  // The position on the axis that brings the end of item `index` to the list's start.
  virtual float getItemScrollPosition(int index) = 0;
  void setScrollContentLength(float length);
  void refreshScrollContent();
  void setScrollFirstLastSpace(float firstSpace, float lastSpace);
  void setScrollRect(const engine::Rect& rect);
  void resetScrollRectWithBoundingBox();
  const engine::Rect& getScrollRect() const { return scrollRect; }
  const engine::Rect& getTouchRect() const { return touchRect; }
  void setLimitScroll(bool on, float roomAfterMax = 0, float roomBeforeMin = 0);
  void setPageMode(bool on) { pageMode = on; }
  bool isPageMode() const { return pageMode; }
  virtual bool isHScrollbox() const = 0;

  // --- Pausing, items and callbacks ---
  void pauseScroll();
  // Takes effect 0.1 s later.
  void resumeScroll();
  bool isScrollPaused() const { return scrollPaused; }
  void setIsPageScrollAni(bool on);
  bool getIsPageScrollAni() const { return pageScrollAni; }
  // Retained; null detaches. Shows one dot per page, visible only with more than one page.
  void setPageChangedTrackbar(ZKTrackBar* bar);
  ZKTrackBar* getPageChangedTrackbar() const { return pageTrackBar.get(); }
  const std::vector<engine::RefPtr<ZKScrollItem>>& getItems() const { return items; }
  int getItemCount() const { return static_cast<int>(items.size()); }
  // Borrowed; the index must lie inside the list.
  ZKScrollItem* getItem(int index) const { return items[static_cast<size_t>(index)].get(); }
  int getItemIndex(const engine::Node* node) const { return node->getTag(); }
  ZKScrollItem* getItem(const engine::Node* node) const { return getItem(getItemIndex(node)); }
  void setSelectedItem(int index);
  int getSelectedItem() const { return selectedItem; }
  int getPreSelectedItem() const { return preSelectedItem; }
  void onItemClick(engine::Node* node, ZKTouchEvent* event);
  void setOnItemClick(ItemClickCallback callback) { itemClickCallback = std::move(callback); }
  void setOnPageChange(PageChangeCallback callback) { pageChangeCallback = std::move(callback); }
  void setOnScrollStoped(ScrollStopedCallback callback) { scrollStopedCallback = std::move(callback); }
  virtual void doEventScrollStoped(engine::Node* node);
  // Replaces the background (z -1000) with `background` (may be null) placed at (x, y).
  void setBackground(ZKBase* background, float x, float y);
  void setSpriteItemSelectedSuffix(const char* suffix, const char* file);
  // Keeps the layout's background (protected children tagged kLockedBackgroundTag) still.
  void lockLayerJsonBackground();
  // Animated insertion; returns where the new item's node will stand.
  engine::Vec2 insertItem(int index, ZKScrollItem* item, float duration, ItemCallback callback, float delay);
  engine::Vec2 addItem(ZKScrollItem* item, float duration, ItemCallback callback, float delay);
  void removeItem(int index, float duration, bool removeNode, ItemCallback callback);
  void removeItem(ZKScrollItem* item, float duration, bool removeNode, ItemCallback callback);
  void removeItem(engine::Node* node, float duration, bool removeNode, ItemCallback callback);

  // --- Touch hooks ---
  bool doEventTouchAble(engine::Node* node, ZKTouchEvent* event) override;
  bool doEventWillMoveTo(engine::Node* node, ZKTouchEvent* event) override;
  void doEventMoveEnded(engine::Node* node, ZKTouchEvent* event) override;
  bool containsTouchLocation(engine::Touch* touch) override;

  // --- Engine node overrides ---
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

 protected:
  ZKScrollLayer();

  // Position of the layer on the scroll axis.
  float axisPosition() const;
  engine::Vec2 withAxis(float value) const;
  float viewLength() const;
  float contentLength() const;
  void computePageCount();
  void lazyLoadPage(float page, bool async);
  // A move of the axis coordinate to `value`.
  engine::FiniteTimeAction* moveAxisTo(float duration, float value) const;
  void runSettle(engine::FiniteTimeAction* action);

  bool lazyLoad = false;
  std::vector<engine::RefPtr<ZKScrollItem>> items;
  bool builtFromSubNodes = false;
  float contentWidth = 0;
  float contentHeight = 0;
  float pageCount = 0;
  float currentPage = 0;
  float reportedPage = 0;
  engine::Rect scrollRect;
  engine::Rect touchRect;
  int selectedItem = -1;
  int preSelectedItem = -2;
  float itemSpacing = 0;
  engine::RefPtr<ZKTrackBar> pageTrackBar;
  ZKBase* background = nullptr;  // borrowed: a child
  ItemClickCallback itemClickCallback;
  PageChangeCallback pageChangeCallback;
  ScrollStopedCallback scrollStopedCallback;
  bool pageScrollAni = true;
  bool firstPageLoaded = false;
  std::optional<std::string> itemSelectedSuffix;
  std::optional<std::string> itemSelectedFile;
  bool scrollPaused = false;
  bool limitScroll = false;
  engine::Vec2 firstPagePosition;
  engine::Vec2 lastTouchInParent;
  float firstSpace = 0;
  float lastSpace = 0;
  bool pageMode = false;
  bool selectable = false;
  bool backgroundLocked = false;
};
