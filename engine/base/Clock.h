#pragma once
// The engine's time. In a real run it follows the steady wall clock; in tests it
// is virtual and only moves when the frame loop is stepped, so no test sleeps.
// Main thread only, except nowMillis(), which any thread may read.
#include <cstdint>

namespace engine {

class Clock {
 public:
  // Milliseconds since the clock started; never runs backwards.
  static int64_t nowMillis();
  // Seconds as a double, same origin as nowMillis().
  static double nowSeconds();

  // Switches to virtual time starting at `startMillis` (tests) or back to the wall clock.
  static void setVirtual(bool isVirtual, int64_t startMillis = 0);
  static bool isVirtual();
  // Advances virtual time; ignored on the wall clock.
  static void advance(double seconds);
};

}  // namespace engine
