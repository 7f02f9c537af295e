#pragma once
// The picking scene on the sample park: built with a hand-over record as the swiping scene
// builds it (its registry entry, the record as scene data), shown without a fade, a stand-in
// hub to return to, and a record of the sound effects played.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/utils/ZKUtilsHooks.h"
#include "game/GameManager.h"
#include "game/PLoader.h"
#include "minigames/stalls/popcorn/Box2dP0103.h"
#include "minigames/stalls/popcorn/P0103.h"
#include "minigames/stalls/popcorn/PopcornHandOver.h"
#include "tests/minigames/MinigameFixture.h"
#include "tests/minigames/stalls/popcorn/PickingPlay.h"

namespace popcorn_test {

class PickingTest : public minigame_test::SampleParkTest {
 protected:
  PickingTest() : SampleParkTest("popcorn", 17) {}

  void SetUp() override {
    SampleParkTest::SetUp();
    registerHubStandIn();
    auto& hook = ZKUtilsHooks::get().playEffect;
    savedPlay = hook;
    hook = [this](const std::string& key, bool loop, float volume) {
      effects.push_back(key);
      effectTimes.push_back(ZKUtils::millisecond());
      return savedPlay ? savedPlay(key, loop, volume) : -1;
    };
  }
  void TearDown() override {
    ZKUtilsHooks::get().playEffect = savedPlay;
    SampleParkTest::TearDown();
  }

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
  std::function<void(int)> stepper() {
    return [this](int frames) { stepFrames(frames); };
  }
  // How often the sound file's effect played since `from` (an index into effects).
  int played(const std::string& file, size_t from = 0) const {
    const std::string key = ZKUtils::getEffectKeyByFileName(file);
    int n = 0;
    for (size_t i = from; i < effects.size(); ++i) n += effects[i] == key ? 1 : 0;
    return n;
  }
  // Presses OK on the result dialog and waits for the hub.
  bool backToHub(P0103* scene) {
    P034* result = pickingResultOver(scene);
    if (!result) return false;
    engine::Node* ok = result->getLayout()->getSubNode("ok");
    if (!stepUntil([&] { return ok->isVisible(); }, 900)) return false;
    stepSeconds(0.5f);
    tap(worldOf(ok));
    return stepUntil([&] { return !created.empty() && created.back().number == kGameNumberP031 && shown<scene_test::StubScene>(); }, 900);
  }

  // When each sound file's effect played, in ms of the engine's clock.
  std::vector<int64_t> timesOf(const std::string& file) const {
    const std::string key = ZKUtils::getEffectKeyByFileName(file);
    std::vector<int64_t> times;
    for (size_t i = 0; i < effects.size(); ++i)
      if (effects[i] == key) times.push_back(effectTimes[i]);
    return times;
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

  std::vector<std::string> effects;
  std::vector<int64_t> effectTimes;
  std::function<int(const std::string&, bool, float)> savedPlay;
};

}  // namespace popcorn_test
