/*
 * Reads and writes the player's progress in the key-value store and plans which visitors stand at
 * which hub game. A re-plan rebuilds and shuffles a pool of games and a pool of models, then edits
 * the visitor list according to how the player left the last scene. Rides and models already in
 * use are taken out of the pools before waiting visitors move on and newcomers fill the list. The
 * re-plan reads the served visitor's record to recognise it in the list, but changes only the list
 * entry.
 */
#include "game/GameManager.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "config/HallGameTemplate.h"
#include "config/P033AchieveTemplate.h"
#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"
#include "engine/base/UserDefault.h"
#include "framework/utils/ZKUtils.h"

namespace {

const int kMaxVisitors = 7;
const int kWipeoutGameId = 14;

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

// The format must hold exactly one int conversion. snprintf cuts a key longer than 63 characters.
std::string keyWithNumber(const char* format, int n) {
  char key[64];
  std::snprintf(key, sizeof key, format, n);
  return key;
}

// Dragon, alien and vampire do not run the wipeout course.
bool avoidsWipeout(int modelNo) { return modelNo == 1 || modelNo == 2 || modelNo == 4; }

constexpr engine::OperationLog logPlan("ZKUtils", "refreshGameInfoNew");

}  // namespace

GameManager* GameManager::s_instance = nullptr;

GameManager* GameManager::getInstance() {
  if (!s_instance) s_instance = new GameManager();
  return s_instance;
}

void GameManager::destroyInstance() {
  // The pointer is cleared before the release, so a getInstance call made during destruction
  // cannot return the dying object.
  if (s_instance) std::exchange(s_instance, nullptr)->release();
}

GameManager::GameManager() {
  currentPlayInfo.status = kPlayInfoStatusGone;
  ZKUtils::randomize();
  // This already reads the stored hearts and the hub game table, so both are needed at the first
  // getInstance.
  createGameInfoList();
}

GameManager::~GameManager() = default;

// ---- hearts and toys ----

int GameManager::getHeartNum() {
  int hearts = store()->getIntegerForKey("heartNum", 0);
  return hearts >= 1000 ? 999 : hearts;
}

void GameManager::setHeartNum(int n) { store()->setIntegerForKey("heartNum", n); }

// Adds to the capped reading, not the raw stored value: a stored 1500 with n = -1 becomes 998.
void GameManager::addHeartNum(int n) { setHeartNum(getHeartNum() + n); }

int GameManager::getTheToyNum(int id) { return store()->getIntegerForKey(keyWithNumber("toy%d", id), 0); }

void GameManager::setTheToyNum(int id, int n) { store()->setIntegerForKey(keyWithNumber("toy%d", id), n); }

// The limit also pulls down a count that setTheToyNum stored without a check: 12 becomes 9 here.
void GameManager::getOneToy(int id) { setTheToyNum(id, std::min(getTheToyNum(id) + 1, 9)); }

void GameManager::useOneToy(int id) { setTheToyNum(id, std::max(getTheToyNum(id) - 1, 0)); }

void GameManager::setIsGetNewToy(bool value) { store()->setBoolForKey("isGetNewToy", value); }

bool GameManager::isGetNewToy() { return store()->getBoolForKey("isGetNewToy", false); }

// ---- achievements ----

int GameManager::getAchievement(const std::string& id) { return store()->getIntegerForKey(id, 0); }

AchievmentStatus GameManager::getAchievementStatus(const std::string& id) {
  // An id whose status was never stored reads as open, so new achievements need no set-up.
  return static_cast<AchievmentStatus>(store()->getIntegerForKey(id + "_status", kAchievmentStatusOpen));
}

void GameManager::setAchievementStatus(const std::string& id, AchievmentStatus status) {
  store()->setIntegerForKey(id + "_status", status);
}

