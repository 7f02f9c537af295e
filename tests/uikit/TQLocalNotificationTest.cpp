#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "uikit/TQLocalNotification.h"

namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;

TEST(TQLocalNotificationTest, DelaysFollowTheTimeOfDay) {
  struct Case {
    int64_t clock;  // seconds since local midnight, on some day
    int day;
    int64_t delay;
  };
  const Case cases[] = {
      {23 * kHour, 2, 23 * kHour},  // tomorrow 22:00
      {12 * kHour, 2, 24 * kHour},
      {5 * kHour, 2, 17 * kHour},   // today 22:00
      {12 * kHour, 3, 48 * kHour},  // noon, two days on
      {5 * kHour, 3, 31 * kHour},   // noon the next day
      {12 * kHour, 4, 3 * kDay - 12 * kHour + 18 * kHour},
      {5 * kHour, 8, 6 * kDay - 5 * kHour + 18 * kHour},
      {6 * kHour, 5, 3 * kDay - 6 * kHour + 12 * kHour},  // 06:00 still counts as early
  };
  const int64_t someDay = 19000 * kDay;
  for (const Case& c : cases)
    EXPECT_EQ(TQLocalNotification::getNotificationDelay(someDay + c.clock, c.day), c.delay)
        << "clock " << c.clock << " day " << c.day;
}

TEST(TQLocalNotificationTest, AMissingTextIsLoggedAndGivesNoReminder) {
  testing_support::LogCapture log;
  EXPECT_EQ(TQLocalNotification::getNotificationMessage(2), "");
  EXPECT_FALSE(log.lines().empty());
  // Local time is read without the process's time zone changing.
  const char* before = getenv("TZ");
  std::string saved = before ? before : "<unset>";
  TQLocalNotification::localSecondsNow();
  const char* after = getenv("TZ");
  EXPECT_EQ(saved, after ? after : "<unset>");
}

}  // namespace
