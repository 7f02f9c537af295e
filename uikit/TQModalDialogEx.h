#pragma once
// TQModalDialogEx: the modal dialog with ten show and close animations (see
// TQModalDialogAnimationType), the sounds "Common:popup" at every show and "Common:close" at
// every close, a close-done callback when the close animation ends, and buttons of a layout
// content that pop in one after another (the first 0.2 s after the show began, then one per
// button interval). The game's dialogs are layers placed inside one of these.
// Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "uikit/TQModalDialog.h"

class TQModalDialogEx : public TQModalDialog {
 public:
  // Autoreleased; null when `content` is null or the layer cannot be initialised.
  static TQModalDialogEx* create(ZKBase* content, bool removeOnClose);

  // Calls the close-done callback with the dialog.
  virtual void onDialogClosedDone();

  void doShowAnimation(int type) override;
  void doCloseAnimation(int type) override;
  void onDialogShown() override;
  bool init(ZKBase* content, bool removeOnClose) override;

  // A sub-sprite name of the layout content that pops in at every show.
  void addAniButton(const std::string& name) { aniButtonNames.push_back(name); }
  void setAddButtonInterval(float seconds) { buttonInterval = seconds; }
  float getAddButtonInterval() const { return buttonInterval; }
  void setOnDialogCloseDone(DialogCallback callback) { closeDoneCallback = std::move(callback); }
  // The i-th named sub-sprite of a layout content: scale 0, then after i * interval + 0.2 s
  // to 1.1 times its saved scale and back (0.15 s each). Nothing for another content.
  void playButtonShowAni();

 protected:
  TQModalDialogEx() = default;

  std::vector<std::string> aniButtonNames;
  float buttonInterval = 0.2f;
  DialogCallback closeDoneCallback;
  // Where the content stood before a close that moved it off the window (types 6, 7, 9).
  std::optional<engine::Vec2> positionBeforeClose;
};
