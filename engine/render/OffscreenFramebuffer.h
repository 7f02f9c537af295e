#pragma once
// A GL framebuffer of any size with 8-bit RGBA colour and a packed 24-bit depth / 8-bit stencil
// buffer, standing in for a window's surface in headless runs. Needs a current GL context.
// Main thread only.
#include <cstdint>
#include <vector>

namespace engine {

class OffscreenFramebuffer {
 public:
  OffscreenFramebuffer() = default;
  ~OffscreenFramebuffer();
  OffscreenFramebuffer(const OffscreenFramebuffer&) = delete;
  OffscreenFramebuffer& operator=(const OffscreenFramebuffer&) = delete;

  // (Re)creates the buffers at width x height pixels; false (with a log line) when GL refuses.
  bool create(int width, int height);
  void destroy();
  // Binds it as the draw and read target.
  void bind() const;
  unsigned getFramebufferName() const { return _framebuffer; }
  int getWidth() const { return _width; }
  int getHeight() const { return _height; }

  // RGBA8 pixels of the rectangle (x, y from the bottom-left), rows from the top.
  // Out-of-range parts are clipped; an empty rectangle gives an empty vector.
  std::vector<uint8_t> readPixels(int x, int y, int width, int height) const;

 private:
  unsigned _framebuffer = 0;
  unsigned _colorBuffer = 0;
  unsigned _depthStencilBuffer = 0;
  int _width = 0, _height = 0;
};

}  // namespace engine
