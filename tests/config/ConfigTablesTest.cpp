/*
 * Checks the rows of the message, store-setting, hub-game, achievement, road and prize tables
 * against fixed expectations. A test picks a language with useLanguage, then looks rows up by key
 * through Tem or walks the table's mapdata. A test that reads mapdata before it has called Tem on
 * that table calls InitData first, so that the rows for the chosen language are in place. Sizes,
 * sums and number ranges cover whole tables, and short case lists pin single rows.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/CommonTemplate.h"
#include "config/HallGameTemplate.h"
#include "config/MessageTemplate.h"
#include "config/P011CatchTemplate.h"
#include "config/P033AchieveTemplate.h"
#include "config/RoadPathTemplate.h"
#include "tests/config/StoreFixture.h"

namespace {

// Empty text gives no parts, so a road node without neighbours compares equal to {}. A separator
// at the very end adds no empty part, because getline stops at the end of the stream: "a,b," gives
// {"a", "b"}, while "a,,b" keeps its empty middle part.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// Counts matches that do not overlap, since the search goes on behind the last match: "aa" is
// found once in "aaa". The searched text must not be empty, or the position would never move on.
size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class ConfigTablesTest : public config_test::StoreTest {};

// ---- messages ----

TEST_F(ConfigTablesTest, MessageRowSetFollowsTheLanguageName) {
  const char* chinese = "对不起，你缺少\n足够的爱心。";
  const char* other = "Sorry, you don't have\nenough loving hearts.";
  struct Case {
    // A plain int, so that values such as 9 and -3 can be listed; the loop casts them to
    // GameLanguage.
    int language;
    const char* key;
    const char* text;  // null: no row
  };
  // Only language 1 gives the Chinese row; 0, 6, 9 and -3 give the other text. The two p002 keys
  // have a row under 0 and none under 1. The languages alternate, so a lookup that kept the rows
  // of the language before would fail.
  const Case cases[] = {
      {1, "poppy:more", chinese},    {0, "poppy:more", other},       {6, "poppy:more", other},
      {9, "poppy:more", other},      {-3, "poppy:more", other},      {1, "p002:speed", nullptr},
      {1, "p002:time", nullptr},     {0, "p002:speed", "SPEED"},     {0, "p002:time", "TIME："},
      {0, "poppy:leave", nullptr},   {1, "poppy:leave", nullptr},    {0, "notifi:daily", nullptr},
      {1, "p033:achieve04", "售票小游戏中总共出售了%d张门票"},
      {0, "p033:achieve31", "Helped %d toursits find their belongings."},
      {0, "poppy:back", "Are you sure\nyou want to return\nto the main screen?"},
  };
  for (const auto& c : cases) {
    useLanguage(static_cast<GameLanguage>(c.language));
    // No InitData call stands between the language change and this lookup: Tem has to bring the
    // matching rows by itself.
    auto* row = ConfigDataTemplate<MessageTemplate>::Tem(c.key);
    if (!c.text) {
      EXPECT_EQ(row, nullptr) << c.language << " " << c.key;
    } else {
      // Stops the test on a missing row, because the next line reads through the pointer.
      ASSERT_NE(row, nullptr) << c.language << " " << c.key;
      EXPECT_EQ(row->text, c.text) << c.language << " " << c.key;
    }
  }
}

// The sizes are read straight from mapdata, so each language change needs its own InitData call.
// The gap of two rows agrees with p002:speed and p002:time, which the test above finds under
// language 0 but not under 1.
TEST_F(ConfigTablesTest, MessageSetsHoldThirtyFiveAndThirtySevenRows) {
  useLanguage(kGameLanguageChinese);
  MessageTemplate::InitData();
  EXPECT_EQ(ConfigDataTemplate<MessageTemplate>::mapdata.size(), 35u);
  useLanguage(kGameLanguageEnglish);
  MessageTemplate::InitData();
  EXPECT_EQ(ConfigDataTemplate<MessageTemplate>::mapdata.size(), 37u);
}

// An achievement is tied to its text only through its index, so a new achievement needs a message
// row in both language sets.
TEST_F(ConfigTablesTest, EveryAchievementHasItsTextWithOneNumberWhereItCountsOne) {
  // The achievements with these indexes (2, 3, 25 and 28) have a target of 1, as AchievementRows
  // shows, so their texts carry no number.
  const std::set<std::string> withoutNumber = {"p033:achieve02", "p033:achieve03", "p033:achieve25", "p033:achieve28"};
  for (auto language : {kGameLanguageChinese, kGameLanguageEnglish}) {
    useLanguage(language);
    P033AchieveTemplate::InitData();
    for (const auto& [id, achievement] : ConfigDataTemplate<P033AchieveTemplate>::mapdata) {
      char key[32];
      // The index is padded to two digits: 5 gives "p033:achieve05" and 34 gives "p033:achieve34".
      // That is 14 characters and the end mark, well within the 32 bytes.
      std::snprintf(key, sizeof key, "p033:achieve%02d", achievement->index);
      auto* message = ConfigDataTemplate<MessageTemplate>::Tem(key);
      ASSERT_NE(message, nullptr) << key;
      // Counting the bare percent sign also catches a stray one or another format. Together with
      // the "%d" count below, it shows that the single percent sign belongs to a "%d".
      EXPECT_EQ(occurrences(message->text, "%"), withoutNumber.count(key) ? 0u : 1u) << key;
      if (!withoutNumber.count(key)) {
        EXPECT_EQ(occurrences(message->text, "%d"), 1u) << key;
      }
    }
  }
}

// ---- store settings ----

TEST_F(ConfigTablesTest, EveryStoreHasEverySettingInBothSets) {
  const char* stores[] = {"iOS", "Amazon", "Google"};
  const char* settings[] = {"THIS_APP_ID",   "THIS_APP_STORE_URL", "THIS_APP_STORE_URL_LONG", "GOOGLE_ADS_ID",
                            "GOOGLE_ADS_ID_INTERSTITIAL", "EMAIL_FEEDBACK", "EMAIL_SHARE"};
  for (auto language : {kGameLanguageChinese, kGameLanguageEnglish}) {
    useLanguage(language);
    CommonTemplate::InitData();
    // 3 stores times 7 settings make 21 rows. As the loops below look up each pair, this size
    // leaves no room for a row under another key.
    EXPECT_EQ(ConfigDataTemplate<CommonTemplate>::mapdata.size(), 21u);
    for (const char* store : stores)
      for (const char* setting : settings)
        EXPECT_NE(ConfigDataTemplate<CommonTemplate>::Tem(std::string(store) + ":" + setting), nullptr)
            << language << " " << store << ":" << setting;
  }
}

TEST_F(ConfigTablesTest, SettingValuesHaveTheirForms) {
  // regex_match has to cover the whole value, so an id of 13 or 15 characters fails as well.
  const std::regex appId("[A-Z0-9]{14}");
  const std::regex adUnit("ca-app-pub-[0-9]{16}/[0-9]{10}");
  for (auto language : {kGameLanguageChinese, kGameLanguageEnglish, kGameLanguageDefault}) {
    useLanguage(language);
    for (const char* store : {"iOS", "Amazon", "Google"}) {
      // A missing row turns into "<missing>", which keeps the lookup from reading through null and
      // shows up in the output when a pattern does not match.
      auto value = [&](const char* setting) {
        auto* row = ConfigDataTemplate<CommonTemplate>::Tem(std::string(store) + ":" + setting);
        return row ? row->value : std::string("<missing>");
      };
      SCOPED_TRACE(std::string(store) + " in language " + std::to_string(language));
      EXPECT_TRUE(std::regex_match(value("THIS_APP_ID"), appId)) << value("THIS_APP_ID");
      EXPECT_TRUE(std::regex_match(value("GOOGLE_ADS_ID"), adUnit));
      std::string interstitial = value("GOOGLE_ADS_ID_INTERSTITIAL");
      EXPECT_TRUE(interstitial == "none" || std::regex_match(interstitial, adUnit)) << interstitial;
      EXPECT_FALSE(value("THIS_APP_STORE_URL").empty());
      // With a start position of 0, rfind can match only at the beginning, which makes this a
      // prefix test.
      EXPECT_EQ(value("THIS_APP_STORE_URL_LONG").rfind("https://", 0), 0u);

      // Recipient, "|", subject ending in " V" (the version follows).
      auto feedback = split(value("EMAIL_FEEDBACK"), '|');
      // The parts are read by index below, so the test must stop here if there are not two.
      ASSERT_EQ(feedback.size(), 2u);
      EXPECT_NE(feedback[0].find('@'), std::string::npos);
      EXPECT_GE(feedback[1].size(), 2u);
      EXPECT_EQ(feedback[1].substr(feedback[1].size() - 2), " V");

      // "|subject|body|": no recipient, the body ends in the one "%s" for the store link.
      std::string share = value("EMAIL_SHARE");
      ASSERT_FALSE(share.empty());
      EXPECT_EQ(share.front(), '|');
      EXPECT_EQ(share.back(), '|');
      // One bar is at the front and one at the back, so the third is the one between subject and
      // body.
      EXPECT_EQ(occurrences(share, "|"), 3u);
      EXPECT_EQ(occurrences(share, "%"), 1u);
      EXPECT_EQ(share.substr(share.size() - 3), "%s|");
    }
  }
}

// The test of the forms accepts "none" for any store; this one fixes which of the two stores has a
// real unit.
TEST_F(ConfigTablesTest, InterstitialIsAUnitOnGoogleAndNoneOnIos) {
  useLanguage(kGameLanguageEnglish);
  EXPECT_NE(ConfigDataTemplate<CommonTemplate>::Tem("Google:GOOGLE_ADS_ID_INTERSTITIAL")->value, "none");
  EXPECT_EQ(ConfigDataTemplate<CommonTemplate>::Tem("iOS:GOOGLE_ADS_ID_INTERSTITIAL")->value, "none");
}

TEST_F(ConfigTablesTest, GoogleRowsDifferBetweenTheSetsOnlyInTheMailTexts) {
  // The order matters: the checks at the end use positions 0 to 4 for ids and addresses, and 5 and
  // 6 for the two mail texts.
  const char* settings[] = {"THIS_APP_ID", "THIS_APP_STORE_URL", "THIS_APP_STORE_URL_LONG", "GOOGLE_ADS_ID",
                            "GOOGLE_ADS_ID_INTERSTITIAL", "EMAIL_FEEDBACK", "EMAIL_SHARE"};
  // Holds copies of the values, not row pointers, so the Chinese texts can still be compared after
  // the switch to English.
  std::vector<std::string> chinese, other;
  useLanguage(kGameLanguageChinese);
  for (const char* s : settings) chinese.push_back(ConfigDataTemplate<CommonTemplate>::Tem(std::string("Google:") + s)->value);
  useLanguage(kGameLanguageEnglish);
  for (const char* s : settings) other.push_back(ConfigDataTemplate<CommonTemplate>::Tem(std::string("Google:") + s)->value);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(chinese[i], other[i]) << settings[i];
  EXPECT_NE(chinese[5], other[5]);
  EXPECT_NE(chinese[6], other[6]);
}

// ---- hub games ----

TEST_F(ConfigTablesTest, HubGameSides) {
  useLanguage(kGameLanguageEnglish);
  // Position id - 1 holds the expected side: game 1 has side 1, and game 4 reads sides[3], which
  // is 2.
  const int sides[] = {1, 2, 1, 2, 1, 2, 2, 2, 2, 2, 1, 1, 2, 1, 1};
  for (int id = 1; id <= 15; ++id) {
    auto* row = ConfigDataTemplate<HallGameTemplate>::Tem(std::to_string(id));
    ASSERT_NE(row, nullptr) << id;
    EXPECT_EQ(row->id, std::to_string(id));
    EXPECT_EQ(row->side, sides[id - 1]) << id;
  }
  EXPECT_EQ(ConfigDataTemplate<HallGameTemplate>::mapdata.size(), 15u);
  // Keys are matched as exact text, so "01" does not find row "1".
  for (const char* missing : {"01", "0", "16", ""}) EXPECT_EQ(ConfigDataTemplate<HallGameTemplate>::Tem(missing), nullptr);
}

// ---- achievements ----

TEST_F(ConfigTablesTest, AchievementsInKeyOrderStartWithTheCapitalId) {
  useLanguage(kGameLanguageEnglish);
  P033AchieveTemplate::InitData();
  const auto& rows = ConfigDataTemplate<P033AchieveTemplate>::mapdata;
  // The loop over the first four keys has no end check, so the test must stop here if the table is
  // short.
  ASSERT_EQ(rows.size(), 33u);
  std::vector<std::string> firstKeys;
  for (auto it = rows.begin(); firstKeys.size() < 4; ++it) firstKeys.push_back(it->first);
  // Keys sort by character code, where capital letters come before small ones. That puts "P011_2"
  // ahead of "clear02", and the small "p011_2" finds nothing.
  EXPECT_EQ(firstKeys, (std::vector<std::string>{"P011_2", "clear02", "clear03", "p001_1"}));
  EXPECT_EQ(ConfigDataTemplate<P033AchieveTemplate>::Tem("p011_2"), nullptr);

  std::set<int> indexes;
  int targets = 0, rewards = 0;
  for (const auto& [id, row] : rows) {
    EXPECT_EQ(row->id, id);
    indexes.insert(row->index);
    targets += row->target;
    rewards += row->reward;
  }
  // 33 different indexes from 2 to 34 fill that range without a gap, since 34 - 2 + 1 = 33.
  EXPECT_EQ(indexes.size(), 33u);
  EXPECT_EQ(*indexes.begin(), 2);
  EXPECT_EQ(*indexes.rbegin(), 34);
  // The sums notice a changed number in a row that AchievementRows does not list. Whoever changes
  // a target or reward has to adjust them.
  EXPECT_EQ(targets, 46474);
  EXPECT_EQ(rewards, 193);
}

TEST_F(ConfigTablesTest, AchievementRows) {
  useLanguage(kGameLanguageEnglish);
  struct Case {
    const char* id;
    int index, target, reward;
  };
  const Case cases[] = {{"clear02", 2, 1, 20}, {"clear03", 3, 1, 2},    {"p001_2", 5, 500, 5},
                        {"p006_1", 15, 5000, 5}, {"p006_2", 16, 40000, 8}, {"P011_2", 28, 1, 10},
                        {"p010_1", 25, 1, 10},  {"p015_1", 34, 10, 5}};
  for (const auto& c : cases) {
    auto* row = ConfigDataTemplate<P033AchieveTemplate>::Tem(c.id);
    ASSERT_NE(row, nullptr) << c.id;
    EXPECT_EQ(row->index, c.index) << c.id;
    EXPECT_EQ(row->target, c.target) << c.id;
    EXPECT_EQ(row->reward, c.reward) << c.id;
  }
}

// ---- roads ----

TEST_F(ConfigTablesTest, RoadNeighboursKeepTheirOrder) {
  useLanguage(kGameLanguageEnglish);
  struct Case {
    const char* node;
    std::vector<std::string> next;
  };
  // Links run one way and their order counts. back_game08_1 leads to back_end, which leads
  // nowhere, and front_toBack is a link from the front street to the back one.
  const Case cases[] = {
      {"back_game08_1", {"back_start", "back_game04_1", "back_game09_1", "back_end", "back_game08"}},
      {"front_point01", {"front_game03_1", "front_game05_1", "front_point02", "front_game11_1"}},
      {"front_game01", {"front_game03_1"}},
      {"front_start", {"front_game01_3"}},
      {"front_toBack", {"front_toBack_1", "back_start"}},
      {"front_end", {}},
      {"back_end", {}},
  };
  for (const auto& c : cases) {
    auto* row = ConfigDataTemplate<RoadPathTemplate>::Tem(c.node);
    ASSERT_NE(row, nullptr) << c.node;
    EXPECT_EQ(split(row->neighbours, ','), c.next) << c.node;
  }
  EXPECT_EQ(ConfigDataTemplate<RoadPathTemplate>::Tem("front_game02"), nullptr);
}

TEST_F(ConfigTablesTest, RoadGraphIsClosedAndConnectsBothStreets) {
  useLanguage(kGameLanguageEnglish);
  RoadPathTemplate::InitData();
  const auto& rows = ConfigDataTemplate<RoadPathTemplate>::mapdata;
  EXPECT_EQ(rows.size(), 37u);
  for (const auto& [node, row] : rows) {
    EXPECT_TRUE(node.rfind("front_", 0) == 0 || node.rfind("back_", 0) == 0) << node;
    // The walk below fetches each name with rows.at, which throws for a name without a row.
    for (const auto& next : split(row->neighbours, ',')) EXPECT_TRUE(rows.count(next)) << node << " -> " << next;
  }
  // Every point can be reached from the front entrance.
  std::set<std::string> seen = {"front_start"};
  // Nodes still to be visited. A name is pushed only when it is new in seen, so each node is
  // handled once and the walk ends even where roads form a circle.
  std::vector<std::string> open = {"front_start"};
  while (!open.empty()) {
    // A copy, because pop_back destroys the element in the list.
    std::string node = open.back();
    open.pop_back();
    for (const auto& next : split(rows.at(node)->neighbours, ','))
      if (seen.insert(next).second) open.push_back(next);
  }
  EXPECT_EQ(seen.size(), rows.size());
}

// ---- claw-crane prizes ----

TEST_F(ConfigTablesTest, PrizeRows) {
  useLanguage(kGameLanguageEnglish);
  P011CatchTemplate::InitData();
  const auto& rows = ConfigDataTemplate<P011CatchTemplate>::mapdata;
  // 6 levels times 8 slots make 48, so once each of those keys is found there can be no others.
  EXPECT_EQ(rows.size(), 48u);
  for (int level = 1; level <= 6; ++level)
    for (int slot = 1; slot <= 8; ++slot) {
      std::string key = std::to_string(level) + ":" + std::to_string(slot);
      auto it = rows.find(key);
      ASSERT_NE(it, rows.end()) << key;
      for (const auto& toy : split(it->second->prizes, ',')) {
        int n = std::stoi(toy);
        // Two separate number ranges are allowed, with a gap from 127 to 199. Row "5:8" below uses
        // both: 124 to 126 and 200.
        EXPECT_TRUE((n >= 110 && n <= 126) || (n >= 200 && n <= 214)) << key << " " << n;
      }
    }
  EXPECT_EQ(split(rows.at("5:8")->prizes, ','), (std::vector<std::string>{"124", "125", "126", "200"}));
  // Compared as raw text, so the order is fixed too: 214 stands before 210 here.
  EXPECT_EQ(rows.at("3:5")->prizes, "204,205,206,207,209,214,210");
  EXPECT_EQ(rows.at("6:8")->prizes, "124,125,126");
  EXPECT_EQ(rows.at("1:1")->prizes, "204,205,206,207,209,210");
  for (const char* missing : {"0:1", "7:1", "1:9", "1"}) EXPECT_FALSE(rows.count(missing)) << missing;
}

}  // namespace
