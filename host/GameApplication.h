#pragma once
// GameApplication: the application object the engine drives. The launch fixes the view
// (design resolution 1363 x 768: fixed height on screens wider than 16:9, no border
// otherwise), TO_SCALE_WIDTH / TO_SCALE_HEIGHT, the language (Chinese at every launch, with
// "zh-cn/" searched first), the store's ad policy and the frame rate, runs the splash, starts
// the host bridge and arms the session timer. Background stops the frame loop and pauses the
// sounds; foreground resumes both and, after 30,000 ms or more away, asks for an interstitial
// and re-arms the session timer.
//
// One per process (the engine's shell registers it); it lives until the process ends.
// Main thread only.
#include <cstdint>

#include "engine/platform/Application.h"
#include "host/SessionTimer.h"

class GameApplication : public engine::Application {
 public:
  // A return after at least this long away counts as a new session.
  static constexpr int64_t kLongAbsenceMillis = 30000;

  GameApplication();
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
};
