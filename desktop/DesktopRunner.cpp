#include "desktop/DesktopRunner.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "desktop/ApplicationFactory.h"
#include "desktop/PaintTestApplication.h"
#include "desktop/DesktopHost.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlAudioOutput.h"
#include "engine/base/Clock.h"
#include "engine/base/MainThread.h"
#include "engine/base/Ref.h"
#include "engine/nodes/FontAtlasCache.h"
#include "engine/platform/DesktopGLView.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/platform/HostChannel.h"
#include "engine/render/CaptureNode.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Five seconds: past the splash, so that the default screenshot shows the home screen.
constexpr int kDefaultHeadlessFrames = 300;

// Without a display SDL quietly picks its off-screen driver, and the "window" is then never seen
// and never closed. A driver the user names is taken as it is.
bool hasDisplay() {
  for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && value[0] != '\0') return true;
  return false;
}

void say(const std::string& line) {
  std::fprintf(stdout, "park: %s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

DesktopRunner::DesktopRunner(DesktopOptions options) : _options(std::move(options)) {}

DesktopRunner::~DesktopRunner() = default;

int DesktopRunner::run() {
  setMainThread();
  if (!_options.script.empty()) {
    std::string error;
    _script = TouchScript::load(_options.script, &error);
    if (!_script) {
      say("bad script: " + error);
      return 2;
    }
  }

  // The folders come first: a run that cannot keep its data ends before anything is made.
  _host = std::make_shared<DesktopHost>(_options.storeName, _options.dataFolder);
  if (!_host->prepareFolders()) return 1;

  // The view comes before the clock's choice: without a display the run goes on headless.
  std::unique_ptr<Application> app =
      _options.paint ? std::make_unique<PaintTestApplication>() : makeApplication(_options.assetsFolder);
  app->initGLContextAttrs();
  _view = createView();
  if (!_view) return 1;
  Clock::setVirtual(_options.headless, 0);

  FileUtils::getInstance()->setWritablePath(_host->dataFolder());
  HostChannel::getInstance()->setTransport(_host);
  if (!_options.headless) {
    if (auto output = openQuietly()) AudioEngine::setOutput(std::move(output));
    else say("no sound device: playing without sound");
  }

  Director::getInstance()->setOpenGLView(_view.get());
  if (!app->applicationDidFinishLaunching()) {
    say("the application refused to launch");
    shutDown();
    return 1;
  }

  int frames = _options.frames;
  if (frames < 0 && _options.headless) {
    frames = _script ? _script->frameCount() : kDefaultHeadlessFrames;
    // A run that ends by itself leaves something to look at.
    if (_options.screenshot.empty() && !_script) _options.screenshot = _host->dataFolder() + "headless.png";
  }
  if (_options.headless) say("headless: " + std::to_string(frames) + " frames on the virtual clock");
  const int code = runFrames(frames);
  shutDown();
  return code;
}

std::unique_ptr<SdlAudioOutput> DesktopRunner::openQuietly() {
  // The sound library writes a dozen lines to standard error while it looks for a device that
  // is not there; the one line that matters is ours.
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  std::unique_ptr<SdlAudioOutput> output = SdlAudioOutput::create();
  std::fflush(stderr);
  if (saved >= 0 && null >= 0) dup2(saved, STDERR_FILENO);
  if (null >= 0) close(null);
  if (saved >= 0) close(saved);
  return output;
}

GLView* DesktopRunner::createView() {
  const Size frame(static_cast<float>(_options.width), static_cast<float>(_options.height));
  if (!_options.headless && !hasDisplay()) {
    say("no display (DISPLAY and WAYLAND_DISPLAY are not set): running headless");
    _options.headless = true;
  }
  if (!_options.headless) {
    if (DesktopGLView* window = DesktopGLView::create("Park", frame)) return window;
    say("no window could be opened: running headless");
    _options.headless = true;
  }
  if (HeadlessGLView* view = HeadlessGLView::create(frame, "park")) return view;
  say("no GL context for the off-screen view (try LIBGL_ALWAYS_SOFTWARE=1 EGL_PLATFORM=surfaceless)");
  return nullptr;
}

int DesktopRunner::runFrames(int frames) {
  Director* director = Director::getInstance();
  GLView* view = _view.get();
  const std::vector<ScriptEvent> none;
  const std::vector<ScriptEvent>& events = _script ? _script->events() : none;
  size_t next = 0;
  bool ok = true;
  auto applyUpTo = [&](int frame) {
    for (; next < events.size() && events[next].frame <= frame; ++next) ok = apply(events[next]) && ok;
  };

  int frame = 0;
  for (; frames < 0 || frame < frames; ++frame) {
    applyUpTo(frame);
    view->pollEvents();
    if (view->windowShouldClose() || director->isEnded()) break;
    if (!_options.headless) _host->setMicrophoneLoud(SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_M] != 0);
    _host->tick();
    const double interval = director->getAnimationInterval();
    if (Clock::isVirtual()) {
      settleBackgroundLoading();
      director->stepFrames(1, static_cast<float>(interval));
      continue;
    }
    const auto start = std::chrono::steady_clock::now();
    director->mainLoop();
    std::this_thread::sleep_until(start + std::chrono::duration<double>(interval));
  }
  applyUpTo(frame);
  if (next < events.size())
    say("the run ended at frame " + std::to_string(frame) + ", before the script's frame " +
        std::to_string(events[next].frame));
  if (!_options.screenshot.empty()) ok = writeScreenshot(_options.screenshot) && ok;
  say("ran " + std::to_string(frame) + " frames");
  return ok ? 0 : 1;
}

bool DesktopRunner::apply(const ScriptEvent& event) {
  intptr_t id = 0;
  Vec2 p = _view->designToFrame(event.point);
  switch (event.kind) {
    case ScriptEvent::Kind::Press: _view->handleTouchesBegin(1, &id, &p.x, &p.y); break;
    case ScriptEvent::Kind::Move: _view->handleTouchesMove(1, &id, &p.x, &p.y); break;
    case ScriptEvent::Kind::Release: _view->handleTouchesEnd(1, &id, &p.x, &p.y); break;
    case ScriptEvent::Kind::Key:
      _view->handleKey(event.key, true);
      _view->handleKey(event.key, false);
      break;
    case ScriptEvent::Kind::Shot: return writeScreenshot(event.file);
  }
  return true;
}

bool DesktopRunner::writeScreenshot(const std::string& file) {
  RefPtr<Image> image;
  if (auto* offscreen = dynamic_cast<HeadlessGLView*>(_view.get())) {
    Image* owned = offscreen->newImage();
    image = owned;
    if (owned) owned->release();
  } else if (Scene* scene = Director::getInstance()->getRunningScene()) {
    image = utils::captureNode(scene, _view->getScaleX());
  }
  if (!image || !image->saveToFile(file, true)) {
    say("could not write the screenshot " + file);
    return false;
  }
  say("screenshot " + file);
  return true;
}

void DesktopRunner::shutDown() {
  Director* director = Director::getInstance();
  // The last frame releases the running scene and ends the view.
  if (director->getOpenGLView()) {
    director->end();
    director->mainLoop();
  }
  // What the caches still hold goes before the process ends, so nothing reads as leaked.
  FontAtlasCache::purgeCachedData();
  director->purgeCachedData();
  HostChannel::getInstance()->setTransport(nullptr);
  AudioEngine::end();
}
