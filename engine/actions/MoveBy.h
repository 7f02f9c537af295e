#pragma once
// Moves the target by an offset over a duration, relative to where it stands when started.
// Stacks with other moves that run at the same time (see StackedPosition).
#include "engine/actions/Action.h"
#include "engine/actions/StackedPosition.h"
#include "engine/base/Types.h"

namespace engine {

class MoveBy : public ActionInterval {
 public:
  // Autoreleased.
  static MoveBy* create(float duration, const Vec2& deltaPosition);
  bool initWithDuration(float duration, const Vec2& deltaPosition);

  MoveBy* clone() const override;
  // Moves back by the same offset. Autoreleased.
  MoveBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float time) override;

 protected:
  MoveBy() = default;
  Vec2 _positionDelta;
  StackedPosition _stack;
};

}  // namespace engine
