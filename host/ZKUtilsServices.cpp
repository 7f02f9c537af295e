// The service wrappers of the host bridge: each builds one request's payload or reads
// one query's answer.
#include <cstdarg>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/scene/Director.h"
#include "framework/utils/ZKUtils.h"
#include "host/HostAction.h"
#include "host/ZKHostBridgeState.h"

namespace {

const char* const kTag = "ZKUtils";
// The maker's picture-story page (a setting of the build).
const char* const kPictureStoryLink = "https://www.example.com/picture-story";

ZKHostBridgeState& state() { return ZKHostBridgeState::get(); }

const char* orEmpty(const char* text) { return text ? text : ""; }
const char* oneZero(bool flag) { return flag ? "1" : "0"; }

// Compares the whole answer, so an empty or longer one is a no.
bool answerIs(int code, const char* expected) { return ZKUtils::callaction_retstr(code, "") == expected; }

// Refuses a request made before ZKUtils::start, as a fault of the program.
bool requireStarted(const char* operation) {
  // Callers have to return on false: end() only asks the director to finish, and the code after
  // this call would still run.
  if (state().started) return true;
  engine::log(engine::LogPriority::Debug, kTag, "%s: %s", operation, "please call ::start");
  engine::Director::getInstance()->end();
  return false;
}

// Fills the given field of the shared state and returns a reference to it. An empty answer is not
// kept, so the next call asks the host again; a non-empty one stays until the state is reset.
const std::string& cachedAnswer(std::string& cache, int code) {
  if (cache.empty()) cache = ZKUtils::callaction_retstr(code, "");
  return cache;
}

}  // namespace

// --- Banner and full-screen ads ---

void ZKUtils::showAds(const std::string& adUnitId, char sizeLetter, int x, int y, int width, int height,
                      ZKAlignment alignment, const engine::Vec2& offset) {
  if (!requireStarted("showAds")) return;
  // Stored before the disabled test and before scaling, so getAdsLastPosY gives the caller's own y
  // in design units, even when no banner was requested.
  state().lastBannerY = y;
  if (state().adsDisabled) return;
  // Negative positions, and sizes of zero or less, reach the host unscaled; only real design
  // coordinates are converted.
  if (x >= 0) x = design2RuntimeX(x, alignment);
  if (y >= 0) y = design2RuntimeY(y, alignment);
  if (width > 0) width = design2RuntimeW(width);
  if (height > 0) height = design2RuntimeH(height);
  // Offsets are converted whatever their sign, after the cast has cut the fraction: 10.7 becomes
  // 10 and -10.7 becomes -10.
  const int offsetX = design2RuntimeW(static_cast<int>(offset.x));
  const int offsetY = design2RuntimeH(static_cast<int>(offset.y));
  callaction_void(HostAction::ShowBannerAd, engine::formatString("%c,%d,%d,%d,%d,%s,%d,%d", sizeLetter, x, y, width,
                                                                 height, adUnitId.c_str(), offsetX, offsetY));
}

// Not tied to adsDisabled, so a banner shown before ads were disabled can still be taken down.
void ZKUtils::hideAds() { callaction_void(HostAction::HideBannerAd, ""); }

int ZKUtils::getAdsLastPosY() { return state().lastBannerY; }

bool ZKUtils::isAdsReallyVisible() { return answerIs(HostAction::IsBannerReallyVisible, "Y"); }

bool ZKUtils::isAdsVisible() { return answerIs(HostAction::IsBannerVisible, "Y"); }

engine::Size ZKUtils::getAdsSize(char sizeLetter) {
  const std::string answer = callaction_retstr(HostAction::GetBannerSize, std::string(1, sizeLetter));
  // Expects a form like "{320,50}": cutting the first and last characters leaves "320,50", and the
  // comma parts it into 320 and 50, which are then converted to design units. An answer shorter
  // than two characters or without a comma gives a zero size.
  if (answer.size() < 2) return engine::Size(0, 0);
  const std::string inner = answer.substr(1, answer.size() - 2);  // without the braces
  const size_t comma = inner.find(',');
  if (comma == std::string::npos) return engine::Size(0, 0);
  // Parsed as a decimal and then cut to an integer, so "320.5" gives 320 and text that is no
  // number gives 0.
  const int w = static_cast<int>(std::strtod(inner.substr(0, comma).c_str(), nullptr));
  const int h = static_cast<int>(std::strtod(inner.substr(comma + 1).c_str(), nullptr));
  return engine::Size(runtime2DesignW(w), runtime2DesignH(h));
}

