#pragma once
// One run of the desktop program: the host's data folder and the host itself, the audio
// output, the view (a window, or off screen with --headless), the application, and the frame
// loop with the touch script and the screenshots. Headless runs step the virtual clock one
// frame of 1/60 s at a time; a window follows the wall clock.
// In a window: the mouse is a finger, Escape the back key, F1 the menu key, M held a loud
// microphone; without a display the run goes on headless. Main thread only; one runner per process.
#include <memory>
#include <optional>

#include "desktop/DesktopOptions.h"
#include "desktop/TouchScript.h"
#include "engine/base/Ref.h"

namespace engine {
class GLView;
class SdlAudioOutput;
}  // namespace engine
class DesktopHost;

class DesktopRunner {
 public:
  explicit DesktopRunner(DesktopOptions options);
  ~DesktopRunner();
  DesktopRunner(const DesktopRunner&) = delete;
  DesktopRunner& operator=(const DesktopRunner&) = delete;

  // The process exit code: 0, 1 when the run failed (no view, launch refused, a screenshot
  // not written), 2 for a bad script.
  int run();

 private:
  engine::GLView* createView();
  // The desktop's sound output, null without a device; the sound library's own complaints
  // while it looks are not shown.
  static std::unique_ptr<engine::SdlAudioOutput> openQuietly();
  int runFrames(int frames);
  // False when a screenshot could not be written.
  bool apply(const ScriptEvent& event);
  bool writeScreenshot(const std::string& file);
  void shutDown();

  DesktopOptions _options;
  std::optional<TouchScript> _script;
  std::shared_ptr<DesktopHost> _host;
  engine::RefPtr<engine::GLView> _view;
};
