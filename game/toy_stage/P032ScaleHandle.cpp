/*
 * Turns a finger position into a new scale and rotation, measured from the drag's first touch and
 * not from the previous step, so rounding does not build up.
 */
#include "game/toy_stage/P032ScaleHandle.h"

#include <cmath>

P032ScaleHandle::Step P032ScaleHandle::step(const Start& start, const engine::Vec2& touch, const engine::Vec2& centre,
                                            float toySavedScale, float boxSavedScaleX) {
  Step out;
  out.boxScaleX = start.boxScaleX;
  out.boxScaleY = start.boxScaleY;
  out.toyScale = toySavedScale;
  const engine::Vec2 from = start.touch - centre;
  const engine::Vec2 to = touch - centre;
  const float startDistance = from.length();
  if (startDistance > 0 && boxSavedScaleX != 0) {
    const float ratio = to.length() / startDistance;
    // With both box scales 1 and a saved toy scale of 0.8, ratio 1.5 gives 1.2 and is taken; ratio
    // 2 gives 1.6 and is refused.
    const float toyScale = ratio * start.boxScaleX * toySavedScale / boxSavedScaleX;
    if (std::isfinite(toyScale) && toyScale >= kMinToyScale && toyScale <= kMaxToyScale) {
      out.scaled = true;
      out.boxScaleX = ratio * start.boxScaleX;
      out.boxScaleY = ratio * start.boxScaleY;
      out.toyScale = toyScale;
    }
  }
  // A growing atan2 angle lowers the rotation: from (1,0) to (0,1) is +90 degrees, which gives 270
  // plus the start.
  const float turn = 360.0f - (std::atan2(to.y, to.x) - std::atan2(from.y, from.x)) * 57.29578f;
  out.rotation = turn + start.rotation;
  return out;
}