// Only gates later requests; a banner already on screen stays until hideAds.
void ZKUtils::setAdsDisabled(bool disabled) { state().adsDisabled = disabled; }

bool ZKUtils::isAdsDisabled() { return state().adsDisabled; }

void ZKUtils::prepareAdsFullScreen(const std::string& adUnitId) {
  if (!state().adsDisabled) callaction_void(HostAction::PrepareFullScreenAd, adUnitId);
}

void ZKUtils::showAdsFullScreen() {
  if (!state().adsDisabled) callaction_void(HostAction::ShowFullScreenAd, "");
}

void ZKUtils::showChartboost(ZKChartboostLocation location) {
  if (!state().adsDisabled) callaction_void(HostAction::ShowInterstitial, std::to_string(static_cast<int>(location)));
}

// Counts calls and shows on the one numbered every, then starts again: with 3, calls 1 and 2 only
// count and call 3 shows. With 1 each call shows; with 0 only the force flags do. The counter is
// shared by the play button, resume and start-up paths, and goes back to 0 even if disabled ads
// keep the request from being sent.
void ZKUtils::showChartboost(int every, bool force, bool forceAgain, ZKChartboostLocation location) {
  int& calls = state().interstitialCalls;
  ++calls;
  if (calls == every || force || forceAgain) {
    showChartboost(location);
    calls = 0;
  }
}

void ZKUtils::showChartboostOnPlayButton(bool /*ignored*/, bool force, bool forceAgain, int every) {
  // A refused click returns before anything is touched, so it neither counts towards every nor
  // uses up the first play.
  if (!canClick("playClick", 3000)) return;
  engine::UserDefault* store = engine::UserDefault::getInstance();
  const bool firstPlay = store->getBoolForKey("isFirstPlay", true);
  // The first play shows nothing and is not counted, even with a force flag. Its flag is flushed
  // at once so that the next play, also in a later launch, takes the normal path.
  if (!firstPlay) showChartboost(every, force, forceAgain, ZKChartboostLocationPlayButton);
  if (firstPlay) {
    store->setBoolForKey("isFirstPlay", false);
    store->flush();
  }
}

void ZKUtils::showChartboostOnAppResume(bool force, bool forceAgain, int every) {
  showChartboost(every, force, forceAgain, ZKChartboostLocationAppResume);
}

void ZKUtils::showChartboostOnAppStartup(bool skip, bool force, bool forceAgain, int every) {
  // Leaving here keeps the shared counter unchanged, and both conditions win over the force flags.
  if (isFirstRunAfterInstall() || skip) return;
  showChartboost(every, force, forceAgain, ZKChartboostLocationPlayButton);
}

bool ZKUtils::isInterstitialReady(ZKChartboostLocation /*location*/) {
  // Answers no without asking the host, in step with showChartboost, which would send nothing.
  if (state().adsDisabled) return false;
  return answerIs(HostAction::IsInterstitialReady, "1");
}

void ZKUtils::setChartboostParentControlEnabled() { callaction_void(HostAction::SetInterstitialParentControlEnabled, ""); }

// --- More games and rating ---

void ZKUtils::showMoreGameButton(int x, int y, int width, int height, const std::string& firstImage,
                                 const std::string& secondImage, ZKAlignment alignment, char letter) {
  // Negative positions pass through unscaled as in showAds, but here the sizes are converted
  // without a test.
  if (x >= 0) x = design2RuntimeX(x, alignment);
  if (y >= 0) y = design2RuntimeY(y, alignment);
  width = design2RuntimeW(width);
  height = design2RuntimeH(height);
  callaction_void(HostAction::ShowMoreGameButton,
                  engine::formatString("%d,%d,%d,%d,%c", x, y, width, height, letter) + "," + firstImage + "," +
                      secondImage);
}

