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
#include "tests/game/loading/SceneSwitchFixture.h"
#include "uikit/TQModalDialogEx.h"

namespace lost_found_test {

class LostFoundTest : public scene_test::SceneSwitchTest {
 protected:
  void SetUp() override {
    SceneSwitchTest::SetUp();
    engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_SOURCE_DIR) + "/assets/"});
    srand48(11);
    ZKUtils::reseedRandomEngine(11);
  }
  void TearDown() override {
    setDrawing(true);
    if (HasFailure())
      for (const auto& line : logs.lines()) std::fprintf(stderr, "log: %s\n", line.message.c_str());
    if (engine::Scene* running = runningScene()) running->removeAllChildren();
    stepFrames(1);
    SceneSwitchTest::TearDown();
  }

  static engine::Vec2 worldOf(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
  }
  static engine::Vec2 centreOf(ZKBase* node) {
    const engine::Rect r = node->getContentRectInWorld();
    return engine::Vec2(r.getMidX(), r.getMidY());
  }

  // The scene through the loading screen, as the hub opens it (no scene data).
  P013* open() {
    EXPECT_NE(Loading::gotoScene(kGameNumberP013, nullptr), nullptr);
    P013* scene = nullptr;
    EXPECT_TRUE(stepWithPreloaderUntil([&] { return (scene = shown<P013>()) && !Loading::s_isLoading; }));
    return scene;
  }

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

  // The result dialog over the scene, once it is open.
  P034* resultOver(engine::Node* scene) {
    for (engine::Node* child : scene->getChildren())
      if (auto* dialog = dynamic_cast<TQModalDialogEx*>(child)) return dynamic_cast<P034*>(dialog->getContentNode());
    return nullptr;
  }

  // Long plays skip the drawing of their frames (screenshots draw one).
  void setDrawing(bool on) {
    engine::Director* director = engine::Director::getInstance();
    if (!on && director->getRenderer()) {
      _renderer = director->getRenderer();
      director->setRenderer(nullptr);
    } else if (on && _renderer) {
      director->setRenderer(_renderer);
      _renderer = nullptr;
    }
  }
  void shot(const std::string& name) {
    const bool drawing = _renderer == nullptr;
    setDrawing(true);
    stepFrames(1);
    const std::filesystem::path folder = std::filesystem::current_path() / "test-artifacts" / "lost_and_found";
    std::filesystem::create_directories(folder);
    if (engine::Image* image = engine::utils::captureNode(runningScene())) image->saveToFile((folder / name).string());
    setDrawing(drawing);
  }

  testing_support::LogCapture logs;

 private:
  engine::Renderer* _renderer = nullptr;
};

}  // namespace lost_found_test
