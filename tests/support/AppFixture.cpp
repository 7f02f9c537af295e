#include "tests/support/AppFixture.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace testing_support {

using engine::Director;

namespace {
std::vector<std::function<void()>>& resetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

void AppFixture::registerResetHook(std::function<void()> hook) {
  if (hook) resetHooks().push_back(std::move(hook));
}

void AppFixture::SetUp() {
  engine::Clock::setVirtual(true, 0);
  Director::getInstance()->reset();
  std::string pattern = (std::filesystem::temp_directory_path() / "park-test-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data())) _writablePath = std::string(buffer.data()) + "/";
  else ADD_FAILURE() << "cannot create a writable folder";
  recreateView(_frameSize);
}

void AppFixture::TearDown() {
  Director::getInstance()->reset();
  engine::AudioEngine::resetForTests();
  for (auto& hook : resetHooks()) hook();
  engine::Application::setLanguageOverride(std::nullopt);
  engine::AutoreleasePool::getInstance().clear();
  if (!_writablePath.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(_writablePath, ec);
  }
  engine::Clock::setVirtual(false);
}

void AppFixture::recreateView(engine::Size frameSize) {
  Director* d = Director::getInstance();
  _frameSize = frameSize;
  _view = engine::HeadlessView::create(frameSize);
  d->setOpenGLView(_view);
  if (engine::Scene* s = d->getRunningScene()) s->setContentSize(d->getWinSize());
  else d->runWithScene(engine::Scene::create());
}

void AppFixture::setDesignResolution(float width, float height, engine::ResolutionPolicy policy) {
  _view->setDesignResolutionSize(width, height, policy);
  if (engine::Scene* s = scene()) s->setContentSize(Director::getInstance()->getWinSize());
}

engine::Scene* AppFixture::scene() const { return Director::getInstance()->getRunningScene(); }

void AppFixture::stepFrames(int frames, float dt) { Director::getInstance()->stepFrames(frames, dt); }

}  // namespace testing_support
