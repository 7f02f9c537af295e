#pragma once
// P034: the result dialog that closes a finished mini-game. PBase::finishGame creates it
// with the stars, the achievement counters, the grouped game number and the game's extra
// values, and shows it over the scene in a TQModalDialogEx. A high-striker scene (the
// heroine, a base and a tower) rises one level per star; each level flies one heart into
// the heart counter (one heart stored per star); after the last heart OK and Replay pop in.
// One result panel, chosen by the grouped number, shows the game's values and the stored
// bests. OK records the counters and the finished hub game, re-plans the visitors and goes
// to the hub; Replay reopens the game's first scene. The back key presses OK once it shows.
//
// Layout "game/json/p034_finish.json". Nodes fetched: buttons "ok", "replay"; layer
// "heartLayer" with children "heart" and "num"; skeletons "poppy", "base", "tower"; sprites
// "heart1" to "heart3"; layers "heartplist1" to "heartplist3", "fnishleft", "fnishright";
// panels "common" (child "win_42"), "p002" ("second1", "second2", "paper1" to "paper3"),
// "p003" and "p012" ("slot1" to "slot4", each with "rank" and "cup"), "p004", "p006" and
// "p010" ("score" and "highscore", each with "number"), "p009" ("rider01".., "board" with
// "number"), "p014" ("score" and "highscore", each with "second"), "p015" ("water").
//
// Best results kept in the store: "p002besttime" (float, smaller kept, 999.0 at first),
// "p004maxCombo", "p006maxScore", "p010maxScore" (ints, larger kept, 0 at first) and
// "p014maxTime" (int, smaller kept, 9999 at first).
//
// Main thread only.
#include <map>
#include <string>

#include "engine/base/Value.h"
#include "framework/nodes/ZKLayer.h"
#include "game/GameNumber.h"

class TQModalDialogEx;
class ZKLayerJson;
class ZKSkeletonAnimation;
class ZKTouchEvent;

class P034 : public ZKLayer {
 public:
  // Autoreleased; null when the layout cannot be loaded (logged). Stars outside 1..3 are
  // taken as the nearest of them, so the buttons always come.
  static P034* create(int stars, const std::map<std::string, int>& counters, GameNumber number,
                      const engine::ValueMap& extras);

  // Stores the values and builds the layer; false when the layout cannot be loaded.
  bool init(int stars, const std::map<std::string, int>& counters, GameNumber number,
            const engine::ValueMap& extras);
  // Wraps the layer in a dialog (removed once closed), adds it to `parent` at `z` and shows
  // it with animation 3. False (nothing added) for a null parent or a second call.
  bool show(engine::Node* parent, int z);

  // The tower's rise: "aniGo" on track 0, "aniIdle" looped on track 10.
  void playAnimation();
  // The result panel of the grouped number; the bests are stored before they are shown.
  void showGameInfo();
  // Flies heart `index` (1 to 3) into the heart counter, which gains one heart.
  void playHeartFlyAni(int index);
  // OK and Replay pop in, with the finale.
  void showButton();
  void onOkButtonClick(engine::Node* node, ZKTouchEvent* event);
  void onRetryButtonClick(engine::Node* node, ZKTouchEvent* event);

  // The hub game id (1..15) of a grouped game number; -1 for others.
  static int getHallGameId(int number);
  // The visitor name of a model number 0..6 ("boy" .. "zombie"); "" for others.
  static std::string getModelName(int modelNo);

  int getStars() const { return stars; }
  int getGameNumber() const { return gameNumber; }
  const engine::ValueMap& getExtras() const { return extras; }
  // Borrowed.
  ZKLayerJson* getLayout() const { return layout; }
  TQModalDialogEx* getDialog() const { return dialog; }

  void onEnterTransitionDidFinish() override;

 protected:
  P034();
  ~P034() override;

  void onTowerComplete(int track, int loopCount);
  void onTowerEvent(int track, const std::string& value);
  // A panel part placed 500 px right of its saved place, moving back after `delay`.
  void moveInFromRight(engine::Node* node, float delay);
  // Shows "number" (or `labelName`) under `score` and `highscore` with the two values.
  void showScorePanel(const std::string& panel, const std::string& labelName, int value, int best);
  void showRankPanel(const std::string& panel, int slots);
  // A heart has arrived: one more stored, the counter updated, the buttons after the last.
  void landHeart(int index);

 private:
  int stars = 1;
  engine::ValueMap extras;
  std::map<std::string, int> counters;
  int gameNumber = 0;
  ZKLayerJson* layout = nullptr;  // retained from init until show hands it to the dialog
  TQModalDialogEx* dialog = nullptr;
  ZKSkeletonAnimation* baseSkeleton = nullptr;
  ZKSkeletonAnimation* towerSkeleton = nullptr;
  ZKSkeletonAnimation* poppySkeleton = nullptr;
  ZKLayer* heartLayer = nullptr;
  bool layoutRetained = false;
  bool finaleShown = false;
  // Bits 1..3: tower levels reached and hearts sent, each at most once.
  int levelsReached = 0;
  int heartsFlown = 0;
  // A button led away: later clicks (and the back key) do nothing.
  bool leaving = false;
};
