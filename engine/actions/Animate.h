#pragma once
// Plays an Animation on a Sprite: each frame is shown when its share of the loop's delay units
// has passed, for the animation's number of loops (duration = one loop x loops). When the
// animation restores the original frame, the frame the sprite showed when the action started
// comes back whenever the action stops, done or not. A target that is not a sprite is left
// alone (one log line when it starts).
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class Animation;
class SpriteFrame;

class Animate : public ActionInterval {
 public:
  // Autoreleased; the animation is retained. Null (with a log line) for a null animation.
  static Animate* create(Animation* animation);
  ~Animate() override;
  bool initWithAnimation(Animation* animation);

  Animation* getAnimation() const { return _animation; }
  void setAnimation(Animation* animation);
  // Index of the frame shown last (-1 before the first).
  int getCurrentFrameIndex() const { return _currentFrameIndex; }

  Animate* clone() const override;
  // The frames in the opposite order, same settings.
  Animate* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float time) override;

 protected:
  Animate() = default;

 private:
  Animation* _animation = nullptr;  // retained
  std::vector<float> _splitTimes;   // start of each frame within a loop, 0..1
  SpriteFrame* _originalFrame = nullptr;  // retained while running
  int _nextFrame = 0;
  int _currentFrameIndex = -1;
  unsigned _executedLoops = 0;
};

}  // namespace engine
