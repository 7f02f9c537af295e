#pragma once
// The popcorn stand's first two scenes on the sample park: the shared harness with a stand-in
// hub, a stepper for the play helpers, and a record of the sound files that really start.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/utils/ZKUtils.h"
#include "framework/utils/ZKUtilsHooks.h"
#include "tests/minigames/MinigameFixture.h"
#include "tests/minigames/stalls/popcorn/PotFillingPlay.h"

namespace popcorn_test {

class PotFillingTest : public minigame_test::SampleParkTest {
 protected:
  PotFillingTest() : SampleParkTest("popcorn", 10) {}

  void SetUp() override {
    SampleParkTest::SetUp();
    registerHubStandIn();
    auto& hook = ZKUtilsHooks::get().playEffect;
    _savedHook = hook;
    hook = [this](const std::string& key, bool loop, float volume) {
      played.push_back(ZKUtils::getEffectFileNameByKey(key));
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
  // How often `file` started since the last clear.
  int playedCount(const std::string& file) const {
    return static_cast<int>(std::count(played.begin(), played.end(), file));
  }

  std::vector<std::string> played;  // sound files started, in order

 private:
  std::function<int(const std::string&, bool, float)> _savedHook;
};

}  // namespace popcorn_test