void ZKUtils::hideMoreGameButton() { callaction_void(HostAction::HideMoreGameButton, ""); }

void ZKUtils::showMoreGameDialog(const std::string& first, const std::string& second) {
  callaction_void(HostAction::ShowMoreGameDialog, first + "," + second);
}

void ZKUtils::setMoreGameFolder(const std::string& folder) { callaction_void(HostAction::SetMoreGameFolder, folder); }

void ZKUtils::updateMoreGameData(const std::string& first, bool flag, const char* appId) {
  const std::string id = orEmpty(appId);
  // The error box does not stop the request. It also goes through the single answer slot, so it
  // discards an answer that was still waiting.
  if (id.empty() || id == "debug_appid") showMessage("ERROR", "please set APPID");
  if (!requireStarted("updateMoreGameData")) return;
  callaction_void(HostAction::UpdateMoreGameData, first + "," + oneZero(flag) + "," + id);
}

void ZKUtils::setMoreGameEventCallbackEnabled() { callaction_void(HostAction::SetMoreGameEventCallbackEnabled, ""); }

void ZKUtils::setMoreGameDialogClickCallbackEnabled(bool enabled) {
  callaction_void(HostAction::SetMoreGameDialogClickCallbackEnabled, oneZero(enabled));
}

void ZKUtils::setRateClickCallbackEnabled(bool enabled) {
  callaction_void(HostAction::SetRateClickCallbackEnabled, oneZero(enabled));
}

// Only an exact "0" means off, so an empty answer counts as enabled.
bool ZKUtils::isMoreGameEnabled() { return !answerIs(HostAction::IsMoreGameEnabled, "0"); }

// Both kinds of rating request share this payload; now only picks the action code. A null first
// leaves its field empty, so the payload then begins with a comma.
void ZKUtils::callRating(bool now, const char* first, const std::string& message, const std::string& storeLink,
                         bool flag) {
  callaction_void(now ? HostAction::PromptRating : HostAction::CheckRating,
                  std::string(orEmpty(first)) + "," + message + "," + storeLink + "," + oneZero(flag));
}

void ZKUtils::checkRatingOnStartup(const char* first, const std::string& message, const std::string& storeLink,
                                   bool flag) {
  callRating(false, first, message, storeLink, flag);
}

void ZKUtils::firstTimeRating(const char* first, const std::string& message, const std::string& storeLink) {
  callRating(false, first, message, storeLink, false);
}

void ZKUtils::promptForRating(const char* first, const std::string& message, const std::string& storeLink,
                              bool flag) {
  callRating(true, first, message, storeLink, flag);
  umengEvent0("initiativeRate");
}

// --- Message boxes and dialogs ---

void ZKUtils::showMessage(const std::string& message) {
  // Uses the callback request with a null answer, so showing a plain message also removes the
  // answer of an earlier dialog.
  callaction_void_callback(HostAction::ShowMessage, -1, message, nullptr);
}

void ZKUtils::showMessage(const char* title, const std::string& message) {
  // A null title sends the message alone, while an empty title still puts a bar before it: "Hi"
  // and "Bye" give "Hi|Bye", "" and "Bye" give "|Bye".
  showMessage(title ? std::string(title) + "|" + message : message);
}

void ZKUtils::showMessageYesNo(const std::string& message, int value, ActionCallback answer) {
  callaction_void_callback(HostAction::ShowMessageYesNo, value, message, std::move(answer));
}

void ZKUtils::showMessageYesNo(const char* title, const std::string& message, int value, ActionCallback answer) {
  showMessageYesNo(title ? std::string(title) + "|" + message : message, value, std::move(answer));
}

void ZKUtils::showMessage3Button(const std::string& message, int value, ActionCallback answer) {
  // With no title and no button texts the payload becomes "|message|".
  showMessage3Button(nullptr, message, nullptr, nullptr, nullptr, value, std::move(answer));
}

