#pragma once
// TQLocalNotification: schedules the week's reminder notifications through the host: the
// next evening, then alternately noon and 18:00 on the following days. Main thread only.
#include <cstdint>
#include <string>

class TQLocalNotification {
 public:
  static void registerNotification();
  static void clearLocalNotification();
  // Schedules the reminders of days 2 to 8; a day without a text is logged and skipped.
  static void setLocalNotification();
  // Seconds from `localSeconds` (local wall-clock time counted as if it were UTC) until the
  // reminder of `day` (2 to 8).
  static int64_t getNotificationDelay(int64_t localSeconds, int day);
  // The reminder's text, one alternative of its "|||" list; empty (with a log line) when the
  // message table has no row for it.
  static std::string getNotificationMessage(int day);
  // The current local time as seconds, as if it were UTC; the process's time zone is untouched.
  static int64_t localSecondsNow();
};
