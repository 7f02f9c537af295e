#pragma once
// What the fuzz targets share: a Director on a headless GL view and the virtual clock (made
// once per process), a temporary folder for inputs that a reader only takes as a file, and
// frames stepped on that clock.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_support {

// A Director with a 480x320 headless view (GL when the machine has it) and a running scene.
void ensureDirector();
// Runs `frames` frames of 1/60 s; the autorelease pool drains at the end of each.
void stepFrames(int frames);
// The process's own temporary folder, "/"-terminated; the engine's writable folder too.
const std::string& folder();
// Writes the input to `name` in folder() and returns the full path.
std::string writeInput(const uint8_t* data, size_t size, const std::string& name);
// Runs one frame when it goes out of scope, so whatever an input left autoreleased is freed
// before the next one (and before the process ends, where the leak checker would see it).
struct FrameAtEnd {
  FrameAtEnd() { ensureDirector(); }
  ~FrameAtEnd() { stepFrames(1); }
};
inline std::string_view text(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz_support
