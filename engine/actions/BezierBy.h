#pragma once
// Moves the target along a cubic Bezier curve whose points are offsets from where the target
// stands when started. Stacks with concurrent moves (see StackedPosition).
#include "engine/actions/Action.h"
#include "engine/actions/StackedPosition.h"
#include "engine/base/Types.h"

namespace engine {

// The curve's end point and its two control points (the start is the target's position).
struct BezierConfig {
  Vec2 endPosition;
  Vec2 controlPoint_1;
  Vec2 controlPoint_2;
};

class BezierBy : public ActionInterval {
 public:
  // Autoreleased.
  static BezierBy* create(float duration, const BezierConfig& config);
  bool initWithDuration(float duration, const BezierConfig& config);

  BezierBy* clone() const override;
  // The same curve travelled backwards, ending where this one started. Autoreleased.
  BezierBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float time) override;

 protected:
  BezierBy() = default;
  Vec2 positionAt(float time);

  BezierConfig _config;  // relative to the start
  StackedPosition _stack;
};

}  // namespace engine
