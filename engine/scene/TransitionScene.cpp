/*
 * Runs two scenes side by side for a set time, then hands over to the incoming one. The outgoing
 * scene must be set before onEnter, which silences events and starts the per-frame update; update
 * accumulates time until finish completes the handover. If the transition is torn down early,
 * onExit and cleanup pass on to both scenes instead.
 */
#include "engine/scene/TransitionScene.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// Summed frame deltas can land just under the duration; this slack avoids one extra frame.
constexpr double kTimeEpsilon = 1e-6;
}

TransitionScene::~TransitionScene() {
  if (_inScene) _inScene->release();
  if (_outScene) _outScene->release();
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
  if (!scene) {
    log(LogPriority::Warn, "TransitionScene", "no incoming scene");
    return false;
  }
  if (!Scene::init()) return false;
  _duration = std::max(0.0f, duration);
  scene->retain();
  _inScene = scene;
  return true;
}

float TransitionScene::getProgress() const {
  if (_duration <= 0) return 1.0f;
  return static_cast<float>(std::clamp(_elapsed / _duration, 0.0, 1.0));
}

void TransitionScene::setOutScene(Scene* scene) {
  // Retains before releasing, so passing the scene already held cannot destroy it.
  if (scene) scene->retain();
  if (_outScene) _outScene->release();
  _outScene = scene;
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  getEventDispatcher()->setEnabled(false);
  if (_outScene) _outScene->onExitTransitionDidStart();
  _inScene->onEnter();
  onProgress(0);
  scheduleUpdate();
}

void TransitionScene::update(float dt) {
  if (_finished) return;
  _elapsed += dt;
  onProgress(getProgress());
  if (_elapsed + kTimeEpsilon >= _duration) finish();
}

void TransitionScene::finish() {
  if (_finished || !_running) return;
  // Set before any outside call, so a nested finish, onExit or cleanup leaves the two scenes
  // alone.
  _finished = true;
  // These references keep the transition and both scenes alive until the function returns,
  // whatever the calls below release.
  RefPtr<TransitionScene> keepSelf(this);
  RefPtr<Scene> in(_inScene), out(_outScene);
  unscheduleUpdate();
  Director::getInstance()->finishTransition(this);
  Scene::onExit();
  if (out) {
    if (out->isRunning()) out->onExit();
    out->cleanup();
  }
  getEventDispatcher()->setEnabled(true);
  in->onEnterTransitionDidFinish();
  setOutScene(nullptr);
}

void TransitionScene::onExit() {
  // Only reached when the transition is torn down before it finished (Director reset or end).
  Scene::onExit();
  if (_finished) return;
  if (_outScene && _outScene->isRunning()) _outScene->onExit();
  if (_inScene && _inScene->isRunning()) _inScene->onExit();
  getEventDispatcher()->setEnabled(true);
}

void TransitionScene::cleanup() {
  Scene::cleanup();
  // After finish the outgoing scene has had its cleanup and the incoming one is still in use.
  if (_finished) return;
  if (_outScene) _outScene->cleanup();
  if (_inScene) _inScene->cleanup();
}

void TransitionScene::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  Scene* shown = isShowingIncoming() || !_outScene ? _inScene : _outScene;
  if (shown) shown->visit(renderer, parentTransform, parentFlags);
  Scene::visit(renderer, parentTransform, parentFlags);
}

}  // namespace engine
