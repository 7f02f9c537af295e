// The service wrappers: the payload each request carries, how query answers are read,
// the banner's conversions and refusals, interstitial pacing and the first-run flags.
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/UserDefault.h"
#include "engine/platform/HeadlessView.h"
#include "host/HostAction.h"
#include "tests/host/HostBridgeFixture.h"
#include "tests/support/LogCapture.h"

namespace {

// Calls the service wrappers and checks both directions of their talk with the host: the text a
// request carries out, and the value made from the text that comes back. The recording host plays
// both parts, since setAnswer() fixes what a query returns and the recorded calls show what was
// sent. Some wrappers depend on state kept between calls, such as cached names, pacing counts,
// stored flags and whether ZKUtils::start() has run, so the order of calls inside those tests
// matters.
class ServicesTest : public host_test::HostBridgeTest {
 protected:
  // The payloads sent with `code` since the last clear.
  std::vector<std::string> sent(int code) { return host->payloads(code); }
};

// One wrapper call and the single request expected from it. Wrappers may share a code, as openURL
// and openPoppyStory do, so `what` is needed to tell which row failed.
struct PayloadCase {
  const char* what;
  std::function<void()> call;
  int code;
  std::string payload;
};

TEST_F(ServicesTest, RequestsCarryTheirPayloads) {
  const std::vector<PayloadCase> cases = {
      {"openURL", [] { ZKUtils::openURL("http://a.b/c"); }, HostAction::OpenURL, "http://a.b/c"},
      {"openPoppyStory", [] { ZKUtils::openPoppyStory("http://story"); }, HostAction::OpenURL, "http://story"},
      {"sendEMail", [] { ZKUtils::sendEMail("to", nullptr, "body", nullptr); }, HostAction::SendEMail, "to||body|"},
      {"sharePhoto", [] { ZKUtils::sharePhoto("/p.jpg", "two", "three"); }, HostAction::SharePhoto,
       "three|/p.jpg|two"},
      {"richSharePhoto", [] { ZKUtils::richSharePhoto("/p.jpg", "two", "x", "y"); }, HostAction::SharePhoto,
       "|/p.jpg|two"},
      {"showMessage", [] { ZKUtils::showMessage("just text"); }, HostAction::ShowMessage, "just text"},
      {"showMessage null title", [] { ZKUtils::showMessage(nullptr, "text"); }, HostAction::ShowMessage, "text"},
      {"showMessageYesNo", [] { ZKUtils::showMessageYesNo("T", "Q?", 4, nullptr); }, HostAction::ShowMessageYesNo,
       "T|Q?"},
      {"showMessage3Button two", [] { ZKUtils::showMessage3Button(nullptr, "m", "a", "b", nullptr, 0, nullptr); },
       HostAction::ShowMessage3Button, "|m|a|b"},
      {"showMessage3Button three", [] { ZKUtils::showMessage3Button("t", "m", "a", "b", "c", 0, nullptr); },
       HostAction::ShowMessage3Button, "t|m|a|b|c"},
      {"showMoreGameDialog", [] { ZKUtils::showMoreGameDialog("one", "two"); }, HostAction::ShowMoreGameDialog,
       "one,two"},
      {"setMoreGameFolder", [] { ZKUtils::setMoreGameFolder("more/"); }, HostAction::SetMoreGameFolder, "more/"},
      {"setRateClickCallbackEnabled", [] { ZKUtils::setRateClickCallbackEnabled(true); },
       HostAction::SetRateClickCallbackEnabled, "1"},
      {"setMoreGameDialogClickCallbackEnabled", [] { ZKUtils::setMoreGameDialogClickCallbackEnabled(false); },
       HostAction::SetMoreGameDialogClickCallbackEnabled, "0"},
      {"checkRatingOnStartup", [] { ZKUtils::checkRatingOnStartup(nullptr, "rate us", "store://x", true); },
       HostAction::CheckRating, ",rate us,store://x,1"},
      {"firstTimeRating", [] { ZKUtils::firstTimeRating("f", "m", "l"); }, HostAction::CheckRating, "f,m,l,0"},
      {"promptForRating", [] { ZKUtils::promptForRating("f", "m", "l", false); }, HostAction::PromptRating,
       "f,m,l,0"},
      {"promptForRating's event", [] { ZKUtils::promptForRating("f", "m", "l", false); }, HostAction::AnalyticsEvent,
       "initiativeRate"},
      {"showAwardDialog", [] { ZKUtils::showAwardDialog("a", "b"); }, HostAction::ShowAwardDialog, "a|b"},
      {"showForParentDialog", [] { ZKUtils::showForParentDialog("a", "b"); }, HostAction::ShowParentsDialog, "a|b"},
      {"showVerificationDialog", [] { ZKUtils::showVerificationDialog(42); }, HostAction::ShowVerificationDialog,
       "42"},
      {"talkingStartRecord", [] { ZKUtils::talkingStartRecord(0.5f, 1, 2, false, 3.25f, 9, nullptr); },
       HostAction::StartRecord, "0.500000,1.000000,2.000000,0,3.250000"},
      {"talkingStartPlayLast", [] { ZKUtils::talkingStartPlayLast(1.5f, 0, nullptr); }, HostAction::PlayLastRecord,
       "1.500000"},
      {"talkingStopPlaying", [] { ZKUtils::talkingStopPlaying(true); }, HostAction::StopPlaying, "1"},
      {"addLocalNotification", [] { ZKUtils::addLocalNotification("come back", 60, true, nullptr); },
       HostAction::AddLocalNotification, "come back|60.000000|1|"},
      {"umengEvent", [] { ZKUtils::umengEvent("play", "p001", "3", nullptr); }, HostAction::AnalyticsEvent,
       "play,p001,3"},
      {"umengEvent1", [] { ZKUtils::umengEvent1("play", "p002"); }, HostAction::AnalyticsEvent, "play,p002"},
      {"showARCamera", [] { ZKUtils::showARCamera(1, "cam", true, false, true, false, nullptr, true, nullptr); },
       HostAction::ShowCamera, "cam|10101|"},
      {"selectPhotoFromDeviceAlbum", [] { ZKUtils::selectPhotoFromDeviceAlbum(2, nullptr, true); },
       HostAction::ShowCamera, "|00000|OPEN_ALBUM,1"},
      {"selectPhotoFromDeviceCamera", [] { ZKUtils::selectPhotoFromDeviceCamera(2, nullptr, false); },
       HostAction::ShowCamera, "|00000|OPEN_CAMERA,0"},
      {"playUIImpactFeedback", [] { ZKUtils::playUIImpactFeedback(2); }, HostAction::PlayUIImpactFeedback, "2"},
  };
  for (const auto& c : cases) {
    host->clearCalls();
    c.call();
    // Comparing the whole list also catches a request sent twice. Requests with other codes pass
    // unseen, which is why promptForRating has two rows: one for the prompt, one for the analytics
    // event it sends along.
    EXPECT_EQ(sent(c.code), std::vector<std::string>{c.payload}) << c.what;
  }
}

// `read` turns the wrapper's result into text, so that yes/no, number and string queries fit one
// table.
struct AnswerCase {
  const char* what;
  int code;
  std::string answer;
  std::function<std::string()> read;
  std::string expected;
};

TEST_F(ServicesTest, QueryAnswersAreReadExactly) {
  auto yes = [](bool b) { return std::string(b ? "true" : "false"); };
  const std::vector<AnswerCase> cases = {
      {"banner visible", HostAction::IsBannerReallyVisible, "Y", [&] { return yes(ZKUtils::isAdsReallyVisible()); },
       "true"},
      {"Y compared exactly", HostAction::IsBannerReallyVisible, "y",
       [&] { return yes(ZKUtils::isAdsReallyVisible()); }, "false"},
      {"network", HostAction::IsNetworkAvailable, "", [&] { return yes(ZKUtils::isNetworkAvailable()); }, "false"},
      {"more games on when empty", HostAction::IsMoreGameEnabled, "",
       [&] { return yes(ZKUtils::isMoreGameEnabled()); }, "true"},
      {"more games off", HostAction::IsMoreGameEnabled, "0", [&] { return yes(ZKUtils::isMoreGameEnabled()); },
       "false"},
      {"back taken", HostAction::BackPressed, "1yes", [&] { return yes(ZKUtils::backPressed()); }, "true"},
      {"back empty", HostAction::BackPressed, "", [&] { return yes(ZKUtils::backPressed()); }, "false"},
      {"offerwall", HostAction::IsOfferwallReady, "1", [&] { return yes(ZKUtils::isOfferwallReady()); }, "true"},
      {"uptime", HostAction::GetSystemUptime, "123456789012", [] { return std::to_string(ZKUtils::getSystemUptime()); },
       "123456789012"},
      {"uptime empty", HostAction::GetSystemUptime, "", [] { return std::to_string(ZKUtils::getSystemUptime()); }, "0"},
      {"interstitial ready", HostAction::IsInterstitialReady, "1",
       [&] { return yes(ZKUtils::isInterstitialReady(ZKChartboostLocationPlayButton)); }, "true"},
      {"localized text", HostAction::GetLocalizedString, "Hallo", [] { return ZKUtils::getLocalizedString("hi"); },
       "Hallo"},
  };
  for (const auto& c : cases) {
    // Several codes appear twice with different answers, such as "Y" and then "y", so these
    // wrappers have to ask the host on each read; a cached first answer would fail the second row.
    host->setAnswer(c.code, c.answer);
    EXPECT_EQ(c.read(), c.expected) << c.what;
  }
}

TEST_F(ServicesTest, CachedNamesAreAskedAgainWhileEmpty) {
  // No store name is set yet, so this request gets an empty text, which is not kept.
  EXPECT_EQ(ZKUtils::getPlatformStoreName(), "");
  host->setAnswer(HostAction::GetStoreName, "Google");
  EXPECT_EQ(ZKUtils::getPlatformStoreName(), "Google");
  host->setAnswer(HostAction::GetStoreName, "XIAOMI");
  EXPECT_EQ(ZKUtils::getPlatformStoreName(), "Google");
  // Three reads made two requests: the empty one and the one that got "Google". The third read
  // came from the cache, so "XIAOMI" was not seen.
  EXPECT_EQ(host->callsWithCode(HostAction::GetStoreName).size(), 2u);
}

TEST_F(ServicesTest, DeviceTestsReadTheDeviceTypeAndSomeAreComputedOnce) {
  // The answer has to be in place before the first device test, because that test fetches the type
  // and the cache then holds it.
  host->setAnswer(HostAction::GetDeviceType, "Android-SM-T510");
  EXPECT_TRUE(ZKUtils::isLowPerformanceDevice());
  EXPECT_FALSE(ZKUtils::isIPhone5());
  EXPECT_FALSE(ZKUtils::isSmallScreen());
  // The type is cached now, and the once-computed tests keep their answers.
  host->setAnswer(HostAction::GetDeviceType, "iPhone5");
  EXPECT_EQ(ZKUtils::getDeviceType(), "Android-SM-T510");
  EXPECT_EQ(host->callsWithCode(HostAction::GetDeviceType).size(), 1u);
  // No language answer is set in this test; "CN" is what the wrapper gives in that case.
  EXPECT_EQ(ZKUtils::getSystemLanguage(), "CN");
  EXPECT_TRUE(ZKUtils::isIosRetina());
}

TEST_F(ServicesTest, BannerSizeAnswersAreConvertedToDesignUnits) {
  recreateView(engine::Size(2726, 1536));
  setDesignResolution(1363, 768, engine::ResolutionPolicy::FIXED_HEIGHT);  // 2 pixels per unit
  struct Case {
    std::string answer;
    float w, h;
  };
  // 640 / 2 = 320 and 100 / 2 = 50. A pixel count is cut to a whole number before the division, so
  // 641.9 becomes 641 and then 320.5. With the height missing, both sides are 0, not just the
  // height.
  const std::vector<Case> cases = {
      {"{640,100}", 320, 50}, {"{641.9,101}", 320.5f, 50.5f}, {"{640}", 0, 0}, {"", 0, 0}, {"{}", 0, 0},
  };
  for (const auto& c : cases) {
    host->setAnswer(HostAction::GetBannerSize, c.answer);
    engine::Size size = ZKUtils::getAdsSize('B');
    EXPECT_EQ(size.width, c.w) << c.answer;
    EXPECT_EQ(size.height, c.h) << c.answer;
  }
  EXPECT_EQ(host->payloads(HostAction::GetBannerSize).front(), "B");
}

TEST_F(ServicesTest, BannerPositionsAreConvertedByAlignment) {
  // No border on a narrower screen: 2 pixels per unit, the window overhangs by 363 pixels a side.
  recreateView(engine::Size(2000, 1536));
  // NO_BORDER takes the larger of 2000/1363 and 1536/768, which is 2. The design is then 2726
  // pixels wide in a 2000 pixel window, and half of the 726 left over is 363.
  setDesignResolution(1363, 768, engine::ResolutionPolicy::NO_BORDER);
  ZKUtils::start();
  struct Case {
    int x, y, w, h;
    ZKAlignment alignment;
    std::string payload;
  };
  // x = 100 gives 200 pixels. Left keeps it, centre takes off one overhang (200 - 363 = -163) and
  // right takes off both (200 - 726 = -526). The offset (2.5, 3) is cut to whole units before
  // scaling, so it arrives as 4,6 and not 5,6.
  const std::vector<Case> cases = {
      {100, 0, 300, 50, ZKAlignmentCenter, "B,-163,0,600,100,unit,4,6"},
      {100, 0, 300, 50, ZKAlignmentLeftBottom, "B,200,0,600,100,unit,4,6"},
      {100, 0, 300, 50, ZKAlignmentRightTop, "B,-526,0,600,100,unit,4,6"},
      {-1, -1, -1, 0, ZKAlignmentCenter, "B,-1,-1,-1,0,unit,4,6"},  // negatives pass unchanged
  };
  for (const auto& c : cases) {
    host->clearCalls();
    ZKUtils::showAds("unit", 'B', c.x, c.y, c.w, c.h, c.alignment, engine::Vec2(2.5f, 3));
    EXPECT_EQ(sent(HostAction::ShowBannerAd), std::vector<std::string>{c.payload}) << c.alignment;
  }
  EXPECT_EQ(ZKUtils::getAdsLastPosY(), -1);

  // The more-games button converts x and y by alignment and always its size; the video's
  // rectangles from the left and bottom edges.
  ZKUtils::showMoreGameButton(100, 50, 80, -1, "a.png", "b.png", ZKAlignmentRightTop, 'L');
  // Right alignment takes both overhangs from x, as for the banner, and y is 50 * 2. The height -1
  // is scaled to -2, whereas a banner's negative size passes unchanged.
  EXPECT_EQ(sent(HostAction::ShowMoreGameButton), std::vector<std::string>{"-526,100,160,-2,L,a.png,b.png"});
  // 10.7 is cut to 10 before doubling, so x arrives as 20, not 21.
  ZKUtils::playVideo("v.mp4", nullptr, nullptr, engine::Rect(10.7f, 20, 30, 40), engine::Rect(0, 0, 1363, 768));
  EXPECT_EQ(sent(HostAction::PlayVideo), std::vector<std::string>{"v.mp4||20,40,60,80|0,0,2726,1536"});
}

TEST_F(ServicesTest, WithAdsDisabledTheBannerRecordsItsPlaceAndSendsNothing) {
  // start() comes first, or the banner would be refused for its absence and not held back by the
  // disabled ads.
  ZKUtils::start();
  ZKUtils::setAdsDisabled(true);
  ZKUtils::showAds("unit", 'B', 10, 700, 300, 50, ZKAlignmentCenter, engine::Vec2());
  ZKUtils::showChartboost(ZKChartboostLocationBackToHall);
  ZKUtils::prepareAdsFullScreen("full");
  EXPECT_EQ(ZKUtils::getAdsLastPosY(), 700);
  EXPECT_FALSE(host->wasCalled(HostAction::ShowBannerAd));
  EXPECT_FALSE(host->wasCalled(HostAction::ShowInterstitial));
  EXPECT_FALSE(host->wasCalled(HostAction::PrepareFullScreenAd));
  EXPECT_FALSE(ZKUtils::isInterstitialReady(ZKChartboostLocationBackToHall));
}

TEST_F(ServicesTest, BannerAndMoreGameDataBeforeStartAreRefusedAndEndTheEngine) {
  testing_support::LogCapture log;
  // start() has not run, so the call logs the refusal and asks the engine to end, which takes
  // effect on the next frame.
  ZKUtils::showAds("unit", 'B', 0, 0, 10, 10, ZKAlignmentCenter, engine::Vec2());
  EXPECT_TRUE(log.contains("showAds: please call ::start"));
  stepFrames(1);
  EXPECT_TRUE(engine::Director::getInstance()->isEnded());
  // A refused banner leaves no position behind: the call passed y = 0, but the value is still -1.
  EXPECT_EQ(ZKUtils::getAdsLastPosY(), -1);
  EXPECT_FALSE(host->wasCalled(HostAction::ShowBannerAd));

  ZKUtils::updateMoreGameData("more", true, "APPID1234567890");
  EXPECT_TRUE(log.contains("updateMoreGameData: please call ::start"));
  EXPECT_FALSE(host->wasCalled(HostAction::UpdateMoreGameData));
}

TEST_F(ServicesTest, MoreGameDataWithoutAnAppIdShowsAMessageAndIsStillSent) {
  ZKUtils::start();
  // The cast gives the list one element type; a bare nullptr beside string literals would not
  // compile here. All three ids count as missing, "debug_appid" included.
  for (const char* id : {static_cast<const char*>(nullptr), "", "debug_appid"}) {
    host->clearCalls();
    ZKUtils::updateMoreGameData("more", false, id);
    EXPECT_EQ(sent(HostAction::ShowMessage), std::vector<std::string>{"ERROR|please set APPID"});
    // A null id is sent as an empty field, so null and "" both give "more,0,". The conditional
    // keeps std::string from being built from a null pointer.
    EXPECT_EQ(sent(HostAction::UpdateMoreGameData), std::vector<std::string>{std::string("more,0,") + (id ? id : "")});
  }
  host->clearCalls();
  ZKUtils::updateMoreGameData("more", true, "APPID1234567890");
  EXPECT_FALSE(host->wasCalled(HostAction::ShowMessage));
  EXPECT_EQ(sent(HostAction::UpdateMoreGameData), std::vector<std::string>{"more,1,APPID1234567890"});
}

TEST_F(ServicesTest, InterstitialPacingShowsEveryThirdCallAndAForcedCallRestartsTheCount) {
  // Calls 1..10; call 5 is forced.
  std::vector<int> shownAt;
  // With an interval of 3, calls 1 and 2 only count and call 3 shows. Call 4 counts 1, call 5 is
  // forced and sets the count back to 0, so 6 and 7 count and 8 shows. Without that reset, call 6
  // would show.
  for (int call = 1; call <= 10; ++call) {
    host->clearCalls();
    ZKUtils::showChartboost(3, call == 5, false, ZKChartboostLocationAppResume);
    if (host->wasCalled(HostAction::ShowInterstitial)) {
      shownAt.push_back(call);
      EXPECT_EQ(sent(HostAction::ShowInterstitial), std::vector<std::string>{"2"});
    }
  }
  EXPECT_EQ(shownAt, (std::vector<int>{3, 5, 8}));
}

TEST_F(ServicesTest, ThePlayButtonShowsNoInterstitialFirstAndIgnoresQuickPresses) {
  auto press = [&] {
    host->clearCalls();
    ZKUtils::showChartboostOnPlayButton(false, true, false, 1);
    return host->wasCalled(HostAction::ShowInterstitial);
  };
  EXPECT_FALSE(press());  // the very first press after installation
  // The default is true, so false can only come from a stored value: the first press wrote the
  // flag.
  EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("isFirstPlay", true));
  stepFrames(60);  // 1 s: within 3000 ms, ignored entirely
  EXPECT_FALSE(press());
  // 60 + 121 = 181 frames is about 3016 ms since the first press but only 2016 ms since the
  // ignored one. The next press shows, so an ignored press must not restart the 3000 ms wait.
  stepFrames(121);  // 3016 ms since the first accepted press
  EXPECT_TRUE(press());
  EXPECT_EQ(sent(HostAction::ShowInterstitial), std::vector<std::string>{"1"});
}

