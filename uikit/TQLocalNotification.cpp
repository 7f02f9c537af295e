/*
 * Turns the local wall clock into host notification requests. setLocalNotification reads the clock
 * once, so that the delays of days 2 to 8 share one starting point, then pairs a text from
 * getNotificationMessage with a wait from getNotificationDelay for each day. No state is kept
 * between calls, and scheduling does not clear earlier requests itself.
 */
#include "uikit/TQLocalNotification.h"

#include <cstdlib>
#include <ctime>
#include <vector>

#include "config/ConfigDataTemplate.h"
#include "config/MessageTemplate.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "framework/utils/ZKUtils.h"
#include "host/HostAction.h"

void TQLocalNotification::registerNotification() { ZKUtils::callaction_void(static_cast<int>(HostAction::RegisterNotification), ""); }

void TQLocalNotification::clearLocalNotification() { ZKUtils::clearAllLocalNotifications(); }

int64_t TQLocalNotification::localSecondsNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The broken-down local time read back as UTC, without touching TZ.
  return int64_t(timegm(&local));
}

int64_t TQLocalNotification::getNotificationDelay(int64_t localSeconds, int day) {
  // The double modulo keeps the time of day in 0 to 86399 for negative input too: -1 gives 86399.
  const int64_t a = ((localSeconds % 86400) + 86400) % 86400;
  if (day == 2) {
    // At 23:00 the delay is 82800 s, 22:00 tomorrow; at 10:00 it is a plain 24 hours; at 05:00 it
    // is 61200 s, 22:00 the same day.
    if (a > 79199) return 165600 - a;
    if (a > 21600) return 86400;
    return 79200 - a;
  }
  const int64_t hour = (day % 2 == 1) ? 43200 : 64800;
  // Up to and including 06:00 the night still counts as the day before. Day 3 from 10:00 gives
  // 50400 + 86400 + 43200 = 180000 s, noon two days on; from 05:00 it gives 111600 s, noon
  // tomorrow.
  const int64_t daysOn = a > 21600 ? day - 2 : day - 3;
  return (86400 - a) + daysOn * 86400 + hour;
}

std::string TQLocalNotification::getNotificationMessage(int day) {
  const char* key = day == 2 ? "notifi:nextday" : (day % 2 == 1 ? "notifi:thirdday" : "notifi:fourthday");
  const MessageTemplate* row = ConfigDataTemplate<MessageTemplate>::Tem(key);
  if (row == nullptr || row->text.empty()) {
    engine::log(engine::LogPriority::Warn, "TQLocalNotification", "getNotificationMessage: no text for \"%s\"", key);
    return std::string();
  }
  std::vector<std::string> pieces;
  const std::string& text = row->text;
  size_t start = 0;
  while (true) {
    size_t at = text.find("|||", start);
    if (at == std::string::npos) {
      // A trailing "|||" adds no empty piece, so "a|||" has the single alternative "a".
      if (start < text.size()) pieces.push_back(text.substr(start));
      break;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 3;
  }
  if (pieces.empty()) return std::string();
  return pieces[size_t(lrand48() % long(pieces.size()))];
}

void TQLocalNotification::setLocalNotification() {
  const int64_t now = localSecondsNow();
  const bool sound = engine::FileUtils::getInstance()->isFileExist("sound/notifi.mp3");
  for (int day = 2; day <= 8; ++day) {
    std::string text = getNotificationMessage(day);
    if (text.empty()) continue;
    ZKUtils::addLocalNotification(text, float(getNotificationDelay(now, day)), false,
                                  sound ? "sound:notifi.mp3" : nullptr);
  }
}
