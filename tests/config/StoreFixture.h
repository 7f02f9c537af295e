#pragma once
// A fresh key-value store (in a temporary writable folder) and an unbuilt language
// setting for every test.
#include <gtest/gtest.h>

#include <memory>

#include "config/ConfigLanguageSetting.h"
#include "engine/base/UserDefault.h"
#include "tests/support/TempFolder.h"

namespace config_test {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _folder = std::make_unique<testing_support::TempFolder>();
    ConfigLanguageSetting::release();
    ConfigLanguageSetting::setSystemLanguageQuery(nullptr);
  }
  void TearDown() override {
    ConfigLanguageSetting::release();
    ConfigLanguageSetting::setSystemLanguageQuery(nullptr);
    _folder.reset();
  }
  static void useLanguage(GameLanguage language) { ConfigLanguageSetting::instance()->setCurLanguage(language); }

 private:
  std::unique_ptr<testing_support::TempFolder> _folder;
};

}  // namespace config_test
