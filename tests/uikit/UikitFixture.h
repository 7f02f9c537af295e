#pragma once
// The dialog kit on a drawing headless view of 1363 x 768 (design units = pixels): the kit's
// pictures ("snapshotBg.png", "button/...") first in the search paths, a recording host behind
// the installed bridge, the effect slot replaced by a recorder of the effect keys played, and
// every process-wide state the kit touches put back after each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostChannel.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "framework/touch/ZKBase.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/utils/ZKUtils.h"
#include "framework/utils/ZKUtilsHooks.h"
#include "sound/SoundTemplate.h"
#include "sound/TQAudioControllerT.h"
#include "tests/support/AppFixture.h"
#include "tests/support/RecordingHost.h"
#include "uikit/TQToolbar.h"

namespace uikit_tests {

class UikitFixture : public testing_support::AppFixture {
 public:
  explicit UikitFixture(engine::Size frame = engine::Size(1363, 768)) : AppFixture(frame) {}

 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("EGL_PLATFORM", "surfaceless", 1);
    AppFixture::SetUp();
    engine::FileUtils::getInstance()->setSearchPaths(
        {std::string(PARK_TEST_ASSETS) + "/uikit/", std::string(PARK_TEST_ASSETS) + "/"});
    resetKit();
    host = testing_support::RecordingHost::install();
    ZKUtils::installHostBridge();
    ZKUtilsHooks::get().playEffect = [this](const std::string& key, bool, float) {
      effects.push_back(key);
      return -1;
    };
  }
  void TearDown() override {
    resetKit();
    engine::HostChannel::destroyInstance();
    AppFixture::TearDown();
    engine::FileUtils::getInstance()->setSearchPaths({});
  }
  static void resetKit() {
    TQToolbar::resetForTests();
    ZKUtils::resetHostBridgeForTests();
    ZKUtils::resetSoundChannelForTests();
    ZKUtils::resetClickDebounce();
    ZKUtils::releaseLastScreenShot();
    ZKBase::resetGlobalState();
    sharedSoundPlayer().resetForTests();
    ZKUtilsHooks::reset();
  }

  // Whole seconds and milliseconds of virtual time, a frame at a time (60 per second).
  void wait(float seconds) { stepFrames(static_cast<int>(seconds * 60 + 0.5f)); }
  void backKey() { typeKey(engine::KeyCode::KEY_BACK); }
  void menuKey() { typeKey(engine::KeyCode::KEY_MENU); }

  // A button from the kit's pictures at a place; autoreleased.
  static ZKButton* button(const std::string& file, const engine::Vec2& at, int tag = -1) {
    ZKButton* b = ZKButton::create(file);
    EXPECT_NE(b, nullptr) << file;
    if (!b) return nullptr;
    b->setPosition(at);
    b->setTag(tag);
    return b;
  }
  // Host requests with `code`.
  size_t requests(int code) const { return host->callsWithCode(code).size(); }

  std::shared_ptr<testing_support::RecordingHost> host;
  std::vector<std::string> effects;
};

}  // namespace uikit_tests
