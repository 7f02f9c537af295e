#pragma once
// Moves the target to a position over a duration; ends exactly there unless another move ran
// alongside (then the moves add up, as for MoveBy).
#include "engine/actions/MoveBy.h"

namespace engine {

class MoveTo : public MoveBy {
 public:
  // Autoreleased.
  static MoveTo* create(float duration, const Vec2& position);
  bool initWithDuration(float duration, const Vec2& position);

  MoveTo* clone() const override;
  // None: an absolute move has no opposite.
  MoveTo* reverse() const override { return nullptr; }
  void startWithTarget(Node* target) override;
  void update(float time) override;

 protected:
  MoveTo() = default;
  Vec2 _endPosition;
};

}  // namespace engine
