#pragma once
// The files of the game core's screens in one table: each screen's layout and the pictures
// and extra layouts it loads. A screen's own tuning values stay beside its code.
struct SceneFiles {
  // Layouts.
  static constexpr const char* kHubLayout = "game/json/p031_main.json";
  static constexpr const char* kHubHeadsUp = "game/json/hud_heart.json";
  static constexpr const char* kAchievementBanner = "game/json/p033_achieve_02.json";
  static constexpr const char* kToyStageLayout = "game/json/p032_toys.json";
  static constexpr const char* kAchievementsLayout = "game/json/p033_achieve_01.json";
  static constexpr const char* kAchievementPopLayout = "game/json/p033_achieve_2.json";
  static constexpr const char* kResultLayout = "game/json/p034_finish.json";
  static constexpr const char* kPrepareLayout = "game/json/p035_prepare.json";
  static constexpr const char* kHomeLayout = "game/json/p041_home.json";
  static constexpr const char* kMessagePopupLayout = "game/json/p042_popup.json";
  static constexpr const char* kPoppyLayout = "game/json/poppy.json";
  static constexpr const char* kThoughtBubbleLayout = "game/json/bubble.json";

  // The achievements' pictures: the heart that flies to the counter, and a row's heart while
  // it can be collected, once opened, and when collected.
  static constexpr const char* kFlyingHeartPicture = "game/UI/heart_Get.png";
  static constexpr const char* kHeartCollectablePicture = "game/p033_achieve/heart01.png";
  static constexpr const char* kHeartOpenPicture = "game/p033_achieve/heart02.png";
  static constexpr const char* kHeartCollectedPicture = "game/p033_achieve/complete.png";
};
