#pragma once
// The picking scene on the sample park: built with a hand-over record as the swiping scene
// builds it (its registry entry, the record as scene data), shown without a fade, and the way
// back to the hub through the result dialog.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/GameManager.h"
#include "game/PLoader.h"
#include "minigames/stalls/popcorn/Box2dP0103.h"
#include "minigames/stalls/popcorn/P0103.h"
#include "minigames/stalls/popcorn/PopcornHandOver.h"
#include "tests/minigames/stalls/popcorn/PopcornFixture.h"
#include "tests/minigames/stalls/popcorn/PickingPlay.h"

namespace popcorn_test {

class PickingTest : public PopcornTest {
 protected:
  PickingTest() : PopcornTest(17) {}

  // Built by entry 17 with `record` (null: no scene data) and shown at once.
  P0103* open(PopcornHandOver* record) {
    engine::Node* node = PLoader::getLoader(kGameNumberP0103)->getCreateSceneSelector()(record);
    auto* scene = dynamic_cast<P0103*>(node);
    if (!scene) return nullptr;
    engine::Scene* holder = engine::Scene::create();
    holder->addChild(scene);
    engine::Director::getInstance()->replaceScene(holder);
    stepFrames(2);
    return scene;
  }
  // Presses OK on the result dialog and waits for the hub.
  bool backToHub(P0103* scene) {
    P034* result = resultOver(scene);
    if (!result) return false;
    engine::Node* ok = result->getLayout()->getSubNode("ok");
    if (!stepUntil([&] { return ok->isVisible(); }, 900)) return false;
    stepSeconds(0.5f);
    tap(worldOf(ok));
    return stepUntil([&] { return !created.empty() && created.back().number == kGameNumberP031 && shown<scene_test::StubScene>(); }, 900);
  }

  // Every piece's body where its sprite stands (world pixels), the wide-screen shift included.
  static void expectBodiesUnderSprites(P0103* scene) {
    for (const auto& piece : scene->getPieces()) {
      b2Body* body = P0103::bodyOf(piece.get());
      if (!body || !body->IsEnabled()) continue;
      const engine::Vec2 at = worldOf(piece.get());
      EXPECT_NEAR(body->GetPosition().x * 32, at.x, 0.5f);
      EXPECT_NEAR(body->GetPosition().y * 32, at.y, 0.5f);
    }
  }
};

}  // namespace popcorn_test
