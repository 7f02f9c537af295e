#pragma once
// One drag step of the toy stage's scale handle: the finger's distance from the frame's
// centre, against where the drag began, scales the frame and its toy; the turn about that
// centre rotates both. A toy scale outside 0.5 to 1.5 is refused (the rotation still
// follows). Pure arithmetic, any thread.
#include "engine/base/Types.h"

class P032ScaleHandle {
 public:
  static constexpr float kMinToyScale = 0.5f;
  static constexpr float kMaxToyScale = 1.5f;

  // Taken when the handle is touched.
  struct Start {
    engine::Vec2 touch;
    float boxScaleX = 1;
    float boxScaleY = 1;
    float rotation = 0;
  };
  struct Step {
    bool scaled = false;  // false: the scales below are the start's, unchanged
    float boxScaleX = 1;
    float boxScaleY = 1;
    float toyScale = 1;
    float rotation = 0;  // for both the toy and the frame
  };

  // `centre` is the frame's world position; `toySavedScale` and `boxSavedScaleX` are those
  // saved when the frame was attached. A drag that began on the centre, or a frame saved at
  // scale 0, cannot scale (no ratio) and only rotates.
  static Step step(const Start& start, const engine::Vec2& touch, const engine::Vec2& centre, float toySavedScale,
                   float boxSavedScaleX);
};
