#pragma once
// Runs the desktop program `park` as a child process for the tests that play it whole.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>

#include "engine/render/Image.h"

namespace desktop_test {

struct ProgramRun {
  int exitCode = -1;  // -1 when it could not start or did not exit normally
  std::string output;  // standard output and error together
};

// `environment`: "NAME=value ..." for this run only. Software GL for the off-screen view,
// unless the caller's environment chose otherwise.
inline ProgramRun runProgram(const std::string& arguments, const std::string& environment = "") {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("EGL_PLATFORM", "surfaceless", 0);
  ProgramRun run;
  const std::string command = environment + " '" + PARK_PROGRAM + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Red, green and blue of a screenshot's pixel, rows counted from the top.
inline std::tuple<int, int, int> pixel(const engine::Image& image, int x, int yFromTop) {
  const int bytes = image.getBitPerPixel() / 8;
  const unsigned char* p = image.getData() + (static_cast<size_t>(yFromTop) * image.getWidth() + x) * bytes;
  return {p[0], p[1], p[2]};
}

}  // namespace desktop_test