void GameManager::setAchievement(const std::map<std::string, int>& counters) {
  // The rows are looked up directly in mapdata below, so the table is initialised first.
  P033AchieveTemplate::InitData();
  const auto& table = ConfigDataTemplate<P033AchieveTemplate>::mapdata;
  for (const auto& [id, amount] : counters) {
    int value = (id == "clear02" || id == "clear03") ? 1 : getAchievement(id) + amount;
    store()->setIntegerForKey(id, value);
    auto row = table.find(id);
    if (row == table.end()) continue;  // counted, but it can never be reached
    // Only an open achievement moves on, so a counter that keeps growing past its target neither
    // raises the flags again nor resets a collected reward. With target 10, a counter of 8 plus 3
    // gives 11 and counts as reached.
    if (value >= row->second->target && getAchievementStatus(id) == kAchievmentStatusOpen) {
      setAchievementStatus(id, kAchievmentStatusReached);
      setNeedShowLevelUpDialog(true);
      setNeedLevelUp(true);
    }
  }
}

bool GameManager::isShowLevelUpDialog() { return store()->getBoolForKey("isShowLevelUpDialog", false); }

void GameManager::setNeedShowLevelUpDialog(bool value) { store()->setBoolForKey("isShowLevelUpDialog", value); }

bool GameManager::isLevelUp() { return store()->getBoolForKey("needLevelUp", false); }

void GameManager::setNeedLevelUp(bool value) { store()->setBoolForKey("needLevelUp", value); }

void GameManager::setFinishGame(int hubGameId) {
  // Stored before the scan, so the game finished last is seen as finished too. Once all are done,
  // every later finish reaches the achievement call again, which just sets the same counter to 1.
  store()->setBoolForKey(keyWithNumber("finishGame%d", hubGameId), true);
  for (int id = 1; id <= 15; ++id)
    if (!store()->getBoolForKey(keyWithNumber("finishGame%d", id), false)) return;
  setAchievement({{"clear02", 1}});
}

// ---- heroine's thought and rubbish ----

int GameManager::rollShowFlag(const char* key, bool& shown) {
  // Cleared on entry, so a flag shown by the previous roll lasts only until the next one. Stored
  // counts 0, 1 and 2 pass without a draw; count 3 shows with a chance of 1/2, 4 with 2/3 and 5
  // with 3/4. A show stores 0 and starts the wait again.
  shown = false;
  int n = store()->getIntegerForKey(key, 0);
  int next = n + 1;
  // From the third re-plan since the last show, more likely each time: (n - 2) / (n - 1).
  if (n > 2) {
    float r = static_cast<float>(ZKUtils::randomInt(10000)) / 10000.0f;
    if (r <= static_cast<float>(n - 2) / static_cast<float>(n - 1)) {
      shown = true;
      next = 0;
    }
  }
  store()->setIntegerForKey(key, next);
  return next;
}

void GameManager::setPoppyThoughtShow() {
  rollShowFlag("poppyThoughtFlag", _poppyThoughtShow);
  // Emptying the name makes the next getPoppyThoughtFilename choose a new picture; a roll that
  // does not show keeps the old one.
  if (_poppyThoughtShow) _poppyThoughtFilename.clear();
}

std::string GameManager::getPoppyThoughtFilename() {
  if (_poppyThoughtFilename.empty()) {
    static const char* const kCategories[] = {"cloth", "hat", "head", "item"};
    const char* category = kCategories[ZKUtils::randomInt(4)];
    // The path puts a fixed 0 before the number, so it must stay a single digit. Category hat with
    // number 5 gives game/p016_cloth/hat/icon/hat05.png.
    int number = 1 + ZKUtils::randomInt(9);
    char path[128];
    std::snprintf(path, sizeof path, "game/p016_cloth/%s/icon/%s0%d.png", category, category, number);
    _poppyThoughtFilename = path;
  }
  return _poppyThoughtFilename;
}

void GameManager::setClearGameShow() { rollShowFlag("clearGameShowFlag", _clearGameShow); }

// ---- visitor plan ----

