/*
 * Checks how a ConfigDataTemplate table is built, looked up, listed and rebuilt, using a small row
 * type whose source rows and build count the tests control. Each test picks a language and then
 * makes a lookup, which is what triggers a build. The build counter shows whether a lookup reused
 * the table or filled it again. Counter, source rows and table are static, so the fixture resets
 * them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ConfigDataTemplate.h"
#include "tests/config/StoreFixture.h"

namespace {

// A row type of the test's own, so that keys and rebuilds can be observed.
struct ProbeRow {
  std::string key;
  int value = 0;

  static inline int builds = 0;
  static inline std::vector<std::pair<std::string, int>> rows;

  static void InitData() {
    using Table = ConfigDataTemplate<ProbeRow>;
    // The count rises only after beginBuild agrees, so builds counts real fills and not mere
    // calls.
    if (!Table::beginBuild()) return;
    ++builds;
    for (const auto& [key, value] : rows) Table::addRow(key, new ProbeRow{key, value});
  }
};

using Probe = ConfigDataTemplate<ProbeRow>;

class ConfigDataTemplateTest : public config_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    Probe::resetForTest();
    ProbeRow::builds = 0;
    // Eight rows but seven keys, as "Common:button" comes twice with values 1 and 6. "Com" and
    // "Commonx:a" are near misses for the "Common" group.
    ProbeRow::rows = {{"Common:button", 1}, {"Common", 2}, {"Commonx:a", 3}, {"Common:Bounce", 4},
                      {"Com", 5},           {"Common:button", 6}, {"Common:a:b", 7}, {"Other:x", 8}};
  }
  void TearDown() override {
    Probe::resetForTest();
    StoreTest::TearDown();
  }

  // Copies the keys out, so the result stays valid when the shared list is refilled.
  static std::vector<std::string> keys(const std::vector<ProbeRow*>& list) {
    std::vector<std::string> out;
    for (auto* row : list) out.push_back(row->key);
    return out;
  }
};

TEST_F(ConfigDataTemplateTest, FirstLookupBuildsOnceAndLookupsAddNothing) {
  useLanguage(kGameLanguageEnglish);
  EXPECT_EQ(ProbeRow::builds, 0);
  ASSERT_NE(Probe::Tem("Other:x"), nullptr);
  EXPECT_EQ(ProbeRow::builds, 1);
  EXPECT_EQ(Probe::Tem("Missing:key"), nullptr);
  EXPECT_EQ(Probe::Tem(""), nullptr);
  EXPECT_EQ(Probe::mapdata.size(), 7u);  // one duplicate dropped, nothing added by the misses
  EXPECT_EQ(ProbeRow::builds, 1);
  EXPECT_EQ(Probe::lastLoadLanguage, "English");
  EXPECT_TRUE(Probe::isInstance);
}

// The value must be 1, from the first row, and not 6 from the later duplicate.
TEST_F(ConfigDataTemplateTest, FirstDefinitionOfAKeyWins) {
  useLanguage(kGameLanguageEnglish);
  ASSERT_NE(Probe::Tem("Common:button"), nullptr);
  EXPECT_EQ(Probe::Tem("Common:button")->value, 1);
}

TEST_F(ConfigDataTemplateTest, RebuildsOnlyWhenTheLanguageNameChanges) {
  struct Step {
    GameLanguage language;
    int builds;
  };
  // 6 and 13 share the name "Default": switching between them rebuilds nothing.
  const Step steps[] = {{kGameLanguageEnglish, 1}, {kGameLanguageEnglish, 1}, {kGameLanguageChinese, 2},
                        {kGameLanguageDefault, 3}, {static_cast<GameLanguage>(13), 3},
                        {static_cast<GameLanguage>(-4), 3}, {kGameLanguageEnglish, 4}};
  for (const auto& step : steps) {
    useLanguage(step.language);
    // The lookup gives the table its chance to notice the new language; the count is compared
    // after it.
    Probe::Tem("Other:x");
    EXPECT_EQ(ProbeRow::builds, step.builds) << "language " << step.language;
  }
}

TEST_F(ConfigDataTemplateTest, ListSelectsTheGroupInKeyOrder) {
  useLanguage(kGameLanguageEnglish);
  // Order is by character code: the bare "Common" is a prefix and comes first, then "B" (66)
  // before "a" (97), and "a:b" before "button".
  const std::vector<std::string> common = {"Common", "Common:Bounce", "Common:a:b", "Common:button"};
  EXPECT_EQ(keys(Probe::Lis("Common")), common);
  EXPECT_EQ(keys(Probe::Lis("Common:")), common);
  EXPECT_EQ(keys(Probe::Lis("Commonx")), std::vector<std::string>{"Commonx:a"});
  EXPECT_EQ(keys(Probe::Lis("Common:a")), std::vector<std::string>{"Common:a:b"});
  // A group name must match up to a colon or the whole key, so "Comm" selects nothing although
  // several keys start with it.
  EXPECT_TRUE(Probe::Lis("Comm").empty());
  EXPECT_TRUE(Probe::Lis("").empty());
}

// Lis hands out a reference to one static list, so the second call replaces what the first
// reference shows. A caller that needs both results must copy the first.
TEST_F(ConfigDataTemplateTest, ListReturnsTheOneSharedListAndARebuildEmptiesIt) {
  useLanguage(kGameLanguageEnglish);
  auto& first = Probe::Lis("Common");
  ASSERT_EQ(first.size(), 4u);
  auto& second = Probe::Lis("Other");
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(&first, &Probe::arr);
  EXPECT_EQ(keys(first), std::vector<std::string>{"Other:x"});

  useLanguage(kGameLanguageChinese);
  EXPECT_NE(Probe::Tem("Com"), nullptr);  // the rebuild ran
  EXPECT_TRUE(Probe::arr.empty());
}

}  // namespace
