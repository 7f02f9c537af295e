#pragma once
// How a design resolution maps onto the frame (the screen in pixels).
namespace engine {

enum class ResolutionPolicy {
  // The design height fills the frame's height; the window's design width follows the
  // frame's shape (rounded up to whole units). Everything is visible.
  FIXED_HEIGHT,
  // The design size covers the whole frame with one scale (the larger of the two
  // axis ratios); the part that falls outside the frame is not visible.
  NO_BORDER,
  // No design resolution set: one design unit per pixel.
  UNKNOWN,
};

}  // namespace engine
