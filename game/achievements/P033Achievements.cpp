/*
 * Supplies the achievement rows and applies their rewards, joining the config table with the
 * progress kept in GameManager. buildList takes a snapshot for display, and the text and progress
 * helpers work on that snapshot alone. collect reads the live status again, so an old snapshot
 * cannot pay a reward twice.
 */
#include "game/achievements/P033Achievements.h"

#include <algorithm>

#include "config/MessageTemplate.h"
#include "config/P033AchieveTemplate.h"
#include "engine/base/Log.h"
#include "game/GameManager.h"

namespace {

std::vector<const P033AchieveTemplate*> rowsInTableOrder() {
  P033AchieveTemplate::InitData();
  std::vector<const P033AchieveTemplate*> rows;
  for (const auto& [id, row] : ConfigDataTemplate<P033AchieveTemplate>::mapdata) rows.push_back(row);
  // The map is ordered by its own keys, so the rows are sorted by index; rows with equal indexes
  // keep their map order.
  std::stable_sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->index < b->index; });
  return rows;
}

bool collectable(int status) { return status == kAchievmentStatusReached || status == kAchievmentStatusShown; }

}  // namespace

std::vector<P033Achievements::AchieveInfo> P033Achievements::buildList() {
  GameManager* gm = GameManager::getInstance();
  std::vector<AchieveInfo> first, second;
  for (const P033AchieveTemplate* row : rowsInTableOrder()) {
    AchieveInfo info;
    info.id = row->id;
    info.count = gm->getAchievement(row->id);
    info.target = row->target;
    info.index = row->index;
    info.reward = row->reward;
    info.status = gm->getAchievementStatus(row->id);
    // The status was copied before this change, so the returned row still says reached while the
    // store says shown. Both count as collectable.
    if (info.status == kAchievmentStatusReached) gm->setAchievementStatus(row->id, kAchievmentStatusShown);
    (collectable(info.status) ? first : second).push_back(info);
  }
  // Statuses open, reached, collected, shown in table order come out as reached, shown, open,
  // collected.
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

int P033Achievements::shownCount(const AchieveInfo& info) { return std::min(info.count, info.target); }

float P033Achievements::percent(const AchieveInfo& info) {
  if (info.target <= 0) return 100.0f;
  // Multiplying by a float first avoids integer division: 3 of 8 gives 37.5, and 15 of 10 gives
  // 150, cut to 100.
  return std::clamp(info.count * 100.0f / info.target, 0.0f, 100.0f);
}

std::string P033Achievements::description(const AchieveInfo& info) {
  MessageTemplate::InitData();
  char key[32];
  snprintf(key, sizeof key, "p033:achieve%02d", info.index);
  MessageTemplate* row = ConfigDataTemplate<MessageTemplate>::Tem(key);
  if (!row) {
    engine::log(engine::LogPriority::Warn, "P033", "no text %s", key);
    return "";
  }
  // The number goes in by hand: the text is data and never a printf format.
  std::string text = row->text;
  // Only the first "%d" is replaced, and a text without one is returned unchanged.
  std::size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(info.target));
  return text;
}

bool P033Achievements::collect(int index) {
  GameManager* gm = GameManager::getInstance();
  for (const P033AchieveTemplate* row : rowsInTableOrder()) {
    if (row->index != index) continue;
    if (!collectable(gm->getAchievementStatus(row->id))) return false;
    // The status changes along with the payment, so a second call for this index stops at the
    // check above.
    gm->setAchievementStatus(row->id, kAchievmentStatusCollected);
    gm->addHeartNum(row->reward);
    return true;
  }
  return false;
}

bool P033Achievements::markerShownAfterReach() { return GameManager::getInstance()->isLevelUp(); }

bool P033Achievements::takeBannerTurn() {
  GameManager* gm = GameManager::getInstance();
  if (!gm->isShowLevelUpDialog()) return false;
  gm->setNeedShowLevelUpDialog(false);
  return true;
}

std::string P033Achievements::openingVoice() {
  GameManager* gm = GameManager::getInstance();
  std::string voice = gm->isLevelUp() ? "Poppy:achieve_new" : "Poppy:achieve_intro";
  gm->setNeedLevelUp(false);
  return voice;
}
