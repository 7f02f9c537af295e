#pragma once
// Lost and found on the sample park: the scene-switch fixture with the real assets and the
// real hub (entered and left through the loading screen), seeded chance, screenshots, and a
// player that drags belongings from their places on the counter onto the visitor.
#include <filesystem>
#include <string>

#include "engine/render/CaptureNode.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "game/hub/P031.h"
#include "game/result/P034.h"
#include "minigames/adventures/lost_and_found/P013.h"
#include "tests/minigames/MinigameFixture.h"
#include "uikit/TQModalDialogEx.h"

namespace lost_found_test {

class LostFoundTest : public minigame_test::SampleParkTest {
 protected:
  LostFoundTest() : SampleParkTest("lost_and_found", 11) {}

  void TearDown() override {
    setDrawing(true);
    if (HasFailure())
      for (const auto& line : logs.lines()) std::fprintf(stderr, "log: %s\n", line.message.c_str());
    if (engine::Scene* running = runningScene()) running->removeAllChildren();
    stepFrames(1);
    SampleParkTest::TearDown();
  }

  static engine::Vec2 centreOf(ZKBase* node) {
    const engine::Rect r = node->getContentRectInWorld();
    return engine::Vec2(r.getMidX(), r.getMidY());
  }

  // The scene through the loading screen, as the hub opens it (no scene data).
  P013* open() { return enter<P013>(kGameNumberP013); }

  // Frames until the visitor asks (or the game is over); true when asking.
  bool waitForQuestion(P013* scene, int maxFrames = 60 * 20) {
    return stepUntil([&] { return scene->isAsking() || scene->isGameFinished(); }, maxFrames) && scene->isAsking();
  }

  // Drags the belonging from its place to `to`, then lets the drop settle a frame.
  void dragGoods(ZKSprite* goods, const engine::Vec2& to) {
    drag(centreOf(goods), to, 8, 1);
    stepFrames(1);
  }
  engine::Vec2 visitorDrop(P013* scene) { return centreOf(ZKBase::convertToZKBase(scene->currentTouchLayer())); }

  testing_support::LogCapture logs;
};

}  // namespace lost_found_test
