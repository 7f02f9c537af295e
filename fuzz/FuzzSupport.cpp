/*
 * Sets up one engine per process for the fuzz targets and gives them a place to put inputs. The
 * first ensureDirector() call makes the folder, silences the log, switches to the virtual clock
 * and starts an empty scene; later calls return at once. The folder is also made on demand by
 * whoever asks first, so writeInput() works without a Director. Writing under a name already used
 * replaces the earlier input.
 */
#include "fuzz/FuzzSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/platform/HeadlessView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace fuzz_support {

namespace {
// The process's folder, removed with it whatever the target did inside.
struct Folder {
  std::string path;
  Folder() {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/park-fuzz-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    path = made ? std::string(made) + "/" : std::string("/tmp/");
    engine::FileUtils::getInstance()->setWritablePath(path);
  }
  ~Folder() {
    std::error_code ec;
    // The fallback folder is shared with other programs and must never be removed.
    if (path != "/tmp/") std::filesystem::remove_all(path, ec);
  }
};
}  // namespace

const std::string& folder() {
  static const Folder made;
  return made.path;
}

void ensureDirector() {
  static bool made = false;
  if (made) return;
  made = true;
  folder();
  // The readers' complaints are what a fuzzer feeds them; keep the output for crashes.
  engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
  engine::Clock::setVirtual(true, 0);
  engine::Director* director = engine::Director::getInstance();
  engine::GLView* view = engine::HeadlessGLView::create(engine::Size(480, 320));
  if (!view) view = engine::HeadlessView::create(engine::Size(480, 320));
  director->setOpenGLView(view);
  // Targets add their nodes to the running scene, so one has to be in place before the first
  // input.
  director->runWithScene(engine::Scene::create());
  director->stepFrames(1);
}

void stepFrames(int frames) { engine::Director::getInstance()->stepFrames(frames); }

std::string writeInput(const uint8_t* data, size_t size, const std::string& name) {
  const std::string path = folder() + name;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    // An empty input still leaves an empty file, so the reader does not see the previous one.
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

}  // namespace fuzz_support
