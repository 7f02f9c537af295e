#pragma once
// Keeps position actions additive: when something else moved the target since an action's
// last step (another move in the same spawn, the game itself), the action's start point moves
// along, so concurrent moves add up instead of overwriting each other.
#include "engine/base/Types.h"

namespace engine {

class StackedPosition {
 public:
  void start(const Vec2& current) {
    _start = _previous = current;
    _stacked = false;
  }
  // The start point after carrying along any outside move since the last `applied`.
  const Vec2& follow(const Vec2& current) {
    Vec2 diff = current - _previous;
    if (diff != Vec2::ZERO) {
      _start += diff;
      _stacked = true;
    }
    return _start;
  }
  void applied(const Vec2& position) { _previous = position; }
  // True once an outside move was carried along (an absolute end point then no longer holds).
  bool stacked() const { return _stacked; }

 private:
  Vec2 _start;
  Vec2 _previous;
  bool _stacked = false;
};

}  // namespace engine
