// Ten rounds of the sample park's road in one process: hub, ride 5, the carousel's three scenes
// played to their end, the result dialog, OK, hub. Whatever a round loads is let go again:
// measured in the carousel's first scene of each round (after its own cache purge), the texture
// cache, the skeleton data cache and the live nodes do not grow from one round to the next.
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "desktop/DesktopHost.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostChannel.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZKButton.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/scroll/ZKScrollLayer.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "framework/touch/ZKBase.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/Loading.h"
#include "game/hub/P031.h"
#include "game/result/P034.h"
#include "game/home/P041.h"
#include "game/home/Splash.h"
#include "host/GameApplication.h"
#include "minigames/rides/carousel/P005.h"
#include "minigames/rides/carousel/P0051.h"
#include "minigames/rides/carousel/P0052.h"
#include "tests/support/AppFixture.h"
#include "uikit/TQModalDialogEx.h"

namespace {

struct Census {
  size_t textures;
  size_t skeletons;
  size_t nodes;
};

class RoadMemoryTest : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    _searchPaths = files->getSearchPaths();
    files->addSearchPath(std::string(PARK_SOURCE_DIR) + "/assets/", true);
    ZKUtils::resetHostBridgeForTests();
    ZKUtils::resetSoundChannelForTests();
    ZKUtils::resetClickDebounce();
    Common::sound.resetForTests();
    Loading::resetForTests();
    GameManager::destroyInstance();
    _host = std::make_shared<DesktopHost>("Google", writablePath() + "host", [](const std::string&) {});
    ASSERT_TRUE(_host->prepareFolders());
    engine::HostChannel::getInstance()->setTransport(_host);
    _app = std::make_unique<GameApplication>(
        GameApplication::GameHooks{&Common::isWideScreenDevice, &Common::loadCommonEffect, &Splash::createScene});
    ASSERT_TRUE(_app->applicationDidFinishLaunching());
  }
  void TearDown() override {
    ZKLayerJsonPreload::getInstance()->waitForWorkersIdle();
    ZKLayerJsonPreload::getInstance()->resetForTests();
    Loading::resetForTests();
    GameManager::destroyInstance();
    Common::sound.resetForTests();
    ZKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    AppFixture::TearDown();
    _app.reset();
    ZKUtils::resetHostBridgeForTests();
    ZKUtils::resetSoundChannelForTests();
    engine::HostChannel::destroyInstance();
    engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
  }

  // Frames as the desktop program runs them: the host's reports first. A loading screen waits
  // for its preloads on worker threads; frames without drawing would outrun them.
  void step(int frames) {
    for (int i = 0; i < frames; ++i) {
      if (Loading::s_isLoading) ZKLayerJsonPreload::getInstance()->waitForWorkersIdle();
      _host->tick();
      stepFrames(1);
    }
  }
  bool stepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      step(1);
    }
    return done();
  }
  // The scene layer of type T once the switch to it is over; null before.
  template <class T>
  static T* shown() {
    if (Loading::s_isLoading) return nullptr;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
      if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
  }
  void tapNode(engine::Node* node, engine::Vec2 offset = engine::Vec2()) {
    tap(node->getParent()->convertToWorldSpace(node->getPosition() + offset));
    step(1);
  }
  static P034* resultDialog(engine::Node* game) {
    for (engine::Node* child : game->getChildren())
      if (auto* dialog = dynamic_cast<TQModalDialogEx*>(child)) return dynamic_cast<P034*>(dialog->getContentNode());
    return nullptr;
  }

  static engine::Vec2 world(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
  }

  // The carousel's decoration: the first picture of each list, then the next button.
  void decorate(P005* scene) {
    for (int part = 0; part < 3; ++part) {
      ASSERT_TRUE(stepUntil([&] {
        return !scene->getPictures().empty() && ZKBase::convertToZKBase(scene->getPictures()[0])->isEnabled() &&
               scene->getList(scene->getDomeType())->getNumberOfRunningActions() == 0;
      }, 600)) << "part " << part;
      tap(world(scene->getPictures()[0]));
      ASSERT_TRUE(stepUntil([&] {
        return scene->nextButton->isVisible() && scene->nextButton->getNumberOfRunningActions() == 0;
      }, 300)) << "part " << part;
      tapNode(scene->nextButton);
    }
  }
  // The seating: each waiting visitor dragged by its body onto the front horse, until all six sit.
  void seatEveryone(P0051* scene) {
    auto waiting = [&]() -> ZKSkeletonAnimation* {
      if (scene->getStep() != 2 || scene->isTurning() || scene->isBusy() || !scene->getFrontHorse()) return nullptr;
      for (ZKSkeletonAnimation* v : scene->getVisitors())
        if (v->isVisible() && v->isEnabled() && v->getNumberOfRunningActions() == 0 &&
            v->getParent()->getName() == "npcLayer")
          return v;
      return nullptr;
    };
    for (int seated = 0; seated < 6; ++seated) {
      ZKSkeletonAnimation* visitor = nullptr;
      ASSERT_TRUE(stepUntil([&] { return (visitor = waiting()) != nullptr; }, 900)) << seated << " seated";
      const engine::Vec2 feet = world(visitor);
      const engine::Vec2 grip = feet + engine::Vec2(0, 40);
      drag(grip, grip + (world(scene->getFrontHorse()->horse) + engine::Vec2(0, 10) - feet), 15, 2);
      step(1);
    }
  }
  // The music box: the crank turned clockwise, 6 degrees a frame, until the bar is full.
  void crank(P0052* scene) {
    ASSERT_TRUE(stepUntil([&] { return scene->getStep() == 2; }, 600));
    step(5);
    const engine::Vec2 centre = world(scene->getHandle());
    auto at = [&](float degrees) {
      return centre + engine::Vec2(std::cos(degrees * 3.14159265f / 180), std::sin(degrees * 3.14159265f / 180)) * 60;
    };
    float degrees = 10;
    press(0, at(degrees));
    step(1);
    for (int i = 0; i < 900 && scene->getStep() == 2; ++i) {
      degrees -= 6;
      move(0, at(degrees));
      step(1);
    }
    release(0, at(degrees));
    step(1);
    ASSERT_EQ(scene->getStep(), 3) << "the bar is full";
  }

  // From the hub through ride 5 and the carousel back to the hub; the census is taken in the
  // carousel's first scene.
  Census playRound(int round) {
    SCOPED_TRACE("round " + std::to_string(round));
    P031* hub = nullptr;
    EXPECT_TRUE(stepUntil([&] { return (hub = shown<P031>()) != nullptr; }, 900)) << "the hub";
    if (!hub) return {};
    step(60);  // its entering has finished; the visitors set off
    EXPECT_TRUE(hub->isFrontShown());
    ZKSkeletonAnimation* ride = hub->getLayerJson()->getSubSkeleton("p005");
    EXPECT_NE(ride, nullptr);
    if (!ride) return {};
    tapNode(ride, engine::Vec2(0, 100));  // the top of the ride, above its visitor's bubble

    P005* decoration = nullptr;
    EXPECT_TRUE(stepUntil([&] { return (decoration = shown<P005>()) != nullptr; }, 900)) << "the carousel";
    if (!decoration) return {};
    step(60);  // past the scene's own purge, 0.1 s after it showed
    const Census census{engine::TextureCache::getInstance()->getTextureCount(),
                        ZKSkeletonDataCache::getInstance()->getEntryCount(), engine::Node::getLiveNodeCount()};

    // The carousel's own play is checked by its road test: here it runs without drawing.
    engine::Director* director = engine::Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    director->setRenderer(nullptr);
    decorate(decoration);
    P0051* seating = nullptr;
    if (!HasFailure()) {
      EXPECT_TRUE(stepUntil([&] { return (seating = shown<P0051>()) != nullptr; }, 900)) << "the seating";
    }
    if (seating) seatEveryone(seating);
    P0052* box = nullptr;
    if (!HasFailure()) {
      EXPECT_TRUE(stepUntil([&] { return (box = shown<P0052>()) != nullptr; }, 900)) << "the music box";
    }
    if (box) crank(box);
    director->setRenderer(renderer);
    if (!box || HasFailure()) return census;

    P034* result = nullptr;
    EXPECT_TRUE(stepUntil([&] { return (result = resultDialog(box)) != nullptr; }, 900)) << "the result dialog";
    if (!result) return census;
    engine::Node* ok = result->getLayout()->getSubNode("ok");
    EXPECT_TRUE(stepUntil([&] { return ok->isVisible(); }, 900)) << "its buttons";
    step(30);  // the buttons' pop-in
    tapNode(ok);
    return census;
  }

 private:
  std::vector<std::string> _searchPaths;
  std::shared_ptr<DesktopHost> _host;
  std::unique_ptr<GameApplication> _app;
};

