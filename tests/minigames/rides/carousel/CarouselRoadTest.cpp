// The carousel played through as one road: from the hub's switch into the decoration (8),
// the seating (9) and the music box (10) to the result dialog and back to the hub, by touches
// on the parts' own positions, with what the player and the store see along the way.
#include <cmath>

#include "engine/events/Touch.h"
#include "framework/nodes/ZKButton.h"
#include "framework/scroll/ZKScrollLayer.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "minigames/rides/carousel/P005.h"
#include "minigames/rides/carousel/P0051.h"
#include "minigames/rides/carousel/P0052.h"
#include "tests/minigames/rides/carousel/CarouselFixture.h"

namespace carousel_test {
namespace {

constexpr float kPi = 3.14159265f;

class CarouselRoadTest : public CarouselTest {
 protected:
  // --- decoration ---
  // Waits until the board is down and its current pictures take touches.
  void untilPicturesEnabled(P005* scene) {
    ASSERT_TRUE(stepUntil([&] {
      return !scene->getPictures().empty() && ZKBase::convertToZKBase(scene->getPictures()[0])->isEnabled() &&
             scene->getList(scene->getDomeType())->getNumberOfRunningActions() == 0;
    }, 600));
    stepFrames(10);
  }
  engine::Node* picture(P005* scene, int number) { return scene->getPictures()[static_cast<size_t>(number - 1)]; }
  // A straight drag down from the picture to height `y`, released there.
  void dragDown(engine::Node* node, float y) {
    const engine::Vec2 from = world(node);
    drag(from, engine::Vec2(from.x, y), 12, 2);
    stepSeconds(0.6f);
  }
  void next(P005* scene) {
    ASSERT_TRUE(stepUntil([&] { return scene->nextButton->isVisible() && scene->nextButton->getNumberOfRunningActions() == 0; }, 300));
    tap(world(scene->nextButton));
    stepFrames(2);
  }

  // --- seating ---
  bool ready(P0051* scene) {
    if (scene->isTurning() || scene->isBusy() || !scene->getFrontHorse()) return false;
    for (ZKSkeletonAnimation* v : scene->getVisitors())
      if (v->isVisible() && v->isEnabled() && v->getNumberOfRunningActions() == 0 && v->getParent()->getName() == "npcLayer")
        return true;
    return false;
  }
  ZKSkeletonAnimation* waiting(P0051* scene) {
    for (ZKSkeletonAnimation* v : scene->getVisitors())
      if (v->isVisible() && v->isEnabled() && v->getParent()->getName() == "npcLayer") return v;
    return nullptr;
  }
  // Drags the visitor by its body so that its feet land on the front horse.
  void seat(P0051* scene, ZKSkeletonAnimation* visitor) {
    const engine::Vec2 feet = world(visitor);
    const engine::Vec2 horse = world(scene->getFrontHorse()->horse);
    const engine::Vec2 grip = feet + engine::Vec2(0, 40);
    drag(grip, grip + (horse + engine::Vec2(0, 10) - feet), 15, 2);
  }
  void swipe(P0051* scene, float dx) {
    const engine::Vec2 at = world(scene->getScrollArea()) + engine::Vec2(450, 420);
    press(0, at);
    stepFrames(1);
    move(0, at + engine::Vec2(dx, 0));
    stepFrames(1);
    release(0, at + engine::Vec2(dx, 0));
    stepFrames(1);
  }