TEST_F(ServicesTest, StartStepsTheFirstRunFlagsOncePerProcess) {
  engine::UserDefault* store = engine::UserDefault::getInstance();
  ZKUtils::start();
  // A repeated start() in the same process must not step the flags again, or
  // isFirstRunAfterInstall would already be false below.
  ZKUtils::start();
  EXPECT_FALSE(store->getBoolForKey("isFirstRunAfterInstall2", true));
  EXPECT_TRUE(store->getBoolForKey("isFirstRunAfterInstall", true));
  EXPECT_TRUE(ZKUtils::isFirstRunAfterInstall());

  // Clears the bridge's own state but not the stored flags, so the next start() acts as a new
  // launch on the same store.
  ZKUtils::resetHostBridgeForTests();  // the second launch
  ZKUtils::start();
  EXPECT_FALSE(store->getBoolForKey("isFirstRunAfterInstall", true));
  EXPECT_FALSE(ZKUtils::isFirstRunAfterInstall());
}

TEST_F(ServicesTest, HostFolderListingsStayInsideTheFolderAndApplyTheOrder) {
  // The answer is split at the bars. The name with "..", the one with a slash, the empty one and
  // the closing "tail" are left out; the other three get the folder put in front.
  host->setAnswer(HostAction::ListFolderFiles, "b.png|a.png|../up.png|sub/x.png||c.png|tail");
  std::vector<std::string> list = {"/sd/old.png"};
  ZKUtils::getFolderFiles("/sd/pics", list, ".png", 0);
  EXPECT_EQ(list, (std::vector<std::string>{"/sd/old.png", "/sd/pics/b.png", "/sd/pics/a.png", "/sd/pics/c.png"}));
  EXPECT_EQ(sent(HostAction::ListFolderFiles).front(), "/sd/pics|.png");

  list = {"/sd/old.png"};
  ZKUtils::getFolderFiles("/sd/pics", list, ".png", 1);
  EXPECT_EQ(list, (std::vector<std::string>{"/sd/old.png", "/sd/pics/a.png", "/sd/pics/b.png", "/sd/pics/c.png"}));
  list = {"/sd/old.png"};
  // Order 2 is not a descending sort: it is the order 0 result turned round as a whole, from old,
  // b, a, c to c, a, b, old, so an entry the caller already had moves too.
  ZKUtils::getFolderFiles("/sd/pics", list, ".png", 2);
  EXPECT_EQ(list, (std::vector<std::string>{"/sd/pics/c.png", "/sd/pics/a.png", "/sd/pics/b.png", "/sd/old.png"}));

  host->setAnswer(HostAction::ListFolderFiles, "");
  list.clear();
  ZKUtils::getFolderFiles("/sd/pics", list, ".png", 1);
  EXPECT_TRUE(list.empty());
}

