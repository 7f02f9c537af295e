#pragma once
// P033: the hub's achievements dialog, a layer hosted in a TQModalDialogEx. It lists the 33
// achievements with the player's progress, collectable ones first (the order and the row
// values come from P033Achievements), and collects a row's reward: the hearts are stored at
// once and a heart flies into the hub's heart counter.
//
// Layout "game/json/p033_achieve_01.json". Nodes fetched: button "close"; scroll layer
// "achieves" holding the row layers "achieve_1".."achieve_33" (display positions), each with
// sprite "icon01", labels "text1", "text3", "desc", "add1", nodes "reward" and "heart", sprite
// "collect" and sprite "bar02" (its picture lends itself to a bar progress node that takes
// its place). The heart counter is the label "num" of the hub's heads-up layout.
//
// Pictures: "game/p033_achieve/icon/icon%02d.png" (by the row's table index),
// "game/p033_achieve/heart01.png" (collectable), "game/p033_achieve/heart02.png" (not reached),
// "game/p033_achieve/complete.png" (collected), "game/UI/heart_Get.png" (the flying heart).
//
// Events posted: "popupOpenNotify" when shown, "popupCloseNotify" when closed by its button or
// by the back key (which presses the button). Main thread only.
#include <vector>

#include "engine/base/Ref.h"
#include "framework/nodes/ZKLayer.h"
#include "game/achievements/P033Achievements.h"

class P031;
class TQModalDialogEx;
class ZKLayerJson;
class ZKScrollLayer;
class ZKSprite;
namespace engine {
class ProgressTimer;
}

class P033 : public ZKLayer {
 public:
  using AchieveInfo = P033Achievements::AchieveInfo;

  // Tag that makes the dialog's back key press the close button.
  static constexpr int kBackKeyButtonTag = 3103;
  static constexpr int kDialogShowType = 3;
  // Local z of the flying heart in the heads-up layout's parent.
  static constexpr int kFlyingHeartZ = 1005;

  // Autoreleased; null (with a log line) when the layout cannot be loaded. Building lists the
  // rows, so reached achievements are stored as shown.
  static P033* create();

  // False when the layout cannot be loaded. A layout lacking rows or parts builds what it has.
  bool init() override;
  // Wraps the layer in a dialog (removed once closed), adds it to `parent` at `z` and shows
  // it; the hearts fly to the label "num" of the hub's heads-up layout. A null hub, or one
  // without that layout, still gets the hearts, without the flight (logged). False (nothing
  // added) for a null parent or a second call. `hub` is borrowed and must outlive the dialog.
  bool show(engine::Node* parent, int z, P031* hub);
  // The same with the heads-up layout given directly (retained while the dialog lives; null:
  // no flight): for a host other than the hub, and for tests.
  bool showWithHudLayout(engine::Node* parent, int z, ZKLayerJson* hud);

  void onCloseClick(engine::Node* node, ZKTouchEvent* event);
  // `node` is a row's "collect" sprite: its tag is the row's table index, its user tag the reward.
  void onCollectClick(engine::Node* node, ZKTouchEvent* event);
  // The heart of one collect sprite flies from it to the heart counter, which then shows the
  // stored hearts. The hearts themselves are stored by the collection, not here.
  void playHeartFlyAni(engine::Node* collect);

  void onEnterTransitionDidFinish() override;

  // Borrowed; null before show.
  TQModalDialogEx* getDialog() const { return dialog; }
  ZKLayerJson* getLayout() const { return layout; }
  ZKScrollLayer* getList() const { return list; }
  P031* getHub() const { return hub; }
  // The rows in display order (what position i + 1 shows).
  const std::vector<AchieveInfo>& getRows() const { return rows; }
  // Borrowed; the bar of display position `position` (1..33), null when that row has no "bar02".
  engine::ProgressTimer* getProgressBar(int position) const;

 protected:
  P033() = default;
  ~P033() override;

 private:
  void buildRow(engine::Node* row, const AchieveInfo& info, int position);
  bool showDialog(engine::Node* parent, int z);

  P031* hub = nullptr;                       // borrowed
  ZKLayerJson* layout = nullptr;             // a child; also retained from init until show
  TQModalDialogEx* dialog = nullptr;         // our parent while shown
  ZKScrollLayer* list = nullptr;             // borrowed, inside the layout
  engine::RefPtr<ZKLayerJson> hudLayout;     // the hearts' destination, while the dialog lives
  std::vector<AchieveInfo> rows;
  std::vector<engine::Node*> rowNodes;       // borrowed, by display position - 1
  std::vector<engine::ProgressTimer*> bars;  // borrowed, by display position - 1
  bool layoutRetained = false;
};
