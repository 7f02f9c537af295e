#pragma once
// A view without a GL context, of any frame size: the frame loop, touches and
// keys work; nothing is drawn. Used by tests and the headless demo.
#include "engine/platform/GLView.h"

namespace engine {

class HeadlessView : public GLView {
 public:
  // Autoreleased.
  static HeadlessView* create(const Size& frameSize, const std::string& name = "headless");

  bool isOpenGLReady() override { return false; }
  void swapBuffers() override {}
  bool windowShouldClose() override { return _ended; }
  void end() override { _ended = true; }

 protected:
  HeadlessView() = default;
  bool _ended = false;
};

}  // namespace engine
