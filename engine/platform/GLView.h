#pragma once
// The surface the game draws to and the source of its touches and keys.
// Subclasses supply the GL context (headless EGL, a desktop window) or none.
//
// Sizes: the frame is the surface in pixels. With a design resolution the window
// (win) size is in design units and the view scales it by getScaleX/Y into the
// viewport (frame pixels, origin bottom left); before one is set the window size
// is the frame size at scale 1. The visible rectangle is the part of the window
// inside the frame.
//
// Touch and key injection: frame pixels with y down, converted to design units
// with y up and dispatched synchronously through the Director's EventDispatcher.
// Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/events/EventKeyboard.h"
#include "engine/platform/ResolutionPolicy.h"

namespace engine {

class Touch;

struct GLContextAttrs {
  int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class GLView : public Ref {
 public:
  static constexpr int kMaxTouches = 10;

  // Requested by the application before its view is made; read by GL views when they create contexts.
  static void setGLContextAttrs(const GLContextAttrs& attrs);
  static GLContextAttrs getGLContextAttrs();

  // --- Context (subclasses) ---
  virtual bool isOpenGLReady() = 0;
  virtual void swapBuffers() = 0;
  // Reads pending window events and turns them into touches and keys.
  virtual void pollEvents() {}
  virtual bool windowShouldClose() { return false; }
  // Closes the surface; the frame loop stops after it.
  virtual void end() = 0;

  // --- Sizes ---
  virtual void setFrameSize(float width, float height);
  const Size& getFrameSize() const { return _frameSize; }
  virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  // The window size in design units.
  const Size& getDesignResolutionSize() const { return _designSize; }
  ResolutionPolicy getResolutionPolicy() const { return _policy; }
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  Rect getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }
  float getScaleX() const { return _scaleX; }
  float getScaleY() const { return _scaleY; }
  // Where the window lands in the frame, in pixels, origin bottom left (may exceed the frame).
  const Rect& getViewPortRect() const { return _viewPortRect; }
  void setViewName(const std::string& name) { _viewName = name; }
  const std::string& getViewName() const { return _viewName; }

  // Frame pixels (y down) to design units (y up), and back.
  Vec2 frameToDesign(float x, float y) const;
  Vec2 designToFrame(const Vec2& point) const;

  // --- Input ---
  // `ids` are the platform's finger ids; `xs`, `ys` frame pixels, y down.
  void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]);
  void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]);
  void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]);
  void handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]);
  // Fingers down now, in the order they went down. Borrowed.
  std::vector<Touch*> getAllTouches() const;
  void handleKey(KeyCode key, bool pressed);

 protected:
  GLView() = default;
  ~GLView() override;
  void updateDesignResolution();

 private:
  enum class Phase { BEGAN, MOVED, ENDED, CANCELLED };
  void handleTouchesEndOrCancel(Phase phase, int num, intptr_t ids[], float xs[], float ys[]);
  void dispatchTouches(Phase phase, const std::vector<Touch*>& touches);
  int findSlot(intptr_t rawId) const;

  Size _frameSize;
  Size _requestedDesignSize;
  Size _designSize;
  ResolutionPolicy _policy = ResolutionPolicy::UNKNOWN;
  float _scaleX = 1, _scaleY = 1;
  Rect _viewPortRect;
  std::string _viewName;
  std::array<Touch*, kMaxTouches> _touches{};  // retained
  std::array<intptr_t, kMaxTouches> _rawIds{};
  std::array<uint64_t, kMaxTouches> _downOrder{};
  uint64_t _touchSequence = 0;
};

}  // namespace engine