TEST_F(ServicesTest, FolderListingsWithDotPartsAreRefusedOnBothPaths) {
  host->setAnswer(HostAction::ListFolderFiles, "a.png|");
  // A dot part is refused in the middle or at the end, and even where it changes nothing, as in
  // "/data/data/app/./x".
  for (const char* folder : {"/data/data/../../etc", "/data/data/app/./x", "/sd/../etc", "/sd/pics/.."}) {
    SCOPED_TRACE(folder);
    testing_support::LogCapture log;
    std::vector<std::string> list;
    ZKUtils::getFolderFiles(folder, list, "", 0);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(log.contains("refused the folder"));
  }
  // The refusal comes before the host is asked: it had a.png ready, yet no listing request was
  // recorded for any of the folders.
  EXPECT_TRUE(sent(HostAction::ListFolderFiles).empty());
}

TEST_F(ServicesTest, TheFrameworkReachesTheHostFoldersThroughItsHooks) {
  host->setAnswer(HostAction::GetTemporaryFolder, "/tmp/park/");
  // The host's folder comes back unchanged, closing slash included.
  EXPECT_EQ(ZKUtils::getTemporaryFolderPath(), "/tmp/park/");
  EXPECT_EQ(sent(HostAction::GetTemporaryFolder), std::vector<std::string>{""});
}

}  // namespace
