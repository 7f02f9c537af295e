#pragma once
// The application's launch on the app fixture: a recording host as the channel's transport,
// the bridge, the sound channel, the sound player, the language and the tables as at process
// start, and the small home fixture as the resource root. launch() makes the GameApplication
// on the current view and runs its launch; TearDown puts back everything the launch changes.
#include <memory>
#include <string>
#include <vector>

#include "config/CommonTemplate.h"
#include "config/ConfigDataTemplate.h"
#include "config/ConfigLanguageSetting.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostChannel.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/home/Splash.h"
#include "host/GameApplication.h"
#include "sound/SoundTemplate.h"
#include "tests/support/AppFixture.h"
#include "tests/support/RecordingHost.h"

namespace startup_test {

class StartupTest : public testing_support::AppFixture {
 protected:
  static std::string homeAssets() { return std::string(PARK_TEST_ASSETS) + "/game/home/"; }

  void SetUp() override {
    AppFixture::SetUp();
    resetProcessState();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    _savedRoot = files->getDefaultResourceRootPath();
    files->setDefaultResourceRootPath(homeAssets());
    files->setSearchPaths({});
    host = testing_support::RecordingHost::install();
  }

  void TearDown() override {
    app.reset();
    resetProcessState();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({});
    files->setDefaultResourceRootPath(_savedRoot);
    engine::HostChannel::destroyInstance();
    AppFixture::TearDown();
  }

  // The store name the host answers, then the launch. False when the launch refused.
  bool launch(const std::string& store = "Google") {
    host->setAnswer(78, store);
    app = std::make_unique<GameApplication>(
        GameApplication::GameHooks{&Common::isWideScreenDevice, &Common::loadCommonEffect, &Splash::createScene});
    app->initGLContextAttrs();
    return app->applicationDidFinishLaunching();
  }

  // The codes of every request so far, in order.
  std::vector<int> codes() const {
    std::vector<int> out;
    for (const auto& call : host->calls()) out.push_back(call.code);
    return out;
  }

  std::shared_ptr<testing_support::RecordingHost> host;
  std::unique_ptr<GameApplication> app;

 private:
  static void resetProcessState() {
    ZKUtils::resetHostBridgeForTests();
    ZKUtils::resetSoundChannelForTests();
    ZKUtils::resetClickDebounce();
    Common::sound.resetForTests();
    ConfigLanguageSetting::release();
    ConfigLanguageSetting::setSystemLanguageQuery(nullptr);
    ConfigDataTemplate<CommonTemplate>::resetForTest();
    ConfigDataTemplate<SoundTemplate>::resetForTest();
    TO_SCALE_WIDTH = 1.0f;
    TO_SCALE_HEIGHT = 1.0f;
  }

  std::string _savedRoot;
};

}  // namespace startup_test
