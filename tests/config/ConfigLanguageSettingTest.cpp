/*
 * Checks how the current language is chosen, named and stored. A stored number takes precedence
 * over the system query, and -1 or no stored value falls back to that query. The tests prepare the
 * store and the query before the first instance() call, then read the setting's number and name.
 */
#include <gtest/gtest.h>

#include "config/ConfigLanguageSetting.h"
#include "tests/config/StoreFixture.h"

namespace {

using ConfigLanguageSettingTest = config_test::StoreTest;

TEST_F(ConfigLanguageSettingTest, NamesByNumber) {
  struct Case {
    int number;
    const char* name;
  };
  // Besides 6, the numbers without a name of their own, here 13, negatives and 1000, must give
  // "Default".
  const Case cases[] = {{0, "English"},    {1, "Chinese"},   {2, "French"},      {3, "Italian"},  {4, "German"},
                        {5, "Spanish"},    {6, "Default"},   {7, "Russian"},     {8, "Korean"},   {9, "Japanese"},
                        {10, "Hungarian"}, {11, "Portuguese"}, {12, "Arabic"}, {13, "Default"}, {-1, "Default"},
                        {-7, "Default"},   {1000, "Default"}};
  for (const auto& c : cases)
    EXPECT_EQ(ConfigLanguageSetting::calcLanguageName(static_cast<GameLanguage>(c.number)), c.name) << c.number;
}

TEST_F(ConfigLanguageSettingTest, WithoutAStoredValueTheSystemLanguageIsUsedAndNothingIsStored) {
  ConfigLanguageSetting::setSystemLanguageQuery([] { return kGameLanguageJapanese; });
  auto* setting = ConfigLanguageSetting::instance();
  EXPECT_EQ(setting->getCurLanguage(), kGameLanguageJapanese);
  EXPECT_EQ(setting->getCurLanguageName(), "Japanese");
  // The fallback of -1 comes back only if the key is absent or holds -1, which shows that the
  // system's answer was not saved.
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("LanguageType", -1), -1);
}

TEST_F(ConfigLanguageSettingTest, AStoredMinusOneAlsoAsksTheSystem) {
  engine::UserDefault::getInstance()->setIntegerForKey("LanguageType", -1);
  ConfigLanguageSetting::setSystemLanguageQuery([] { return kGameLanguageGerman; });
  EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), "German");
}

TEST_F(ConfigLanguageSettingTest, TheStoredLanguageWinsAtTheNextStart) {
  ConfigLanguageSetting::setSystemLanguageQuery([] { return kGameLanguageJapanese; });
  ConfigLanguageSetting::instance()->setCurLanguage(kGameLanguageFrench);
  // French is number 2, and it must be in the store right after the setter, before any release.
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("LanguageType", -1), 2);
  EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), "French");

  // Dropping the instance stands for a restart: the next instance() has to read the store. The
  // query still answers Japanese, so getting French proves that the stored value won.
  ConfigLanguageSetting::release();
  EXPECT_EQ(ConfigLanguageSetting::s_pInstance, nullptr);
  auto* again = ConfigLanguageSetting::instance();
  EXPECT_EQ(again->getCurLanguage(), kGameLanguageFrench);
  EXPECT_EQ(again->getCurLanguageName(), "French");
}

TEST_F(ConfigLanguageSettingTest, AStoredNumberWithoutANameReadsAsDefault) {
  engine::UserDefault::getInstance()->setIntegerForKey("LanguageType", 42);
  auto* setting = ConfigLanguageSetting::instance();
  // The unknown number is kept as it is; only the name falls back.
  EXPECT_EQ(setting->getCurLanguage(), 42);
  EXPECT_EQ(setting->getCurLanguageName(), "Default");
}

}  // namespace
