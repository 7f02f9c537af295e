#pragma once
// Plays the swiping scene from its start to the running picking scene: the guided swipe through
// the first wave's kernels, then swipes through the kernels in sight, each at their place of the
// moment, until the clock has run out and P0103 runs. The aim bounds what it pops: more than 30
// (every kernel it can reach) or at most 30 (it stops touching at 30). Touches go through the
// Director's view like a finger; frames run through `step`.
#include <climits>
#include <functional>
#include <vector>

#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "minigames/stalls/popcorn/P0103.h"
#include "minigames/stalls/popcorn/P0104.h"
#include "minigames/stalls/popcorn/cornElementConfig.h"
#include "tests/minigames/stalls/popcorn/PopcornPlay.h"
#include "tests/support/TouchHelpers.h"

namespace popcorn_play {

enum class SwipeAim { kMoreThanThirty, kAtMostThirty };

// The picking scene once it runs on its own (its entering fade over); null before.
inline P0103* runningPicking() { return runningScene<P0103>(); }
// The swiping scene once it runs on its own (the machine scene's fade over); null before.
inline P0104* runningSwiping() { return runningScene<P0104>(); }

struct SwipingPlayer {
  SwipingPlayer(P0104* s, std::function<void(int)> stepper, SwipeAim aim = SwipeAim::kMoreThanThirty)
      : scene(s), step(std::move(stepper)), limit(aim == SwipeAim::kAtMostThirty ? 30 : INT_MAX) {}

  P0104* scene;
  std::function<void(int)> step;
  int limit;
  int perSwipe = INT_MAX;  // the most kernels one swipe goes through
  int batch = 1;           // kernels in sight that a swipe waits for (unless one is about to fall)
  std::function<void()> afterFrame;  // called after every frame the scene still runs
  testing_support::Touches touches;

  engine::Vec2 inLayout(const engine::Node* node) const { return scene->sceneJson->convertToNodeSpace(worldOf(node)); }
  // Not yet swiped and well inside the window.
  bool inSight(ZKSprite* kernel) const {
    cornElementConfig* record = P0104::recordOf(kernel);
    const engine::Vec2 p = inLayout(kernel);
    return record && !record->hit && !record->popped && p.y > 60 && p.y < 740 && p.x > 30 && p.x < 1333;
  }
  std::vector<ZKSprite*> kernelsInSight() const {
    std::vector<ZKSprite*> out;
    for (ZKSprite* kernel : scene->getKernels())
      if (inSight(kernel)) out.push_back(kernel);
    return out;
  }
  // Press on the first, move over each of the others, lift on the last: all at once.
  void swipe(const std::vector<ZKSprite*>& targets, bool lift = true) {
    if (targets.empty()) return;
    touches.press(0, worldOf(targets.front()));
    for (size_t i = 1; i < targets.size(); ++i) touches.move(0, worldOf(targets[i]));
    if (lift) touches.release(0, worldOf(targets.back()));
  }
  // One frame; false once the scene has handed over (the pointer is then no longer used).
  bool frame() {
    if (scene->getHandOvers() > 0) return false;
    step(1);
    if (scene->getHandOvers() > 0) return false;
    if (afterFrame) afterFrame();
    return true;
  }
  // Up to the guided swipe, and through it; true when the timed play has begun.
  bool guided(int maxFrames = 60 * 10) {
    if (scene->getState() == 2) return true;
    for (int i = 0; i < maxFrames && scene->getState() == 0; ++i)
      if (!frame()) return false;
    if (scene->getState() != 1) return false;
    swipe(scene->getKernels());
    return scene->getState() == 2;
  }
  // Timed play: one swipe at most each frame.
  void swipeInSight() {
    if (scene->getState() != 2 || scene->isInputLocked()) return;
    const int room = limit - scene->getPopped();
    if (room <= 0) return;
    std::vector<ZKSprite*> targets = kernelsInSight();
    bool falling = false;
    for (ZKSprite* kernel : targets) {
      auto* body = static_cast<b2Body*>(kernel->getUserData());
      falling = falling || (body && body->GetLinearVelocity().y < 0 && inLayout(kernel).y < 250);
    }
    if (targets.empty() || (static_cast<int>(targets.size()) < batch && !falling)) return;
    if (static_cast<int>(targets.size()) > std::min(room, perSwipe)) targets.resize(std::min(room, perSwipe));
    swipe(targets);
  }
  // From the start to the running picking scene; true when it runs.
  bool play(int maxFrames = 60 * 60) {
    if (!guided()) return false;
    int i = 0;
    for (; i < maxFrames; ++i) {
      if (!frame()) break;
      swipeInSight();
    }
    for (; i < maxFrames && !runningPicking(); ++i) step(1);
    return runningPicking() != nullptr;
  }
};

}  // namespace popcorn_play
