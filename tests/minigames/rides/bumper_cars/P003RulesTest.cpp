// The bumper cars' rules on the real sample park: ranks, the power-ups' round trips, the coin
// cap, the start without an intro voice, the driving factors and a missing layout.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/touch/ZKBase.h"
#include "framework/utils/ZKUtilsHooks.h"
#include "game/toolkit/Joystick.h"
#include "game/toolkit/physics/BodyUserData.h"
#include "tests/minigames/rides/bumper_cars/BumperCarsFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace bumper_test {
namespace {

// Tests write counts, clock and body states straight into the scene and then step frames, so what
// they check is the work of the scene's own per-frame update.
class P003RulesTest : public BumperCarsTest {
 protected:
  // The race with the computer cars parked out of the world, so only the test moves things.
  P003* openQuiet() {
    P003* game = openRacing();
    // Index 0 is the player's car, so the loop starts at 1. A disabled Box2D body neither moves
    // nor collides. A null scene is passed on for the test's own assertion to catch.
    if (game)
      for (size_t i = 1; i < game->carBodies.size(); ++i) game->carBodies[i]->SetEnabled(false);
    return game;
  }
  // A power-up of `type` laid on the player's car, taken in the next steps.
  static void givePlayer(P003* game, int type) {
    game->createItem(type, worldOf(game->carSprites[0]));
  }
  // `car` counts from 1 here, after the boards' names, while coinCounts and carSprites count from
  // 0: rankOf(game, 1) goes with coinCounts[0]. The rank is read from the picture's tag.
  static int rankOf(P003* game, int car) {
    char name[16];
    std::snprintf(name, sizeof name, "board%02d", car);
    return game->sceneJson->getSubNode(name)->getChildByName("rank")->getTag();
  }
};

TEST_F(P003RulesTest, EqualCountsShareARank) {
  struct Case {
    std::vector<int> counts, ranks;
  };
  // A rank is one more than the number of cars with strictly more coins. In {5, 5, 3} two cars are
  // ahead of the last, so it is third and rank 2 stays empty.
  for (const Case& c : {Case{{5, 5, 3}, {1, 1, 3}}, Case{{5, 3, 3}, {1, 2, 2}}, Case{{0, 0, 0}, {1, 1, 1}},
                        Case{{1, 2, 3}, {3, 2, 1}}})
    EXPECT_EQ(P003::rankCounts(c.counts), c.ranks);
}

TEST_F(P003RulesTest, RanksAreWorkedOutAfreshEveryFrameAndTiedLeadersBothCheer) {
  P003* game = openQuiet();
  ASSERT_NE(game, nullptr);
  game->coinCounts[0] = 5;
  stepFrames(1);
  EXPECT_EQ(rankOf(game, 1), 1);
  EXPECT_EQ(rankOf(game, 2), 2);
  // The leader falls behind: its old rank must not stick.
  game->coinCounts[1] = 9;
  // The counts are now 5, 9 and 0, so the first two cars change places and the third drops from a
  // shared second to third.
  stepFrames(1);
  EXPECT_EQ(rankOf(game, 1), 2);
  EXPECT_EQ(rankOf(game, 2), 1);
  EXPECT_EQ(rankOf(game, 3), 3);

  game->coinCounts[0] = 9;
  game->coinCounts[2] = 3;
  // Moving the start back ends the race within a few frames instead of playing it through. The
  // counts are set first, as the final ranks and leaders come from them: 9, 9 and 3 tie cars 0 and
  // 1.
  game->startTime -= 91000;  // the clock runs out
  stepFrames(3);
  EXPECT_TRUE(game->endHandled);
  EXPECT_EQ(game->leaders, (std::vector<int>{0, 1}));
  EXPECT_EQ(rankOf(game, 1), 1);
  EXPECT_TRUE(game->isGameFinished());
  for (int car : {0, 1}) {
    auto* driver = dynamic_cast<ZKSkeletonAnimation*>(game->carSprites[car]->getChildByName("model"));
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->getAnimationName(0), "aniWin");
  }
}

