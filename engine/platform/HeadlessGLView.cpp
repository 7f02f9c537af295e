/*
 * Renders headless frames into an offscreen framebuffer on the shared GL context and copies pixels
 * back to memory. create() makes the context current before it sets the size, because
 * setFrameSize() builds the framebuffer only with a current context. A frame then starts with
 * makeCurrent(), and the read methods return whatever the framebuffer holds at that moment.
 */
#include "engine/platform/HeadlessGLView.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenGLContext.h"

namespace engine {

HeadlessGLView* HeadlessGLView::create(const Size& frameSize, const std::string& name) {
  OffscreenGLContext* context = OffscreenGLContext::shared();
  if (!context || !context->makeCurrent()) {
    log(LogPriority::Error, "engine", "HeadlessGLView: no GL context");
    return nullptr;
  }
  auto* v = new HeadlessGLView();
  v->setViewName(name);
  v->setFrameSize(frameSize.width, frameSize.height);
  // setFrameSize() returns no result, so a failed framebuffer shows only here, as a missing name.
  if (!v->isOpenGLReady()) {
    delete v;
    return nullptr;
  }
  v->autorelease();
  return v;
}

// Sizes are rounded to whole pixels: 799.6 gives an 800 pixel framebuffer while the base class
// receives 799.6. An unchanged rounded size keeps the framebuffer and its contents.
void HeadlessGLView::setFrameSize(float width, float height) {
  int w = static_cast<int>(std::lround(width)), h = static_cast<int>(std::lround(height));
  if (OffscreenGLContext::ensureCurrent() && (w != _framebuffer.getWidth() || h != _framebuffer.getHeight())) {
    if (_framebuffer.create(w, h)) {
      _framebuffer.bind();
      glViewport(0, 0, w, h);
    }
  }
  HeadlessView::setFrameSize(width, height);
}

void HeadlessGLView::makeCurrent() {
  if (OffscreenGLContext::ensureCurrent()) _framebuffer.bind();
}

void HeadlessGLView::swapBuffers() {
  if (isOpenGLReady()) glFlush();
}

Color4B HeadlessGLView::getPixel(int x, int y) const {
  auto p = _framebuffer.readPixels(x, y, 1, 1);
  if (p.size() < 4) return Color4B(0, 0, 0, 0);
  return Color4B(p[0], p[1], p[2], p[3]);
}

std::vector<uint8_t> HeadlessGLView::readPixels(int x, int y, int width, int height) const {
  return _framebuffer.readPixels(x, y, width, height);
}

Image* HeadlessGLView::newImage() const {
  int w = _framebuffer.getWidth(), h = _framebuffer.getHeight();
  auto pixels = _framebuffer.readPixels(0, 0, w, h);
  auto* image = new Image();
  if (pixels.empty() || !image->initWithRawData(pixels.data(), pixels.size(), w, h, 8, true)) {
    image->release();
    return nullptr;
  }
  return image;
}

}  // namespace engine
