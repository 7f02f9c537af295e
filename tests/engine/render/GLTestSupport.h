#pragma once
// Headless GL for render tests: the shared software context and a framebuffer of the asked size,
// with a projection of one unit per pixel (origin bottom-left), so (x, y) drawn is pixel (x, y).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/OffscreenFramebuffer.h"
#include "engine/render/OffscreenGLContext.h"
#include "engine/render/VertexTypes.h"

namespace render_test {

// RGBA of one pixel, y counted from the bottom.
inline engine::Color4B pixelAt(const engine::OffscreenFramebuffer& fb, int x, int y) {
  auto p = fb.readPixels(x, y, 1, 1);
  if (p.size() < 4) return {};
  return {p[0], p[1], p[2], p[3]};
}

// A quad covering (x, y, w, h) with the whole texture, upright.
inline engine::V3F_C4B_T2F_Quad quadAt(float x, float y, float w, float h,
                                       engine::Color4B c = engine::Color4B::WHITE) {
  engine::V3F_C4B_T2F_Quad q;
  q.bl = {engine::Vec3(x, y, 0), c, {0, 1}};
  q.br = {engine::Vec3(x + w, y, 0), c, {1, 1}};
  q.tl = {engine::Vec3(x, y + h, 0), c, {0, 0}};
  q.tr = {engine::Vec3(x + w, y + h, 0), c, {1, 0}};
  return q;
}

inline std::string asset(const std::string& name) { return std::string(PARK_TEST_ASSETS) + "/render/" + name; }

class GLTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(useFrame(64, 64)); }
  void TearDown() override {
    engine::AutoreleasePool::getInstance().clear();
    engine::MatrixStack::getInstance().reset();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
  }
  bool useFrame(int w, int h) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("EGL_PLATFORM", "surfaceless", 1);
    auto* ctx = engine::OffscreenGLContext::shared();
    if (!ctx || !ctx->makeCurrent()) return false;
    if (!_fb.create(w, h)) return false;
    _fb.bind();
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    engine::GLStateCache::invalidate();
    engine::MatrixStack::getInstance().reset();
    engine::MatrixStack::getInstance().load(engine::MatrixStack::Type::PROJECTION,
                                            engine::Mat4::orthographic(0, float(w), 0, float(h), -1024, 1024));
    return true;
  }
  engine::Color4B pixel(int x, int y) const { return pixelAt(_fb, x, y); }
  engine::OffscreenFramebuffer _fb;
};

}  // namespace render_test

// Colours print as (r, g, b, a) in failures.
namespace engine {
inline void PrintTo(const Color4B& c, std::ostream* os) {
  *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine
