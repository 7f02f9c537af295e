#pragma once
// The wipeout course on the sample park: the switch fixture with the real assets, a stand-in hub,
// seeded chance, a chosen course (every configuration name served by one file of a temporary
// folder searched first), drawing that long plays skip, and a player that taps when a tap is let in.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "game/GameManager.h"
#include "game/result/P034.h"
#include "minigames/adventures/wipeout/P014.h"
#include "tests/minigames/MinigameFixture.h"

namespace wipeout_test {

class WipeoutTest : public minigame_test::SampleParkTest {
 protected:
  WipeoutTest() : SampleParkTest("wipeout", 7) {}
  void SetUp() override {
    SampleParkTest::SetUp();
    course = std::filesystem::temp_directory_path() / ("wipeout_course_" + std::to_string(::getpid()));
    std::filesystem::create_directories(course / "game/p014_wipeout");
    useSearchPaths();
    registerHubStandIn();
  }
  void TearDown() override {
    if (HasFailure())
      for (const auto& line : logs.lines()) std::fprintf(stderr, "log: %s\n", line.message.c_str());
    std::filesystem::remove_all(course);
    SampleParkTest::TearDown();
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

  P014* show() { return SampleParkTest::show<P014>(22); }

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
};

}  // namespace wipeout_test
