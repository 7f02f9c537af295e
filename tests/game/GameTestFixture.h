#pragma once
// A fresh store, a fresh GameManager and seeded random sources for every test.
#include <cstdlib>

#include "framework/utils/ZKUtils.h"
#include "game/GameManager.h"
#include "tests/config/StoreFixture.h"

namespace game_test {

class GameTest : public config_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    useLanguage(kGameLanguageEnglish);
    GameManager::destroyInstance();
    gm = GameManager::getInstance();
    seed(1);
  }
  void TearDown() override {
    GameManager::destroyInstance();
    StoreTest::TearDown();
  }
  static void seed(unsigned value) {
    srand48(value);
    ZKUtils::reseedRandomEngine(value);
  }
  static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

  GameManager* gm = nullptr;
};

}  // namespace game_test