TEST_F(P003RulesTest, SuperSizeGrowsTheCarAndGivesItsShapeBack) {
  P003* game = openQuiet();
  ASSERT_NE(game, nullptr);
  b2Body* body = game->playerBody;
  // This points at the fixture's live shape and is read again after the power-up, so the scene
  // must rescale the vertices in place. The corner below is a copy and keeps the original value.
  auto* polygon = static_cast<b2PolygonShape*>(body->GetFixtureList()->GetShape());
  const b2Vec2 corner = polygon->m_vertices[0];
  const float mass = body->GetMass();
  const float density = body->GetFixtureList()->GetDensity();
  const float restitution = body->GetFixtureList()->GetRestitution();

  givePlayer(game, P003::kSuperSize);
  ASSERT_TRUE(stepUntil([&] { return game->activePower == P003::kSuperSize; }, 10));
  // activePower is already set at the pick-up; the sizes are checked only after some more frames.
  stepFrames(20);
  EXPECT_EQ(game->powerOwner, 1);
  EXPECT_EQ(game->powerupsTaken, 1);
  EXPECT_FLOAT_EQ(body->GetFixtureList()->GetDensity(), 4.0f);
  EXPECT_NEAR(polygon->m_vertices[0].x, corner.x * 1.76f, 1e-4f);
  // Mass is density times area, and the area grows by 1.76 squared, about 3.1. Box2D does not
  // update the mass when a fixture's density changes until the mass data is reset, so this also
  // covers that step.
  EXPECT_GT(body->GetMass(), mass * 2);
  EXPECT_FLOAT_EQ(game->carSprites[0]->getScale(), 1.5f);

  ASSERT_TRUE(stepUntil([&] { return game->activePower == P003::kNone; }, 400));
  stepFrames(20);
  EXPECT_EQ(game->powerOwner, -1);
  EXPECT_FLOAT_EQ(body->GetFixtureList()->GetDensity(), density);
  EXPECT_FLOAT_EQ(body->GetFixtureList()->GetRestitution(), restitution);
  EXPECT_NEAR(polygon->m_vertices[0].x, corner.x, 1e-4f);
  EXPECT_NEAR(polygon->m_vertices[0].y, corner.y, 1e-4f);
  // The tolerance is relative to the mass, because scaling up and down again leaves small rounding
  // errors.
  EXPECT_NEAR(body->GetMass(), mass, mass * 1e-4f);
  EXPECT_FLOAT_EQ(game->carSprites[0]->getScale(), P003::kCarScale);
}

TEST_F(P003RulesTest, AtTheMagnetsEndCoinsByABlockVanishUncounted) {
  P003* game = openQuiet();
  ASSERT_NE(game, nullptr);
  givePlayer(game, P003::kMagnet);
  ASSERT_TRUE(stepUntil([&] { return game->activePower == P003::kMagnet; }, 10));
  ASSERT_TRUE(stepUntil([&] { return game->coinBodies.size() >= 3; }, 300));
  // One coin dragged next to block02, out of the magnet's reach of the player's car.
  b2Body* stray = game->coinBodies[0];
  engine::Node* block = game->sceneJson->getSubNode("block02");
  const engine::Vec2 by = worldOf(block) + engine::Vec2(60, 30);
  // Bodies are placed in physics units of 32 pixels, so the offset of 60 by 30 pixels from the
  // block is 1.875 by 0.9375 units.
  stray->SetTransform(b2Vec2(by.x / 32, by.y / 32), 0);
  stepFrames(1);
  const int counted = game->coinCounts[0] + game->coinCounts[1] + game->coinCounts[2];

  ASSERT_TRUE(stepUntil([&] { return game->activePower == P003::kNone; }, 400));
  EXPECT_EQ(game->magnetParticle, nullptr);
  stepFrames(2);
  // The stray body may be destroyed by now, so only its address is compared and it is never
  // dereferenced.
  for (b2Body* coin : game->coinBodies) EXPECT_NE(coin, stray);
  EXPECT_EQ(game->coinCounts[0] + game->coinCounts[1] + game->coinCounts[2], counted);
}

TEST_F(P003RulesTest, FiftyCoinsAtMostUntilOneIsTaken) {
  P003* game = openQuiet();
  ASSERT_NE(game, nullptr);
  // With the player's body disabled as well, no car can collect coins and the number can climb to
  // the cap.
  game->playerBody->SetEnabled(false);
  ASSERT_TRUE(stepUntil([&] { return game->coinBodies.size() == 50; }, 60 * 60));
  // Time for further coins to appear if the cap did not hold.
  stepSeconds(2);
  EXPECT_EQ(game->coinBodies.size(), 50u);
  // Taken as a car takes it: disabled and queued.
  b2Body* coin = game->coinBodies.front();
  ZKBase::convertToZKBase(BodyUserData::nodeOf(coin))->setEnabled(false, true);
  game->removals.push_back(coin);
  // The queued body leaves coinBodies in the scene's next frame; the replacement comes only later,
  // hence 49 first and 50 after half a second.
  stepFrames(1);
  EXPECT_EQ(game->coinBodies.size(), 49u);
  stepSeconds(0.5f);
  EXPECT_EQ(game->coinBodies.size(), 50u);
}

