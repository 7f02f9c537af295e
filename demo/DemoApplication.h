#pragma once
// A small application on a headless view: a scene of spinning, drifting nodes,
// a once-per-second report of frames and nodes, run on the virtual clock.
#include "engine/platform/Application.h"

class DemoApplication : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};
