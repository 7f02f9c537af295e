#pragma once
// A desktop window with a GL ES 2 context (SDL2). Input: the left mouse button is one finger; with
// Ctrl held when it goes down, a second finger follows mirrored about the window's centre (a
// pinch or a two-finger drag); Escape is the back key and F1 the menu key. Closing the window
// ends the run. Main thread only (the thread that created it).
#include <string>

#include "engine/platform/GLView.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class DesktopGLView : public GLView {
 public:
  // Autoreleased; null (with a log line) when no window or context can be made.
  static DesktopGLView* create(const std::string& title, const Size& frameSize, bool resizable = false);

  bool isOpenGLReady() override { return _context != nullptr; }
  void swapBuffers() override;
  // Turns pending window events into touches, keys and the close request.
  void pollEvents() override;
  bool windowShouldClose() override { return _shouldClose; }
  void end() override;

  // Handles one SDL event as pollEvents would (tests push events through here).
  void handleEvent(const SDL_Event& event);

 protected:
  DesktopGLView() = default;
  ~DesktopGLView() override;

 private:
  bool initWindow(const std::string& title, const Size& frameSize, bool resizable);
  void mouseToFrame(int x, int y, float* fx, float* fy) const;
  void touch(int phase, float x, float y);

  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  bool _shouldClose = false;
  bool _mouseDown = false;
  bool _twoFingers = false;
  bool _ctrlHeld = false;
};

}  // namespace engine
