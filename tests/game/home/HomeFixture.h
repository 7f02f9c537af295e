#pragma once
// The home screen on the scene-switch fixture: the small home fixture searched first, the
// host's store and channel answers, a stand-in hub under 25, and the home scene shown the
// way the splash shows it (built directly, no transition).
#include <string>

#include "config/CommonTemplate.h"
#include "config/ConfigDataTemplate.h"
#include "config/ConfigLanguageSetting.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "game/home/P041.h"
#include "host/HostAction.h"
#include "sound/SoundTemplate.h"
#include "tests/game/loading/SceneSwitchFixture.h"

namespace home_test {

inline std::string homeAssets() { return std::string(PARK_TEST_ASSETS) + "/game/home/"; }

class HomeTest : public scene_test::SceneSwitchTest {
 protected:
  void SetUp() override {
    SceneSwitchTest::SetUp();
    engine::FileUtils::getInstance()->addSearchPath(homeAssets(), true);
    resetTables();
    registerStub(kGameNumberP031, scene_test::Stub::withoutPreload());
  }
  void TearDown() override {
    resetTables();
    SceneSwitchTest::TearDown();
  }

  // Builds the home scene for the store and channel the host answers and shows it.
  P041* showHome(const std::string& store = "Google", const std::string& channel = "") {
    host->setAnswer(HostAction::GetStoreName, store);
    host->setAnswer(HostAction::GetChannel, channel);
    auto* node = dynamic_cast<P041*>(P041::createSceneNode(nullptr));
    if (!node) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node);
    engine::Director::getInstance()->replaceScene(scene);
    stepFrames(1);
    return node;
  }

  static ZKSkeletonAnimation* skeleton(P041* home, const std::string& name) {
    return home->sceneJson->getSubSkeleton<ZKSkeletonAnimation>(name);
  }
  static engine::Node* part(P041* home, const std::string& name) { return home->sceneJson->getSubNode(name); }

 private:
  static void resetTables() {
    ConfigLanguageSetting::release();
    ConfigLanguageSetting::setSystemLanguageQuery(nullptr);
    ConfigDataTemplate<CommonTemplate>::resetForTest();
    ConfigDataTemplate<SoundTemplate>::resetForTest();
  }
};

}  // namespace home_test