void ZKUtils::showMessage3Button(const char* title, const std::string& message, const char* firstButton,
                                 const char* secondButton, const char* thirdButton, int value, ActionCallback answer) {
  // Title, message and first button take their places even when null; the second and third are
  // added only when given. "T", "M", "A" and "B" give "T|M|A|B".
  std::string payload = std::string(orEmpty(title)) + "|" + message + "|" + orEmpty(firstButton);
  if (secondButton) payload += std::string("|") + secondButton;
  if (thirdButton) payload += std::string("|") + thirdButton;
  callaction_void_callback(HostAction::ShowMessage3Button, value, payload, std::move(answer));
}

void ZKUtils::showAwardDialog(const std::string& first, const std::string& second) {
  callaction_void(HostAction::ShowAwardDialog, first + "|" + second);
}

void ZKUtils::showForParentDialog(const std::string& first, const std::string& second) {
  callaction_void(HostAction::ShowParentsDialog, first + "|" + second);
}

void ZKUtils::showVerificationDialog(int number) {
  callaction_void(HostAction::ShowVerificationDialog, std::to_string(number));
}

// --- Links, mail, photos, video, microphone ---

void ZKUtils::openURL(const std::string& link) { callaction_void(HostAction::OpenURL, link); }

// Only a null link falls back to the built-in page; an empty string is passed on as it is.
void ZKUtils::openPoppyStory(const char* link) { openURL(link ? link : kPictureStoryLink); }

void ZKUtils::sendEMail(const char* recipient, const char* subject, const char* body, const char* attachment) {
  // Null parts become empty text, so three bars are always written and each part keeps its place.
  // The leading std::string is what makes + join the plain pointers.
  callaction_void(HostAction::SendEMail, std::string(orEmpty(recipient)) + "|" + orEmpty(subject) + "|" +
                                             orEmpty(body) + "|" + orEmpty(attachment));
}

void ZKUtils::sharePhoto(const std::string& photoPath, const char* second, const char* third) {
  // The payload order differs from the parameters: third comes first, then the path, then second.
  callaction_void(HostAction::SharePhoto, std::string(orEmpty(third)) + "|" + photoPath + "|" + orEmpty(second));
}

void ZKUtils::facebookUploadPhoto(const std::string& photoPath, const char* second, const char* third) {
  sharePhoto(photoPath, second, third);
}

void ZKUtils::richSharePhoto(const std::string& photoPath, const char* second, const char* /*ignored1*/,
                             const char* /*ignored2*/) {
  sharePhoto(photoPath, second, nullptr);
}

void ZKUtils::showARCamera(int value, const std::string& text, bool flag1, bool flag2, bool flag3, bool flag4,
                           ActionCallback answer, bool flag5, const char* extra) {
  // Five flags make five digits in parameter order: true, false, true, false, false give "10100".
  const std::string flags = std::string(oneZero(flag1)) + oneZero(flag2) + oneZero(flag3) + oneZero(flag4) +
                            oneZero(flag5);
  callaction_void_callback(HostAction::ShowCamera, value, text + "|" + flags + "|" + orEmpty(extra),
                           std::move(answer));
}

void ZKUtils::selectPhotoFromDeviceAlbum(int value, ActionCallback answer, bool flag) {
  // Borrows the camera request and tells the host the source through extra: with flag set, the
  // whole payload is "|00000|OPEN_ALBUM,1".
  const std::string extra = std::string("OPEN_ALBUM,") + oneZero(flag);
  showARCamera(value, "", false, false, false, false, std::move(answer), false, extra.c_str());
}

void ZKUtils::selectPhotoFromDeviceCamera(int value, ActionCallback answer, bool flag) {
  const std::string extra = std::string("OPEN_CAMERA,") + oneZero(flag);
  showARCamera(value, "", false, false, false, false, std::move(answer), false, extra.c_str());
}

