#pragma once
// The claw crane on the scene-base fixture with the real sample park: its layout, shapes and
// sounds from assets/, the real toy stage (26) behind the toys button and a stand-in hub (25).
// Touch points come from the layout's nodes.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/base/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "game/GameManager.h"
#include "game/toy_stage/P032.h"
#include "minigames/adventures/claw_crane/P011.h"
#include "tests/game/pbase/SceneBaseFixture.h"

namespace claw_test {

using engine::Vec2;

inline Vec2 world(const engine::Node* node) {
  return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

class ClawCraneTest : public scene_test::SceneBaseTest {
 protected:
  void SetUp() override {
    SceneBaseTest::SetUp();
    engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_SOURCE_DIR) + "/assets/", true);
    registerStub(kGameNumberP031, scene_test::Stub::withoutPreload());
    // The toy stage's object is pulled into the binary so that its registration stands.
    toyStageCreate = &P032::createSceneNode;
  }

  // Builds the crane with `data` (0: none) and shows it the way the loading screen does.
  P011* open(int data = 0) {
    auto* node = dynamic_cast<P011*>(P011::createSceneNode(data ? reinterpret_cast<void*>(intptr_t{data}) : nullptr));
    if (!node) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node);
    engine::Director::getInstance()->replaceScene(scene);
    stepFrames(1);
    return node;
  }
  // Opens and waits until the curtain is up.
  P011* openSettled(int data = 0) {
    P011* crane = open(data);
    if (crane) stepUntil([crane] { return !crane->isCurtainBusy(); }, 600);
    stepFrames(2);
    return crane;
  }
  // Replaces the crane with an empty scene, so that it is destroyed.
  void leave() {
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    stepFrames(2);
  }

  static engine::Node* part(P011* crane, const std::string& name) { return crane->sceneJson->getSubNode(name); }
  static Vec2 armX(P011* crane) { return world(part(crane, "main1")); }

  void tapStart(P011* crane) {
    tap(world(crane->getStartButton()));
    stepFrames(1);
  }
  // Pays a turn and waits until the lever stands up, enabled.
  void payTurn(P011* crane) {
    tapStart(crane);
    stepUntil([crane] { return crane->getLever()->isEnabled(); }, 120);
  }
  // Grips the lever's top and tilts it to the left (negative) or right, holding it.
  Vec2 tiltLever(P011* crane, bool left) {
    const Vec2 pivot = world(crane->getLever());
    const Vec2 grip = pivot + Vec2(0, 60);
    press(0, grip);
    stepFrames(1);
    const Vec2 to = grip + Vec2(left ? -25.0f : 25.0f, 0);
    move(0, (grip + to) * 0.5f);
    stepFrames(1);
    move(0, to);
    stepFrames(1);
    return to;
  }
  // Steers the arm left until its x is at most `x`, then lets the lever go.
  void steerTo(P011* crane, float x) {
    const Vec2 held = tiltLever(crane, true);
    stepUntil([&] { return armX(crane).x <= x; }, 600);
    release(0, held);
    stepFrames(1);
  }
  // Runs frames until the turn is over and the won prizes are shown.
  bool untilTurnOver(P011* crane) {
    return stepUntil([crane] { return crane->getCatchState() == 0 && !crane->isShowingCaught(); }, 60 * 30);
  }

  static engine::UserDefault* kv() { return engine::UserDefault::getInstance(); }
  // A stored pile of `count` prizes on `stage`: ids and places in the item layer.
  static void storePile(int stage, const std::vector<std::tuple<int, float, float, float>>& prizes) {
    kv()->setIntegerForKey("P011Stage", stage);
    for (int n = 1; n <= 8; ++n) kv()->setIntegerForKey(("P011Item" + std::to_string(n) + "No").c_str(), -1);
    int n = 1;
    for (const auto& [id, x, y, r] : prizes) {
      const std::string k = "P011Item" + std::to_string(n++);
      kv()->setIntegerForKey((k + "No").c_str(), id);
      kv()->setFloatForKey((k + "PosX").c_str(), x);
      kv()->setFloatForKey((k + "PosY").c_str(), y);
      kv()->setFloatForKey((k + "Rotation").c_str(), r);
    }
  }

  engine::Node* (*toyStageCreate)(void*) = nullptr;
};

}  // namespace claw_test
