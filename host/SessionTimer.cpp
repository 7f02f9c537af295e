/*
 * Puts off the session requests and does their shared work. Each of the two timers has its own key
 * on the engine's scheduler, so a start and a resume can wait side by side. Both end in
 * refreshSession, whose flag decides whether the full-screen ad is prepared as well.
 * ZKUtils::start has to run before a timer fires, because the more-games request ends the program
 * otherwise.
 */
#include "host/SessionTimer.h"

#include <string>

#include "config/CommonTemplate.h"
#include "config/ConfigDataTemplate.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "framework/utils/ZKUtils.h"

namespace {

constexpr float kSessionDelay = 2.0f;
const char* const kStartKey = "onSessionStartTimer";
const char* const kResumeKey = "onSessionResumeTimer";
const char* const kRateMessage = "If you like this game please rate it to keep free updates coming. Thanks!";

engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }

// The "Google" store row of `name`; "" with a log line when the table has none.
std::string storeSetting(const std::string& name) {
  const std::string key = "Google:" + name;
  if (const CommonTemplate* row = ConfigDataTemplate<CommonTemplate>::Tem(key)) return row->value;
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "SessionTimer", ("no store setting " + key).c_str());
  return std::string();
}

void refreshSession(bool prepareFullScreenAd) {
  // Tested before anything else, so this store also skips the setting lookups and their log lines.
  if (ZKUtils::getPlatformStoreName() == "Huawei_InTouch") return;
  const std::string appId = storeSetting("THIS_APP_ID");
  // A missing id arrives here as empty text; the request still goes out, after an error box.
  ZKUtils::updateMoreGameData("", true, appId.c_str());
  ZKUtils::checkRatingOnStartup(nullptr, kRateMessage, storeSetting("THIS_APP_STORE_URL"), false);
  if (!prepareFullScreenAd) return;
  const std::string interstitial = storeSetting("GOOGLE_ADS_ID_INTERSTITIAL");
  // An empty unit (no row) is no unit: the host is never asked to prepare nothing.
  if (!interstitial.empty() && interstitial != "none" && interstitial != storeSetting("GOOGLE_ADS_ID"))
    ZKUtils::prepareAdsFullScreen(interstitial);
}

}  // namespace

SessionTimer::~SessionTimer() {
  // The timer lambdas hold a bare this, so none may stay scheduled once the object is gone.
  if (engine::Scheduler* s = scheduler()) s->unscheduleAllForTarget(this);
}

void SessionTimer::sessionStart() {
  scheduler()->schedule([this](float elapsed) { onSessionStartTimer(elapsed); }, this, 0.0f, 0, kSessionDelay, false,
                        kStartKey);
}

void SessionTimer::sessionResume() {
  scheduler()->schedule([this](float elapsed) { onSessionResumeTimer(elapsed); }, this, 0.0f, 0, kSessionDelay, false,
                        kResumeKey);
}

void SessionTimer::onSessionStartTimer(float /*elapsed*/) { refreshSession(true); }

void SessionTimer::onSessionResumeTimer(float /*elapsed*/) { refreshSession(false); }
