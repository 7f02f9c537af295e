// Common: the names of the scene numbers, the wide-screen test, the "Common" sound preload and
// the banner and interstitial wrappers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Common.h"
#include "host/HostAction.h"
#include "tests/host/HostBridgeFixture.h"
#include "tests/support/AppFixture.h"

namespace {

// Checks the static helpers of Common at three levels: number-to-name lookups need no fixture, the
// wide-screen test rebuilds the view for each size, and the sound and advert tests use a host that
// records what it is sent. The sound registry and the advert switch are shared state, so the host
// tests reset the sounds or start ZKUtils before relying on them.
TEST(GameNameTest, EveryNumberHasItsNameAndOthersPrintInThreeDigits) {
  const std::vector<std::string> names = {
      "P001Ticket",     "P001Clear",     "P002Choose",      "P002Roller",    "P003Dodgem",   "P004Ferris",
      "P004Light",      "P005Horse",     "P005MountHorse",  "P005RollHorse", "P006Target",   "P007Clean",
      "P008Blow",       "P009Train",     "P010Popcorn",     "P0102PutMachine", "P0103PutCorn", "P010Popcorn",
      "P011Catch",      "P012Kart",      "P013Lostfound",   "P014Wipeout",   "P015Wildwater", "P016Cloth",
      "P031Main",       "P032Toy",       "P033Achieve",     "P041Welcome"};
  // Numbers start at 1 and the list at 0, so number 15 is names[14]. Numbers 15 and 18 share one
  // name.
  for (int n = 1; n <= 28; ++n) EXPECT_EQ(Common::getGameName(n), names[n - 1]) << n;
  EXPECT_EQ(Common::getGameName(kGameNumberP0104), Common::getGameName(kGameNumberP010));
  // There are 28 entries but 27 different names, so a name can't be used to find its number.
  EXPECT_EQ(Common::s_gameNamesMap.size(), 28u);
  struct Case {
    int number;
    const char* name;
  };
  // Unknown numbers are padded to at least three digits and never cut: 29, the first past the
  // table, gives P029, while 1234 keeps all four.
  for (const Case& c : {Case{0, "P000"}, Case{29, "P029"}, Case{99, "P099"}, Case{1234, "P1234"}})
    EXPECT_EQ(Common::getGameName(c.number), c.name) << c.number;
  EXPECT_TRUE(Common::checkIsSetupMoreThanOneDay());
}

// One view size and the answer expected for it.
struct ScreenCase {
  float width, height;
  bool wide;
};

class WideScreenTest : public testing_support::AppFixture, public testing::WithParamInterface<ScreenCase> {};

TEST_P(WideScreenTest, WideMeansLongerThanSixteenToNine) {
  // The view must have the new size before the question is asked.
  recreateView(engine::Size(GetParam().width, GetParam().height));
  EXPECT_EQ(Common::isWideScreenDevice(), GetParam().wide);
}

// The limit is strict: 1920 / 1080 is 1.7778 and not wide, while 1366 / 768 is 1.7786 and just
// passes. Upright screens are judged by the longer side, so 1080 by 2340 gives 2.17 and is wide.
INSTANTIATE_TEST_SUITE_P(Screens, WideScreenTest,
                         testing::Values(ScreenCase{1920, 1080, false},  // exactly 16:9
                                         ScreenCase{1280, 720, false}, ScreenCase{1024, 768, false},
                                         ScreenCase{1780, 1000, true},  // 1.78:1
                                         ScreenCase{1366, 768, true}, ScreenCase{2340, 1080, true},
                                         ScreenCase{1080, 2340, true},  // the long side counts either way
                                         ScreenCase{1080, 1920, false}));

class CommonHostTest : public host_test::HostBridgeTest {};

TEST_F(CommonHostTest, CommonSoundsArePreloadedOnceEach) {
  // The registry is static and may hold sounds from earlier tests, which would upset the counts.
  Common::sound.resetForTests();
  Common::loadCommonEffect();
  EXPECT_EQ(Common::sound.getFileCount("sound/button.mp3"), 1);
  EXPECT_EQ(Common::sound.getFileCount("sound/Common_point.mp3"), 1);
  // The count is per file, not per name, so two names on one file give 2.
  EXPECT_EQ(Common::sound.getFileCount("sound/popup.mp3"), 2);  // "Common:popup" and "Common:jelly"
  EXPECT_EQ(Common::sound.getFileCount("sound/voice_poppy_win.mp3"), 0);  // not in the group
  Common::loadCommonEffect();  // a scene switch preloads again: nothing new
  EXPECT_EQ(Common::sound.getFileCount("sound/button.mp3"), 1);
  Common::sound.resetForTests();
}

TEST_F(CommonHostTest, TheBannerGoesTopOrBottomWithTheGoogleUnitAndNotWhileDisabled) {
  ZKUtils::start();
  // Drops whatever start() sent, so that only the banner calls are counted.
  host->clearCalls();
  Common::showAds(true);
  Common::showAds(false);
  const std::vector<std::string> sent = host->payloads(HostAction::ShowBannerAd);
  ASSERT_EQ(sent.size(), 2u);
  // The two payloads differ in the third field alone: -1 for true and -2 for false.
  EXPECT_EQ(sent[0], "5,-2,-1,0,0,ca-app-pub-0000000000000000/3000000001,0,0");
  EXPECT_EQ(sent[1], "5,-2,-2,0,0,ca-app-pub-0000000000000000/3000000001,0,0");
  host->clearCalls();
  ZKUtils::setAdsDisabled(true);
  Common::showAds(true);
  // Once adverts are disabled the request must stop before it reaches the host.
  EXPECT_FALSE(host->wasCalled(HostAction::ShowBannerAd));
}

TEST_F(CommonHostTest, InterstitialsAndTheBannerSize) {
  ZKUtils::start();
  // The answer is set first because the size is returned directly from the call.
  host->setAnswer(HostAction::GetBannerSize, "{320,50}");
  const engine::Size size = Common::getAdsSize();
  EXPECT_EQ(host->payloads(HostAction::GetBannerSize).back(), "5");
  EXPECT_GT(size.width, 0);
  host->clearCalls();
  Common::showChartBoost(ZKChartboostLocationBackToHall, false, false);
  Common::showChartBoost(ZKChartboostLocationPhotoPreviewClosed, false, false);
  // Two requests in a row both reach the host, in order, with no minimum interval between them.
  EXPECT_EQ(host->payloads(HostAction::ShowInterstitial), (std::vector<std::string>{"3", "0"}));  // every call
}

}  // namespace
