// The bumper cars played from the hub to the result and back: one race the player drives to
// first place by the joystick, one in which the player never moves and comes in last.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "game/GameManager.h"
#include "game/result/P034.h"
#include "game/toolkit/Joystick.h"
#include "game/toolkit/physics/BodyUserData.h"
#include "tests/minigames/rides/bumper_cars/BumperCarsFixture.h"
#include "uikit/TQModalDialogEx.h"

namespace bumper_test {
namespace {

class P003RoadTest : public BumperCarsTest {
 protected:
  // Enters from the hub stand-in as the hub does; the scene once shown.
  P003* enterFromHub() {
    registerGame(25);
    show(25);
    if (!Loading::gotoScene(5, nullptr)) return nullptr;
    P003* game = nullptr;
    stepUntil([&] {
      game = shown<P003>();
      return game && !Loading::s_isLoading;
    });
    return game;
  }

  P034* untilResult(P003* game) {
    P034* result = nullptr;
    stepUntil([&] {
      for (engine::Node* child : game->getChildren())
        if (auto* dialog = dynamic_cast<TQModalDialogEx*>(child)) result = dynamic_cast<P034*>(dialog->getContentNode());
      return result != nullptr;
    }, 600);
    return result;
  }

  // The nearest coin that lies clear of the blocks, in world pixels; the car's own place when none.
  static engine::Vec2 nearestCoin(P003* game, const engine::Vec2& car) {
    engine::Vec2 best = car;
    float bestDistance = 1e12f;
    for (b2Body* coin : game->coinBodies) {
      engine::Node* sprite = BodyUserData::nodeOf(coin);
      if (!sprite || !sprite->isVisible()) continue;
      const engine::Rect box = sprite->getBoundingBox();
      if (box.intersectsRect(game->sceneJson->getSubNode("block01")->getBoundingBox()) ||
          box.intersectsRect(game->sceneJson->getSubNode("block02")->getBoundingBox()))
        continue;
      const engine::Vec2 at = worldOf(sprite);
      const float d = (at - car).length();
      if (d < bestDistance) {
        bestDistance = d;
        best = at;
      }
    }
    return best;
  }

  // Plays from the intro to the time-out; `drive` steers the player towards coins.
  void race(P003* game, bool drive) {
    ASSERT_TRUE(stepUntil([&] { return game->joystick->isActive(); }, 900)) << "the count-down starts after the intro";
    screenshot(drive ? "first_01_start.png" : "last_01_start.png");
    // The loading screen's worker threads decide how many frames pass before this point, and
    // with them how much chance was drawn; from here on every race plays out alike.
    srand48(11);
    ZKUtils::reseedRandomEngine(11);
    engine::Director* director = engine::Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    director->setRenderer(nullptr);  // no drawing while racing, but for the screenshots
    const engine::Vec2 finger(150, 300);
    if (drive) press(0, finger);
    for (int frame = 0; frame < 92 * 60 && !game->gameOver; ++frame) {
      if (drive) {
        const engine::Vec2 car = worldOf(game->carSprites[0]);
        engine::Vec2 to = nearestCoin(game, car) - car;
        if (to.length() > 1) move(0, finger + to.getNormalized() * 50);
      }
      stepFrames(1);
      if (frame == 45 * 60) {
        director->setRenderer(renderer);
        screenshot(drive ? "first_02_midrace.png" : "last_02_midrace.png");
        director->setRenderer(nullptr);
      }
    }
    director->setRenderer(renderer);
    if (drive) release(0, finger);
    ASSERT_TRUE(game->gameOver);
  }
};

TEST_F(P003RoadTest, DrivenToTheCoinsThePlayerWinsThreeStars) {
  GameManager::getInstance()->currentPlayInfo.modelNo = 4;
  P003* game = enterFromHub();
  ASSERT_NE(game, nullptr);
  race(game, true);
  stepFrames(2);
  EXPECT_TRUE(game->endHandled);
  auto* rank = game->sceneJson->getSubNode("board01")->getChildByName("rank");
  ASSERT_EQ(rank->getTag(), 1) << "coins " << game->coinCounts[0] << ", " << game->coinCounts[1] << ", "
                               << game->coinCounts[2];
  EXPECT_GT(game->coinCounts[0], game->coinCounts[1]);

  P034* result = untilResult(game);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getStars(), 3);
  screenshot("first_03_result.png");
  const int coins = game->coinCounts[0];
  engine::Node* ok = result->getLayout()->getSubNode("ok");
  ASSERT_TRUE(stepUntil([&] { return ok->isVisible(); }, 900));
  stepSeconds(0.5f);
  tap(worldOf(ok));
  EXPECT_NE(untilGameShown(25), nullptr) << "OK leads back to the hub";
  GameManager* gm = GameManager::getInstance();
  EXPECT_EQ(gm->getAchievement("p003_1"), 1);
  EXPECT_EQ(gm->getAchievement("p003_3"), coins);
  EXPECT_TRUE(store()->getBoolForKey("finishGame3", false));
}

TEST_F(P003RoadTest, APlayerWhoNeverDrivesComesLastWithOneStar) {
  P003* game = enterFromHub();
  ASSERT_NE(game, nullptr);
  race(game, false);
  stepFrames(2);
  // Pushed about by the others it may pick up a few, never as many as they do.
  EXPECT_LT(game->coinCounts[0], game->coinCounts[1]);
  EXPECT_LT(game->coinCounts[0], game->coinCounts[2]);
  auto* rank = game->sceneJson->getSubNode("board01")->getChildByName("rank");
  EXPECT_EQ(rank->getTag(), 3);
  P034* result = untilResult(game);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getStars(), 1);
  screenshot("last_03_result.png");
  EXPECT_EQ(static_cast<std::string>(game->timeLabel->getString()), "00");
}

}  // namespace
}  // namespace bumper_test
