// park: the game on the desktop. See DesktopOptions.h for the command line and
// desktop/README.md for the touch script.
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/DesktopOptions.h"
#include "desktop/DesktopRunner.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = DesktopOptions::parse(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::fprintf(stderr, "park: %s\n%s", error.c_str(), DesktopOptions::usage().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(DesktopOptions::usage().c_str(), stdout);
    return 0;
  }
  DesktopRunner runner(std::move(*options));
  return runner.run();
}
