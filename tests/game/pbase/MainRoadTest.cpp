// The main road of every mini-game, end to end on stand-in scenes: hub -> loading -> game
// -> finish -> result dialog -> OK -> loading -> hub, with what each leg records.
#include <gtest/gtest.h>

#include "framework/layout/ZKLayerJson.h"
#include "game/result/P034.h"
#include "tests/game/pbase/SceneBaseFixture.h"
#include "uikit/TQModalDialogEx.h"

namespace scene_test {
namespace {

class MainRoadTest : public SceneBaseTest {
 protected:
  // The result dialog over `game`, once it is there.
  P034* untilResult(StubGame* game) {
    P034* result = nullptr;
    stepUntil([&] {
      for (engine::Node* child : game->getChildren())
        if (auto* dialog = dynamic_cast<TQModalDialogEx*>(child)) result = dynamic_cast<P034*>(dialog->getContentNode());
      return result != nullptr;
    });
    return result;
  }
};

TEST_F(MainRoadTest, HubToGameToResultAndBack) {
  registerGame(25);
  registerGame(5);
  GameManager* gm = GameManager::getInstance();
  gm->setHeartNum(4);
  show(25);

  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    host->clearCalls();
    ASSERT_NE(Loading::gotoScene(5, nullptr), nullptr);
    StubGame* game = untilGameShown(5);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(store()->getIntegerForKey("gameCount", 0), round) << "a play from the hub is counted";

    game->finishGame(2, {{"p003_1", 1}}, {});
    P034* result = untilResult(game);
    ASSERT_NE(result, nullptr);
    engine::Node* ok = result->getLayout()->getSubNode("ok");
    ASSERT_TRUE(stepUntil([&] { return ok->isVisible(); }, 900));
    stepSeconds(0.5f);
    tap(ok->getParent()->convertToWorldSpace(ok->getPosition()));
    ASSERT_TRUE(Loading::s_isLoading) << "OK leads away";

    ASSERT_NE(untilGameShown(25), nullptr);
    // The third return finds "gameCount" above 2: one interstitial, the count starts again.
    EXPECT_EQ(host->payloads(HostAction::ShowInterstitial).size(), round == 3 ? 1u : 0u);
  }
  EXPECT_EQ(store()->getIntegerForKey("gameCount", 0), 0);
  EXPECT_EQ(gm->getHeartNum(), 4 + 3 * 2);
  EXPECT_EQ(gm->getAchievement("p003_1"), 3);
  EXPECT_TRUE(store()->getBoolForKey("finishGame3", false));
}

}  // namespace
}  // namespace scene_test
