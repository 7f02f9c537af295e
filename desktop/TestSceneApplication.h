#pragma once
// The desktop program's own application, started when the game or its assets are missing:
// a coloured test scene that shows the frame loop, drawing and touches work. The square named
// "tapTarget" takes the next colour of its palette at every tap that ends on it.
// Main thread only.
#include "engine/platform/Application.h"

class TestSceneApplication : public engine::Application {
 public:
  // Uses the Director's view when there is one, else a headless one of 1363 x 768.
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};
