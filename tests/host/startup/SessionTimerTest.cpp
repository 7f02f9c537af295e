// The session timer: 2.0 s after the launch it refreshes the more-games data, hands the host a
// rating check and prepares the full-screen ad, reading the "Google" store rows; missing rows
// and the "Huawei_InTouch" store.
#include <gtest/gtest.h>

#include "host/HostAction.h"
#include "tests/host/startup/StartupFixture.h"
#include "tests/support/LogCapture.h"

namespace startup_test {
namespace {

const char* const kUpdatePayload = ",1,PK3A7Q2M9R4T6G";
const char* const kRatingPayload =
    ",If you like this game please rate it to keep free updates coming. Thanks!,"
    "market://details?id=org.example.amusementpark,0";
const char* const kInterstitial = "ca-app-pub-0000000000000000/3000000002";

class SessionTimerTest : public StartupTest {
 protected:
  // The row of a "Google" setting, after the launch has fixed the table's language.
  static CommonTemplate* row(const std::string& name) { return ConfigDataTemplate<CommonTemplate>::Tem("Google:" + name); }
  static void removeRow(const std::string& name) {
    auto& rows = ConfigDataTemplate<CommonTemplate>::mapdata;
    auto it = rows.find("Google:" + name);
    ASSERT_NE(it, rows.end());
    delete it->second;
    rows.erase(it);
  }
  // The session requests (more-games data, rating, full-screen ad) so far.
  std::vector<int> sessionCodes() const {
    std::vector<int> out;
    for (int code : codes())
      if (code == HostAction::UpdateMoreGameData || code == HostAction::CheckRating ||
          code == HostAction::PrepareFullScreenAd)
        out.push_back(code);
    return out;
  }
};

TEST_F(SessionTimerTest, TwoSecondsAfterTheLaunchTheSessionStarts) {
  ASSERT_TRUE(launch());
  stepFrames(119);  // 1.983 s
  EXPECT_TRUE(sessionCodes().empty());
  stepFrames(1);  // 2.000 s
  EXPECT_EQ(sessionCodes(), std::vector<int>({HostAction::UpdateMoreGameData, HostAction::CheckRating,
                                              HostAction::PrepareFullScreenAd}));
  EXPECT_EQ(host->payloads(HostAction::UpdateMoreGameData), std::vector<std::string>({kUpdatePayload}));
  EXPECT_EQ(host->payloads(HostAction::CheckRating), std::vector<std::string>({kRatingPayload}));
  EXPECT_EQ(host->payloads(HostAction::PrepareFullScreenAd), std::vector<std::string>({kInterstitial}));
  EXPECT_FALSE(host->wasCalled(HostAction::ShowMessage)) << "the application id is set";
  stepFrames(600);
  EXPECT_EQ(sessionCodes().size(), 3u) << "once per scheduling";
}

TEST_F(SessionTimerTest, TheFullScreenAdNeedsAUnitOfItsOwn) {
  const std::pair<const char*, bool> units[] = {{"none", false},
                                                {"ca-app-pub-0000000000000000/3000000001", false},  // the banner's
                                                {"ca-app-pub-0000000000000000/9", true}};
  for (const auto& [unit, prepared] : units) {
    SCOPED_TRACE(unit);
    TearDown();
    SetUp();
    ASSERT_TRUE(launch());
    ASSERT_NE(row("GOOGLE_ADS_ID_INTERSTITIAL"), nullptr);
    row("GOOGLE_ADS_ID_INTERSTITIAL")->value = unit;
    stepFrames(120);
    EXPECT_EQ(host->wasCalled(HostAction::PrepareFullScreenAd), prepared);
    EXPECT_TRUE(host->wasCalled(HostAction::CheckRating));
  }
}

TEST_F(SessionTimerTest, MissingStoreRowsReadAsEmptyValues) {
  testing_support::LogCapture log;
  ASSERT_TRUE(launch());
  ASSERT_NE(row("THIS_APP_ID"), nullptr);
  for (const char* name : {"THIS_APP_ID", "THIS_APP_STORE_URL", "GOOGLE_ADS_ID_INTERSTITIAL", "GOOGLE_ADS_ID"})
    removeRow(name);
  stepFrames(120);
  // The bridge tells the player that the application id is missing, and still sends the data.
  EXPECT_EQ(host->payloads(HostAction::ShowMessage), std::vector<std::string>({"ERROR|please set APPID"}));
  EXPECT_EQ(host->payloads(HostAction::UpdateMoreGameData), std::vector<std::string>({",1,"}));
  EXPECT_EQ(host->payloads(HostAction::CheckRating),
            std::vector<std::string>(
                {",If you like this game please rate it to keep free updates coming. Thanks!,,0"}));
  EXPECT_FALSE(host->wasCalled(HostAction::PrepareFullScreenAd)) << "no unit, nothing to prepare";
  EXPECT_TRUE(log.contains("SessionTimer: no store setting Google:GOOGLE_ADS_ID_INTERSTITIAL"));
}

TEST_F(SessionTimerTest, TheReviewStorePreparesNoAd) {
  ASSERT_TRUE(launch("review"));
  stepFrames(120);
  EXPECT_EQ(sessionCodes(), std::vector<int>({HostAction::UpdateMoreGameData, HostAction::CheckRating}));
}

}  // namespace
}  // namespace startup_test
