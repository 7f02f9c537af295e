/*
 * Turns scene numbers into name texts, judges the screen shape and forwards sound preloads and ad
 * calls to the shared player and the host bridge. The constant name table is copied once into a
 * map, which later lookups read; a number outside it gets a generated name. The ad functions keep
 * no state and only fill in fixed arguments.
 */
#include "game/Common.h"

#include <algorithm>
#include <utility>

#include "config/CommonTemplate.h"
#include "config/ConfigDataTemplate.h"
#include "engine/scene/Director.h"

// Bound while the program's statics are initialised. The order against other files' statics is
// unspecified, so their initialisers must not use it.
TQAudioControllerT<SoundTemplate>& Common::sound = sharedSoundPlayer();

std::map<int, std::string> Common::s_gameNamesMap;

namespace {

const std::pair<int, const char*> kGameNames[] = {
    {1, "P001Ticket"},      {2, "P001Clear"},        {3, "P002Choose"},      {4, "P002Roller"},
    {5, "P003Dodgem"},      {6, "P004Ferris"},       {7, "P004Light"},       {8, "P005Horse"},
    {9, "P005MountHorse"},  {10, "P005RollHorse"},   {11, "P006Target"},     {12, "P007Clean"},
    {13, "P008Blow"},       {14, "P009Train"},       {15, "P010Popcorn"},    {16, "P0102PutMachine"},
    {17, "P0103PutCorn"},   {18, "P010Popcorn"},     {19, "P011Catch"},      {20, "P012Kart"},
    {21, "P013Lostfound"},  {22, "P014Wipeout"},     {23, "P015Wildwater"},  {24, "P016Cloth"},
    {25, "P031Main"},       {26, "P032Toy"},         {27, "P033Achieve"},    {28, "P041Welcome"},
};

// 16:9 exactly is not wide.
const float kWideScreenRatio = 1.7777778f;

}  // namespace

std::string Common::getGameName(GameNumber number) {
  // An empty map marks the first call. Numbers 15 and 18 share one text, so a name cannot always
  // be turned back into its number.
  if (s_gameNamesMap.empty())
    for (const auto& [n, name] : kGameNames) s_gameNamesMap.emplace(n, name);
  auto it = s_gameNamesMap.find(static_cast<int>(number));
  if (it != s_gameNamesMap.end()) return it->second;
  return ZKUtils::stringAddInt("P", static_cast<int>(number), 3);
}

bool Common::isWideScreenDevice() {
  const engine::Size size = engine::Director::getInstance()->getWinSize();
  // Sorting the sides makes portrait and landscape agree: 2340 x 1080 and 1080 x 2340 both give
  // about 2.17, which is wide.
  const float longSide = std::max(size.width, size.height);
  const float shortSide = std::min(size.width, size.height);
  // A window without a size yet counts as not wide, which also avoids dividing by zero.
  if (shortSide <= 0) return false;
  return longSide / shortSide > kWideScreenRatio;
}

void Common::loadCommonEffect() {
  // Lis hands back a list shared by every caller of the table: copy the keys first.
  std::vector<std::string> keys;
  for (const SoundTemplate* row : ConfigDataTemplate<SoundTemplate>::Lis("Common")) keys.push_back(row->key);
  for (const auto& key : keys) sound.preloadOne(key);
}

engine::Size Common::getAdsSize() { return ZKUtils::getAdsSize('5'); }

void Common::showAds(bool top) {
  if (ZKUtils::isAdsDisabled()) return;
  const CommonTemplate* row = ConfigDataTemplate<CommonTemplate>::Tem("Google:GOOGLE_ADS_ID");
  // Without the config row the call is still made, with an empty id.
  ZKUtils::showAds(row ? row->value : std::string(), '5', -2, top ? -1 : -2, 0, 0, ZKAlignmentCenter,
                   engine::Vec2(0, 0));
}

void Common::showChartBoost(ZKChartboostLocation location, bool force, bool forceAgain) {
  ZKUtils::showChartboost(1, force, forceAgain, location);
}

void Common::showChartBoostOnPlayButton(bool flag) { ZKUtils::showChartboostOnPlayButton(flag, true, true, 1); }

bool Common::checkIsSetupMoreThanOneDay() { return true; }
