#pragma once
// Moves the target by an offset in `jumps` parabolic hops of `height`, relative to where it
// stands when started. Stacks with concurrent moves (see StackedPosition).
#include "engine/actions/Action.h"
#include "engine/actions/StackedPosition.h"
#include "engine/base/Types.h"

namespace engine {

class JumpBy : public ActionInterval {
 public:
  // Autoreleased. A negative jump count reads as 0 (a straight move).
  static JumpBy* create(float duration, const Vec2& deltaPosition, float height, int jumps);
  bool initWithDuration(float duration, const Vec2& deltaPosition, float height, int jumps);

  JumpBy* clone() const override;
  // Jumps back by the same offset. Autoreleased.
  JumpBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float time) override;

 protected:
  JumpBy() = default;
  Vec2 positionAt(float time);

  Vec2 _delta;
  float _height = 0;
  int _jumps = 0;
  StackedPosition _stack;
};

}  // namespace engine