TEST_F(RoadMemoryTest, TenRoundsOfTheRoadLeaveNothingBehind) {
  // Splash, home, start.
  P041* home = nullptr;
  ASSERT_TRUE(stepUntil([&] { return (home = shown<P041>()) != nullptr; }, 600));
  engine::Node* start = home->sceneJson->getSubNode("start");
  ASSERT_TRUE(stepUntil([&] { return start->isVisible(); }, 300));
  step(30);
  tapNode(start);

  std::vector<Census> rounds;
  for (int round = 1; round <= 10 && !HasFailure(); ++round) rounds.push_back(playRound(round));
  ASSERT_EQ(rounds.size(), 10u);
  EXPECT_EQ(GameManager::getInstance()->getHeartNum(), 30);

  std::ostringstream table;
  for (const Census& c : rounds) table << "\n  textures " << c.textures << ", skeletons " << c.skeletons << ", nodes " << c.nodes;
  // The first round may still meet something for the first time; from the second on, nothing grows.
  for (size_t i = 2; i < rounds.size(); ++i) {
    EXPECT_LE(rounds[i].textures, rounds[1].textures) << "round " << i + 1 << table.str();
    EXPECT_LE(rounds[i].skeletons, rounds[1].skeletons) << "round " << i + 1 << table.str();
    EXPECT_LE(rounds[i].nodes, rounds[1].nodes) << "round " << i + 1 << table.str();
  }
  RecordProperty("census", table.str());
}

}  // namespace
