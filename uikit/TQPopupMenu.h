#pragma once
// TQPopupMenu: a toolbar whose main button (tag 3101 unless set) folds a row of buttons out
// sideways and a column up or down, away from the nearest screen corner: rightwards and
// upwards from the lower left quarter, leftwards when the main button stands right of the
// window's middle, downwards when above it. Closed, every row button hides behind the main
// button, except the fixed ones, which stay one step further along per place in their fixed
// list. The menu is closed when created and whenever it enters the scene. With auto close
// any touch on the screen closes the open menu and goes on to what lies below.
// Main thread only.
#include <vector>

#include "uikit/TQToolbar.h"

class TQPopupMenu : public TQToolbar {
 public:
  // Tag of the row buttons' fold-out and fold-in moves.
  static constexpr int kMoveActionTag = 9681;

  // Autoreleased; null when the layer cannot be initialised.
  static TQPopupMenu* create(ClickCallback callback);

  // The toolbar's init; then the layer takes (without swallowing) every touch on the window,
  // only to close the open menu when auto close is set.
  bool init(ClickCallback callback) override;

  // Sets the main tag and adds the main button (TQToolbar::addButton); borrowed.
  ZKButton* setMainButton(const std::string& file, float x, float y, int tag, float scale, const char* suffix,
                          const char* tail, int zOrder, int touchPriority);
  // A new main tag; both rows are closed at once.
  void setMainButtonTag(int tag);
  // Appends the tag to the row and adds the button at (0, 0), z 0; borrowed.
  ZKButton* addHorizontalButton(const std::string& file, int tag, float scale, const char* suffix, const char* tail,
                                int touchPriority);
  ZKButton* addVerticalButton(const std::string& file, int tag, float scale, const char* suffix, const char* tail,
                              int touchPriority);
  // The same, and the button stays beside the main button while the menu is closed.
  ZKButton* addFixedHorizontalButton(const std::string& file, int tag, float scale, const char* suffix,
                                     const char* tail, int touchPriority);
  ZKButton* addFixedVerticalButton(const std::string& file, int tag, float scale, const char* suffix,
                                   const char* tail, int touchPriority);
  // addFixedVerticalButton; `ignored` is not used.
  ZKButton* setVerticalMoreGameButton(const std::string& file, int tag, float scale, const char* suffix,
                                      const char* tail, int ignored, int touchPriority);
  // Replace a row's tags (copied) and close that row at once.
  void setHorizontalButtonTags(const std::vector<int>& tags);
  void setVerticalButtonTags(const std::vector<int>& tags);
  int getHorizontalButtonCount() const { return static_cast<int>(horizontalTags.size()); }
  int getVerticalButtonCount() const { return static_cast<int>(verticalTags.size()); }
  // Index of `tag` in `list`, or -1.
  static int getTagIndex(const std::vector<int>& list, int tag);
  int getButtonSpace() const { return buttonSpace; }
  void setButtonSpace(int space) { buttonSpace = space; }
  bool isAutoCloseMenu() const { return autoClose; }
  void setAutoCloseMenu(bool on) { autoClose = on; }
  bool isOpened() const { return opened; }

  // When closed: opens with animation; with `notify` the click handling then hears of the main
  // button (no event). Nothing without a main button.
  void openMenu(bool notify);
  // When open, or with `force`: closes, animated unless forced (then at once); with `notify`
  // the click handling hears of the main button, but only when an open menu really closed.
  void closeMenu(bool notify, bool force);
  // Closes when open, else opens (animated); with `notify` the click handling hears of it.
  void toggleMenu(bool notify);
  // The main button toggles the menu; then the toolbar's handling for every button.
  void onMenuButtonClick(engine::Node* node, ZKTouchEvent* event) override;
  // Removes the button with `tag`: while the menu is open it closes first (notifying) and the
  // button goes 0.5 s later. The tag leaves both rows and both fixed lists.
  void removeItem(int tag);
  // The main button shows its "_opened" picture while open and its own while closed.
  void refreshMainItem();

  void onEnter() override;

 protected:
  TQPopupMenu() = default;
  ZKButton* mainButton() const;
  // One step along each row from the main button, signed away from the nearest corner.
  void rowSteps(float& horizontal, float& vertical) const;
  void openRow(const std::vector<int>& tags, const engine::Vec2& step);
  void closeRow(const std::vector<int>& tags, const std::vector<int>& fixedTags, const engine::Vec2& step,
                bool animated);
  void closeRows(bool animated);

  int mainTag = kTagMainButton;
  engine::Size mainSize;
  std::string mainFile;  // the main button's own picture
  std::vector<int> horizontalTags;
  std::vector<int> verticalTags;
  std::vector<int> fixedHorizontalTags;
  std::vector<int> fixedVerticalTags;
  bool opened = false;
  int buttonSpace = 10;
  bool autoClose = false;
};
