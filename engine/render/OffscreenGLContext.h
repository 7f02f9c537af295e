#pragma once
// The process-wide GL ES 2 context of headless runs: EGL on Mesa's software renderer,
// on the surfaceless platform (a 1x1 pbuffer where that platform is missing). One context
// serves every headless view of the process, so textures and programs outlive a view.
// Main thread only.
namespace engine {

class OffscreenGLContext {
 public:
  // The shared context, created on first use; null (after one log line) when EGL gives none. Borrowed.
  static OffscreenGLContext* shared();

  // Makes the context current on the calling thread; false when EGL refuses.
  bool makeCurrent();
  // Before a GL object is made: makes the shared context current unless a window's context owns
  // GL (see setWindowContextActive). True when some context is usable.
  static bool ensureCurrent();
  // A window view with its own context says so while it lives.
  static void setWindowContextActive(bool active);
  // Keeps the GL driver's libraries loaded until the process ends (done for the shared context;
  // window views call it once their context exists).
  static void pinDriverLibraries();
  // Waits until GL has executed every queued call.
  void finish();

  OffscreenGLContext(const OffscreenGLContext&) = delete;
  OffscreenGLContext& operator=(const OffscreenGLContext&) = delete;

 private:
  OffscreenGLContext() = default;
  bool create();

  void* _display = nullptr;
  void* _context = nullptr;
  void* _surface = nullptr;
};

}  // namespace engine
