#pragma once
// P041: the home screen, scene 28. The title animation plays once per entry (background,
// people, logo with its two ribbons, front, parents' corner), the start button pops in when
// the logo's first animation ends and leads to the hub (25) through the loading screen, the
// parents' corner opens the host's parents dialog, and a toolbar holds the info button and the
// music toggle; the host's more-games button shows 0.3 s after entering and hides on leaving.
// The hardware back key asks the host to quit (the scene base's rule for this scene).
//
// Layout "game/json/p041_home.json": skeletons "homepageBg", "people", "logo", "front",
// "parents" (slot "box" is its tap area), "piaodai1" and "piaodai2" (bound to the logo's bones
// "caidai1" and "caidai2"); sprite "start"; node "HealthNotice" (optional).
// Pictures: "button/uiButton014.png" (info), "base/none.png", "button/uiButton015.png" and
// "button/uiButton016.png" (music). Particles: "particles/homeburst.plist",
// "particles/finish01.plist" to "particles/finish03.plist".
//
// Store and channel rule: the info button exists only when the store is none of
// "Huawei_InTouch", "China_Telecom", "review" and the channel is neither "OPPO" nor "XIAOMI".
// The parents' corner is hidden for "China_Telecom" and "review"; "HealthNotice" shows only
// for "review". Main thread only.
#include "game/PBase.h"

namespace engine {
class Node;
}
class TQToolbar;
class ZKTouchEvent;

class P041 : public PBase {
 public:
  static constexpr int kInfoButtonTag = 126;
  static constexpr int kMusicButtonTag = 3102;

  // The registry's entry under 28. A new, autoreleased, initialised home scene with `data` as
  // its scene data; null when it cannot be built (its layout is missing).
  static engine::Node* createSceneNode(void* data);
  // Queues the layout in the background preloader.
  static void asyncLoadSceneResource();

  GameNumber getGameNumber() override { return kGameNumberP041; }
  bool init() override;
  // The scene base's layout, then "HealthNotice" hidden unless the store is "review".
  void initSceneJson(const std::string& file) override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;

  void initToolbar();
  // Each toolbar button saves its place and waits 100 below it.
  void restoreToolBarPosition();
  // The toolbar buttons rise back in 0.2 s; the host's more-games button shows.
  void playBottomAni();
  void onToolbarClick(engine::Node* node, ZKTouchEvent* event);

  // Borrowed (a child of the scene).
  TQToolbar* getToolbar() const { return toolbar; }

 protected:
  friend class PBase;  // its createInitialised builds every scene
  P041() = default;

 private:
  void onLogoComplete(int trackIndex);
  void onStartClick();
  void onParentsClick(ZKTouchEvent* event);

  TQToolbar* toolbar = nullptr;
};
