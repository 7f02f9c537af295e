#pragma once
// StandInGame: a stand-in mini-game of the sample park, so that the whole road (hub, ride,
// loading, game, result dialog, hub) can be played before the real mini-games exist. It shows
// its game's name and one big "finish" button, which ends the game with three stars through
// PBase::finishGame; the result dialog then flies the hearts and its OK returns to the hub.
//
// It is registered under every hub game's scene number that has no scene of its own, on the
// first frame of the program (after every library's own registrations), so a real mini-game
// always wins, unless the environment variable PARK_STAND_IN lists its number ("8,21"): the
// program's road tests play the stand-in there. Only the desktop program and its tests link
// it; the game libraries never do.
// To retire it: delete demo/StandInGame.*, tests/demo/ and the stand-in block of demo/CMakeLists.txt
// (and the layout "game/json/stand_in_game.json" from assets/make_assets.py).
//
// Layout "game/json/stand_in_game.json": label "title", button "finish".
// Main thread only.
#include <string>

#include "game/PBase.h"

class ZKTouchEvent;

class StandInGame : public PBase {
 public:
  // The scene numbers of the 15 hub games, the ones the hub and the result dialog open.
  static const int kHubGameNumbers[15];

  // Registers the stand-in under each of kHubGameNumbers that has no registry entry yet and
  // returns how many it took. Calling it again changes nothing.
  static int registerWhereMissing();
  // True when `number`'s registry entry is the stand-in.
  static bool isStandIn(int number);

  // A new, autoreleased, initialised stand-in for scene `number` with `data` as its scene
  // data; null (logged) when its layout is missing.
  static StandInGame* create(int number, void* data);
  // Queues the layout in the background preloader.
  static void asyncLoadSceneResource();

  GameNumber getGameNumber() override { return number; }
  bool init() override;

  // The finish button: three stars, no counters, no extra values (debounced "finishGame").
  void onFinishClick(engine::Node* node, ZKTouchEvent* event);

 private:
  explicit StandInGame(int number) : number(static_cast<GameNumber>(number)) {}
  // One log line with the visitor served and the hub's plan, so a run's log shows them.
  void logPlan();

  GameNumber number;
};
