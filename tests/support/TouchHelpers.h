#pragma once
// Touch and key injection for tests, in design units with y up: each point goes
// through the Director's view exactly as a platform finger would (to frame pixels,
// y down, and back). Fingers are numbered by the caller; the engine assigns its
// own touch ids. Optional frames between steps run on the virtual clock.
#include "engine/base/Types.h"
#include "engine/events/EventKeyboard.h"

namespace testing_support {

class Touches {
 public:
  void press(int finger, const engine::Vec2& p);
  void move(int finger, const engine::Vec2& p);
  void release(int finger, const engine::Vec2& p);
  void cancel(int finger, const engine::Vec2& p);
  // Press and release at `p`, with `framesHeld` frames in between.
  void tap(const engine::Vec2& p, int framesHeld = 0);
  // Press at `from`, `steps` moves to `to` (`framesPerStep` frames after each), release at `to`.
  void drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 5, int framesPerStep = 1);
  // Finger 0 goes down at a0, finger 1 at b0, both move together in `steps` to a1 and b1, both lift
  // (finger 1 first).
  void twoFingers(const engine::Vec2& a0, const engine::Vec2& b0, const engine::Vec2& a1, const engine::Vec2& b1,
                  int steps = 5, int framesPerStep = 1);
  void key(engine::KeyCode key, bool pressed);
};

}  // namespace testing_support
