// The roller coaster through the sample park: the choice and the ride as one road (the hub opens
// 3, a style is picked from the board, next hands the car and riders to 4, the train is ridden
// to the result dialog and OK goes back to the hub), a fast ride and a slow one, and the brakes.
#include <cstdio>
#include <set>

#include <gtest/gtest.h>

#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "tests/minigames/rides/roller_coaster/RollerFixture.h"

namespace roller_test {
namespace {

// The player who holds on descents and lets go on climbs, as the hints say.
bool holdDownhill(float pitch) { return pitch <= 5; }
// The player who holds on climbs, where holding brakes.
bool holdUphill(float pitch) { return pitch > 5; }

// Rides the scenes through real touches and frames, then reads the outcome from their getters.
// Tests either come in through the choice scene or use open(), which fills in the parameters that
// the choice would hand over. The log is kept for the whole test and printed only when the test
// has failed.
class RollerRideTest : public RollerTest {
 protected:
  testing_support::LogCapture logs;
  void TearDown() override {
    if (HasFailure())
      for (const auto& line : logs.lines()) std::fprintf(stderr, "log: %s\n", line.message.c_str());
    RollerTest::TearDown();
  }
  P00201* open(int carNo, const std::vector<int>& models) {
    engine::ValueVector list;
    for (int m : models) list.push_back(engine::Value(m));
    // The parameters have to be in place before the scene is shown, since it takes its car and
    // riders from them; with none set it falls back to car 1.
    auto& params = GameManager::getInstance()->sceneParams;
    params["carNo"] = engine::Value(carNo);
    params["modelNoList"] = engine::Value(list);
    return show<P00201>(4);
  }
  // A missing asset is recognised only by these two phrases, so they must keep matching the
  // wording of the log lines.
  bool noMissingFile() const {
    for (const auto& line : logs.lines())
      if (line.message.find("not found") != std::string::npos || line.message.find("could not") != std::string::npos)
        return false;
    return true;
  }
};

TEST_F(RollerRideTest, ChoiceAndRideAsOneRoad) {
  // Set before the switch, because the choice scene seats this visitor first when it draws up its
  // list of riders.
  GameManager::getInstance()->currentPlayInfo.modelNo = 3;
  ASSERT_NE(Loading::gotoScene(3, nullptr), nullptr);
  P002* choice = nullptr;
  ASSERT_TRUE(stepWithPreloaderUntil([&] { return (choice = shown<P002>()) && !Loading::s_isLoading; }));
  // This is a copy, so the list can still be compared with the riders after the choice scene has
  // been replaced by the ride.
  const std::vector<int> models = choice->getModelNoList();
  ASSERT_EQ(models.size(), 5u);
  EXPECT_EQ(models[0], 3) << "the visitor served sits first";
  EXPECT_EQ(std::set<int>(models.begin(), models.end()).size(), 5u) << "five distinct riders";
  ASSERT_TRUE(stepUntil([&] { return choice->areIconsEnabled(); }, 300)) << "the board arrives";
  shot("road_01_board.png");

  engine::Node* icon = choice->sceneJson->getSubNode("icon4");
  tap(worldOf(icon));
  stepFrames(1);
  EXPECT_EQ(choice->getCarNo(), 4);
  EXPECT_FALSE(choice->areIconsEnabled()) << "the trucks roll";
  tap(worldOf(choice->sceneJson->getSubNode("icon5")));
  stepFrames(1);
  EXPECT_EQ(choice->getCarNo(), 4) << "a press while the trucks roll is ignored";
  // The button pointer may still be null while the trucks roll, so it is tested before its
  // visibility. Waiting for the icons as well makes sure the trucks have come to rest before next
  // is pressed.
  ASSERT_TRUE(stepUntil([&] { return choice->nextButton && choice->nextButton->isVisible() && choice->areIconsEnabled(); },
                        600));
  shot("road_02_trucks_in.png");
  tap(worldOf(choice->nextButton));

  // The loading screen's switch needs frames that draw, and so does the picture of the start.
  // Drawing goes off again only for the long ride.
  setDrawing(true);
  P00201* ride = nullptr;
  ASSERT_TRUE(stepWithPreloaderUntil([&] { return (ride = shown<P00201>()) && !Loading::s_isLoading; }, 1200));
  EXPECT_EQ(ride->getCarNo(), 4);
  ASSERT_EQ(ride->getRiders().size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(ride->getRiders()[i]->getTag(), models[i]) << "rider " << i;
  stepFrames(30);
  shot("road_03_ride_start.png");
  setDrawing(false);
  // The local variable ride hides the fixture's method of the same name, hence this->. The rule
  // holds at a pitch of 5 or less, which pushes the train on descents and never brakes it on
  // climbs.
  P034* result = this->ride(ride, holdDownhill, "road");
  ASSERT_NE(result, nullptr);
  EXPECT_LT(ride->getLastTime(), 40.0f);
  EXPECT_EQ(result->getStars(), 3);
  setDrawing(true);
  engine::Node* ok = result->getLayout()->getSubNode("ok");
  // The OK button is hidden when the dialog first appears, so a tap has to wait until it shows.
  ASSERT_TRUE(stepUntil([&] { return ok->isVisible(); }, 900));
  stepFrames(30);
  shot("road_04_result.png");
  tap(worldOf(ok));
  EXPECT_TRUE(stepWithPreloaderUntil([&] { return !created.empty() && created.back().number == 25; }));
  GameManager* gm = GameManager::getInstance();
  // The hearts follow the stars of the result: a ride under 40 s earns three of each.
  EXPECT_EQ(gm->getHeartNum(), 3);
  EXPECT_EQ(gm->getAchievement("p002_1"), 3);
  EXPECT_EQ(gm->getAchievement("p002_2"), 3);
  EXPECT_EQ(gm->getAchievement("p002_3"), 2);
  EXPECT_TRUE(store()->getBoolForKey("finishGame2", false)) << "hub game 2";
  EXPECT_TRUE(noMissingFile());
}

TEST_F(RollerRideTest, BrakingOnEveryClimbTakesPastFiftySecondsForOneStar) {
  P00201* scene = open(2, {3, 0, 1, 2, 4});
  ASSERT_NE(scene, nullptr);
  setDrawing(false);
  // This rule loses time twice: it brakes on each climb and never gives the push that holding on a
  // descent would add.
  P034* result = ride(scene, holdUphill);
  ASSERT_NE(result, nullptr);
  EXPECT_GE(scene->getLastTime(), 50.0f);
  EXPECT_EQ(result->getStars(), 1);
  EXPECT_FALSE(scene->isCameraFollowing()) << "the cheer line stops the camera";
  for (auto* camera : scene->getCameras()) EXPECT_EQ(camera->getTag(), 1) << "every camera took its photo";
  for (auto* firework : scene->getFireworks()) EXPECT_EQ(firework->getTag(), 1) << "every firework fired";
  // Without this check the loop over the fireworks would also pass on an empty list.
  EXPECT_FALSE(scene->getFireworks().empty());
  EXPECT_EQ(scene->getCameras().size(), 2u);
  EXPECT_FALSE(scene->getPopup()->isVisible()) << "the popup is built, never opened";
}

TEST_F(RollerRideTest, OpenedWithoutAChoiceRidesCarOne) {
  P00201* scene = show<P00201>(4);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->getCarNo(), 1);
  // Only the number of different riders is checked, not which ones or their order: a set of five
  // means that no model sits twice.
  std::set<int> models;
  for (auto* rider : scene->getRiders()) models.insert(rider->getTag());
  EXPECT_EQ(models.size(), 5u);
}

// Holding on a climb brakes (damping 1); letting go there keeps it; at a pitch of 5 or less
// it is gone; holding on a descent pushes the head down every frame.
TEST_F(RollerRideTest, BrakesWhileHoldingOnAClimb) {
  P00201* scene = open(1, {0, 1, 2, 3, 4});
  ASSERT_NE(scene, nullptr);
  setDrawing(false);
  ASSERT_TRUE(stepUntil([&] { return scene->isRunning(); }, 60 * 60));
  auto damping = [&] { return scene->getHeadBody()->GetLinearDamping(); };
  // The wait asks for more than 8, although braking starts above 5, so that the train is still
  // clearly on the climb in the frame after the press.
  ASSERT_TRUE(stepUntil([&] { return scene->getPitch() > 8; }, 60 * 60)) << "a climb";
  press(1, screenPoint());
  stepFrames(1);
  EXPECT_TRUE(scene->isHolding());
  EXPECT_FLOAT_EQ(damping(), 1.0f);
  EXPECT_TRUE(scene->isSparksOn());
  // The brake has to reach each body of the train and not only the head, or the cars behind would
  // keep pushing against it.
  for (b2Body* body : scene->getTrainBodies()) EXPECT_FLOAT_EQ(body->GetLinearDamping(), 1.0f);
  release(1, screenPoint());
  stepFrames(1);
  EXPECT_FALSE(scene->isHolding());
  EXPECT_FALSE(scene->isSparksOn());
  // The train may have crested during the frame after the release, and then the brake is rightly
  // gone, so the check applies only while the pitch is still above 5.
  if (scene->getPitch() > 5) {
    EXPECT_FLOAT_EQ(damping(), 1.0f) << "letting go on the climb keeps the brake";
  }
  ASSERT_TRUE(stepUntil([&] { return scene->getPitch() <= 5; }, 60 * 60));
  // The extra frame gives the scene a step in which to act on the pitch that the wait has just
  // seen.
  stepFrames(1);
  EXPECT_FLOAT_EQ(damping(), 0.0f);
  ASSERT_TRUE(stepUntil([&] { return scene->getPitch() < -8; }, 60 * 60)) << "a descent";
  press(1, screenPoint());
  // Read after the press but before the next frame, because the push is applied as the scene steps
  // and not by the touch itself.
  const float vy = scene->getHeadBody()->GetLinearVelocity().y;
  stepFrames(1);
  EXPECT_LT(scene->getHeadBody()->GetLinearVelocity().y, vy) << "holding pushes down";
  EXPECT_FLOAT_EQ(damping(), 0.0f);
  release(1, screenPoint());
}

TEST_F(RollerRideTest, PressesBeforeTheCountDownEndAreRefused) {
  P00201* scene = open(1, {0, 1, 2, 3, 4});
  ASSERT_NE(scene, nullptr);
  // The touch comes straight after the scene is shown, while the count-down still runs. The
  // release at the end lifts the finger again so that no touch is left open.
  press(1, screenPoint());
  stepFrames(1);
  EXPECT_FALSE(scene->isHolding());
  release(1, screenPoint());
}

}  // namespace
}  // namespace roller_test
