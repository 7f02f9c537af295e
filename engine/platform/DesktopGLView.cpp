/*
 * Opens an SDL window with a GL ES 2 context and translates its events for the engine. pollEvents
 * drains SDL's queue into handleEvent, which converts mouse positions with mouseToFrame and passes
 * them to touch, where one pointer becomes one or two fingers. A close request only sets a flag
 * for the run loop to read; the window and context last until the destructor.
 */
#include "engine/platform/DesktopGLView.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/OffscreenGLContext.h"

namespace engine {
namespace {
enum Phase { kBegin, kMove, kEnd };
}  // namespace

DesktopGLView* DesktopGLView::create(const std::string& title, const Size& frameSize, bool resizable) {
  auto* v = new DesktopGLView();
  if (!v->initWindow(title, frameSize, resizable)) {
    // The destructor tests the context and the window separately, so it copes with an init that
    // stopped at any step.
    delete v;
    return nullptr;
  }
  v->autorelease();
  return v;
}

bool DesktopGLView::initWindow(const std::string& title, const Size& frameSize, bool resizable) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log(LogPriority::Error, "engine", "DesktopGLView: no video: %s", SDL_GetError());
    return false;
  }
  // One extra hold on the GL library for the whole run, so closing the window does not unload it.
  static bool libraryHeld = SDL_GL_LoadLibrary(nullptr) == 0;
  (void)libraryHeld;
  GLContextAttrs attrs = GLView::getGLContextAttrs();
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // With high DPI allowed, the drawable can have more pixels than the window has points, so the
  // frame size is read back below instead of taken from frameSize.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (resizable ? SDL_WINDOW_RESIZABLE : 0);
  _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             static_cast<int>(frameSize.width), static_cast<int>(frameSize.height), flags);
  if (!_window) {
    log(LogPriority::Error, "engine", "DesktopGLView: no window: %s", SDL_GetError());
    return false;
  }
  _context = SDL_GL_CreateContext(_window);
  if (!_context) {
    log(LogPriority::Error, "engine", "DesktopGLView: no GL ES 2 context: %s", SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
  // Asks buffer swaps to wait for the display's refresh.
  SDL_GL_SetSwapInterval(1);
  // GL calls now go to the window's context; the headless one must not take over.
  OffscreenGLContext::setWindowContextActive(true);
  OffscreenGLContext::pinDriverLibraries();
  // The new context starts with its own GL state, so anything cached from an earlier one no longer
  // holds and could cause needed calls to be skipped.
  GLStateCache::invalidate();
  setViewName(title);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  setFrameSize(static_cast<float>(w), static_cast<float>(h));
  return true;
}

DesktopGLView::~DesktopGLView() {
  // The context goes before the window it was made for. A view that never got a context leaves the
  // window-context flag alone.
  if (_context) {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    OffscreenGLContext::setWindowContextActive(false);
  }
  // SDL's video and GL library stay loaded: unloading the driver mid-run would hide its
  // allocations from the leak checker's suppressions, and a later window would load it again.
  if (_window) SDL_DestroyWindow(_window);
}

void DesktopGLView::swapBuffers() {
  if (_window && _context) SDL_GL_SwapWindow(_window);
}

void DesktopGLView::end() { _shouldClose = true; }

void DesktopGLView::pollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);
}

void DesktopGLView::mouseToFrame(int x, int y, float* fx, float* fy) const {
  // Mouse positions are in window points; the frame is in drawable pixels.
  int ww = 1, wh = 1;
  if (_window) SDL_GetWindowSize(_window, &ww, &wh);
  // An 800-point-wide window with a 1600-pixel drawable turns x = 200 into 400.
  const Size& frame = getFrameSize();
  *fx = ww > 0 ? x * frame.width / ww : static_cast<float>(x);
  *fy = wh > 0 ? y * frame.height / wh : static_cast<float>(y);
}

void DesktopGLView::touch(int phase, float x, float y) {
  const Size& frame = getFrameSize();
  intptr_t ids[2] = {0, 1};
  // The second finger is the first one reflected through the centre: in a 1600 by 1200 frame,
  // (400, 300) pairs with (1200, 900). Both are computed every time, and the count n decides
  // whether the second is sent.
  float xs[2] = {x, frame.width - x};
  float ys[2] = {y, frame.height - y};
  int n = _twoFingers ? 2 : 1;
  switch (phase) {
    case kBegin: handleTouchesBegin(n, ids, xs, ys); break;
    case kMove: handleTouchesMove(n, ids, xs, ys); break;
    default: handleTouchesEnd(n, ids, xs, ys); break;
  }
}

void DesktopGLView::handleEvent(const SDL_Event& e) {
  float x = 0, y = 0;
  switch (e.type) {
    case SDL_QUIT:
      _shouldClose = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) _shouldClose = true;
      // Mouse scaling and finger mirroring both use the frame size, so it has to follow the
      // drawable.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && _window) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(_window, &w, &h);
        setFrameSize(static_cast<float>(w), static_cast<float>(h));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // A press while one is already held is dropped, so each begin is matched by one end.
      if (e.button.button != SDL_BUTTON_LEFT || _mouseDown) break;
      _mouseDown = true;
      // Decided once per press and kept until release, so letting go of Ctrl during a drag does
      // not strand the second finger. _ctrlHeld covers key events passed straight to handleEvent,
      // which do not change SDL's own modifier state.
      _twoFingers = _ctrlHeld || (SDL_GetModState() & KMOD_CTRL) != 0;
      mouseToFrame(e.button.x, e.button.y, &x, &y);
      touch(kBegin, x, y);
      break;
    case SDL_MOUSEMOTION:
      // Movement with no button down is not a touch.
      if (!_mouseDown) break;
      mouseToFrame(e.motion.x, e.motion.y, &x, &y);
      touch(kMove, x, y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT || !_mouseDown) break;
      mouseToFrame(e.button.x, e.button.y, &x, &y);
      // The end goes out before _twoFingers is cleared; otherwise the second finger would never be
      // lifted.
      touch(kEnd, x, y);
      _mouseDown = false;
      _twoFingers = false;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, so a held key reports a single press.
      if (e.key.repeat) break;
      bool pressed = e.type == SDL_KEYDOWN;
      if (e.key.keysym.sym == SDLK_LCTRL || e.key.keysym.sym == SDLK_RCTRL) _ctrlHeld = pressed;
      if (e.key.keysym.sym == SDLK_ESCAPE) handleKey(KeyCode::KEY_BACK, pressed);
      if (e.key.keysym.sym == SDLK_F1) handleKey(KeyCode::KEY_MENU, pressed);
      break;
    }
    default:
      break;
  }
}

}  // namespace engine
