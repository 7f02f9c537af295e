#pragma once
// Scales the target to a scale (uniform or per axis) over a duration; ends exactly there.
#include "engine/actions/Action.h"

namespace engine {

class ScaleTo : public ActionInterval {
 public:
  // Autoreleased.
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  bool initWithDuration(float duration, float scaleX, float scaleY);

  ScaleTo* clone() const override;
  // None: an absolute scale has no opposite.
  ScaleTo* reverse() const override { return nullptr; }
  void startWithTarget(Node* target) override;
  void update(float time) override;

 protected:
  ScaleTo() = default;
  float _startScaleX = 1, _startScaleY = 1;
  float _endScaleX = 1, _endScaleY = 1;
};

}  // namespace engine
