#pragma once
// PBase: the base of every scene the registry creates (the mini-games, the hub 25, the toy
// stage 26, home 28). It gives each the same frame: window and visible sizes, three overlay
// layers (top and bottom at z 1000, buttons at z 1002), the back button and back key (the
// popup menu in the hub, only the quit key at home), the photo preview, the banner spacer
// that pushes the overlays out of a banner's way, white side bars on screens wider than
// 16:9, the scene's music, the 3-2-1-go count-down, the carousel's next button, the info
// dialog, and the end of a mini-game: cheers, the finish music and the result dialog P034.
//
// A subclass answers getGameNumber, calls PBase::init first in its own init, then loads its
// layout with initSceneJson. Every per-scene decision here (banner place, music, result
// grouping, play counting) reads getGameNumber, not the number the scene was opened under.
//
// Order: create (the create function stores sceneData, then init) -> shown (banner, music,
// 0.1 s later the cache purge; a play counted when there is no scene data) -> finishGame
// (the layout is disabled; the result dialog 2.0 s later) -> leaves (banner hidden).
// Once finishGame has run, the back button and the back key no longer leave the scene:
// the result dialog is its only way out (its back key presses OK).
//
// Fetched files: "button/back.png", "button/menu.png", "button/home.png",
// "button/music_on.png", "button/music_off.png", "button/camera.png", "button/rate.png",
// "button/moregame.png", "button/next.png", "button/snapshot/*.png", "appIcon.png",
// "infoDialog/infoDialog.json" (nodes "close", "likeUs", "contactUs", "rateUs"),
// "game/p000_general/countDown/3.png", "2.png", "1.png", "go.png", "particles/cheer1.plist".
//
// Main thread only.
#include <map>
#include <string>

#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "framework/nodes/ZKLayer.h"
#include "game/GameNumber.h"

namespace engine {
class LayerColor;
}
class TQModalDialog;
class TQPopupMenu;
class TQSnapshotLayer;
class ZKButton;
class ZKLayerJson;
class ZKSprite;
class ZKTouchEvent;

class PBase : public ZKLayer {
 public:
  // --- Fields the scenes use directly ---
  void* sceneData = nullptr;          // from Loading::gotoScene; null when none
  engine::Size winSize;               // the engine's window size
  engine::Size visibleSize;           // the engine's visible size; 1363 x 768 on wide screens
  engine::Rect visibleRect;           // (the engine's visible origin, visibleSize)
  engine::Vec2 visibleOrigin;         // left-bottom corner of the game area
  ZKLayer* topLayer = nullptr;        // z 1000: the popup menu; under a top banner it moves down
  ZKLayer* bottomLayer = nullptr;     // z 1000: over a bottom banner it moves up
  ZKLayer* buttonLayer = nullptr;     // z 1002: back and next buttons, the back key
  ZKLayerJson* sceneJson = nullptr;   // the scene's layout, z 1
  TQPopupMenu* popupMenu = nullptr;   // the hub's menu, null elsewhere
  TQSnapshotLayer* snapshotLayer = nullptr;
  ZKButton* backButton = nullptr;     // null in the hub and at home
  engine::LayerColor* adsBannerSpacer = nullptr;  // null while ads are disabled
  bool isAdsBannerShown = false;
  ZKButton* nextButton = nullptr;     // only in scene 8
  ZKSprite* countDownSprite = nullptr;

  // The registry's create function of every scene: a new `Scene` holding `data` as its scene
  // data, autoreleased, initialised; null when its init fails (the pool then frees it).
  template <class Scene>
  static engine::Node* createInitialised(void* data) {
    auto* scene = new Scene();
    static_cast<PBase*>(scene)->sceneData = data;
    scene->autorelease();
    return scene->init() ? scene : nullptr;
  }

  // --- Per-scene tables (by a scene's own game number) ---
  // 1-2 -> 1, 3-4 -> 3, 6-7 -> 6, 8-10 -> 8, 15-18 -> 15; others unchanged.
  static int groupGameNumber(int number);
  // The music key; null for none (7 and 10 stop the music, numbers outside 1..28 do nothing).
  static const char* getMusicKey(int number);
  // Whether the banner (and its spacer) sits at the bottom of the screen.
  static bool isBannerAtBottom(int number);
  // "gameCount" for the first scene of each hub game, "modelCount" for the dress-up; else null.
  static const char* getPlayCounterKey(int number);

  // The scene's own number (the roller coaster's ride, reached as 4, answers 3).
  virtual GameNumber getGameNumber() = 0;

  bool init() override;
  // Loads the layout once (a later call does nothing); a file that cannot be loaded leaves
  // sceneJson null (logged at error level, and kept as lastFailedLayout).
  virtual void initSceneJson(const std::string& file);
  // The last scene layout that could not be loaded ("" when none has failed), for the
  // screen that tells the player the game cannot go on.
  static const std::string& lastFailedLayout();
  virtual void initPopupMenu();
  virtual void initSnapshot();
  // The banner spacer at the top (initAdsBanner) or the bottom; nothing while ads are disabled.
  virtual void initAdsBanner();
  void initAdsBannerBottom();
  void refreshAdBanner(float seconds);
  void refreshAdBannerBottom(float seconds);
  virtual void showGameAds();
  virtual void onPopupMenuClick(engine::Node* node, ZKTouchEvent* event);
  // The base's back: debounced ("back", 500 ms); stops delayed and running effects, re-plans
  // the visitors (type 1 from the ticket booth, 3 from games 3 to 23) and goes to the hub.
  // Reached from the back button and the back key, never once the game has finished.
  virtual void onBackClick();
  // Captures the scene (or the given picture) into the photo preview. Null: the scene.
  virtual void showSnapshot(const char* file);
  virtual void onSnapshotClick(engine::Node* node, ZKTouchEvent* event);
  virtual void onSnapshotBefore();
  virtual void onSnapshotAfter() {}
  virtual void onSnapshotClosed();
  virtual void showInfoDialog();
  virtual void onNextButtonClick(engine::Node* node, ZKTouchEvent* event);
  virtual void playGameBgMusic();
  virtual void onCountDownActionFinish() {}
  virtual void onGameRealStart() {}

  // Ends the mini-game: cheers, "BGM:finish", the layout disabled, and 2.0 s later the result
  // dialog for the grouped number above all overlays (z of buttonLayer + 1). A second call
  // does nothing (logged): one game awards one result.
  void finishGame(int stars, const std::map<std::string, int>& counters, const engine::ValueMap& extra);
  // True from finishGame on (while the result dialog is awaited or open).
  bool isGameFinished() const { return gameFinished; }

  // The 3-2-1-go count-down; each step calls it again.
  void countDownAction();
  void initNextButton();
  void showNextButton();
  void hideNextButton();

  void onEnterTransitionDidFinish() override;
  void onExit() override;

 protected:
  PBase();
  ~PBase() override;

  void initBackButton();
  // The back button and the back key come here: nothing once the game has finished.
  void backRequested();

 private:
  void playCheer(const engine::Vec2& position);
  // The info dialog's buttons.
  void onInfoDialogClick(const std::string& name);

  bool gameFinished = false;
  TQModalDialog* infoDialog = nullptr;  // borrowed: the running scene holds it while open
};
