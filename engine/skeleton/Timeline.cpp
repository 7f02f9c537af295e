/*
 * Finds the key at a given time and the position between two keys, and wraps angles.
 */
#include "engine/skeleton/Timeline.h"

#include <algorithm>
#include <cmath>

namespace engine::skeleton {

Timeline::~Timeline() = default;

int Timeline::findKey(float time) const {
  auto it = std::upper_bound(_times.begin(), _times.end(), time);
  // A time equal to a key counts as reached: times 0, 1, 1, 2 asked for 1 give key 2.
  return static_cast<int>(it - _times.begin()) - 1;
}

// Needs a key after `key`. Two keys at the same time give 1 instead of a division by zero.
float Timeline::keyFraction(int key, float time) const {
  float t0 = _times[static_cast<size_t>(key)], t1 = _times[static_cast<size_t>(key) + 1];
  if (t1 <= t0) return 1;
  float f = (time - t0) / (t1 - t0);
  return f < 0 ? 0 : (f > 1 ? 1 : f);
}

// 270 becomes -90 and 540 becomes 180; both ends, -180 and 180, stay as they are.
float wrapDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

}  // namespace engine::skeleton
