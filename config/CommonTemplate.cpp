/*
 * Builds the table of per-store settings from compiled-in rows. A Tem or Lis call on this row type
 * runs InitData first, which asks beginBuild whether the rows are stale and, if so, inserts the
 * shared rows and then one of the two mail sets. The table owns the inserted rows, so pointers
 * handed out earlier dangle once a change of language name causes a rebuild.
 */
#include "config/CommonTemplate.h"

#include <cstddef>

namespace {
struct SettingRow {
  const char* key;
  const char* value;
};

// Settings shared by both languages.
const SettingRow kSharedRows[] = {
    {"iOS:THIS_APP_ID", "PK3A7Q2M9R4T6W"},
    {"iOS:THIS_APP_STORE_URL", "itms-apps://apps.example.com/app/id1000000001"},
    {"iOS:THIS_APP_STORE_URL_LONG", "https://apps.example.com/app/id1000000001"},
    {"iOS:GOOGLE_ADS_ID", "ca-app-pub-0000000000000000/1000000001"},
    {"iOS:GOOGLE_ADS_ID_INTERSTITIAL", "none"},
    {"Amazon:THIS_APP_ID", "PK3A7Q2M9R4T6A"},
    {"Amazon:THIS_APP_STORE_URL", "amzn://apps/android?p=org.example.amusementpark"},
    {"Amazon:THIS_APP_STORE_URL_LONG", "https://www.example.com/apps/org.example.amusementpark"},
    {"Amazon:GOOGLE_ADS_ID", "ca-app-pub-0000000000000000/2000000001"},
    {"Amazon:GOOGLE_ADS_ID_INTERSTITIAL", "ca-app-pub-0000000000000000/2000000002"},
    {"Google:THIS_APP_ID", "PK3A7Q2M9R4T6G"},
    {"Google:THIS_APP_STORE_URL", "market://details?id=org.example.amusementpark"},
    {"Google:THIS_APP_STORE_URL_LONG", "https://play.google.com/store/apps/details?id=org.example.amusementpark"},
    {"Google:GOOGLE_ADS_ID", "ca-app-pub-0000000000000000/3000000001"},
    {"Google:GOOGLE_ADS_ID_INTERSTITIAL", "ca-app-pub-0000000000000000/3000000002"},
};

// Mail texts: the feedback subject ends in " V" (the version is appended); the share
// body ends in "%s" (the store link is filled in) and the picture path follows the last "|".
const SettingRow kChineseMailRows[] = {
    {"iOS:EMAIL_FEEDBACK", "support@example.com|游乐园意见反馈 V"},
    {"iOS:EMAIL_SHARE", "|快来游乐园玩吧！|我在游乐园里玩得很开心，你也来试试吧：%s|"},
    {"Amazon:EMAIL_FEEDBACK", "support@example.com|游乐园意见反馈 V"},
    {"Amazon:EMAIL_SHARE", "|快来游乐园玩吧！|我在游乐园里玩得很开心，你也来试试吧：%s|"},
    {"Google:EMAIL_FEEDBACK", "support@example.com|游乐园意见反馈 V"},
    {"Google:EMAIL_SHARE", "|快来游乐园玩吧！|我在游乐园里玩得很开心，你也来试试吧：%s|"},
};

// Has the same six keys as the Chinese set. Only one set is loaded at a time, so a key added to
// just one of them would look up as null under the other.
const SettingRow kOtherMailRows[] = {
    {"iOS:EMAIL_FEEDBACK", "support@example.com|Amusement Park Feedback V"},
    {"iOS:EMAIL_SHARE", "|Come and play in the amusement park!|I am having fun in the amusement park. Try it too: %s|"},
    {"Amazon:EMAIL_FEEDBACK", "support@example.com|Amusement Park Feedback V"},
    {"Amazon:EMAIL_SHARE", "|Come and play in the amusement park!|I am having fun in the amusement park. Try it too: %s|"},
    {"Google:EMAIL_FEEDBACK", "support@example.com|Amusement Park Feedback V"},
    {"Google:EMAIL_SHARE", "|Come and play in the amusement park!|I am having fun in the amusement park. Try it too: %s|"},
};

template <size_t N>
void insertRows(const SettingRow (&rows)[N]) {
  for (const auto& row : rows)
    ConfigDataTemplate<CommonTemplate>::addRow(row.key, new CommonTemplate{row.key, row.value});
}
}  // namespace

void CommonTemplate::InitData() {
  using Table = ConfigDataTemplate<CommonTemplate>;
  // Without this return, each lookup would allocate all the rows again, only for addRow to delete
  // them as duplicates.
  if (!Table::beginBuild()) return;
  // No key is in both the shared and the mail rows; if one were, the shared row would win because
  // it is inserted first.
  insertRows(kSharedRows);
  // Must follow beginBuild, which records the name compared here. "French" and "Default" both take
  // the else branch.
  if (Table::lastLoadLanguage == "Chinese")
    insertRows(kChineseMailRows);
  else
    insertRows(kOtherMailRows);
}
