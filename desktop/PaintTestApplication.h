#pragma once
// The desktop program's paint test (started with --paint): a canvas filling the window below a
// strip of buttons, painted by the finger with a round pen. The button "penButton" gives the pen
// its next colour and "menuButton" opens the game's test menu of every scene. The canvas is named "canvas". Main thread only.
#include "engine/platform/Application.h"

class PaintTestApplication : public engine::Application {
 public:
  // Uses the Director's view when there is one, else a headless one of 1363 x 768.
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};
