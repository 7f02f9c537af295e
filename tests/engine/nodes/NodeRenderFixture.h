#pragma once
// The app fixture on a drawing headless view: no design resolution, so design units are frame
// pixels (origin bottom-left) and pixel(x, y) reads what a frame drew at (x, y).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "engine/base/Types.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "tests/support/AppFixture.h"

namespace engine {
inline void PrintTo(const Color4B& c, std::ostream* os) {
  *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine

namespace render_test {

inline std::string renderAsset(const std::string& name) {
  return std::string(PARK_TEST_ASSETS) + "/render/" + name;
}

class NodeRenderFixture : public testing_support::AppFixture {
 public:
  explicit NodeRenderFixture(engine::Size frame = engine::Size(256, 192)) : AppFixture(frame) {}

 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("EGL_PLATFORM", "surfaceless", 1);
    AppFixture::SetUp();
    ASSERT_NE(glView(), nullptr) << "no software GL";
  }
  void TearDown() override {
    AppFixture::TearDown();
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
  }
  engine::HeadlessGLView* glView() const { return dynamic_cast<engine::HeadlessGLView*>(view()); }
  engine::Renderer* renderer() const { return engine::Director::getInstance()->getRenderer(); }
  // RGB of the last frame at (x, y); alpha of the frame itself is always opaque.
  engine::Color4B pixel(int x, int y) const {
    engine::Color4B c = glView()->getPixel(x, y);
    return engine::Color4B(c.r, c.g, c.b, 255);
  }
  // Draws one frame.
  void frame() { stepFrames(1); }
};

}  // namespace render_test
