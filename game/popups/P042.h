#pragma once
// P042: the game's message popup, a centred text with Yes and No buttons (type 0) or one OK
// button (type 1), hosted by a modal dialog. Loads "game/json/p042_popup.json" and fetches the
// label "textImage" and the buttons "yes", "no" and "ok".
//
// The hardware back key presses the button tagged 3103, else 3104. Type 0 tags "no" 3103;
// type 1 hides "no", so it clears that tag and "ok" (3104) answers the back key.
//
// Lifecycle: init (the layout is retained) -> show (a self-removing TQModalDialogEx tagged
// 999042 holds the popup; the layout belongs to the popup from then on) -> a button calls its
// callback, sounds "Common:close" and closes the dialog, which removes itself 0.7 s later.
// Main thread only.
#include <string>

#include "framework/nodes/ZKLayer.h"

class TQModalDialogEx;
class ZKButton;
class ZKLayerJson;
namespace engine {
class Label;
}

enum kPopupType { kPopupTypeYesNo = 0, kPopupTypeOK = 1 };

class P042 : public ZKLayer {
 public:
  static constexpr int kDialogTag = 999042;
  static constexpr int kBackKeyTag = 3103;
  static constexpr int kCloseTag = 3104;

  // Make one with new, init, autorelease; delete it when init fails.
  P042() = default;
  ~P042() override;

  // False (with a log line) when the layout or one of its four parts is missing.
  bool init() override;

  virtual kPopupType getPopupType() const { return popupType; }
  virtual void setPopupType(kPopupType type) { popupType = type; }

  void setText(const std::string& text);
  // Yes and OK share one callback: the one set last wins.
  void setOnYesClick(TouchCallback callback) { positive = std::move(callback); }
  void setOnOKClick(TouchCallback callback) { positive = std::move(callback); }
  void setOnNoClick(TouchCallback callback) { negative = std::move(callback); }

  // Shows the popup in a modal dialog added to `parent` at `z` ("Common:popup", animation 3).
  // False, doing nothing, when `parent` is null, already holds a child tagged 999042, or this
  // popup was shown before or failed to build. Allowed inside callbacks.
  bool show(engine::Node* parent, int z);
  // The hosting dialog (borrowed: the popup's parent), null before show.
  TQModalDialogEx* getDialog() const;

  void onEnter() override;
  void onEnterTransitionDidFinish() override;

  void onYesButtonClick(engine::Node* node, ZKTouchEvent* event);
  void onOkButtonClick(engine::Node* node, ZKTouchEvent* event);
  void onNoButtonClick(engine::Node* node, ZKTouchEvent* event);

  // Borrowed parts of the layout; null before init.
  ZKLayerJson* getLayout() const { return layout; }
  engine::Label* getTextLabel() const { return textLabel; }
  ZKButton* getYesButton() const { return yesButton; }
  ZKButton* getNoButton() const { return noButton; }
  ZKButton* getOkButton() const { return okButton; }

 private:
  void answer(const TouchCallback& callback, engine::Node* node, ZKTouchEvent* event);
  void applyPopupType();

  ZKLayerJson* layout = nullptr;  // a child; retained from init until show
  bool layoutRetained = false;
  bool shown = false;
  TouchCallback positive;
  TouchCallback negative;
  kPopupType popupType = kPopupTypeYesNo;
  engine::Label* textLabel = nullptr;
  ZKButton* yesButton = nullptr;
  ZKButton* noButton = nullptr;
  ZKButton* okButton = nullptr;
};
