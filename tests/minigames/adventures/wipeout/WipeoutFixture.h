#pragma once
// The wipeout course on the sample park: the switch fixture with the real assets, a stand-in hub,
// seeded chance, a chosen course (every configuration name served by one file of a temporary
// folder searched first), drawing that long plays skip, and a player that taps when a tap is let in.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/render/CaptureNode.h"
#include "engine/render/Image.h"
#include "game/GameManager.h"
#include "game/result/P034.h"
#include "minigames/adventures/wipeout/P014.h"
#include "tests/game/loading/SceneSwitchFixture.h"
#include "uikit/TQModalDialogEx.h"

namespace wipeout_test {

class WipeoutTest : public scene_test::SceneSwitchTest {
 protected:
  void SetUp() override {
    SceneSwitchTest::SetUp();
    course = std::filesystem::temp_directory_path() / ("wipeout_course_" + std::to_string(::getpid()));
    std::filesystem::create_directories(course / "game/p014_wipeout");
    useSearchPaths();
    srand48(7);
    ZKUtils::reseedRandomEngine(7);
    registerStub(25, scene_test::Stub::withoutPreload());
  }
  void TearDown() override {
    setDrawing(true);
    if (HasFailure())
      for (const auto& line : logs.lines()) std::fprintf(stderr, "log: %s\n", line.message.c_str());
    std::filesystem::remove_all(course);
    SceneSwitchTest::TearDown();
  }
  void useSearchPaths() {
    engine::FileUtils::getInstance()->setSearchPaths(
        {course.string() + "/", std::string(PARK_SOURCE_DIR) + "/assets/"});
  }
public:
  static std::string readAsset(const std::string& name) {
    std::ifstream in(std::string(PARK_SOURCE_DIR) + "/assets/" + name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Every configuration name serves `text`.
protected:
  void chooseCourse(const std::string& text) {
    for (int k = 1; k <= 3; ++k) {
      std::ofstream out(course / ("game/p014_wipeout/p014config" + std::to_string(k) + ".plist"));
      out << text;
    }
    engine::FileUtils::getInstance()->purgeCachedEntries();
  }
  void chooseCourse(int k) { chooseCourse(readAsset("game/p014_wipeout/p014config" + std::to_string(k) + ".plist")); }
  // The file of course k with one value replaced.
  static std::string edited(int k, const std::string& from, const std::string& to) {
    std::string text = readAsset("game/p014_wipeout/p014config" + std::to_string(k) + ".plist");
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }

  P014* show() {
    engine::Node* node = PLoader::getLoader(22)->getCreateSceneSelector()(nullptr);
    auto* scene = dynamic_cast<P014*>(node);
    if (!scene) return nullptr;
    engine::Scene* holder = engine::Scene::create();
    holder->addChild(scene);
    engine::Director::getInstance()->replaceScene(holder);
    stepFrames(2);
    return scene;
  }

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
    const std::filesystem::path folder = std::filesystem::current_path() / "test-artifacts" / "wipeout";
    std::filesystem::create_directories(folder);
    if (engine::Image* image = engine::utils::captureNode(runningScene())) image->saveToFile((folder / name).string());
    setDrawing(drawing);
  }
  static engine::Vec2 worldOf(const engine::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
  }
  static P034* resultOver(engine::Node* scene) {
    for (engine::Node* child : scene->getChildren())
      if (auto* dialog = dynamic_cast<TQModalDialogEx*>(child))
        if (auto* result = dynamic_cast<P034*>(dialog->getContentNode())) return result;
    return nullptr;
  }
  // A point of the water clear of the back button.
  engine::Vec2 screenPoint() const { return engine::Vec2(680, 300); }

  // Taps whenever a tap is let in and `ready` agrees, until the result dialog (null after
  // `maxSeconds`).
  P034* play(P014* scene, const std::function<bool()>& ready, int maxSeconds = 300) {
    for (int frame = 0; frame < 60 * maxSeconds; ++frame) {
      if (scene->canTapNow() && ready()) tap(screenPoint());
      stepFrames(1);
      if (P034* result = resultOver(scene)) return result;
    }
    return nullptr;
  }
  bool noMissingFile() const {
    for (const auto& line : logs.lines())
      if (line.message.find("not found") != std::string::npos || line.message.find("could not") != std::string::npos)
        return false;
    return true;
  }

  testing_support::LogCapture logs;
  std::filesystem::path course;

 private:
  engine::Renderer* _renderer = nullptr;
};

}  // namespace wipeout_test
