#pragma once
// The park hub on the scene-switch fixture: the hub's small fixture searched first (then the
// heroine's and the bubble's, then the scene fixtures), stand-ins under every other scene
// number so that every way out of the hub lands somewhere, and helpers to show the hub, plan
// its visitors, find parts on screen and drag on the virtual clock.
#include <string>
#include <vector>

#include "config/ConfigLanguageSetting.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/touch/ZKBase.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "game/GameManager.h"
#include "game/hub/HallModel.h"
#include "game/hub/P031.h"
#include "host/HostAction.h"
#include "tests/game/loading/SceneSwitchFixture.h"

namespace hub_test {

inline std::string hubAssets() { return std::string(PARK_TEST_ASSETS) + "/game/hub/"; }

class HubTest : public scene_test::SceneSwitchTest {
 public:
  explicit HubTest(engine::Size frame = engine::Size(1363, 768)) : SceneSwitchTest(frame) {}

 protected:
  void SetUp() override {
    SceneSwitchTest::SetUp();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->addSearchPath(std::string(PARK_TEST_ASSETS) + "/game/", true);
    files->addSearchPath(hubAssets(), true);
    ConfigLanguageSetting::release();
    ConfigLanguageSetting::setSystemLanguageQuery(nullptr);
    ZKBase::resetGlobalState();
    for (int number = 1; number <= 28; ++number)
      if (number != kGameNumberP031 && number != kGameNumberP033) registerStub(number, scene_test::Stub::withoutPreload());
    gm = GameManager::getInstance();
  }
  void TearDown() override {
    if (engine::Scene* running = engine::Director::getInstance()->getRunningScene()) running->removeAllChildren();
    ZKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    ConfigLanguageSetting::release();
    ZKBase::resetGlobalState();
    SceneSwitchTest::TearDown();
  }

  // Builds the hub for the store and channel the host answers and shows it as the only
  // child of a new running scene (its entering hook runs at once), then lets the restore of a
  // later entry's street finish (0.04 s) and forgets its debounce, as the loading screen's
  // fades would. Null when it cannot be built.
  P031* showHub(const std::string& store = "Google", const std::string& channel = "") {
    host->setAnswer(HostAction::GetStoreName, store);
    host->setAnswer(HostAction::GetChannel, channel);
    auto* node = dynamic_cast<P031*>(P031::createSceneNode(nullptr));
    if (!node) return nullptr;
    engine::Scene* s = engine::Scene::create();
    s->addChild(node);
    engine::Director::getInstance()->replaceScene(s);
    stepFrames(4);
    ZKUtils::resetClickDebounce();
    return node;
  }

  // Drops the hub on screen (its view is saved as it goes).
  void dropHub() {
    if (engine::Scene* running = engine::Director::getInstance()->getRunningScene()) running->removeAllChildren();
    stepFrames(1);
  }

  // A later entry with this plan (the first entry would plan its own), the front street at
  // its starting place.
  void usePlan(const std::vector<PlayInfo>& plan) {
    gm->playInfoList = plan;
    for (size_t i = 0; i < gm->playInfoList.size(); ++i) gm->playInfoList[i].index = static_cast<int>(i);
    gm->setFirstIntoHall(false);
    gm->setIsHallInFront(true);
    gm->setSavedHallPostion(engine::Vec2(0, 0));
  }
  static PlayInfo visitor(int model, int status, int gameId, int prevGameId = -1) {
    PlayInfo v;
    v.modelNo = model;
    v.status = status;
    v.gameId = gameId;
    v.side = (gameId == 2 || gameId == 4 || gameId == 6 || (gameId >= 7 && gameId <= 10) || gameId == 13) ? 2 : 1;
    v.prevGameId = prevGameId;
    return v;
  }

  // Where a node is on screen.
  static engine::Vec2 onScreen(const engine::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
  }
  static ZKSkeletonAnimation* ride(P031* hub, int n) {
    char name[8];
    std::snprintf(name, sizeof name, "p%03d", n);
    return hub->getLayerJson()->getSubSkeleton(name);
  }
  static engine::Node* hudPart(P031* hub, const std::string& name) { return hub->getHudLayout()->getSubNode(name); }

  // One finger from `from` by `by`, in `frames` equal steps of one frame each (of `frameMs`),
  // then lifted.
  void swipe(const engine::Vec2& from, const engine::Vec2& by, int frames, float frameMs = 1000.0f / 60.0f) {
    press(0, from);
    for (int i = 1; i <= frames; ++i) {
      stepFrames(1, frameMs / 1000.0f);
      move(0, from + by * (static_cast<float>(i) / static_cast<float>(frames)));
    }
    release(0, from + by);
  }

  // The numbers of the scenes the hub opened (stand-ins built by the loading screen), after
  // letting a switch run to its end.
  std::vector<int> openedAfterSwitch() {
    stepSeconds(3.0f);
    std::vector<int> numbers;
    for (const Created& c : created) numbers.push_back(c.number);
    return numbers;
  }

  GameManager* gm = nullptr;
};

}  // namespace hub_test
