#pragma once
// The bubble-blowing stall on the real sample park: the scene-switch fixture with the park's
// assets, the recording host as the microphone (reports sent before the frames that read
// them), seeded shuffles, and helpers to blow, tap layout nodes and reach an activity.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/render/CaptureNode.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZKButton.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "framework/touch/ZKBase.h"
#include "host/HostAction.h"
#include "minigames/stalls/bubbles/P008.h"
#include "tests/minigames/MinigameFixture.h"

namespace bubbles_test {

class BubblesTest : public minigame_test::SampleParkTest {
 protected:
  BubblesTest() : SampleParkTest("bubbles", 7) {}

  void SetUp() override {
    SampleParkTest::SetUp();
    ZKBase::resetGlobalState();
  }
  void TearDown() override {
    if (engine::Scene* running = engine::Director::getInstance()->getRunningScene()) running->removeAllChildren();
    stepFrames(1);
    ZKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    ZKBase::resetGlobalState();
    SampleParkTest::TearDown();
  }

  // The stall as the only child of a new running scene, its entering handled.
  P008* showStall() {
    auto* stall = dynamic_cast<P008*>(P008::createSceneNode(nullptr));
    if (!stall) return nullptr;
    engine::Scene* s = engine::Scene::create();
    s->addChild(stall);
    engine::Director::getInstance()->replaceScene(s);
    stepFrames(2);
    return stall;
  }

  // `frames` frames, each after a "haveSound" from the host.
  void blow(int frames) {
    for (int i = 0; i < frames; ++i) {
      host->send(0, "haveSound", HostAction::StartRecord);
      stepFrames(1);
    }
  }

  // Blows until the stall counts `count` blowing frames (at most 400 frames).
  void blowTo(P008* stall, int count) {
    for (int i = 0; i < 400 && stall->getBlowFrames() < count; ++i) blow(1);
  }

  // Past the introduction and into the first activity, listening again.
  bool passIntro(P008* stall) {
    blow(2);
    return stepUntil([&] { return stall->getCurrentActivity() != 0 && !stall->isSwitching() && stall->isListening(); });
  }

  // Blows until the Next button is usable, presses it and waits for the next activity.
  bool next(P008* stall) {
    const int from = stall->getCurrentActivity();
    blow(31);
    ZKButton* button = stall->getNextButton();
    if (!stepUntil([&] { return button->isVisible() && button->isEnabled() && button->getNumberOfRunningActions() == 0; }, 120))
      return false;
    stepFrames(1);
    tap(worldOf(button));
    if (!stall->isSwitching()) return false;
    const int expected = stall->getNextActivity() == from ? from : stall->getCurrentActivity();
    return stepUntil([&] { return !stall->isSwitching() && stall->isListening(); }, 600) &&
           stall->getCurrentActivity() == expected;
  }

  // Nexts until `activity` with `variant` is on screen (at most 16).
  bool reach(P008* stall, int activity, int variant) {
    auto variantOf = [&] {
      switch (activity) {
        case 1: return stall->millVariant();
        case 2: return stall->bubbleVariant();
        case 3: return stall->toyVariant();
        default: return stall->balloonVariant();
      }
    };
    for (int i = 0; i < 16; ++i) {
      if (stall->getCurrentActivity() == activity && variantOf() == variant) return true;
      ZKUtils::resetClickDebounce();
      if (!next(stall)) return false;
    }
    return false;
  }

  // The running scene as a PNG under the build's test-artifacts/bubbles/ (the tests run in the
  // build tree).
  void screenshot(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::current_path() / "test-artifacts" / "bubbles";
    fs::create_directories(folder);
    engine::Image* image = engine::utils::captureNode(engine::Director::getInstance()->getRunningScene());
    if (!image) return;
    image->saveToFile((folder / name).string());
  }
};

}  // namespace bubbles_test
