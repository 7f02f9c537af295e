// The sample park's stand-in mini-game: it takes only the numbers no scene has, shows its
// game's name, and its finish button ends the game with three stars (three hearts).
#include <string>

#include <gtest/gtest.h>

#include "demo/StandInGame.h"
#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZKButton.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "engine/platform/HostChannel.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/Loading.h"
#include "game/GameManager.h"
#include "game/result/P034.h"
#include "game/PLoader.h"
#include "tests/support/AppFixture.h"
#include "tests/support/RecordingHost.h"
#include "uikit/TQModalDialogEx.h"

namespace {

// A real scene under 6, registered while the library loads, as every scene source does.
engine::Node* createRealSix(void*) { return nullptr; }
PLoader s_realSix(kGameNumberP004, createRealSix, nullptr);

class StandInGameTest : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // Saved before the sample park's assets are added, so that TearDown can put the old list back.
    _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
    engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_SOURCE_DIR) + "/assets/", true);
    ZKUtils::resetHostBridgeForTests();
    ZKUtils::resetSoundChannelForTests();
    ZKUtils::resetClickDebounce();
    host = testing_support::RecordingHost::install();
    ZKUtils::start();
    ZKUtils::installSoundHooks();
    // Sound, loading and game manager state is shared by the whole process. It is reset before and
    // after each test, so that hearts or sounds from one test do not reach the next.
    Common::sound.resetForTests();
    Loading::resetForTests();
    GameManager::destroyInstance();
    StandInGame::registerWhereMissing();
  }
  void TearDown() override {
    Loading::resetForTests();
    GameManager::destroyInstance();
    Common::sound.resetForTests();
    ZKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    AppFixture::TearDown();
    ZKUtils::resetHostBridgeForTests();
    ZKUtils::resetSoundChannelForTests();
    engine::HostChannel::destroyInstance();
    engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
  }

  std::shared_ptr<testing_support::RecordingHost> host;

 private:
  std::vector<std::string> _searchPaths;
};

TEST_F(StandInGameTest, StandsInOnlyWhereNoSceneIsRegistered) {
  EXPECT_FALSE(StandInGame::isStandIn(6)) << "the real scene keeps its number";
  // Comparing the function's address shows that the loader still leads to the real scene and was
  // not replaced.
  EXPECT_EQ(PLoader::getLoader(6)->getCreateSceneSelector(), &createRealSix);
  for (int number : StandInGame::kHubGameNumbers) {
    if (number == 6) continue;
    EXPECT_TRUE(StandInGame::isStandIn(number)) << number;
    EXPECT_NE(PLoader::getLoader(number)->getAsyncLoadSceneSelector(), nullptr) << number;
  }
  for (int number : {2, 4, 24, 25, 26, 28}) EXPECT_FALSE(StandInGame::isStandIn(number)) << number;
  EXPECT_EQ(StandInGame::registerWhereMissing(), 0) << "a second call takes nothing";
}

// The road tests name the games the stand-in must play even where a real scene stands.
TEST_F(StandInGameTest, PARK_STAND_INTakesTheNamedNumbersFromTheirRealScenes) {
  setenv("PARK_STAND_IN", "6", 1);
  // The result is 1 because SetUp has already handed out the other numbers; only 6 changes hands
  // here.
  EXPECT_EQ(StandInGame::registerWhereMissing(), 1);
  // Removed before the remaining checks, since the variable would otherwise stay set for later
  // tests in the same process.
  unsetenv("PARK_STAND_IN");
  EXPECT_TRUE(StandInGame::isStandIn(6));
  EXPECT_NE(PLoader::getLoader(6)->getCreateSceneSelector(), &createRealSix);
}

TEST_F(StandInGameTest, FinishEndsTheGameWithThreeStars) {
  engine::Node* node = PLoader::getLoader(8)->getCreateSceneSelector()(nullptr);
  auto* game = dynamic_cast<StandInGame*>(node);
  ASSERT_NE(game, nullptr);
  engine::Scene* running = engine::Scene::create();
  running->addChild(game);
  engine::Director::getInstance()->replaceScene(running);
  stepFrames(2);
  EXPECT_EQ(game->getGameNumber(), 8) << "it answers the number it was opened under";
  ASSERT_NE(game->sceneJson, nullptr);
  EXPECT_EQ(game->sceneJson->getSubLabel("title")->getString(), Common::getGameName(8));

  ZKButton* finish = game->sceneJson->getSubButton("finish");
  ASSERT_NE(finish, nullptr);
  // A node's position is relative to its parent, so the parent converts it into the world position
  // that the tap uses.
  const engine::Vec2 at = finish->getParent()->convertToWorldSpace(finish->getPosition());
  tap(at);
  stepFrames(2);
  EXPECT_TRUE(game->isGameFinished());
  tap(at);  // the layout is off once the game has finished
  // These 120 frames are the 2 s named in the failure message below.
  stepFrames(120);
  P034* result = nullptr;
  // The result is not a direct child of the game: it is the content of a dialog that is.
  for (engine::Node* child : game->getChildren())
    if (auto* dialog = dynamic_cast<TQModalDialogEx*>(child)) result = dynamic_cast<P034*>(dialog->getContentNode());
  ASSERT_NE(result, nullptr) << "the result dialog 2 s after the finish";
  engine::Node* ok = result->getLayout()->getSubNode("ok");
  ASSERT_NE(ok, nullptr);
  // Waits until the button appears, with 900 frames as the limit, so the test does not depend on
  // the exact length of what is shown before it.
  for (int frame = 0; frame < 900 && !ok->isVisible(); ++frame) stepFrames(1);
  EXPECT_TRUE(ok->isVisible());
  // SetUp destroyed the game manager, so the three hearts come from this one finish and the second
  // tap added none.
  EXPECT_EQ(GameManager::getInstance()->getHeartNum(), 3);
}

TEST_F(StandInGameTest, AMissingLayoutGivesNoScene) {
  // Without search paths the layout cannot be found. TearDown restores the saved list for the next
  // test.
  engine::FileUtils::getInstance()->setSearchPaths({});
  EXPECT_EQ(StandInGame::create(8, nullptr), nullptr);
}

}  // namespace