void GameManager::createGameInfoList() {
  gameInfoMap.clear();
  _gamePool.clear();
  bool clawCraneAffordable = getHeartNum() > 1;
  for (int id = 1; id <= 15; ++id) {
    GameInfo game;
    game.gameId = id;
    // A game without a row keeps side 1 from GameInfo and still joins the pool.
    if (auto* row = ConfigDataTemplate<HallGameTemplate>::Tem(std::to_string(id)))
      game.side = row->side;
    else
      logPlan("hub game without a row");
    gameInfoMap[id] = game;
    // The ticket booth is nobody's ride, the cleaning machine is reached through the
    // rubbish and the claw crane costs hearts.
    if (id == 1 || id == 7 || (id == 11 && !clawCraneAffordable)) continue;
    // The pool ends with 13 games, or 12 when there are fewer than two hearts; each id is in it
    // once.
    _gamePool.push_back(game);
  }
}

PlayInfo& GameManager::getPlayInfo(int hubGameId) {
  for (auto& visitor : playInfoList)
    if (visitor.gameId == hubGameId) return visitor;
  // Both lookups share this one record, so a second failed lookup also resets what an earlier
  // caller still refers to.
  _defaultPlayInfo = PlayInfo();
  return _defaultPlayInfo;
}

PlayInfo& GameManager::getPlayInfoByModelNo(int modelNo) {
  for (auto& visitor : playInfoList)
    if (visitor.modelNo == modelNo) return visitor;
  _defaultPlayInfo = PlayInfo();
  return _defaultPlayInfo;
}

// Gives the visitor the first pool game and removes it, so nobody else gets it in this re-plan.
// The choice is random only because the pool was shuffled before. With avoidWipeout a pool of 14,
// 3, 9 gives 3 and leaves 14, 9. On false the visitor is unchanged. The ride limit is left to the
// callers.
bool GameManager::assignNewRide(PlayInfo& visitor, bool avoidWipeout) {
  auto it = _gamePool.begin();
  if (avoidWipeout)
    it = std::find_if(_gamePool.begin(), _gamePool.end(), [](const GameInfo& g) { return g.gameId != kWipeoutGameId; });
  if (it == _gamePool.end()) {
    logPlan("no free game left; the visitor keeps its ride");
    return false;
  }
  visitor.side = it->side;
  visitor.gameId = it->gameId;
  _gamePool.erase(it);
  return true;
}

// Needs both pools filled and shuffled, and replaces the whole list with up to five visitors.
// Their rides are not counted against the limit of the re-plan.
void GameManager::firstPlan() {
  playInfoList.clear();
  static const int kStatuses[] = {kPlayInfoStatusNew, kPlayInfoStatusNew, kPlayInfoStatusNew, kPlayInfoStatusWaiting,
                                  kPlayInfoStatusWaiting};
  // A new installation always opens with the same five rides.
  static const int kFirstInstallGames[] = {5, 3, 12, 14, 5};
  bool firstInstall = store()->getBoolForKey("isFirstInScene", true);
  for (size_t i = 0; i < 5 && i < _modelPool.size(); ++i) {
    PlayInfo visitor;
    visitor.modelNo = _modelPool[i];
    visitor.status = kStatuses[i];
    if (firstInstall) {
      // The models are random even here. If a dragon, alien or vampire draws the fourth place, the
      // last pass of refreshGameInfoNew exchanges its game 14 for another.
      visitor.gameId = kFirstInstallGames[i];
      visitor.side = gameInfoMap[visitor.gameId].side;
    } else if (i < _gamePool.size()) {
      visitor.gameId = _gamePool[i].gameId;  // the pool keeps these entries
      visitor.side = _gamePool[i].side;
    }
    playInfoList.push_back(visitor);
  }
  if (firstInstall) store()->setBoolForKey("isFirstInScene", false);
}

