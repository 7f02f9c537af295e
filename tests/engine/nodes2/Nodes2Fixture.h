#pragma once
// The app fixture with the shared software GL context current and a framebuffer of its own, so
// a node can be drawn through a renderer and its pixels read back: drawNode(node) visits it at
// the origin with one unit per pixel (origin bottom-left). Caches of fonts and textures are
// emptied after each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/nodes/FontAtlasCache.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/OffscreenFramebuffer.h"
#include "engine/render/OffscreenGLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/AppFixture.h"

namespace engine {
inline void PrintTo(const Color4B& c, std::ostream* os) {
  *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace engine

namespace nodes2_test {

inline std::string asset(const std::string& name) { return std::string(PARK_TEST_ASSETS) + "/nodes2/" + name; }
inline const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Nodes2Test : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("EGL_PLATFORM", "surfaceless", 1);
    AppFixture::SetUp();
    auto* ctx = engine::OffscreenGLContext::shared();
    ASSERT_TRUE(ctx && ctx->makeCurrent()) << "no software GL";
  }
  void TearDown() override {
    AppFixture::TearDown();
    engine::FontAtlasCache::purgeCachedData();
    engine::TextureCache::destroyInstance();
    engine::MatrixStack::getInstance().reset();
  }

  // Draws `node` alone into a fresh w x h framebuffer (cleared to transparent black).
  void drawNode(engine::Node* node, int w = 64, int h = 64) {
    ASSERT_TRUE(_fb.create(w, h));
    _fb.bind();
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    engine::GLStateCache::invalidate();
    auto& stack = engine::MatrixStack::getInstance();
    stack.reset();
    stack.load(engine::MatrixStack::Type::PROJECTION,
               engine::Mat4::orthographic(0, float(w), 0, float(h), -1024, 1024));
    _renderer.initGLView();
    node->visit(&_renderer, engine::Mat4::IDENTITY, 0);
    _renderer.render();
  }
  engine::Color4B pixel(int x, int y) const {
    auto p = _fb.readPixels(x, y, 1, 1);
    if (p.size() < 4) return {};
    return {p[0], p[1], p[2], p[3]};
  }
  engine::Renderer& renderer() { return _renderer; }

 private:
  engine::OffscreenFramebuffer _fb;
  engine::Renderer _renderer;
};

}  // namespace nodes2_test
