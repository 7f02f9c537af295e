#pragma once
// The popcorn stand's scenes on the sample park: the shared harness with a stand-in hub, a
// stepper for the play helpers, and a record of the sound effects played (by key, with the
// engine clock's millisecond).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/utils/ZKUtils.h"
#include "framework/utils/ZKUtilsHooks.h"
#include "tests/minigames/MinigameFixture.h"
#include "tests/minigames/stalls/popcorn/PopcornPlay.h"

namespace popcorn_test {

class PopcornTest : public minigame_test::SampleParkTest {
 protected:
  explicit PopcornTest(uint32_t seed) : SampleParkTest("popcorn", seed) {}

  void SetUp() override {
    SampleParkTest::SetUp();
    registerHubStandIn();
    auto& hook = ZKUtilsHooks::get().playEffect;
    _savedHook = hook;
    hook = [this](const std::string& key, bool loop, float volume) {
      played.push_back(key);
      playedAt.push_back(ZKUtils::millisecond());
      if (onPlayed) onPlayed(key);
      return _savedHook ? _savedHook(key, loop, volume) : -1;
    };
  }
  void TearDown() override {
    ZKUtilsHooks::get().playEffect = _savedHook;
    SampleParkTest::TearDown();
  }

  popcorn_play::Stepper stepper() {
    return [this](int frames) { stepFrames(frames); };
  }
  // The channel's name for what a sound file plays (its table row has that one file).
  static std::string effectOf(const std::string& file) { return ZKUtils::getEffectKeyByFileName(file); }
  // How often the effect of `file` played, from index `from` of `played` on.
  int timesPlayed(const std::string& file, size_t from = 0) const {
    const std::string key = effectOf(file);
    int n = 0;
    for (size_t i = from; i < played.size(); ++i) n += played[i] == key ? 1 : 0;
    return n;
  }
  // When the effect of `file` played, in ms of the engine's clock.
  std::vector<int64_t> timesOf(const std::string& file) const {
    const std::string key = effectOf(file);
    std::vector<int64_t> times;
    for (size_t i = 0; i < played.size(); ++i)
      if (played[i] == key) times.push_back(playedAt[i]);
    return times;
  }
  void clearPlayed() {
    played.clear();
    playedAt.clear();
  }

  std::vector<std::string> played;  // effect keys, in order
  std::vector<int64_t> playedAt;    // index-matched with played
  std::function<void(const std::string&)> onPlayed;

 private:
  std::function<int(const std::string&, bool, float)> _savedHook;
};

}  // namespace popcorn_test
