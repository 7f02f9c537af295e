#pragma once
// App fixture whose files resolve in tests/assets/spine/ first; every test leaves the
// skeleton cache empty.
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "tests/support/AppFixture.h"

namespace spine_tests {

class SpineFixture : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
    engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_TEST_ASSETS) + "/spine/", true);
  }
  void TearDown() override {
    ZKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    AppFixture::TearDown();
    engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
  }

 private:
  std::vector<std::string> _searchPaths;
};

}  // namespace spine_tests
