#pragma once
// The drawing fixture for screen captures: any frame size, the last screenshot and the
// hooks released after each test, and pixel reads of a captured picture with y up (as
// the scene places things).
#include <string>

#include "engine/render/Image.h"
#include "framework/pixels/ZKGraphics.h"
#include "framework/utils/ZKUtils.h"
#include "framework/utils/ZKUtilsHooks.h"
#include "tests/framework/FrameworkRenderFixture.h"

namespace framework_tests {

class CaptureFixture : public FrameworkRenderFixture {
 public:
  explicit CaptureFixture(engine::Size frame = engine::Size(1363, 768)) : FrameworkRenderFixture(frame) {}

 protected:
  void SetUp() override {
    FrameworkRenderFixture::SetUp();
    ZKUtilsHooks::reset();
  }
  void TearDown() override {
    ZKUtils::releaseLastScreenShot();
    ZKUtilsHooks::reset();
    FrameworkRenderFixture::TearDown();
  }
  // Pixel (x, y) of `image` counted from its bottom-left corner.
  static engine::Color4B at(const engine::Image* image, int x, int y) {
    return ZKGraphics::getImagePointColor(image, x, image->getHeight() - 1 - y);
  }
  // The same with alpha forced opaque.
  static engine::Color4B rgbAt(const engine::Image* image, int x, int y) {
    engine::Color4B c = at(image, x, y);
    c.a = 255;
    return c;
  }
};

}  // namespace framework_tests
