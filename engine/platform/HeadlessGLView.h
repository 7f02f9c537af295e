#pragma once
// A headless view that really draws: the process-wide software GL context (EGL on Mesa) and a
// framebuffer of the frame size (8-bit RGBA, 24-bit depth, 8-bit stencil), so every pixel can be
// read back exactly. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/HeadlessView.h"
#include "engine/render/OffscreenFramebuffer.h"

namespace engine {

class Image;

class HeadlessGLView : public HeadlessView {
 public:
  // Autoreleased; null (with a log line) when no GL context or framebuffer can be made.
  static HeadlessGLView* create(const Size& frameSize, const std::string& name = "headless-gl");

  bool isOpenGLReady() override { return _framebuffer.getFramebufferName() != 0; }
  // Finishes the frame's GL work; the pixels stay readable until the next frame draws.
  void swapBuffers() override;
  // Recreates the framebuffer at the new size (whole pixels).
  void setFrameSize(float width, float height) override;

  // Makes the context current and binds this view's framebuffer (done before every frame).
  void makeCurrent();
  unsigned getFramebufferName() const { return _framebuffer.getFramebufferName(); }

  // Frame pixels, x and y from the bottom-left; transparent black outside the frame.
  Color4B getPixel(int x, int y) const;
  // RGBA rows from the top of the rectangle; out-of-frame parts are clipped.
  std::vector<uint8_t> readPixels(int x, int y, int width, int height) const;
  // The whole frame as a new image (rows from the top); owned by the caller (release it).
  Image* newImage() const;

 protected:
  HeadlessGLView() = default;
  ~HeadlessGLView() override = default;

 private:
  OffscreenFramebuffer _framebuffer;
};

}  // namespace engine
