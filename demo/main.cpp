// engine_demo [--frames N]: runs the headless demo for N frames (default 180) of
// 1/60 s on the virtual clock. Other options (window, screenshot) belong to the
// game's desktop host and are ignored here.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DemoApplication.h"
#include "engine/base/Clock.h"
#include "engine/base/MainThread.h"

int main(int argc, char** argv) {
  int frames = 180;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      char* end = nullptr;
      long n = std::strtol(argv[++i], &end, 10);
      if (!end || *end || n < 0) {
        std::fprintf(stderr, "engine_demo: --frames takes a whole number\n");
        return 2;
      }
      frames = static_cast<int>(n);
    } else {
      std::fprintf(stderr, "engine_demo: ignoring %s\n", argv[i]);
    }
  }
  engine::setMainThread();
  engine::Clock::setVirtual(true, 0);
  DemoApplication app;
  return app.run(frames);
}
