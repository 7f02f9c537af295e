#pragma once
// TQModalDialog: a full-window layer that hosts a content node (a framework node, usually a
// layout layer) over a fading black mask. While shown it swallows every touch outside its
// content, closes on the back key by pressing the content's button tagged 3103 (else 3104),
// optionally closes on a click outside, and can remove itself after closing.
//
// Lifecycle, in order: hidden (after create) -> showing (show: the content animates in;
// isShowing) -> shown (the show animation ended: onDialogShown, isShown) -> closing (close:
// the content is disabled, the close callback runs at once, the close animation plays) ->
// hidden 0.6 s after the close began, and removed from its parent at 0.7 s when asked.
// A hidden dialog may be shown again with any animation. Main thread only; callbacks may
// close or remove the dialog.
#include <functional>

#include "framework/nodes/ZKLayer.h"
#include "uikit/TQModalDialogAnimationType.h"

class TQToolbar;

namespace engine {
class LayerColor;
class Touch;
class Event;
}  // namespace engine

class TQModalDialog : public ZKLayer {
 public:
  using DialogCallback = std::function<void(TQModalDialog*)>;

  static constexpr int kContentZOrder = 100;
  static constexpr int kMaskZOrder = 1;
  static constexpr int kBackKeyZOrder = -1;
  static constexpr float kHideDelay = 0.6f;
  static constexpr float kRemoveDelay = 0.7f;

  // Autoreleased; null when `content` is null or the layer cannot be initialised. The content
  // becomes the dialog's child; remove on close: the dialog leaves its parent after closing.
  static TQModalDialog* create(ZKBase* content, bool removeOnClose);

  // --- Virtual operations, in slot order ---
  // Calls the close callback with the dialog.
  virtual void doEventClosed();
  // The back key and an enabled click outside: presses the content's 3103 button (else 3104)
  // as a click when it is enabled and visible; closes with the show type when there is none
  // or it has no click callback.
  virtual void invokeOrClose();
  // Hides the dialog after 0.6 s and, with remove on close, removes it at 0.7 s.
  virtual void doCloseHide();
  virtual void doShowAnimation(int type);
  virtual void doCloseAnimation(int type);
  // Marks the dialog shown and calls the shown callback.
  virtual void onDialogShown();
  // Fade the mask to the mask opacity, or to 0, over the mask duration.
  virtual void doShowMaskLayer();
  virtual void doHideMaskLayer();
  virtual bool init(ZKBase* content, bool removeOnClose);
  // Claims a touch only while visible and enabled, and only outside the content.
  bool touchBegan(engine::Touch* touch, engine::Event* event) override;
  // Nothing when the dialog is visible already.
  virtual void show(TQModalDialogAnimationType type) { show(static_cast<int>(type)); }
  virtual void show(int type);
  // -1 closes with the show type. False, doing nothing, without content or while the content is
  // disabled (a close under way, or never shown).
  virtual bool close(int type);

  bool isShowing() const { return isVisible(); }
  bool isShown() const { return isVisible() && shown; }
  // Borrowed.
  engine::Node* getContentNode() const;
  ZKBase* getContent() const { return content; }
  int getShowType() const { return showType; }
  float getMaskDuration() const { return maskDuration; }
  uint8_t getMaskOpacity() const { return maskOpacity; }
  // Borrowed; the mask layer at z 1.
  engine::LayerColor* getMaskLayer() const { return mask; }
  // Borrowed; null while the back key is off.
  TQToolbar* getBackKeyToolbar() const { return backKeyToolbar; }

  void setOnDialogShown(DialogCallback callback) { shownCallback = std::move(callback); }
  void setOnDialogClose(DialogCallback callback) { closeCallback = std::move(callback); }
  // The dialog's own click callback: a click outside the content.
  void setOnClickOutside(TouchCallback callback);
  // true: a click outside runs invokeOrClose; false: the click callback is removed (touches
  // outside are still swallowed).
  void setClickOutsideClose(bool on);
  // true (the default): an invisible toolbar at z -1 sends the back key to invokeOrClose.
  void setKeyEscapeClose(bool on);
  void setMaskOpacity(uint8_t opacity) { maskOpacity = opacity; }
  void setMaskDuration(float seconds) { maskDuration = seconds; }

  void onEnterTransitionDidFinish() override;

 protected:
  TQModalDialog() = default;
  using ZKLayer::init;
  // The base animations; `done` (may be empty) runs when the animation ends. False for a
  // type the base does not know (nothing is played).
  bool playBaseShowAnimation(int type, std::function<void()> done);
  bool playBaseCloseAnimation(int type, std::function<void()> done);

  ZKBase* content = nullptr;  // a child while the dialog lives
  uint8_t maskOpacity = 150;
  float maskDuration = 0.5f;
  bool removeOnClose = false;
  bool shown = false;
  TQToolbar* backKeyToolbar = nullptr;  // a child while set
  engine::LayerColor* mask = nullptr;   // a child
  int showType = 0;
  DialogCallback closeCallback;
  DialogCallback shownCallback;
};
