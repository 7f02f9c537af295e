#pragma once
// The app fixture with the test assets as the search path, for layouts under "layout/".
#include <string>

#include "engine/nodes/FontAtlasCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "framework/layout/ZKLayerJson.h"
#include "tests/support/AppFixture.h"

namespace layout_tests {

class LayoutFixture : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    engine::FileUtils::getInstance()->setSearchPaths({PARK_TEST_ASSETS});
  }
  void TearDown() override {
    AppFixture::TearDown();
    engine::FontAtlasCache::purgeCachedData();  // labels' fonts are cached for the process
    engine::FileUtils::getInstance()->setSearchPaths({});
  }

  // The layout, added to the running scene (so its actions run); fails the test when null.
  template <class T = ZKLayerJson>
  T* load(const std::string& file) {
    ZKLayerJson* layout = ZKLayerJson::create(file);
    EXPECT_NE(layout, nullptr) << file;
    if (layout) scene()->addChild(layout);
    return dynamic_cast<T*>(layout);
  }
};

}  // namespace layout_tests
