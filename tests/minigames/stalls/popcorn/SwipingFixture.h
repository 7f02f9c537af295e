#pragma once
// The swiping scene on the sample park: shown straight from its registry entry (as the machine
// scene builds it, with no scene data), a stand-in hub, and the sound keys the scene played
// (recorded from the sound channel by the file each key names).
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "framework/utils/ZKUtils.h"
#include "framework/utils/ZKUtilsHooks.h"
#include "minigames/stalls/popcorn/P0104.h"
#include "tests/minigames/MinigameFixture.h"
#include "tests/minigames/stalls/popcorn/SwipingPlay.h"

namespace popcorn_test {

class SwipingTest : public minigame_test::SampleParkTest {
 protected:
  SwipingTest() : SampleParkTest("popcorn", 18) {}

  void SetUp() override {
    SampleParkTest::SetUp();
    registerHubStandIn();
    auto& hooks = ZKUtilsHooks::get();
    auto inner = hooks.playEffect;
    hooks.playEffect = [this, inner](const std::string& key, bool loop, float volume) {
      played.push_back(key);
      if (onPlayed) onPlayed(key);
      return inner ? inner(key, loop, volume) : -1;
    };
  }

  P0104* showSwiping() { return show<P0104>(kGameNumberP0104); }
  popcorn_play::SwipingPlayer player(P0104* scene, popcorn_play::SwipeAim aim = popcorn_play::SwipeAim::kMoreThanThirty) {
    return popcorn_play::SwipingPlayer(scene, [this](int frames) { stepFrames(frames); }, aim);
  }

  // The channel's name for what a sound key plays (its table row has one file).
  static std::string effectOf(const std::string& file) { return ZKUtils::getEffectKeyByFileName(file); }
  int timesPlayed(const std::string& file) const {
    int n = 0;
    for (const std::string& key : played) n += key == effectOf(file) ? 1 : 0;
    return n;
  }

  std::vector<std::string> played;
  std::function<void(const std::string&)> onPlayed;
};

}  // namespace popcorn_test