  // --- music box ---
  // Turns the crank by `steps` steps of `degrees` each (negative: clockwise), one a frame,
  // on a circle of radius 60 around the handle's centre, starting at `startDegrees`.
  float crank(P0052* scene, float startDegrees, float degrees, int steps, bool lift = true) {
    const engine::Vec2 centre = world(scene->getHandle());
    auto at = [&](float d) { return centre + engine::Vec2(std::cos(d * kPi / 180), std::sin(d * kPi / 180)) * 60; };
    float d = startDegrees;
    press(0, at(d));
    stepFrames(1);
    for (int i = 0; i < steps && scene->getStep() == 2; ++i) {
      d += degrees;
      move(0, at(d));
      stepFrames(1);
    }
    if (lift) release(0, at(d));
    stepFrames(1);
    return d;
  }
};

TEST_F(CarouselRoadTest, DecorateSeatAndCrankToThreeStarsAndBackToTheHub) {
  testing_support::LogCapture logs;
  GameManager* gm = GameManager::getInstance();
  gm->currentPlayInfo.modelNo = 2;  // the alien waits at the carousel
  ASSERT_NE(Loading::gotoScene(kGameNumberP005, nullptr), nullptr);

  // --- 8: base by a tap, cylinder dragged low, dome dragged high (back) and then low ---
  P005* decoration = until<P005>();
  ASSERT_NE(decoration, nullptr);
  ASSERT_TRUE(decoration->isBuilt());
  EXPECT_EQ(store()->getIntegerForKey("gameCount", 0), 1) << "a play from the hub is counted";
  CarouselChoice* choice = decoration->getRecord();
  EXPECT_EQ(choice->base + choice->cylinder + choice->dome, 0);
  untilPicturesEnabled(decoration);
  screenshot("01_decoration_board");
  tap(world(picture(decoration, 2)));
  stepSeconds(0.6f);
  EXPECT_EQ(choice->base, 2);
  tap(world(picture(decoration, 4)));
  stepSeconds(0.6f);
  EXPECT_EQ(choice->base, 4) << "a new choice replaces the old";
  EXPECT_EQ(picture(decoration, 2)->getOpacity(), 255) << "the earlier picture is back in the list";
  EXPECT_EQ(picture(decoration, 4)->getOpacity(), 0);
  next(decoration);

  untilPicturesEnabled(decoration);
  ASSERT_EQ(decoration->getDomeType(), P005::kCylinder);
  dragDown(picture(decoration, 3), 300);
  EXPECT_EQ(choice->cylinder, 3) << "dropped below four fifths of the height";
  next(decoration);

  untilPicturesEnabled(decoration);
  ASSERT_EQ(decoration->getDomeType(), P005::kDome);
  engine::Node* dome = picture(decoration, 3);
  const engine::Vec2 home = dome->getPosition();
  dragDown(dome, 768 * 4 / 5 + 20);
  EXPECT_EQ(choice->dome, 0) << "dropped above four fifths of the height: back to the list";
  EXPECT_EQ(dome->getPosition(), home);
  EXPECT_EQ(dome->getOpacity(), 255);
  dragDown(dome, 768 * 4 / 5 - 60);  // the picture hangs 30 points above the finger
  EXPECT_EQ(choice->dome, 3);
  screenshot("02_decoration_built");
  next(decoration);

  // --- 9: swipes of 20 and 21, six visitors seated, one swap ---
  P0051* seating = until<P0051>(900);
  ASSERT_NE(seating, nullptr);
  ASSERT_TRUE(seating->isBuilt());
  EXPECT_EQ(seating->getRecord(), choice) << "the same record is handed on";
  ASSERT_TRUE(stepUntil([&] { return seating->getStep() == 2 && ready(seating); }, 900));
  const auto& names = seating->getVisitorNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "vampire"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "alien"), names.end()) << "the hub's visitor";
  screenshot("03_seating");

  const int frontBefore = seating->getFrontHorse()->horse->getTag();
  swipe(seating, 20);
  EXPECT_FALSE(seating->isTurning()) << "a swipe of 20 points does not turn";
  swipe(seating, 21);
  EXPECT_TRUE(seating->isTurning()) << "one of 21 does";
  ASSERT_TRUE(stepUntil([&] { return !seating->isTurning(); }, 200));
  EXPECT_NE(seating->getFrontHorse()->horse->getTag(), frontBefore);
  swipe(seating, -21);
  ASSERT_TRUE(stepUntil([&] { return !seating->isTurning(); }, 200));
  EXPECT_EQ(seating->getFrontHorse()->horse->getTag(), frontBefore) << "a swipe turns one place";

