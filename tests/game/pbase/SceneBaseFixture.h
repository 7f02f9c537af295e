#pragma once
// Scene-base tests: the switch fixture with stand-in mini-games (StubGame), a hub stand-in
// to come back to, a banner size from the host and the sound files some tests listen for.
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "host/HostAction.h"
#include "tests/game/loading/SceneSwitchFixture.h"
#include "tests/game/pbase/StubGame.h"
#include "tests/support/TempFolder.h"

namespace scene_test {

class SceneBaseTest : public SceneSwitchTest {
 public:
  explicit SceneBaseTest(engine::Size frame = engine::Size(1363, 768)) : SceneSwitchTest(frame) {}

 protected:
  void SetUp() override {
    SceneSwitchTest::SetUp();
    _sounds = std::make_unique<testing_support::TempFolder>();
    engine::FileUtils::getInstance()->addSearchPath(_sounds->path(), true);
    host->setAnswer(HostAction::GetBannerSize, "{320,50}");
  }
  void TearDown() override {
    SceneSwitchTest::TearDown();
    _sounds.reset();
  }

  // A stand-in scene shown without a fade, its entering handled: the scene running now.
  StubGame* show(int answers, void* data = nullptr) {
    StubGame* game = StubGame::create(answers, data);
    EXPECT_NE(game, nullptr);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(game);
    engine::Director::getInstance()->replaceScene(scene);
    stepFrames(1);
    return game;
  }

  // `number` opens a stand-in answering `answers` (the number itself by default).
  void registerGame(int number, int answers = -1) {
    const int answer = answers < 0 ? number : answers;
    registerStub(number, Stub::preloading(0).creating([answer](void* data) -> engine::Node* {
      return StubGame::create(answer, data);
    }));
  }
  // Runs the switch under way until its target is shown; the target, or null.
  StubGame* untilGameShown(int answers) {
    StubGame* game = nullptr;
    stepUntil([&] {
      game = shown<StubGame>();
      return game && game->answer == answers && !Loading::s_isLoading;
    });
    stepFrames(1);
    return game;
  }

  // "sound/<name>.mp3" as a 500 ms tone (a missing file plays nothing).
  void makeSound(const std::string& name) {
    std::filesystem::create_directories(_sounds->path() + "sound");
    std::filesystem::copy_file(std::string(PARK_TEST_ASSETS) + "/audio/tone_500ms.mp3",
                               _sounds->path() + "sound/" + name + ".mp3",
                               std::filesystem::copy_options::overwrite_existing);
  }

  // Particle systems directly under `node`.
  static std::vector<engine::ParticleSystemQuad*> particlesIn(engine::Node* node) {
    std::vector<engine::ParticleSystemQuad*> found;
    for (engine::Node* child : node->getChildren())
      if (auto* p = dynamic_cast<engine::ParticleSystemQuad*>(child)) found.push_back(p);
    return found;
  }

 private:
  std::unique_ptr<testing_support::TempFolder> _sounds;
};

}  // namespace scene_test
