#pragma once
// A fresh key-value store and an unbuilt language setting for every test.
#include <gtest/gtest.h>

#include "config/ConfigLanguageSetting.h"
#include "engine/base/UserDefault.h"

namespace config_test {

inline void freshStore() {
  engine::UserDefault::destroyInstance();
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    freshStore();
    ConfigLanguageSetting::release();
    ConfigLanguageSetting::setSystemLanguageQuery(nullptr);
  }
  void TearDown() override {
    ConfigLanguageSetting::release();
    ConfigLanguageSetting::setSystemLanguageQuery(nullptr);
    engine::UserDefault::destroyInstance();
  }
  static void useLanguage(GameLanguage language) { ConfigLanguageSetting::instance()->setCurLanguage(language); }
};

}  // namespace config_test