void ZKUtils::playVideo(const std::string& file, ActionCallback answer, const char* text, const engine::Rect& first,
                        const engine::Rect& second) {
  // Converts each rectangle with left-bottom alignment after cutting fractions, since the
  // conversions are given integers.
  auto rect = [](const engine::Rect& r) {
    return engine::formatString("%d,%d,%d,%d", design2RuntimeX(static_cast<int>(r.origin.x), ZKAlignmentLeftBottom),
                                design2RuntimeY(static_cast<int>(r.origin.y), ZKAlignmentLeftBottom),
                                design2RuntimeW(static_cast<int>(r.size.width)),
                                design2RuntimeH(static_cast<int>(r.size.height)));
  };
  // The text's place stays in the payload when there is none, so the rectangles keep theirs.
  callaction_void_callback(HostAction::PlayVideo, 0,
                           file + "|" + orEmpty(text) + "|" + rect(first) + "|" + rect(second), std::move(answer));
}

void ZKUtils::talkingStartRecord(float a, float b, float c, bool flag, float d, int value, ActionCallback answer) {
  // The numbers are written with six decimals, so 0.5 goes out as 0.500000; the flag is a
  // character because the format uses %c.
  callaction_void_callback(HostAction::StartRecord, value,
                           engine::formatString("%f,%f,%f,%c,%f", a, b, c, flag ? '1' : '0', d), std::move(answer));
}

void ZKUtils::talkingStopRecord() { callaction_void(HostAction::StopRecord, ""); }

void ZKUtils::talkingStartPlayLast(float number, int value, ActionCallback answer) {
  // Playback takes over the one answer slot, so an answer given to talkingStartRecord can no
  // longer run after this.
  callaction_void_callback(HostAction::PlayLastRecord, value, engine::formatString("%f", number), std::move(answer));
}

void ZKUtils::talkingStopPlaying(bool flag) { callaction_void(HostAction::StopPlaying, oneZero(flag)); }

// --- Notifications and analytics ---

void ZKUtils::clearAllLocalNotifications() { callaction_void(HostAction::ClearLocalNotifications, ""); }

void ZKUtils::addLocalNotification(const std::string& message, float seconds, bool flag, const char* extra) {
  // "Hi", 60, true and a null extra give "Hi|60.000000|1|"; the last bar stays although nothing
  // follows it.
  callaction_void(HostAction::AddLocalNotification,
                  message + "|" + engine::formatString("%f", seconds) + "|" + oneZero(flag) + "|" + orEmpty(extra));
}

// The list has to end with a null const char*, because the loop stops at nothing else, and each
// argument before it has to be a const char* too. For example "level", "3", "won" and the null
// send "level,3,won".
void ZKUtils::umengEvent(const char* name, ...) {
  std::string payload = orEmpty(name);
  va_list args;
  va_start(args, name);
  while (const char* text = va_arg(args, const char*)) payload += std::string(",") + text;
  va_end(args);
  callaction_void(HostAction::AnalyticsEvent, payload);
}

void ZKUtils::umengEvent0(const char* name) { callaction_void(HostAction::AnalyticsEvent, orEmpty(name)); }

// Writes the comma even when text is null, so "level" alone goes out as "level,"; umengEvent0
// sends no comma.
void ZKUtils::umengEvent1(const char* name, const char* text) {
  callaction_void(HostAction::AnalyticsEvent, std::string(orEmpty(name)) + "," + orEmpty(text));
}

// --- Device, store and network ---

std::string ZKUtils::getDeviceType() { return cachedAnswer(state().deviceType, HostAction::GetDeviceType); }

// A prefix test, so "iPhone5" counts as well as plain "iPhone".
bool ZKUtils::isSmallScreen() { return startWith(getDeviceType(), "iPhone"); }

bool ZKUtils::isIPhone5() {
  int& cached = state().isIPhone5;
  // The result is settled at the first call: if the device type is still empty then, 0 is kept
  // until the state is reset, although getDeviceType itself would ask again.
  if (cached == -2) cached = getDeviceType() == "iPhone5" ? 1 : 0;
  return cached == 1;
}

