#pragma once
// The toy stage on the scene-base fixture: the toy stage's pictures and layout searched
// first, the sounds it plays as short tones, stand-ins for the hub (25) and the claw crane
// (19), and the scene shown the way the loading screen shows it (its entering handled).
// Geometry of the fixture: tests/assets/game/toystage/make_fixtures.py.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/scroll/ZKScrollLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "game/toy_stage/P032.h"
#include "tests/game/pbase/SceneBaseFixture.h"

namespace toystage_test {

using engine::Vec2;

inline std::string toyStageAssets() { return std::string(PARK_TEST_ASSETS) + "/game/toystage/"; }

// Two toys as the store keeps them: 112 from panel 3 and 205 from panel 23.
inline const char* const kTwoToys = "512.00,300.50,1.00,1.00,0.00,112,3,3|700.25,280.00,1.20,1.20,-15.00,205,23,5|";
// The stage layer's origin and the shelf's panel centres once the shelf has moved to its start.
inline const Vec2 kStageOrigin(281.5f, 250);
inline Vec2 panelCentre(int panel) { return Vec2(151.5f + 140.0f * static_cast<float>(panel - 1), 110); }

class ToyStageTest : public scene_test::SceneBaseTest {
 public:
  explicit ToyStageTest(engine::Size frame = engine::Size(1363, 768)) : SceneBaseTest(frame) {}

 protected:
  void SetUp() override {
    SceneBaseTest::SetUp();
    engine::FileUtils::getInstance()->addSearchPath(toyStageAssets(), true);
    for (const char* name : {"poppy_toy_02", "poppy_toy_03", "poppy_toy_04", "Common_putdown", "Common_Bounce",
                             "P011_sfx_05", "camera", "button", "close", "popup", "Common_point"})
      makeSound(name);
    registerStub(kGameNumberP031, scene_test::Stub::withoutPreload());
    registerStub(kGameNumberP011, scene_test::Stub::withoutPreload());
  }

  // Builds the toy stage with `data` and shows it; null when it cannot be built.
  P032* open(int data = 0) {
    auto* node = dynamic_cast<P032*>(P032::createSceneNode(data ? reinterpret_cast<void*>(intptr_t{data}) : nullptr));
    if (!node) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node);
    engine::Director::getInstance()->replaceScene(scene);
    stepFrames(1);
    return node;
  }
  // Opens and waits until the shelf stands at its start and the curtain is up.
  P032* openSettled(int data = 0) {
    P032* stage = open(data);
    if (stage) stepSeconds(2.0f);
    return stage;
  }
  // Replaces the toy stage with an empty scene, so that it is destroyed.
  void leave() {
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    stepFrames(2);
  }

  // The placed toys, in child order.
  static std::vector<ZKSprite*> placedToys(P032* stage) {
    std::vector<ZKSprite*> toys;
    for (engine::Node* child : stage->getStageLayer()->getChildren()) {
      if (child == stage->getScaleBoxLayer() || child->getName().rfind("bg", 0) == 0) continue;
      if (auto* toy = dynamic_cast<ZKSprite*>(child)) toys.push_back(toy);
    }
    return toys;
  }
  static ZKSprite* placedToy(P032* stage, int kind) {
    for (ZKSprite* toy : placedToys(stage))
      if (static_cast<int>(toy->getUserTag()) == kind) return toy;
    return nullptr;
  }
  static Vec2 world(engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
  }
  static engine::Node* part(P032* stage, const std::string& name) { return stage->sceneJson->getSubNode(name); }
  static std::string picture(engine::Node* node) {
    auto* sprite = dynamic_cast<ZKSprite*>(node);
    return sprite ? sprite->getSpriteFileName() : "<no sprite>";
  }

  // Drags the toy of `panel` up from the shelf to `to`: a short pull out of the shelf, a pause
  // while the toy jumps under the finger (0.1 s), then the way to `to` and the release.
  void dragFromShelf(int panel, const Vec2& to) {
    const Vec2 from = panelCentre(panel);
    press(0, from);
    stepFrames(1);
    move(0, from + Vec2(0, 20));
    stepFrames(8);
    const Vec2 start = from + Vec2(0, 20);
    for (int i = 1; i <= 8; ++i) {
      move(0, start + (to - start) * (static_cast<float>(i) / 8));
      stepFrames(1);
    }
    release(0, to);
    stepFrames(2);
  }
};

}  // namespace toystage_test