TEST_F(P003RulesTest, IceSlowsTheOthersAndItsPicturesGoWithIt) {
  // The computer cars stay enabled here, since they are the ones the ice has to catch.
  P003* game = openRacing();
  ASSERT_NE(game, nullptr);
  givePlayer(game, P003::kIce);
  ASSERT_TRUE(stepUntil([&] { return game->activePower == P003::kIce; }, 10));
  stepSeconds(0.25f);
  EXPECT_FLOAT_EQ(game->iceFactor, 0.01f);
  EXPECT_EQ(game->carSprites[0]->getChildByName("ice"), nullptr) << "the owner drives on";
  for (int car : {1, 2}) {
    ZKSprite* sprite = game->carSprites[car];
    engine::Node* ice = sprite->getChildByName("ice");
    ASSERT_NE(ice, nullptr);
    // A child's position is measured from its parent's lower left corner, so half the content size
    // is the middle of the car.
    EXPECT_EQ(ice->getPosition(), engine::Vec2(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2));
    EXPECT_NE(sprite->getChildByName("clock"), nullptr);
  }
  ASSERT_TRUE(stepUntil([&] { return game->activePower == P003::kNone; }, 200));
  EXPECT_FLOAT_EQ(game->iceFactor, 1.0f);
  for (ZKSprite* sprite : game->carSprites) {
    EXPECT_EQ(sprite->getChildByName("ice"), nullptr);
    EXPECT_EQ(sprite->getChildByName("clock"), nullptr);
  }
}

TEST_F(P003RulesTest, WithoutAnIntroVoiceTheCountDownStillComes) {
  // A reference, so the assignment below changes the shared hook that the scene plays through, not
  // a local copy.
  auto& hook = ZKUtilsHooks::get().playEffect;
  const auto saved = hook;
  hook = nullptr;  // nothing can play
  testing_support::LogCapture log;
  // openRacing would finish the count-down itself and hide what is tested here. The joystick
  // turning active shows that the scene got there on its own.
  P003* game = openDirect();
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(stepUntil([&] { return game->joystick->isActive(); }, 600));
  EXPECT_TRUE(log.contains("the intro voice cannot play"));
  hook = saved;
}

TEST_F(P003RulesTest, TurnFactorsAndHeadingErrors) {
  struct Case {
    float degrees;
    int computer, joystick;
  };
  // Only the size of the error counts, not its sign, and a smaller error gives a larger factor or
  // the same one. The samples lie inside the bands, not on their limits.
  for (const Case& c : {Case{170, 1, 4}, Case{-170, 1, 4}, Case{120, 2, 4}, Case{45, 3, 5}, Case{20, 4, 5},
                        Case{5, 5, 6}, Case{-5, 5, 6}}) {
    EXPECT_EQ(P003::turnFactor(c.degrees), c.computer) << c.degrees;
    EXPECT_EQ(P003::joystickTurnFactor(c.degrees), c.joystick) << c.degrees;
  }
  // Straight up from a car facing right is a quarter turn left; the wrap takes the short way.
  EXPECT_NEAR(P003::headingError(0, 1, 0), 1.5708f, 1e-4f);
  // The arguments are the wanted direction's x and y and the car's angle in radians. Here the
  // direction is about -0.01, less 0.01 gives -0.02, with no wrap needed.
  EXPECT_NEAR(P003::headingError(1, -0.01f, 0.01f), -0.02f, 1e-4f);
  // The direction is about 3.1316; less -3.13 that is 6.2616, nearly a full turn. Taking off two
  // pi leaves -0.0216, a slight turn the other way.
  EXPECT_NEAR(P003::headingError(-1, 0.01f, -3.13f), -0.0216f, 1e-3f);
}

TEST_F(P003RulesTest, WithTheStickCentredThePlayerCoastsWithoutTurning) {
  P003* game = openQuiet();
  ASSERT_NE(game, nullptr);
  game->playerBody->SetLinearVelocity(b2Vec2(2, 0));
  game->playerBody->SetAngularVelocity(1);
  // No touch is pressed, so the stick is centred. One frame must clear the spin entirely, while
  // the forward speed only drops.
  stepFrames(1);
  EXPECT_FLOAT_EQ(game->playerBody->GetAngularVelocity(), 0.0f);
  EXPECT_LT(game->playerBody->GetLinearVelocity().x, 2.0f) << "the damping slows it";
}

TEST_F(P003RulesTest, AMissingLayoutGivesNoSceneAndALogLine) {
  testing_support::TempFolder empty;
  // The empty folder replaces the park's assets as the only search path, so the layout cannot be
  // found.
  engine::FileUtils::getInstance()->setSearchPaths({empty.path()});
  testing_support::LogCapture log;
  PLoader* loader = PLoader::getLoader(5);
  ASSERT_NE(loader, nullptr);
  // The create function is called directly rather than through openDirect, whose null could also
  // mean a missing loader.
  EXPECT_EQ(loader->getCreateSceneSelector()(nullptr), nullptr);
  EXPECT_TRUE(log.contains("p003_dogem.json"));
}

}  // namespace
}  // namespace bumper_test