bool ZKUtils::isLowPerformanceDevice() {
  int& cached = state().isLowPerformance;
  if (cached == -2) {
    const std::string type = getDeviceType();
    // "iPhone" has to match exactly while "Android" is only a prefix, so "iPhone5" is not low and
    // each type beginning with "Android" is.
    cached = (type == "iPhone" || startWith(type, "Android")) ? 1 : 0;
  }
  return cached == 1;
}

bool ZKUtils::isIosLowPerformanceDevice() {
  int& cached = state().isIosLowPerformance;
  // The unset mark is -1 here but -2 in the two tests above; it has to agree with the field's
  // initial value in ZKHostBridgeState, or the test would never be computed.
  if (cached == -1) {
    const std::string type = getDeviceType();
    cached = (type == "iPad1" || type == "iPhone") ? 1 : 0;
  }
  return cached == 1;
}

// Keeps no result of its own, so an empty device type gives false now and may still give true once
// the host answers.
bool ZKUtils::isIosLowPerformanceDeviceIPad2() {
  const std::string type = getDeviceType();
  return type == "iPhone" || type == "iPad1" || type == "iPad2";
}

bool ZKUtils::isIosLowPerformanceDeviceIPad2Mini1() {
  const std::string type = getDeviceType();
  return type == "iPhone" || type == "iPad1" || type == "iPad2" || type == "iPadMini1";
}

bool ZKUtils::isIosRetina() { return true; }

int ZKUtils::getIOSDisplayScaleTimes() { return 1; }

int ZKUtils::getDeviceOSVersion() { return 0; }

std::string ZKUtils::getDeviceOrientation() { return "0"; }

std::string ZKUtils::getStatusBarOrientation() { return "0"; }

std::string ZKUtils::getSystemLanguage() { return "CN"; }

// Asked afresh on each call, unlike the device type, store and channel names, which are kept.
std::string ZKUtils::getDeviceOSFullname() { return callaction_retstr(HostAction::GetDeviceOSFullname, ""); }

std::string ZKUtils::getVantageStyleDeviceType() { return callaction_retstr(HostAction::GetVantageStyleDeviceType, ""); }

std::string ZKUtils::getLocalizedString(const std::string& key) {
  return callaction_retstr(HostAction::GetLocalizedString, key);
}

std::string ZKUtils::getPlatformStoreName() { return cachedAnswer(state().storeName, HostAction::GetStoreName); }

std::string ZKUtils::getVessaChannel() { return cachedAnswer(state().channelName, HostAction::GetChannel); }

long long ZKUtils::getSystemUptime() {
  const std::string answer = callaction_retstr(HostAction::GetSystemUptime, "");
  // Reads the leading decimal digits; an answer that does not begin with a number gives 0, the
  // same as an empty one.
  return answer.empty() ? 0 : std::strtoll(answer.c_str(), nullptr, 10);
}

// The two network queries answer with "Y", not with the "1" that the readiness queries use.
bool ZKUtils::isNetworkAvailable() { return answerIs(HostAction::IsNetworkAvailable, "Y"); }

bool ZKUtils::isWifiNetworkAvailable() { return answerIs(HostAction::IsWifiNetworkAvailable, "Y"); }

bool ZKUtils::backPressed() {
  const std::string answer = callaction_retstr(HostAction::BackPressed, "");
  // Looks at the first character only, so "1" followed by more text still counts, which answerIs
  // would refuse.
  return !answer.empty() && answer[0] == '1';
}

bool ZKUtils::isOfferwallReady() { return answerIs(HostAction::IsOfferwallReady, "1"); }

void ZKUtils::showOfferwall() { callaction_void(HostAction::ShowOfferwall, ""); }

void ZKUtils::checkOfferwallRewardOnStartup() { callaction_void(HostAction::CheckOfferwallRewardOnStartup, ""); }

void ZKUtils::playVibrateEffect() { callaction_void(HostAction::PlayVibrateEffect, ""); }

void ZKUtils::playUIImpactFeedback(int strength) {
  // The strength is sent as decimal text with no range check here.
  callaction_void(HostAction::PlayUIImpactFeedback, std::to_string(strength));
}
