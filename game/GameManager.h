#pragma once
// GameManager: the process-wide game state. Progress (hearts, toys, achievements,
// finished hub games, the heroine's thought and rubbish counters) lives in the engine's
// key-value store: every read goes to the store and every change is written at once.
// The hub's visitor plan, its remembered view and the scene hand-over values live in
// memory for the run. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "game/GameInfo.h"
#include "game/PlayInfo.h"

// Why the visitors are re-planned.
enum GameRefreshType : int {
  kGameRefreshFirstEntry = 0,      // first hub entry of the run
  kGameRefreshBackFromTicket = 1,  // back button of the ticket booth
  kGameRefreshTicketDone = 2,      // ticket booth finished or skipped
  kGameRefreshBackFromGame = 3,    // back button of another game
  kGameRefreshGameFinished = 4,    // a game finished for the served visitor
};

// Stored under the achievement id + "_status".
enum AchievmentStatus : int {
  kAchievmentStatusOpen = 0,
  kAchievmentStatusReached = 1,  // reached, reward not collected yet
  kAchievmentStatusShown = 2,    // reached and listed by the achievements dialog
  kAchievmentStatusCollected = 3,
};

class GameManager : public engine::Ref {
 public:
  // The one object (borrowed), made on first use: seeds lrand48 and builds the hub games.
  static GameManager* getInstance();
  // Tests only: drops the object; the next getInstance makes a fresh one.
  static void destroyInstance();

  ~GameManager() override;

  // The hub's remembered view (memory only).
  virtual bool getFirstIntoHall() { return _firstIntoHall; }
  virtual void setFirstIntoHall(bool value) { _firstIntoHall = value; }
  virtual bool getSecondIntoHall() { return _secondIntoHall; }
  virtual void setSecondIntoHall(bool value) { _secondIntoHall = value; }
  // (9999, 9999) means no saved position.
  virtual engine::Vec2 getSavedHallPostion() { return _savedHallPosition; }
  virtual void setSavedHallPostion(const engine::Vec2& position) { _savedHallPosition = position; }
  virtual bool getIsHallInFront() { return _hallInFront; }
  virtual void setIsHallInFront(bool value) { _hallInFront = value; }

  // Hearts: a stored 1000 or more reads as 999.
  int getHeartNum();
  void setHeartNum(int n);
  // Stores getHeartNum() + n.
  void addHeartNum(int n);

  // Toys by id ("toy%d"); the step operations keep the count within 0..9.
  int getTheToyNum(int id);
  void setTheToyNum(int id, int n);
  void getOneToy(int id);
  void useOneToy(int id);
  void setIsGetNewToy(bool value);
  bool isGetNewToy();

  // Achievements: counters under the id, statuses under the id + "_status".
  int getAchievement(const std::string& id);
  AchievmentStatus getAchievementStatus(const std::string& id);
  void setAchievementStatus(const std::string& id, AchievmentStatus status);
  // Adds each amount to its counter ("clear02" and "clear03" are set to 1); an open
  // achievement whose counter reaches its target becomes reached and raises both flags.
  void setAchievement(const std::map<std::string, int>& counters);
  bool isShowLevelUpDialog();
  void setNeedShowLevelUpDialog(bool value);
  bool isLevelUp();
  void setNeedLevelUp(bool value);

  // Records hub game 1..15 as finished; once all 15 are, reaches "clear02".
  void setFinishGame(int hubGameId);

  // The heroine's thought bubble: rolled by every re-plan.
  void setPoppyThoughtShow();
  void setPoppyThoughtHide() { _poppyThoughtShow = false; }
  bool isPoppyThoughtShow() const { return _poppyThoughtShow; }
  // The picture of the thought; chosen when empty and kept until the next shown roll.
  std::string getPoppyThoughtFilename();

  // The rubbish that leads to the cleaning machine: rolled by every re-plan.
  void setClearGameShow();
  bool isClearGameShow() const { return _clearGameShow; }

  // --- Visitor plan ---
  // Rebuilds gameInfoMap (15 games) and the candidate pool (2..15 without 7, and
  // without 11 unless there are more than 1 hearts), in id order.
  void createGameInfoList();
  // Re-plans playInfoList for the way the player left a scene.
  void refreshGameInfoNew(GameRefreshType type);
  // First visitor at that hub game, or the owned default record (reset before each such
  // return; writing to it changes nothing anyone reads). Valid until the list changes.
  PlayInfo& getPlayInfo(int hubGameId);
  PlayInfo& getPlayInfoByModelNo(int modelNo);
  // The games still free to hand out in the current re-plan, in pool order.
  const std::vector<GameInfo>& getGamePool() const { return _gamePool; }

  // The visitor being served (model -1 and status 5 at start).
  PlayInfo currentPlayInfo;
  // Hub game id -> game.
  std::map<int, GameInfo> gameInfoMap;
  // The hub's visitors, at most seven, in order.
  std::vector<PlayInfo> playInfoList;
  // Values handed from one scene to the next.
  std::unordered_map<std::string, engine::Value> sceneParams;
  // ms of the dress-up scene's last random outfit and of the heroine's last comment.
  int64_t lastDressUpActionTime = 0;
  int64_t lastPoppyCommentTime = 0;

 private:
  GameManager();

  // Returns the new stored count; sets `shown` when the roll shows.
  static int rollShowFlag(const char* key, bool& shown);
  bool assignNewRide(PlayInfo& visitor, bool avoidWipeout = false);
  void firstPlan();

  static GameManager* s_instance;

  bool _firstIntoHall = true;
  bool _secondIntoHall = false;
  engine::Vec2 _savedHallPosition{9999.0f, 9999.0f};
  bool _hallInFront = true;
  bool _poppyThoughtShow = false;
  std::string _poppyThoughtFilename;
  bool _clearGameShow = false;
  std::vector<GameInfo> _gamePool;
  PlayInfo _defaultPlayInfo;
  // State of the re-plan in progress.
  std::vector<int> _modelPool;
  int _ridesGiven = 0;
};
