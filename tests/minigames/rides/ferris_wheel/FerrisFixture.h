#pragma once
// The ferris wheel on the sample park: the switch fixture with the real assets, a stand-in hub
// to come back to, seeded chance, and a player for each scene that taps from the layout's
// own positions (the day's platform taps, the night's buttons).
#include <filesystem>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/CaptureNode.h"
#include "engine/render/Image.h"
#include "engine/scene/LayerColor.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "minigames/rides/ferris_wheel/P004.h"
#include "minigames/rides/ferris_wheel/P0041.h"
#include "tests/minigames/MinigameFixture.h"

namespace ferris_test {

class FerrisTest : public minigame_test::SampleParkTest {
 protected:
  FerrisTest() : SampleParkTest("ferris_wheel", 7) {}

  void SetUp() override {
    SampleParkTest::SetUp();
    registerHubStandIn();
  }

  // --- The day ---------------------------------------------------------------------------------
  // A point of the layout that no part claims for itself.
  static engine::Vec2 screenPoint() { return engine::Vec2(400, 500); }

  static float targetRotation(P004* day) { return day->getThreeArm()->getRotation(); }
  static bool waiting(P004* day) {
    return day->sceneJson->isEnabled() && day->getPlatformNpc() && day->getPlatformNpc()->getParent() &&
           day->getPlatformNpc()->getParent() == day->sceneJson->getSubLayer("npc");
  }
  // Boards every visitor with taps in the middle of the window; true when all seven are aboard.
  bool playDay(P004* day, int maxFrames = 60 * 240) {
    for (int frame = 0; frame < maxFrames && day->getAboardCount() < 7; ++frame) {
      stepFrames(1);
      if (!waiting(day)) continue;
      const bool first = day->getGreyLayer() && day->getGreyLayer()->isVisible();
      const float r = targetRotation(day);
      if (first || (r > -12 && r < 2)) tap(screenPoint());
    }
    return day->getAboardCount() == 7;
  }

  // --- The night -------------------------------------------------------------------------------
  // Plays every note as it reaches its button, one touch a frame, holding holds until their end
  // block is over the button, until the combo reaches `stopAt` (then lets go and plays no more).
  // Touches are put to the scene's buttons at their world positions.
  struct NightPlayer {
    NightPlayer(FerrisTest* t, P0041* n, int stop = 1 << 30) : test(t), night(n), stopAt(stop) {}
    FerrisTest* test;
    P0041* night;
    int stopAt;
    engine::RefPtr<BlockSprite> held[3];
    bool stopped = false;

    engine::Vec2 button(int lane) const { return worldOf(night->getHitButton(lane)); }
    bool inRect(int lane, const engine::Node* node) const {
      return night->buttonRectInWorld(lane).containsPoint(worldOf(node));
    }
    void release(int lane) {
      test->release(lane, button(lane));
      held[lane - 1] = nullptr;
    }
    // One action at most; true when one was taken.
    bool act() {
      if (stopped) return false;
      if (night->getCombo() >= stopAt) {
        stopped = true;
        for (int lane = 1; lane <= 3; ++lane)
          if (held[lane - 1]) release(lane);
        return true;
      }
      for (int lane = 1; lane <= 3; ++lane) {
        BlockSprite* block = held[lane - 1].get();
        if (block && (block->getUserTag() != BlockSprite::kHit || inRect(lane, block->getEndBlock()))) {
          release(lane);
          return true;
        }
      }
      for (int lane = 1; lane <= 3; ++lane) {
        if (held[lane - 1] || !night->getHitButton(lane)->isEnabled()) continue;
        for (BlockSprite* block : night->getBlocks()) {
          if (!block->getParent()) continue;
          const int tag = block->getUserTag();
          if (block->getTag() != lane || (tag != BlockSprite::kWaiting && tag != BlockSprite::kMissed) ||
              !inRect(lane, block))
            continue;
          if (block->getType() == kBlockHold) {
            test->press(lane, button(lane));
            held[lane - 1] = block;
          } else {
            test->tap(button(lane));
          }
          return true;
        }
      }
      return false;
    }
  };
};

}  // namespace ferris_test
