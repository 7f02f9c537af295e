#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/nodes/FontAtlasCache.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

namespace {
const char* kTag = "Director";
}

Director* Director::getInstance() {
  // Never destroyed: nodes released during static destruction still reach the services.
  static Director* instance = new Director();
  return instance;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(new ActionManager()),
      _eventDispatcher(std::make_unique<EventDispatcher>()) {
  _lastFrameTime = Clock::nowSeconds();
}

void Director::runOnMainThread(std::function<void()> fn) { engine::runOnMainThread(std::move(fn)); }

// --- Scenes ---

void Director::runWithScene(Scene* scene) {
  if (!scene) {
    log(LogPriority::Warn, kTag, "runWithScene: null scene");
    return;
  }
  if (_runningScene || _nextScene) {
    replaceScene(scene);
    return;
  }
  scene->retain();
  _runningScene = scene;
  auto* transition = dynamic_cast<TransitionScene*>(scene);
  scene->onEnter();
  if (!transition) scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
  if (!scene) {
    log(LogPriority::Warn, kTag, "replaceScene: null scene");
    return;
  }
  scene->retain();
  if (_nextScene) _nextScene->release();
  _nextScene = scene;
}

bool Director::isTransitionRunning() const {
  auto* t = dynamic_cast<TransitionScene*>(_runningScene);
  return t && !t->isFinished();
}

void Director::setNextScene() {
  Scene* next = _nextScene;  // the retain moves to _runningScene
  _nextScene = nullptr;
  // A transition still fading is cut short so its scenes get their full lifecycle.
  if (auto* running = dynamic_cast<TransitionScene*>(_runningScene); running && !running->isFinished())
    running->finish();
  Scene* old = _runningScene;
  auto* transition = dynamic_cast<TransitionScene*>(next);
  if (transition) {
    transition->setOutScene(old);
  } else if (old) {
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
  }
  _runningScene = next;
  next->onEnter();
  if (!transition) next->onEnterTransitionDidFinish();
  if (old) old->release();
}

void Director::finishTransition(TransitionScene* transition) {
  if (_runningScene != transition) return;
  Scene* in = transition->getInScene();
  in->retain();
  _runningScene = in;
  // The transition may be inside its own update: let it go at the end of the frame.
  transition->autorelease();
}

// --- Frame loop ---

void Director::mainLoop() {
  if (_purgeRequested) {
    purgeDirector();
    return;
  }
  if (!_animating || _ended) return;
  const double now = Clock::nowSeconds();
  if (_forcedDelta >= 0) _deltaTime = _forcedDelta;
  else if (_resetDelta) _deltaTime = 0;
  else _deltaTime = static_cast<float>(std::max(0.0, now - _lastFrameTime));
  _resetDelta = false;
  _lastFrameTime = now;

  drainMainThreadQueue();
  _scheduler->update(_deltaTime);
  _actionManager->update(_deltaTime);
  if (_nextScene) setNextScene();
  drawScene();
  AutoreleasePool::getInstance().clear();
  ++_totalFrames;
}

void Director::stepFrames(int frames, float dt) {
  for (int i = 0; i < frames; ++i) {
    Clock::advance(dt);
    _forcedDelta = dt;
    mainLoop();
    _forcedDelta = -1;
  }
}

void Director::drawScene() {
  if (_beforeDraw) _beforeDraw();
  if (_renderer && _view) FrameRenderer::beginFrame(_renderer, _view, _projection == Projection::_3D);
  if (_runningScene) _runningScene->visit(_renderer, Mat4::IDENTITY, 0);
  if (_renderer) FrameRenderer::endFrame(_renderer);
  if (_afterDraw) _afterDraw();
  if (_view) _view->swapBuffers();
}

void Director::setDrawHooks(std::function<void()> before, std::function<void()> after) {
  _beforeDraw = std::move(before);
  _afterDraw = std::move(after);
}

void Director::startAnimation() {
  _animating = true;
  // The time spent stopped is not a frame's delta.
  _resetDelta = true;
}

void Director::stopAnimation() { _animating = false; }

void Director::setAnimationInterval(double seconds) {
  if (seconds > 0) _animationInterval = seconds;
}

void Director::end() { _purgeRequested = true; }

void Director::purgeDirector() {
  _purgeRequested = false;
  _ended = true;
  if (_runningScene) {
    Scene* s = std::exchange(_runningScene, nullptr);
    s->onExitTransitionDidStart();
    s->onExit();
    s->cleanup();
    s->release();
  }
  if (_nextScene) std::exchange(_nextScene, nullptr)->release();
  if (_view) _view->end();
  AutoreleasePool::getInstance().clear();
}

void Director::purgeCachedData() {
  // Frames and font atlases first: they hold their textures.
  SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
  FontAtlasCache::removeUnusedFontAtlases();
  TextureCache::getInstance()->removeUnusedTextures();
  for (auto& hook : std::vector<std::pair<int, std::function<void()>>>(_purgeHooks)) hook.second();
}

int Director::addPurgeHook(std::function<void()> hook) {
  if (!hook) return 0;
  _purgeHooks.emplace_back(_nextHookId, std::move(hook));
  return _nextHookId++;
}

void Director::removePurgeHook(int id) {
  _purgeHooks.erase(std::remove_if(_purgeHooks.begin(), _purgeHooks.end(), [id](auto& h) { return h.first == id; }),
                    _purgeHooks.end());
}

// --- View ---

void Director::setOpenGLView(GLView* view) {
  if (view == _view) return;
  if (view) view->retain();
  if (_view) _view->release();
  _view = view;
  // A view with a GL context draws through the engine's renderer; one without draws nothing.
  _renderer = FrameRenderer::rendererFor(view);
}

void Director::setViewport() { FrameRenderer::applyViewport(_view); }

Size Director::getWinSize() const { return _view ? _view->getDesignResolutionSize() : Size::ZERO; }

Size Director::getVisibleSize() const { return _view ? _view->getVisibleSize() : Size::ZERO; }

Vec2 Director::getVisibleOrigin() const { return _view ? _view->getVisibleOrigin() : Vec2::ZERO; }

// --- Tests ---

void Director::reset() {
  if (_runningScene) {
    Scene* s = std::exchange(_runningScene, nullptr);
    if (s->isRunning()) {
      s->onExitTransitionDidStart();
      s->onExit();
    }
    s->cleanup();
    s->release();
  }
  if (_nextScene) std::exchange(_nextScene, nullptr)->release();
  clearMainThreadQueue();
  // Commands queued but never rendered point into nodes the pool is about to free; the
  // renderer outlives the reset, so its next render would read them.
  if (_renderer) _renderer->clean();
  _actionManager->removeAllActions();
  _scheduler->unscheduleAll();
  // Nodes the pool still holds remove their own listeners when they go; free them while
  // the dispatcher still knows those listeners, then drop whatever is left.
  AutoreleasePool::getInstance().clear();
  _eventDispatcher->removeAllEventListeners();
  _eventDispatcher->setEnabled(true);
  AutoreleasePool::getInstance().clear();
  setOpenGLView(nullptr);
  _renderer = nullptr;
  _beforeDraw = nullptr;
  _afterDraw = nullptr;
  _projection = Projection::_2D;
  _animationInterval = 1.0 / 60.0;
  _lastFrameTime = Clock::nowSeconds();
  _resetDelta = true;
  _forcedDelta = -1;
  _deltaTime = 0;
  _totalFrames = 0;
  _animating = true;
  _purgeRequested = false;
  _ended = false;
  _displayStats = false;
}

}  // namespace engine
