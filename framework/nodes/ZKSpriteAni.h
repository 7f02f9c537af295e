#pragma once
// ZKSpriteAni: a framework sprite that plays a frame animation made from numbered image
// files (prefix + zero-filled number + ".png"). The animation runs under kAniActionTag.
// Main thread only.
#include <string>

#include "engine/base/Ref.h"
#include "framework/nodes/ZKSprite.h"

namespace engine {
class Animation;
class FiniteTimeAction;
}  // namespace engine

class ZKSpriteAni : public ZKSprite {
 public:
  static constexpr int kAniActionTag = 1331;

  // Autoreleased sprite showing `file`; null when it cannot be loaded.
  static ZKSpriteAni* create(const std::string& file);

  // Stops every action and builds the animation of `count` files from `firstNumber`, each shown
  // for `delayPerFrame` seconds, played `loops` times; with `restoreAtEnd` the sprite's first
  // picture comes back when it ends. Files that cannot be loaded are left out.
  void initAni(const std::string& prefix, int count, float delayPerFrame, unsigned loops, bool restoreAtEnd,
               int firstNumber, int digits);
  // Borrowed; null before initAni.
  engine::Animation* getAnimation() const { return animation.get(); }
  void playAni(bool forever, bool restoreFirst, bool reverse);
  // Runs `action` (retained by the sprite while it runs) in place of the animation.
  void playAni(engine::FiniteTimeAction* action, bool restoreFirst);
  // With `restore` the sprite shows its file's picture again.
  void stopAni(bool restore);
  void restoreToOriginalFrame();

 protected:
  ZKSpriteAni() = default;

  engine::RefPtr<engine::Animation> animation;
};
