#pragma once
// GameApplication: the application object the engine drives. The launch fixes the view
// (design resolution 1363 x 768: fixed height on screens wider than 16:9, no border
// otherwise), TO_SCALE_WIDTH / TO_SCALE_HEIGHT, the language (Chinese at every launch, with
// "zh-cn/" searched first), the store's ad policy and the frame rate, runs the first scene,
// starts the host bridge, arms the session timer and preloads the common sounds. Background
// stops the frame loop and pauses the sounds; foreground resumes both and, after 30,000 ms or
// more away, asks for an interstitial and re-arms the session timer.
//
// The game core sits above this library, so what the launch needs of it (the wide-screen
// test, the common-sound preload, the splash) comes in as GameHooks from the program that
// makes the application. Without them the launch takes the screen as not wide, preloads
// nothing and runs an empty placeholder scene (with a log line).
//
// One per process (the engine's shell registers it); it lives until the process ends.
// Main thread only.
#include <cstdint>
#include <functional>

#include "engine/platform/Application.h"
#include "host/SessionTimer.h"

namespace engine {
class Scene;
}

class GameApplication : public engine::Application {
 public:
  // A return after at least this long away counts as a new session.
  static constexpr int64_t kLongAbsenceMillis = 30000;

  struct GameHooks {
    // True on screens wider than 16:9; asked before any design resolution is set.
    std::function<bool()> isWideScreenDevice;
    // Preloads the "Common" sound group.
    std::function<void()> loadCommonEffect;
    // The first scene, autoreleased (the splash).
    std::function<engine::Scene*()> createFirstScene;
  };

  explicit GameApplication(GameHooks hooks = {});
  ~GameApplication() override;

  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
  // Red, green, blue and alpha 8 bits, depth 24, stencil 8.
  void initGLContextAttrs() override;

  // Borrowed; lives as long as the application.
  SessionTimer& getSessionTimer() { return _sessionTimer; }

 private:
  SessionTimer _sessionTimer;
  // ZKUtils::millisecond of the last entry into the background; the launch time until then.
  int64_t _backgroundTime = 0;
  // Set by the background hook, cleared by the foreground hook: a foreground without a
  // background before it is never a long absence.
  bool _inBackground = false;
  GameHooks _hooks;
};
