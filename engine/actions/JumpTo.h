#pragma once
// Jumps the target to a position in `jumps` hops of `height`; ends exactly there unless
// another move ran alongside.
#include "engine/actions/JumpBy.h"

namespace engine {

class JumpTo : public JumpBy {
 public:
  // Autoreleased.
  static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
  bool initWithDuration(float duration, const Vec2& position, float height, int jumps);

  JumpTo* clone() const override;
  // None: an absolute jump has no opposite.
  JumpTo* reverse() const override { return nullptr; }
  void startWithTarget(Node* target) override;
  void update(float time) override;

 protected:
  JumpTo() = default;
  Vec2 _endPosition;
};

}  // namespace engine
