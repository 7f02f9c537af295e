#pragma once
// P035: the ticket gate before a ride, a modal dialog with a close button, a play button that
// hands the ticket through the gate and opens the doors before leading to the ticket booth
// (1), and a quit button that asks with a P042 whether to leave. No screen opens it.
//
// Layout "game/json/p035_prepare.json": buttons "close" (tagged 3104, the back key's),
// "play" and "quit"; sprites "lock", "hand", "ticket", "doorl" and "doorr".
// The quit question is the message "poppy:leave"; while the message table has no row for it
// the gate asks in its own words.
// Main thread only; the callbacks may remove the gate.
#include <functional>
#include <string>

#include "framework/nodes/ZKLayer.h"

class TQModalDialogEx;
class ZKLayerJson;
class ZKSprite;

class P035 : public ZKLayer {
 public:
  static constexpr int kGateTag = 987987;
  static constexpr int kGateZOrder = 9999;
  static constexpr int kCloseTag = 3104;

  using GateCallback = std::function<void()>;

  // The gate already in `parent` (its child tagged 987987), else a new one added there at
  // z 9999. Borrowed (owned by `parent`); null for a null parent or a gate that cannot be
  // built (the layout or one of its parts is missing; logged).
  static P035* create(engine::Node* parent);

  // False (logged) when the layout or one of its parts is missing.
  bool init() override;

  // "Common:popup", the dialog shows (animation 3), "close" enabled.
  void show();
  // Called after the gate's dialog closes through "close".
  void setOnCloseClick(GateCallback callback) { closeCallback = std::move(callback); }
  // Called when the player confirms leaving in the quit question.
  void setOnLeaveClick(GateCallback callback) { leaveCallback = std::move(callback); }

  void onCloseClick();
  void onPlayClick();
  void onQuitClick();

  // The question of the quit button: the "poppy:leave" message, else the gate's own text.
  static std::string leaveQuestion();

  // Borrowed parts; null before init.
  ZKLayerJson* getLayout() const { return layout; }
  TQModalDialogEx* getDialog() const { return dialog; }
  ZKSprite* getLock() const { return lock; }

 protected:
  P035() = default;

 private:
  void openDoors();

  ZKLayerJson* layout = nullptr;     // the dialog's content
  TQModalDialogEx* dialog = nullptr;  // a child
  ZKSprite* lock = nullptr;
  GateCallback closeCallback;
  GateCallback leaveCallback;
};
