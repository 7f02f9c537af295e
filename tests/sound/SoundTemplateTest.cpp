/*
 * Checks the sound table against a second, independent description of it. The expected keys come
 * from name lists and number ranges, and each key then gets its expected files from an exception
 * list or a naming rule, and its loop flag, duration and group from small tables. The tests walk
 * those keys, fetch the row through the table's lookup and compare field by field, while the row
 * count catches rows that nobody listed. A few literal rows are checked apart from the helpers, so
 * that a mistake in a rule cannot hide itself. A new, renamed or dropped sound therefore needs a
 * change to the key list, to the totals and, where it breaks a rule, to the exceptions.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sound/SoundTemplate.h"
#include "tests/config/StoreFixture.h"

// The table is literal data; these tests rebuild what it must hold from the naming
// rules, ranges, exceptions and group lists, and compare row by row.
namespace {

using Table = ConfigDataTemplate<SoundTemplate>;

// Spelled as in the keys, where case counts; the file rules lower-case these names.
const std::vector<std::string> kVisitors = {"Vampire", "Boy", "Wolf", "Primitive", "Zombie", "Dragon", "Alien"};

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// "<prefix>NN" for a..b, written with the digits of the range's ends.
std::vector<std::string> range(const std::string& prefix, int a, int b, bool padded = true) {
  std::vector<std::string> out;
  // Both ends are included, and a range with a > b is empty. Padding turns 3 into "03"; without it
  // the number is written as it is, as in "P004:key3".
  for (int i = a; i <= b; ++i) out.push_back(prefix + (padded ? twoDigits(i) : std::to_string(i)));
  return out;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) { to.insert(to.end(), more.begin(), more.end()); }

// Joins with the colon that separates group and name in a key: "Poppy" and "intro" become
// "Poppy:intro".
std::vector<std::string> withGroup(const std::string& group, const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const auto& n : names) out.push_back(group + ":" + n);
  return out;
}

// For number series with gaps, where range() would invent keys that have no row.
std::vector<std::string> numbered(const std::string& prefix, const std::vector<int>& numbers) {
  std::vector<std::string> out;
  for (int n : numbers) out.push_back(prefix + twoDigits(n));
  return out;
}

// Returns a vector and not a set, so that a key listed twice by mistake is still visible to the
// count in the first test.
std::vector<std::string> expectedKeys() {
  std::vector<std::string> k;
  // Seven visitors with seven actions each give 49 keys.
  for (const auto& v : kVisitors) append(k, withGroup(v, {"hello", "happy", "unhappy", "thanks", "walk", "lift", "drop"}));
  // The prefix already holds one zero, so 1 becomes "BGM:P001" and 16 becomes "BGM:P016".
  append(k, range("BGM:P0", 1, 16));
  append(k, {"BGM:P000", "BGM:01", "BGM:finish", "BGM:music1"});
  append(k, withGroup("Poppy", {"intro", "hint", "happy", "buy", "more", "tone", "win", "cloth", "change"}));
  append(k, range("Poppy:main_", 1, 6));
  append(k, {"Poppy:achieve_new", "Poppy:achieve_intro"});
  append(k, range("Poppy:toy_", 1, 3));
  append(k, withGroup("Common", {"button", "camera", "close", "popup", "jelly", "sfx_02", "sfx_03", "countdown", "idea",
                                 "movein02", "movein01", "footsteps", "findout", "Ambience", "park", "finish01",
                                 "finish02", "finish03", "fear", "putdown", "Bounce", "movein"}));
  append(k, withGroup("Effect", {"cheer", "heart1", "correct01", "correct02", "correct03", "correct5", "finish",
                                 "change01", "achieve01", "vary01", "vary02", "vary03", "itemtail", "correct2", "can",
                                 "catchfly", "get", "ferrishold", "ferristouch", "wildwater"}));
  append(k, {"P001:poppy_intro01", "P001:poppy_intro02"});
  append(k, numbered("P001:sfx_", {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12}));
  append(k, range("P002:poppy_intro", 1, 2));
  append(k, range("P002:sfx_", 1, 6));
  append(k, range("P003:poppy_intro", 1, 2));
  append(k, range("P003:sfx_", 1, 9));
  append(k, range("P004:poppy_intro", 1, 6));
  append(k, range("P004:sfx_", 1, 8));
  append(k, range("P004:key", 1, 9, false));
  append(k, range("P005:poppy_intro", 1, 4));
  append(k, range("P005:sfx_", 1, 25));
  append(k, range("P006:poppy_intro", 1, 2));
  // 07 and 16 are left out on purpose; the first test checks that "P006:sfx_07" has no row.
  append(k, numbered("P006:sfx_", {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20}));
  append(k, range("P007:poppy_intro", 1, 2));
  append(k, numbered("P007:sfx_", {1, 3, 4, 5, 6}));
  append(k, {"P008:poppy_intro01"});
  append(k, range("P008:sfx_", 1, 12));
  append(k, range("P009:poppy_intro", 1, 6));
  append(k, range("P009:sfx_", 3, 10));
  append(k, range("P010:poppy_intro", 1, 2));
  append(k, numbered("P010:sfx_", {2, 4, 5, 6, 7, 8}));
  // There is no plain "P010:sfx_09", just seven variants with an unpadded last digit, "sfx_09_1"
  // to "sfx_09_7".
  append(k, range("P010:sfx_09_", 1, 7, false));
  append(k, numbered("P010:sfx_", {10, 12, 14, 15, 16, 17, 18}));
  append(k, range("P011:poppy_intro", 1, 7));
  append(k, range("P011:sfx_", 1, 6));
  append(k, range("P012:poppy_intro", 1, 4));
  append(k, range("P012:sfx_", 1, 5));
  // Written out by hand because of its three digits, which the helpers cannot produce;
  // "P012:sfx_15" is not a key.
  append(k, {"P012:sfx_015"});
  append(k, range("P012:sfx_", 6, 14));
  append(k, {"P012:sfx_16", "P012:sfx_17"});
  append(k, {"P013:poppy_intro01"});
  append(k, range("P014:poppy_intro", 1, 4));
  append(k, withGroup("P014", {"jump", "floor01", "floor02", "floor03", "out1", "out", "step01", "stick02", "pipe01",
                               "pipe02", "pipe03", "slide", "conveyor", "cannon", "run"}));
  append(k, range("P015:poppy_intro", 1, 3));
  append(k, range("P015:sfx_", 1, 8));
  append(k, {"P016:sfx_01", "P016:sfx_02"});
  append(k, range("P041:sfx_", 1, 4));
  return k;
}

// Keys whose files do not follow from their name. Several files are joined with ':' and an empty
// text means a row without a file. Case counts here too: "Common:finish02" is listed just because
// its file begins with a small "common_".
const std::map<std::string, std::string>& exceptions() {
  static const std::map<std::string, std::string> table = {
      {"BGM:P001", "sound/BGM_04.mp3"}, {"BGM:P002", "sound/BGM_02.mp3"}, {"BGM:P003", "sound/BGM_03.mp3"},
      {"BGM:P004", "sound/BGM_02.mp3"}, {"BGM:P005", "sound/BGM_02.mp3"}, {"BGM:P006", "sound/BGM_03.mp3"},
      {"BGM:P007", "sound/BGM_04.mp3"}, {"BGM:P008", "sound/BGM_05.mp3"}, {"BGM:P009", "sound/BGM_03.mp3"},
      {"BGM:P010", "sound/BGM_04.mp3"}, {"BGM:P011", "sound/BGM_05.mp3"}, {"BGM:P012", "sound/BGM_03.mp3"},
      {"BGM:P013", "sound/BGM_04.mp3"}, {"BGM:P014", "sound/BGM_03.mp3"}, {"BGM:P015", "sound/BGM_03.mp3"},
      {"BGM:P016", "sound/BGM_01.mp3"}, {"BGM:P000", "sound/BGM_01.mp3"}, {"BGM:music1", "sound/BGM_music.mp3"},
      {"Poppy:happy", "sound/voice_poppy_happy01.mp3:sound/voice_poppy_happy02.mp3"},
      {"Poppy:tone", "sound/voice_poppy_tone01.mp3:sound/voice_poppy_tone02.mp3:sound/voice_poppy_tone03.mp3"},
      {"Poppy:cloth", "sound/voice_poppy_cloth03.mp3:sound/voice_poppy_cloth04.mp3:sound/voice_poppy_happy01.mp3"},
      {"Poppy:change",
       "sound/voice_poppy_cloth05.mp3:sound/voice_poppy_cloth06.mp3:sound/voice_poppy_cloth07.mp3:"
       "sound/voice_poppy_happy01.mp3"},
      {"Poppy:toy_01", "sound/poppy_toy_02.mp3"}, {"Poppy:toy_02", "sound/poppy_toy_03.mp3"},
      {"Poppy:toy_03", "sound/poppy_toy_04.mp3"}, {"Common:button", "sound/button.mp3"},
      {"Common:camera", "sound/camera.mp3"}, {"Common:close", "sound/close.mp3"}, {"Common:popup", "sound/popup.mp3"},
      {"Common:jelly", "sound/popup.mp3"}, {"Common:sfx_02", "sound/Common_point.mp3"},
      {"Common:sfx_03", "sound/Common_appear.mp3"}, {"Common:movein02", "sound/Common_move_big.mp3"},
      {"Common:movein01", "sound/Common_move_small.mp3"}, {"Common:finish02", "sound/common_finish02.mp3"},
      {"Common:finish03", "sound/common_finish03.mp3"},
      {"Common:fear", "sound/Common_fear1.mp3:sound/Common_fear2.mp3:sound/Common_fear3.mp3"},
      {"Effect:heart1", "sound/Common_heart1.mp3"}, {"Effect:correct5", "sound/Effect_unlock.mp3"},
      {"Effect:change01", "sound/Effect_change.mp3"}, {"Effect:vary01", "sound/Effect_correct01.mp3"},
      {"Effect:vary02", "sound/Effect_smog.mp3"}, {"Effect:vary03", "sound/Effect_smog.mp3"},
      {"Effect:itemtail", "sound/Effect_correct01.mp3"}, {"Effect:correct2", "sound/Effect_correct01.mp3"},
      {"Effect:ferristouch", ""}, {"Effect:wildwater", "sound/Effect_catchfly.mp3"},
      {"P014:floor03", "sound/P014_floor02.mp3"}, {"P014:pipe03", "sound/P014_pipe02_1.mp3"},
      {"P001:sfx_03", "sound/P001_sfx_07.mp3"}, {"P001:sfx_07", "sound/P001_sfx_07_1.mp3"},
      {"P007:sfx_06", "sound/P007_sfx_06_01.mp3:sound/P007_sfx_06_02.mp3"}, {"P004:sfx_01", "sound/P014_out.mp3"},
      {"P004:sfx_04", "sound/P004_sfx_04_01.mp3:sound/P004_sfx_04_02.mp3"},
      {"P004:sfx_06", "sound/P004_sfx_06_1.mp3:sound/P004_sfx_06_2.mp3"},
      {"P010:sfx_05", "sound/P010_sfx_05_01.mp3:sound/P010_sfx_05_02.mp3"},
      {"P010:sfx_16", "sound/P010_sfx_16_1.mp3:sound/P010_sfx_16_2.mp3"}, {"P010:sfx_14", "sound/Common_point.mp3"},
      {"P006:sfx_12", "sound/P006_sfx_11.mp3"}, {"P006:sfx_15", "sound/P006_sfx_15_1.mp3:sound/P006_sfx_15_2.mp3"},
      {"P005:sfx_04", "sound/P014_floor01.mp3"}, {"P015:sfx_01", "sound/P002_sfx_02.mp3"},
      {"P015:sfx_02", "sound/P002_sfx_02.mp3"}, {"P015:sfx_03", "sound/P005_sfx_05.mp3"},
      {"P015:sfx_05", "sound/P012_sfx_14.mp3"}, {"P009:sfx_09", "sound/Effect_correct01.mp3"},
      {"P011:sfx_06", "sound/P010_sfx_03.mp3"}, {"P041:sfx_03", "sound/P004_sfx_04_01.mp3"},
  };
  return table;
}

std::string lower(std::string s) {
  // The cast matters: tolower() is undefined for a negative char other than EOF.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Goes from the special to the general, and the first match wins: exceptions, intro voices,
// visitors, Poppy, the P005 melodies, then "<group>_<name>". The exceptions must stay first, or
// "P005:sfx_04" and others would get a file by rule.
std::string expectedFiles(const std::string& key) {
  if (auto it = exceptions().find(key); it != exceptions().end()) return it->second;
  std::string group = key.substr(0, key.find(':'));
  std::string name = key.substr(key.find(':') + 1);
  // rfind(text, 0) == 0 asks whether the name starts with the text. "Primitive" also begins with
  // P, but it has no intro keys and so falls through to the visitor rules.
  if (group[0] == 'P' && group != "Poppy" && name.rfind("poppy_intro", 0) == 0) {
    // "poppy_intro" has 11 letters, so "poppy_intro02" leaves "02" and gives
    // "sound/p001_intro02.mp3". The other groups keep the full name after the lower-cased group.
    if (group == "P001") return "sound/p001_intro" + name.substr(11) + ".mp3";
    return "sound/" + lower(group) + "_" + name + ".mp3";
  }
  for (const auto& v : kVisitors) {
    if (group != v) continue;
    std::string l = lower(v);
    if (name == "hello") {
      std::string one = "sound/voice_" + l + "_hello01.mp3";
      // Wolf has a single greeting; the other visitors have two, joined with ':'.
      return v == "Wolf" ? one : one + ":sound/voice_" + l + "_hello02.mp3";
    }
    if (name == "happy") return v == "Boy" ? "sound/voice_boy_laugh.mp3" : "sound/voice_" + l + "_laugh1.mp3";
    if (name == "unhappy") return "sound/voice_" + l + "_unhappy.mp3";
    if (name == "thanks") return "sound/voice_" + l + "_thank.mp3";
    if (name == "walk") return "sound/Common_footsteps.mp3";
    // Just lift and drop come this far. The Alien files are spelled with a double l, so
    // "Alien:drop" gives "sound/allien_drop.mp3".
    return "sound/" + (v == "Alien" ? std::string("allien") : l) + "_" + name + ".mp3";
  }
  if (group == "Poppy") return "sound/voice_poppy_" + name + ".mp3";
  if (group == "P005" && name.rfind("sfx_", 0) == 0) {
    int n = std::stoi(name.substr(4));
    // The numbers shift by five: sfx_06 is melody1 and sfx_25 is melody20. Numbers below 6 go on
    // to the general rule.
    if (n >= 6 && n <= 25) return "sound/melody" + std::to_string(n - 5) + ".mp3";
  }
  return "sound/" + group + "_" + name + ".mp3";
}

// Holds the keys whose row must loop; all other keys must not. "Boy:walk" is missing on purpose,
// although the other six visitors' walks are here.
std::set<std::string> expectedLoops() {
  std::set<std::string> loops = {"Vampire:walk", "Wolf:walk", "Primitive:walk", "Zombie:walk", "Dragon:walk",
                                 "Alien:walk", "Common:footsteps", "Common:Ambience", "Common:park", "Common:finish02",
                                 "P001:sfx_05", "P001:sfx_10", "P002:sfx_02", "P003:sfx_06", "P004:sfx_03",
                                 "P004:sfx_08", "P006:sfx_09", "P006:sfx_14", "P006:sfx_17", "P007:sfx_01",
                                 "P008:sfx_02", "P008:sfx_03", "P008:sfx_07", "P008:sfx_12", "P009:sfx_04",
                                 "P010:sfx_08", "P011:sfx_02", "P012:sfx_01", "P012:sfx_04", "P012:sfx_16",
                                 "P014:conveyor", "P014:run", "P015:sfx_06", "P015:sfx_07"};
  // Background music loops except for the finish tune. That adds 19 of the 20 BGM keys to the 34
  // above, which makes the 53 the test expects.
  for (const auto& k : expectedKeys())
    if (k.rfind("BGM:", 0) == 0 && k != "BGM:finish") loops.insert(k);
  return loops;
}

// Maps a key to the members its row's group must name. A key that is missing here must have an
// empty group. Membership need not be mutual, so both directions have to be considered when one
// entry changes.
std::map<std::string, std::set<std::string>> expectedGroups() {
  std::map<std::string, std::set<std::string>> g;
  for (const char* k : {"Boy:walk", "Poppy:more", "Common:button", "Common:close", "Common:popup", "Common:sfx_02",
                        "Common:fear", "P003:sfx_02", "P004:sfx_02", "P004:sfx_07", "P007:sfx_04", "P010:sfx_02",
                        "P010:sfx_16", "P012:sfx_01", "P012:sfx_02", "P012:sfx_03", "P012:sfx_06", "P012:sfx_07",
                        "P012:sfx_08", "P012:sfx_10", "P012:sfx_11", "P012:sfx_12", "P012:sfx_13", "P012:sfx_14",
                        "P012:sfx_17", "P015:poppy_intro01", "P015:poppy_intro02"})
    g[k] = {k};
  std::set<std::string> happies;
  for (const auto& v : kVisitors) {
    // A visitor's happy voice names itself and two Poppy voices, but not the other visitors' happy
    // voices.
    g[v + ":happy"] = {"Poppy:tone", "Poppy:win", v + ":happy"};
    g[v + ":lift"] = g[v + ":drop"] = {v + ":lift", v + ":drop"};
    happies.insert(v + ":happy");
  }
  // Poppy:tone names all seven happy voices, itself and Poppy:win, nine in all. Poppy:win below
  // names just two, though the visitors' happy voices do name it.
  g["Poppy:tone"] = happies;
  g["Poppy:tone"].insert({"Poppy:tone", "Poppy:win"});
  g["Poppy:win"] = {"Poppy:tone", "Poppy:win"};
  g["Poppy:cloth"] = g["Poppy:change"] = {"Poppy:change", "Poppy:cloth"};
  auto mains = range("Poppy:main_", 1, 6);
  for (const auto& k : mains) g[k] = {mains.begin(), mains.end()};
  // Must come after the loop above, because it replaces the entry of main_01: that one names the
  // six mains and both achievement voices, eight in all, while main_02 to main_06 keep six.
  for (const char* k : {"Poppy:main_01", "Poppy:achieve_new", "Poppy:achieve_intro"}) {
    g[k] = {mains.begin(), mains.end()};
    g[k].insert({"Poppy:achieve_new", "Poppy:achieve_intro"});
  }
  // Gives every key in the list the same set: the whole list plus the extras. The extras get no
  // entry in return, so P004's intros name Poppy:tone while Poppy:tone does not name them.
  auto sameSet = [&](const std::vector<std::string>& keys, std::vector<std::string> extra) {
    for (const auto& k : keys) {
      g[k] = {keys.begin(), keys.end()};
      g[k].insert(extra.begin(), extra.end());
    }
  };
  sameSet(range("Poppy:toy_", 1, 3), {});
  sameSet(range("P004:poppy_intro", 1, 6), {"Poppy:tone"});
  sameSet({"P005:poppy_intro02", "P005:poppy_intro03"}, {});
  sameSet(range("P009:poppy_intro", 1, 6), {});
  g["P010:poppy_intro02"] = {"P010:poppy_intro02", "Poppy:tone"};
  sameSet(range("P011:poppy_intro", 1, 7), {"Poppy:more"});
  sameSet(range("P012:poppy_intro", 1, 4), {});
  sameSet({"P014:poppy_intro01", "P014:poppy_intro02"}, {});
  return g;
}

// An empty text gives no parts instead of one empty part. Rows without a group or file rely on
// this: the group compares equal to an empty set, and the loop over files does nothing.
std::vector<std::string> splitText(const std::string& text, char separator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

class SoundTemplateTest : public config_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Fixes the language each test starts from, so that the switch to Chinese in the last test is
    // a real change.
    useLanguage(kGameLanguageEnglish);
  }
};

TEST_F(SoundTemplateTest, ExactlyTheListedKeysHaveRows) {
  auto keys = expectedKeys();
  ASSERT_EQ(keys.size(), 362u);
  // Same number as a set as in the list, so no key is listed twice. With every key found and 362
  // rows in the table, there is no room for an unlisted row.
  ASSERT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 362u);
  for (const auto& k : keys) EXPECT_TRUE(hasSoundKey(k)) << k;
  SoundTemplate::InitData();
  EXPECT_EQ(Table::mapdata.size(), 362u);
  // Near misses: wrong case, one past the end of a range, a gap in a series, a bare group name and
  // an empty key.
  for (const char* missing : {"poppy:more", "POPPY:MORE", "Poppy:More", "boy:hello", "Common:Button", "BGM:P017",
                              "P013:poppy_intro02", "P006:sfx_07", "Poppy", ""})
    EXPECT_FALSE(hasSoundKey(missing)) << missing;
  // A failed lookup must not leave an empty row behind, as a map's operator[] would. The key has
  // to stay unknown and the count has to stay at 362.
  EXPECT_EQ(Table::Tem("poppy:more"), nullptr);
  EXPECT_FALSE(hasSoundKey("poppy:more"));
  EXPECT_EQ(Table::mapdata.size(), 362u);
}

TEST_F(SoundTemplateTest, EveryRowFollowsTheRules) {
  const auto loops = expectedLoops();
  ASSERT_EQ(loops.size(), 53u);
  // Keys not named here must have a duration of 0. Exact comparison works because both sides are
  // plain float values that are never calculated.
  const std::map<std::string, float> durations = {{"Common:sfx_02", 0.4f}, {"P004:sfx_02", 0.4f},
                                                  {"P007:sfx_04", 0.4f},   {"P010:sfx_02", 0.1f},
                                                  {"P010:sfx_16", 0.6f},   {"P005:poppy_intro02", 8.0f},
                                                  {"P012:sfx_07", 2.0f}};
  const auto groups = expectedGroups();
  for (const auto& key : expectedKeys()) {
    auto* row = Table::Tem(key);
    ASSERT_NE(row, nullptr) << key;
    SCOPED_TRACE(key);
    EXPECT_EQ(row->key, key);
    EXPECT_EQ(row->files, expectedFiles(key));
    EXPECT_EQ(row->mode, "NoRepetitionRandom");
    EXPECT_EQ(row->delay, 0.0f);
    EXPECT_EQ(row->volume, 1.0f);
    EXPECT_EQ(row->loop, loops.count(key) == 1);
    auto d = durations.find(key);
    EXPECT_EQ(row->duration, d == durations.end() ? 0.0f : d->second);
    auto parts = splitText(row->group, ',');
    auto g = groups.find(key);
    // Compared as sets, so the order of members in the row's text is free. A set would also
    // swallow a doubled member, which is why the next line compares the sizes.
    EXPECT_EQ(std::set<std::string>(parts.begin(), parts.end()), g == groups.end() ? std::set<std::string>{} : g->second);
    EXPECT_EQ(std::set<std::string>(parts.begin(), parts.end()).size(), parts.size()) << "no key twice in a group";
    for (const auto& member : parts) EXPECT_TRUE(hasSoundKey(member)) << member;
    for (const auto& file : splitText(row->files, ':')) {
      EXPECT_EQ(file.rfind("sound/", 0), 0u) << file;
      EXPECT_EQ(file.substr(file.size() - 4), ".mp3") << file;
    }
  }
}

TEST_F(SoundTemplateTest, SpotChecksOfTheNamingRules) {
  struct Case {
    const char* key;
    const char* files;
  };
  // The expected files are written out and do not pass through expectedFiles(), so these rows
  // would expose a wrong rule there. They cover the turning points, such as P005's sfx_05, sfx_06
  // and sfx_25 around the melody range.
  const Case cases[] = {
      {"P014:poppy_intro01", "sound/p014_poppy_intro01.mp3"},
      {"P001:poppy_intro02", "sound/p001_intro02.mp3"},
      {"Wolf:hello", "sound/voice_wolf_hello01.mp3"},
      {"Vampire:hello", "sound/voice_vampire_hello01.mp3:sound/voice_vampire_hello02.mp3"},
      {"Dragon:thanks", "sound/voice_dragon_thank.mp3"},
      {"Alien:drop", "sound/allien_drop.mp3"},
      {"Boy:happy", "sound/voice_boy_laugh.mp3"},
      {"Zombie:walk", "sound/Common_footsteps.mp3"},
      {"Poppy:main_01", "sound/voice_poppy_main_01.mp3"},
      {"P005:sfx_06", "sound/melody1.mp3"},
      {"P005:sfx_25", "sound/melody20.mp3"},
      {"P005:sfx_05", "sound/P005_sfx_05.mp3"},
      {"P006:sfx_01", "sound/P006_sfx_01.mp3"},
      {"P012:sfx_015", "sound/P012_sfx_015.mp3"},
      {"Common:countdown", "sound/Common_countdown.mp3"},
      {"BGM:finish", "sound/BGM_finish.mp3"},
      {"BGM:01", "sound/BGM_01.mp3"},
      {"Effect:ferristouch", ""},
  };
  for (const auto& c : cases) {
    auto* row = Table::Tem(c.key);
    ASSERT_NE(row, nullptr) << c.key;
    EXPECT_EQ(row->files, c.files) << c.key;
  }
  EXPECT_FALSE(Table::Tem("Boy:walk")->loop);  // it blocks itself instead of looping
  EXPECT_TRUE(Table::Tem("Boy:walk")->group == "Boy:walk");
}

TEST_F(SoundTemplateTest, CommonGroupInByteOrder) {
  std::vector<std::string> keys;
  for (auto* row : Table::Lis("Common")) keys.push_back(row->key);
  ASSERT_EQ(keys.size(), 22u);
  // Byte order puts capitals before small letters, so Ambience and Bounce come ahead of button.
  EXPECT_EQ(keys[0], "Common:Ambience");
  EXPECT_EQ(keys[1], "Common:Bounce");
  EXPECT_EQ(keys[2], "Common:button");
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  // The group is found with or without its colon.
  EXPECT_EQ(Table::Lis("Common:").size(), 22u);
  // 9 + 6 + 2 + 3 keys from the list above. Intro keys such as "P001:poppy_intro01" must not be
  // counted, as their group is P001.
  EXPECT_EQ(Table::Lis("Poppy").size(), 20u);
  EXPECT_EQ(Table::Lis("Boy").size(), 7u);
}

TEST_F(SoundTemplateTest, RebuiltWithTheSameRowsForAnotherLanguage) {
  // Copies the number instead of keeping the row, because the table is rebuilt before the
  // comparison.
  auto before = Table::Tem("P012:sfx_07")->duration;
  useLanguage(kGameLanguageChinese);
  ASSERT_TRUE(hasSoundKey("P012:sfx_07"));
  EXPECT_EQ(Table::lastLoadLanguage, "Chinese");
  // The count is unchanged after the switch, so the new rows take the place of the old ones and
  // are not added to them.
  EXPECT_EQ(Table::mapdata.size(), 362u);
  EXPECT_EQ(Table::Tem("P012:sfx_07")->duration, before);
}

}  // namespace
