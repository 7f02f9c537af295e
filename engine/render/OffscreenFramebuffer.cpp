/*
 * Builds a framebuffer from two renderbuffers and copies its pixels back to memory. create() first
 * releases what the object held and stores the size only once GL reports the framebuffer complete,
 * so a failure leaves it empty. create() and readPixels() put the caller's framebuffer binding
 * back; bind() leaves this one bound.
 */
#include "engine/render/OffscreenFramebuffer.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"

namespace engine {

OffscreenFramebuffer::~OffscreenFramebuffer() { destroy(); }

bool OffscreenFramebuffer::create(int width, int height) {
  destroy();
  if (width <= 0 || height <= 0) {
    log(LogPriority::Error, "engine", "OffscreenFramebuffer: invalid size %d x %d", width, height);
    return false;
  }
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &_framebuffer);
  glGenRenderbuffers(1, &_colorBuffer);
  glGenRenderbuffers(1, &_depthStencilBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, _colorBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, _depthStencilBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colorBuffer);
  // One packed buffer serves both attachments, since core GL ES 2 has no combined depth-stencil
  // attachment point.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencilBuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencilBuffer);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log(LogPriority::Error, "engine", "OffscreenFramebuffer: incomplete framebuffer 0x%x at %d x %d", status, width,
        height);
    destroy();
    return false;
  }
  _width = width;
  _height = height;
  return true;
}

// Zeroing the names makes a second call harmless, which matters as create(), its failure path and
// the destructor all come through here.
void OffscreenFramebuffer::destroy() {
  if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
  if (_colorBuffer) glDeleteRenderbuffers(1, &_colorBuffer);
  if (_depthStencilBuffer) glDeleteRenderbuffers(1, &_depthStencilBuffer);
  _framebuffer = _colorBuffer = _depthStencilBuffer = 0;
  _width = _height = 0;
}

// Without a successful create() the name is 0, which binds the default framebuffer.
void OffscreenFramebuffer::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer); }

std::vector<uint8_t> OffscreenFramebuffer::readPixels(int x, int y, int width, int height) const {
  // Clips to the buffer. With 100 x 80 pixels, readPixels(-10, 70, 30, 20) covers x 0 to 20 and y
  // 70 to 80, so 20 x 10 pixels or 800 bytes come back, not the size asked for.
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + width, _width), y1 = std::min(y + height, _height);
  if (!_framebuffer || x1 <= x0 || y1 <= y0) return {};
  int w = x1 - x0, h = y1 - y0;
  std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  std::vector<uint8_t> topDown(bottomUp.size());
  size_t row = static_cast<size_t>(w) * 4;
  // GL delivers the bottom row first. With h = 3, output row 0 comes from row 2 and output row 2
  // from row 0.
  for (int r = 0; r < h; ++r) std::memcpy(&topDown[r * row], &bottomUp[(h - 1 - r) * row], row);
  return topDown;
}

}  // namespace engine
