/*
 * Picks between the game's application and the built-in test scene in two stages.
 * PARK_HAVE_GAME_APPLICATION decides at compile time whether the game's classes can be named at
 * all, and the asset folder decides at run time. Without the macro, settleBackgroundLoading()
 * compiles to an empty body.
 */
#include "desktop/ApplicationFactory.h"

#include <cstdio>

#include "desktop/TestSceneApplication.h"
#include "engine/platform/FileUtils.h"

#if defined(PARK_HAVE_GAME_APPLICATION)
#include "framework/layout/ZKLayerJsonPreload.h"
#include "game/Common.h"
#include "game/Loading.h"
#include "game/home/Splash.h"
#include "host/GameApplication.h"
#endif

void settleBackgroundLoading() {
#if defined(PARK_HAVE_GAME_APPLICATION)
  if (Loading::s_isLoading) ZKLayerJsonPreload::getInstance()->waitForWorkersIdle();
#endif
}

bool hasGameApplication() {
#if defined(PARK_HAVE_GAME_APPLICATION)
  return true;
#else
  return false;
#endif
}

std::unique_ptr<engine::Application> makeApplication(const std::string& assetsFolder) {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  // The folder is tested before the build, so when both are lacking the printed line names the
  // folder.
  if (!files->isDirectoryExist(assetsFolder)) {
    std::printf("park: no asset folder at %s: starting the test scene\n", assetsFolder.c_str());
    std::fflush(stdout);
    return std::make_unique<TestSceneApplication>();
  }
  if (!hasGameApplication()) {
    std::printf("park: the game is not in this build: starting the test scene\n");
    std::fflush(stdout);
    return std::make_unique<TestSceneApplication>();
  }
  // Set only once the game is chosen, and before its application is constructed; the test scene
  // leaves the resource root alone.
  files->setDefaultResourceRootPath(assetsFolder);
#if defined(PARK_HAVE_GAME_APPLICATION)
  std::printf("park: starting the game on %s\n", assetsFolder.c_str());
  std::fflush(stdout);
  return std::make_unique<GameApplication>(
      GameApplication::GameHooks{&Common::isWideScreenDevice, &Common::loadCommonEffect, &Splash::createScene});
#else
  return std::make_unique<TestSceneApplication>();
#endif
}
