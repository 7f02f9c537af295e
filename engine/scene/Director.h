#pragma once
// The frame loop and the owner of the engine's shared services. One frame
// (mainLoop), in this order:
//   1. drain the main-thread queue (work handed over by worker threads);
//   2. the scheduler's updates and timers, then the actions, with the frame's delta;
//   3. a scene given to replaceScene since the last frame becomes the running scene
//      (the old one gets onExitTransitionDidStart, onExit and cleanup; the new one
//      onEnter and onEnterTransitionDidFinish; a transition scene does this itself);
//   4. drawScene: the before-draw hook, a visit of the running scene with the renderer
//      (may be null), the after-draw hook, then the view swaps its buffers;
//   5. the autorelease pool is drained.
// While stopped (stopAnimation) a frame does nothing and no time passes.
// Main thread only, except runOnMainThread.
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TransitionScene;

class Director {
 public:
  enum class Projection { _2D, _3D };

  static Director* getInstance();

  Scheduler* getScheduler() const { return _scheduler.get(); }
  ActionManager* getActionManager() const { return _actionManager; }
  EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }

  // Any thread: `fn` runs at the start of the next frame on the main thread.
  static void runOnMainThread(std::function<void()> fn);

  // --- Scenes ---
  // Enters `scene` at once when nothing runs yet (retained); otherwise the same as replaceScene.
  void runWithScene(Scene* scene);
  // `scene` (retained) replaces the running scene in the next frame's step 3. Allowed in callbacks.
  void replaceScene(Scene* scene);
  // Borrowed; during a fade this is the transition scene.
  Scene* getRunningScene() const { return _runningScene; }
  // True while a transition scene runs (touches and keys are not dispatched then).
  bool isTransitionRunning() const;

  // --- Frame loop ---
  void mainLoop();
  // Tests: advances the virtual clock by `dt` and runs one frame, `frames` times.
  void stepFrames(int frames, float dt = 1.0f / 60.0f);
  // Visits the running scene through the renderer; the draw hooks run around it.
  void drawScene();
  void startAnimation();
  void stopAnimation();
  bool isAnimating() const { return _animating; }
  void setAnimationInterval(double seconds);
  double getAnimationInterval() const { return _animationInterval; }
  float getDeltaTime() const { return _deltaTime; }
  unsigned getTotalFrames() const { return _totalFrames; }
  // Ends the run: the next frame exits and releases the running scene and ends the view.
  void end();
  bool isEnded() const { return _ended; }
  // Asks every registered cache to drop what it can (texture, frame and skeleton caches).
  void purgeCachedData();
  // Registers a purge step; returns an id for removePurgeHook.
  int addPurgeHook(std::function<void()> hook);
  void removePurgeHook(int id);

  // --- Drawing ---
  // Borrowed; null until the render module wires one.
  void setRenderer(Renderer* renderer) { _renderer = renderer; }
  Renderer* getRenderer() const { return _renderer; }
  // Called by drawScene before and after visiting (render module: clear, flush, present).
  void setDrawHooks(std::function<void()> before, std::function<void()> after);
  void setProjection(Projection projection) { _projection = projection; }
  Projection getProjection() const { return _projection; }
  void setDisplayStats(bool show) { _displayStats = show; }
  bool isDisplayStats() const { return _displayStats; }

  // --- View ---
  // Retained. The view's design resolution defines the window (win) and visible sizes.
  // A view with a GL context gets the engine's renderer (getRenderer); one without gets none.
  void setOpenGLView(GLView* view);
  // Sets the GL viewport to the view's again (after code that changed it).
  void setViewport();
  GLView* getOpenGLView() const { return _view; }
  // Design size of the window (the frame size while no design resolution is set); zero without a view.
  Size getWinSize() const;
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;

  // Tests only: drops scenes, timers, actions, listeners, hooks and the view; restarts the loop.
  void reset();

 private:
  friend class TransitionScene;
  Director();
  void setNextScene();
  void purgeDirector();
  // A finished transition hands the running slot to its incoming scene.
  void finishTransition(TransitionScene* transition);

  std::unique_ptr<Scheduler> _scheduler;
  ActionManager* _actionManager = nullptr;  // retained
  std::unique_ptr<EventDispatcher> _eventDispatcher;
  Scene* _runningScene = nullptr;  // retained
  Scene* _nextScene = nullptr;     // retained
  GLView* _view = nullptr;         // retained
  Renderer* _renderer = nullptr;
  std::function<void()> _beforeDraw, _afterDraw;
  std::vector<std::pair<int, std::function<void()>>> _purgeHooks;
  int _nextHookId = 1;
  Projection _projection = Projection::_2D;
  double _animationInterval = 1.0 / 60.0;
  double _lastFrameTime = 0;
  bool _resetDelta = true;
  float _forcedDelta = -1;
  float _deltaTime = 0;
  unsigned _totalFrames = 0;
  bool _animating = true;
  bool _purgeRequested = false;
  bool _ended = false;
  bool _displayStats = false;
};

}  // namespace engine
