/*
 * Gives each test a fresh engine and puts the shared state back afterwards. SetUp starts a virtual
 * clock at zero, resets the director, makes a temporary folder and builds a view with a running
 * scene; tests then move time on by stepping frames. TearDown resets the director first, then
 * audio, the registered hooks and the caches, and returns to the real clock last.
 */
#include "tests/support/AppFixture.h"

#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/nodes/FontAtlasCache.h"
#include "engine/nodes/MenuItemFont.h"
#include "engine/nodes/ParallaxNode.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/platform/HeadlessView.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace testing_support {

using engine::Director;

namespace {
std::vector<std::function<void()>>& resetHooks() {
  // Created on first use, so a hook can be registered from another file's static initializer
  // whatever the order of initialization.
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

void AppFixture::registerResetHook(std::function<void()> hook) {
  // An empty function is dropped here because calling it in TearDown would throw. Hooks are never
  // removed and run after every test, so each should be registered once.
  if (hook) resetHooks().push_back(std::move(hook));
}

void AppFixture::SetUp() {
  engine::Clock::setVirtual(true, 0);
  Director::getInstance()->reset();
  _folder = std::make_unique<TempFolder>();
  recreateView(_frameSize);
}

void AppFixture::TearDown() {
  Director::getInstance()->reset();
  engine::AudioEngine::resetForTests();
  for (auto& hook : resetHooks()) hook();
  // Pictures, font atlases and atlas frames of one test are not the next test's.
  engine::FontAtlasCache::purgeCachedData();
  engine::ParallaxNode::setVisitOffset(engine::Vec2::ZERO);
  engine::MenuItemFont::resetDefaults();
  engine::SpriteFrameCache::destroyInstance();
  engine::TextureCache::destroyInstance();
  engine::Application::setLanguageOverride(std::nullopt);
  engine::AutoreleasePool::getInstance().clear();
  _folder.reset();
  engine::Clock::setVirtual(false);
}

void AppFixture::recreateView(engine::Size frameSize) {
  Director* d = Director::getInstance();
  _frameSize = frameSize;
  // A view that really draws (software GL), or a drawing-less one where GL is missing.
  _view = engine::HeadlessGLView::create(frameSize);
  if (!_view) _view = engine::HeadlessView::create(frameSize);
  d->setOpenGLView(_view);
  // A scene that is already running is kept and fitted to the new window size; one is created only
  // when none runs.
  if (engine::Scene* s = d->getRunningScene()) s->setContentSize(d->getWinSize());
  else d->runWithScene(engine::Scene::create());
}

void AppFixture::setDesignResolution(float width, float height, engine::ResolutionPolicy policy) {
  _view->setDesignResolutionSize(width, height, policy);
  // The design resolution changes the window size the director reports, so the scene has to be
  // resized after it.
  if (engine::Scene* s = scene()) s->setContentSize(Director::getInstance()->getWinSize());
}

engine::Scene* AppFixture::scene() const { return Director::getInstance()->getRunningScene(); }

void AppFixture::stepFrames(int frames, float dt) { Director::getInstance()->stepFrames(frames, dt); }

}  // namespace testing_support
