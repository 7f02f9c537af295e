#pragma once
// Loading: the loading screen and the one scene switcher of the game. gotoScene fades
// (0.8 s through black) to a new scene holding a Loading layer; when that fade has
// finished the loading step begins: 0.1 s later the old scene's leftovers are released
// (unused skeleton data, the last screenshot, the engine's caches, the sound player) and
// the target's registered preload function runs; the target is created through its
// registered create function once every preload has completed (counted through the
// preloader's "AsyncPreloadStartNotification" and "AsyncPreloadCompleteNotification"),
// and it replaces the loading scene through another 0.8 s fade no earlier than 1000 ms
// after the loading step began. The back key is off from gotoScene until that last fade
// starts.
//
// Layouts, by target: "game/json/p044_loading_01.json" (1-11, 14, 20-23),
// "game/json/p044_loading_02.json" (12, 13, 15-19), "game/json/p044_loading_03.json"
// (24-28). Nodes fetched: the skeleton "loading" (looped "aniIdle", or "animation" in the
// third layout) and "HealthNotice" (shown only in the "review" store's builds).
//
// Preload bookkeeping: requests of earlier switches or of other callers may still be in
// flight when a loading step starts; their completions are not taken for the target's own
// (they are counted as still pending), so the target is never built before everything
// queued before and during its preload has arrived.
//
// Main thread only.
#include <cstdint>

#include "engine/base/Ref.h"
#include "framework/nodes/ZKLayer.h"
#include "game/GameNumber.h"

namespace engine {
class EventListenerCustom;
class Node;
}  // namespace engine
class ZKLayerJson;

class Loading : public ZKLayer {
 public:
  // A switch is under way: from gotoScene until the fade to the target starts.
  static bool s_isLoading;

  // Starts a switch to `number`, handing `data` (never read here) to the target's create
  // function. Returns the loading layer (borrowed: its scene is owned by the Director), or
  // null when a switch is already under way (the request is ignored). A number without a
  // registered scene switches to the hub (25) instead, with one log line (null when the hub
  // has none either). Allowed inside callbacks (touch, action, key).
  static Loading* gotoScene(GameNumber number, void* data);
  static Loading* gotoScene(int number, void* data) { return gotoScene(static_cast<GameNumber>(number), data); }

  // A loading layer for (number, data); autoreleased, null when initialisation fails.
  static Loading* create(GameNumber number, void* data);

  // The loading layout of a target and the looped animation of its skeleton "loading";
  // null for numbers outside 1..28.
  static const char* getLayoutFile(int number);
  static const char* getLayoutAnimation(int number);

  // The white, touch-swallowing bars over the strips left and right of the 1363-wide game
  // area on wide screens: two layers of `width` x `height` at x = 0 and at the window width
  // less `width`, both added to `parent` at z 9999999. Nothing for a width of 0 or less.
  static void addSideBars(engine::Node* parent, float width, float height);

  // Tests only: no switch under way, back key on, preload bookkeeping forgotten.
  static void resetForTests();

  int getTarget() const { return target; }
  void* getSceneData() const { return sceneData; }
  // ZKUtils::millisecond at the start of the loading step; 0 before.
  int64_t getLoadStart() const { return loadStart; }
  int getPendingPreloads() const { return pendingPreloads; }
  // Borrowed; null when the layout file could not be loaded.
  ZKLayerJson* getLayout() const { return layout; }

  void onEnterTransitionDidFinish() override;
  void onExit() override;

 protected:
  Loading();
  ~Loading() override;
  bool initWithTarget(GameNumber number, void* data);

  // 0.1 s into the loading step.
  void runLoadStep();
  void releaseOldResources();
  void loadNextSceneResources();
  // The interstitial on the way back into the hub (at once when the loading step starts).
  void showInterstitialOnWayToHall();
  void createAndShowNextScene();
  void showNextScene();
  void removePreloadListeners();

 private:
  int target = 0;
  void* sceneData = nullptr;
  int64_t loadStart = 0;
  int pendingPreloads = 0;
  engine::RefPtr<engine::EventListenerCustom> startListener;     // registered during the wait
  engine::RefPtr<engine::EventListenerCustom> completeListener;
  ZKLayerJson* layout = nullptr;  // child
  // The preload function is running: completions inside it never build the target.
  bool insidePreloadCall = false;
  // The target was asked for once; nothing asks twice.
  bool nextSceneRequested = false;
  engine::RefPtr<engine::Node> nextScene;
};