void GameManager::refreshGameInfoNew(GameRefreshType type) {
  createGameInfoList();
  setPoppyThoughtShow();
  setClearGameShow();

  // Starts with every model; the branches below remove those already in the park, so that no model
  // appears twice.
  _modelPool = {0, 1, 2, 3, 4, 5, 6};
  auto& random = ZKUtils::randomEngine();
  std::shuffle(_modelPool.begin(), _modelPool.end(), random);
  // Later steps take from the front of both pools, so these shuffles are the source of their
  // randomness.
  std::shuffle(_gamePool.begin(), _gamePool.end(), random);
  _ridesGiven = 0;

  // At most one gone visitor leaves per call; the branches that add visitors can refill the place.
  auto gone = std::find_if(playInfoList.begin(), playInfoList.end(),
                           [](const PlayInfo& v) { return v.status == kPlayInfoStatusGone; });
  if (gone != playInfoList.end()) playInfoList.erase(gone);

  // A step that would hand out more than seven rides in one call is skipped.
  auto takeRide = [this] {
    if (_ridesGiven >= kMaxVisitors) return false;
    ++_ridesGiven;
    return true;
  };
  auto dropModel = [this](int modelNo) {
    auto it = std::find(_modelPool.begin(), _modelPool.end(), modelNo);
    if (it != _modelPool.end()) _modelPool.erase(it);
  };
  auto dropFirstPoolEntry = [this](int gameId) {
    auto it = std::find_if(_gamePool.begin(), _gamePool.end(), [&](const GameInfo& g) { return g.gameId == gameId; });
    if (it != _gamePool.end()) _gamePool.erase(it);
  };
  // Gives the same result as dropFirstPoolEntry on a freshly built pool, where each id occurs
  // once.
  auto dropEveryPoolEntry = [this](int gameId) {
    std::erase_if(_gamePool, [&](const GameInfo& g) { return g.gameId == gameId; });
  };
  // Removes waiting visitors (other than the served model) from the front while more than five remain.
  auto trimWaiting = [this](int servedModel) {
    // After an erase the next visitor moves into place i, so i advances only when nothing was
    // removed. Seven visitors with waiting ones at 0, 1 and 2 lose the first two, and the third
    // stays.
    for (size_t i = 0; i < playInfoList.size() && playInfoList.size() > 5;) {
      const auto& v = playInfoList[i];
      if (v.status == kPlayInfoStatusWaiting && v.modelNo != servedModel)
        playInfoList.erase(playInfoList.begin() + static_cast<long>(i));
      else
        ++i;
    }
  };
  // Fills the list up to seven; the first `arriving` newcomers arrive, the rest already wait.
  auto addVisitors = [&](size_t arriving) {
    // The comparison comes first because the sizes are unsigned and a longer list would wrap to a
    // huge count. With four visitors listed, three are added; for arriving = 2, two of them arrive
    // and the third waits.
    size_t count = playInfoList.size() < kMaxVisitors ? kMaxVisitors - playInfoList.size() : 0;
    for (size_t i = 0; i < count; ++i) {
      if (_modelPool.empty()) {
        logPlan("no free model left");
        return;
      }
      if (!takeRide()) return;
      PlayInfo visitor;
      visitor.modelNo = _modelPool.front();
      _modelPool.erase(_modelPool.begin());
      visitor.status = i < arriving ? kPlayInfoStatusNew : kPlayInfoStatusWaiting;
      // When the pool is empty the newcomer is dropped and filling stops, so nobody is listed
      // without a ride.
      if (!assignNewRide(visitor)) return;
      playInfoList.push_back(visitor);
    }
  };
  // A waiting visitor moves on to a new ride.
  auto moveWaiting = [&](PlayInfo& v) {
    if (!takeRide()) return;
    assignNewRide(v);
    // Cleared even when no free game was left and the visitor keeps its ride; a visitor refused by
    // takeRide is not touched at all.
    v.prevGameId = -1;
  };

  const int served = currentPlayInfo.modelNo;
  const bool isServed = served != -1;

  if (playInfoList.empty() || type == kGameRefreshFirstEntry) {
    firstPlan();
  } else if (type == kGameRefreshBackFromTicket) {
    // The order counts in each branch: present models and kept rides leave the pools first,
    // otherwise the moves and newcomers after them could take the same ones.
    for (const auto& v : playInfoList) dropModel(v.modelNo);
    for (const auto& v : playInfoList)
      if (v.status == kPlayInfoStatusToTicket && takeRide()) dropFirstPoolEntry(v.gameId);
    for (auto& v : playInfoList)
      if (v.status == kPlayInfoStatusWaiting) moveWaiting(v);
    addVisitors(0);
  } else if (type == kGameRefreshTicketDone) {
    // No visitor is served here, so -1 spares nobody. Trimming before dropModel leaves the removed
    // visitors' models free for newcomers.
    trimWaiting(-1);
    for (const auto& v : playInfoList) dropModel(v.modelNo);
    for (const auto& v : playInfoList)
      if (v.status == kPlayInfoStatusTicketDone && takeRide()) dropEveryPoolEntry(v.gameId);
    for (auto& v : playInfoList)
      if (v.status == kPlayInfoStatusWaiting) moveWaiting(v);
    addVisitors(2);
  } else if (type == kGameRefreshBackFromGame) {
    trimWaiting(served);
    for (const auto& v : playInfoList) {
      dropModel(v.modelNo);
      if (((isServed && v.modelNo == served) || v.status == kPlayInfoStatusToTicket) && takeRide())
        dropFirstPoolEntry(v.gameId);
    }
    for (auto& v : playInfoList) {
      if (isServed && v.modelNo == served) continue;  // keeps its ride and status
      // The else keeps a visitor that has just become waiting from also being moved in this pass,
      // so it keeps the ride reserved above.
      if (v.status == kPlayInfoStatusToTicket)
        v.status = kPlayInfoStatusWaiting;
      else if (v.status == kPlayInfoStatusWaiting)
        moveWaiting(v);
    }
    addVisitors(2);
  } else if (type == kGameRefreshGameFinished) {
    for (auto& v : playInfoList)
      if (isServed && v.modelNo == served) {
        ++v.playCount;
        break;
      }
    // Repeated passes until nothing more can go: when every visitor left is busy or is
    // the served one, the list stays longer than five.
    while (playInfoList.size() > 5) {
      size_t before = playInfoList.size();
      // Unlike trimWaiting this does not stop at five: one pass removes every waiting visitor but
      // the served one. Seven visitors with four such leave three, and addVisitors then has four
      // places to fill.
      for (size_t i = 0; i < playInfoList.size();) {
        const auto& v = playInfoList[i];
        if (v.status == kPlayInfoStatusWaiting && v.modelNo != served)
          playInfoList.erase(playInfoList.begin() + static_cast<long>(i));
        else
          ++i;
      }
      if (playInfoList.size() == before) break;
    }
    for (const auto& v : playInfoList) {
      dropModel(v.modelNo);
      // The served visitor's ride is counted when it gets its next one below.
      if (isServed && v.modelNo == served)
        dropFirstPoolEntry(v.gameId);
      else if (v.status == kPlayInfoStatusToTicket && takeRide())
        dropFirstPoolEntry(v.gameId);
    }
    for (auto& v : playInfoList) {
      if (isServed && v.modelNo == served) {
        // currentPlayInfo still holds the count from before this ride.
        if (currentPlayInfo.playCount > 1) {
          // Earlier counts of 0 and 1 earn another ride; a count of 2 means this was the third,
          // and the visitor is happy.
          v.status = kPlayInfoStatusHappy;
        } else if (takeRide()) {
          // The old ride is saved before assignNewRide overwrites it. That game left the pool in
          // the loop above, so it cannot be drawn again at once.
          v.prevSide = v.side;
          v.prevGameId = v.gameId;
          assignNewRide(v);
        }
      } else if (v.status == kPlayInfoStatusToTicket) {
        v.status = kPlayInfoStatusWaiting;
      } else if (v.status == kPlayInfoStatusWaiting) {
        moveWaiting(v);
      }
    }
    addVisitors(2);
  }

  // Dragon, alien and vampire never stay at the wipeout course while they are still in the park.
  for (auto& v : playInfoList)
    if (v.gameId == kWipeoutGameId && v.status >= kPlayInfoStatusNew && v.status <= kPlayInfoStatusWaiting &&
        avoidsWipeout(v.modelNo))
      assignNewRide(v, true);

  // Done last, because removals and additions have shifted the places.
  for (size_t i = 0; i < playInfoList.size(); ++i) playInfoList[i].index = static_cast<int>(i);
}
