#pragma once
// The achievements dialog's rows and rewards, apart from its layout: the listing order,
// the texts and progress of a row, collecting a reward, and the hub's new-achievement
// marker and banner turns. State lives in GameManager's store. Main thread only.
#include <string>
#include <vector>

class P033Achievements {
 public:
  struct AchieveInfo {
    int count = 0;   // GameManager::getAchievement(id)
    int target = 0;
    int index = 0;   // 2..34
    int reward = 0;  // hearts
    int status = 0;  // AchievmentStatus
    std::string id;
  };

  // Every achievement row, collectable ones (reached or shown) first, each group in table
  // order. Reached rows are stored as shown, as the dialog lists them.
  static std::vector<AchieveInfo> buildList();
  // "text1": the count, at most the target.
  static int shownCount(const AchieveInfo& info);
  // The progress bar's percentage, 0..100 (a full bar for a target of 0).
  static float percent(const AchieveInfo& info);
  // "desc": the text "p033:achieve%02d" of the index with its "%d" filled by the target.
  static std::string description(const AchieveInfo& info);

  // Collects the reward of the achievement with that index: stores it collected and adds its
  // hearts. False, changing nothing, unless it is reached or shown.
  static bool collect(int index);

  // Whether the hub's "achieveNew" marker shows after "getNewAchieveNotifi": while a reach
  // is pending (a second reach keeps a showing marker on).
  static bool markerShownAfterReach();
  // True once per reach: the banner's turn, cleared when taken.
  static bool takeBannerTurn();
  // Opening the dialog: the heroine's line for it, and the marker flag is cleared.
  static std::string openingVoice();
};