  int seated = 0;
  bool swapped = false;
  while (seated < 6) {
    ASSERT_TRUE(stepUntil([&] { return ready(seating) || seating->getStep() >= 3; }, 900)) << seated;
    if (seating->getStep() >= 3) break;
    ZKSkeletonAnimation* visitor = waiting(seating);
    ASSERT_NE(visitor, nullptr);
    const int horse = seating->getFrontHorse()->horse->getTag();
    const bool occupied = seating->getFrontHorse()->visitor != nullptr;
    seat(seating, visitor);
    ASSERT_TRUE(stepUntil([&] { return !seating->isBusy() && !seating->isTurning(); }, 300));
    stepSeconds(0.8f);
    ASSERT_EQ(choice->riders.count(horse), 1u) << "horse " << horse;
    EXPECT_EQ(choice->riders[horse], visitor->getName());
    if (occupied) {
      swapped = true;
      // The swap leaves the carousel where it was: send the carousel on by a swipe.
      ASSERT_TRUE(stepUntil([&] { return ready(seating); }, 600));
      swipe(seating, 21);
      continue;
    }
    ++seated;
    if (seated == 1) {
      // Bring the occupied horse back to the front for a swap.
      ASSERT_TRUE(stepUntil([&] { return ready(seating); }, 600));
      swipe(seating, -21);
      ASSERT_TRUE(stepUntil([&] { return !seating->isTurning(); }, 200));
    }
  }
  EXPECT_TRUE(swapped);
  ASSERT_TRUE(stepUntil([&] { return seating->getStep() >= 3; }, 600));
  EXPECT_EQ(choice->riders.size(), 6u);
  screenshot("04_seated");

  // --- 10: the crank, counter-clockwise first, then clockwise to the full bar ---
  P0052* box = until<P0052>(900);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isBuilt());
  EXPECT_EQ(box->getRecord(), choice);
  ASSERT_TRUE(stepUntil([&] { return box->getStep() == 2; }, 300));
  stepFrames(5);
  crank(box, 0, 6, 30);
  EXPECT_FLOAT_EQ(box->getHandle()->getRotation(), 0) << "counter-clockwise turns nothing";
  EXPECT_EQ(box->getNoteIndex(), 0);
  EXPECT_FLOAT_EQ(box->getPercentage(), 0);
  EXPECT_FLOAT_EQ(box->getAnimationSpeed(), 0);
  float d = crank(box, 0, -6, 80, false);
  screenshot("05_cranking");
  EXPECT_GT(box->getAnimationSpeed(), 0.5f);
  EXPECT_GT(box->getNoteIndex(), 0);
  for (int i = 0; i < 400 && box->getStep() == 2; ++i) {
    d -= 6;
    move(0, world(box->getHandle()) + engine::Vec2(std::cos(d * kPi / 180), std::sin(d * kPi / 180)) * 60);
    stepFrames(1);
  }
  release(0, world(box->getHandle()));
  ASSERT_EQ(box->getStep(), 3) << "the bar is full";
  const int turns = box->getFullTurns();
  EXPECT_GE(turns, 5);
  EXPECT_LT(box->getCrankTime(), 30000);
  stepSeconds(2);
  screenshot("06_music");

  P034* result = resultOver(box);
  ASSERT_NE(result, nullptr) << "the result dialog";
  screenshot("07_result");
  engine::Node* ok = result->getLayout()->getSubNode("ok");
  ASSERT_TRUE(stepUntil([&] { return ok->isVisible(); }, 900));
  stepSeconds(0.5f);
  tap(world(ok));
  ASSERT_TRUE(stepUntil([&] {
    PBase* scene = running<PBase>();
    return scene && scene->getGameNumber() == kGameNumberP031;
  }, 900)) << "back at the hub";
  EXPECT_EQ(gm->getHeartNum(), 3) << "three stars under 30 s";
  EXPECT_EQ(gm->getAchievement("p005_1"), turns);
  EXPECT_TRUE(store()->getBoolForKey("finishGame5", false));
  EXPECT_FALSE(logs.contains("not found")) << "no missing file";
  EXPECT_FALSE(logs.contains("lacks"));
}

// A slow crank: more than 50 s of cranking, one star.
TEST_F(CarouselRoadTest, ASlowCrankEarnsOneStar) {
  engine::RefPtr<CarouselChoice> held = CarouselChoice::make(2, 2, 3);
  CarouselChoice* record = held.get();
  record->retain();  // the switch's reference, which the scene adopts
  record->riders = {{1, "boy"}, {4, "vampire"}};
  P0052* box = show<P0052>(kGameNumberP0052, record);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(stepUntil([&] { return box->getStep() == 2; }, 300));
  crank(box, 0, -0.6f, 4000, false);
  ASSERT_EQ(box->getStep(), 3);
  EXPECT_GE(box->getCrankTime(), 50000);
  EXPECT_EQ(P0052::getStars(box->getCrankTime()), 1);
}

}  // namespace
}  // namespace carousel_test
