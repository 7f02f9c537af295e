#pragma once
// The app fixture on a drawing headless view (256 x 192, no design resolution: design
// units are frame pixels) with the framework's test pictures first in the search paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/render/TextureCache.h"
#include "tests/support/AppFixture.h"

namespace engine {
inline void PrintTo(const Color4B& c, std::ostream* os) {
  *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine

namespace framework_tests {

class FrameworkRenderFixture : public testing_support::AppFixture {
 public:
  explicit FrameworkRenderFixture(engine::Size frame = engine::Size(256, 192)) : AppFixture(frame) {}

 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("EGL_PLATFORM", "surfaceless", 1);
    AppFixture::SetUp();
    auto* files = engine::FileUtils::getInstance();
    _searchPaths = files->getSearchPaths();
    files->addSearchPath(std::string(PARK_TEST_ASSETS) + "/framework/", true);
  }
  void TearDown() override {
    AppFixture::TearDown();
    engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
  }
  bool hasGL() const { return glView() != nullptr; }
  engine::HeadlessGLView* glView() const { return dynamic_cast<engine::HeadlessGLView*>(view()); }
  // RGB of the last frame at (x, y), alpha forced opaque.
  engine::Color4B pixel(int x, int y) const {
    engine::Color4B c = glView()->getPixel(x, y);
    return engine::Color4B(c.r, c.g, c.b, 255);
  }
  // A plain sprite of one colour covering (x, y, w, h) of its parent.
  static engine::Sprite* colourRect(const engine::Color4B& colour, float x, float y, float w, float h) {
    auto* sprite = engine::Sprite::create("white.png");  // 16 x 16
    sprite->setAnchorPoint(engine::Vec2(0, 0));
    sprite->setPosition(engine::Vec2(x, y));
    sprite->setScaleX(w / 16);
    sprite->setScaleY(h / 16);
    sprite->setColor(engine::Color3B(colour.r, colour.g, colour.b));
    return sprite;
  }
  // Lets background loads finish and hands their answers to the main thread.
  void finishAsyncLoads() {
    engine::TextureCache::getInstance()->waitForAsyncIdle();
    stepFrames(1);
  }

  static constexpr engine::Color4B kRed{255, 0, 0, 255};
  static constexpr engine::Color4B kGreen{0, 255, 0, 255};
  static constexpr engine::Color4B kBlue{0, 0, 255, 255};
  static constexpr engine::Color4B kBlack{0, 0, 0, 255};

 private:
  std::vector<std::string> _searchPaths;
};

}  // namespace framework_tests
