#pragma once
// Common: static game-wide functions beside the scene registry: the name of each scene
// number, the wide-screen test, the preload of the "Common" sound group, thin wrappers
// over the host bridge's banner and interstitial calls, and the one sound player of the
// process. Main thread only.
#include <map>
#include <string>

#include "engine/base/Types.h"
#include "framework/utils/ZKUtils.h"
#include "game/GameNumber.h"
#include "sound/SoundTemplate.h"
#include "sound/TQAudioControllerT.h"

class Common {
 public:
  Common() = delete;

  // The process's one sound player (the sound library's static object; borrowed, lives for
  // the process).
  static TQAudioControllerT<SoundTemplate>& sound;

  // Number -> name text; filled by the first getGameName.
  static std::map<int, std::string> s_gameNamesMap;

  // The scene's name text; a number without one gives "P" and the number in three digits.
  static std::string getGameName(GameNumber number);
  static std::string getGameName(int number) { return getGameName(static_cast<GameNumber>(number)); }
  // True when the window's long side over its short side is above 16:9.
  static bool isWideScreenDevice();
  // Preloads every sound key of the group "Common" through `sound`, in key order.
  static void loadCommonEffect();
  // The banner size of the size letter '5', in design units.
  static engine::Size getAdsSize();
  // Shows the banner at the top (true) or the bottom; nothing while ads are disabled.
  static void showAds(bool top);
  // An interstitial at `location` on every call.
  static void showChartBoost(ZKChartboostLocation location, bool force, bool forceAgain);
  // The home screen's start button.
  static void showChartBoostOnPlayButton(bool flag);
  // Always true: the install-age rule is switched off.
  static bool checkIsSetupMoreThanOneDay();
};
