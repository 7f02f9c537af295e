// The joystick: which touches it takes, the stick held within its radius, the way back to
// rest, and activation that happens once.
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "framework/nodes/ZKSprite.h"
#include "game/toolkit/Joystick.h"
#include "tests/game/toolkit/ToolkitFixture.h"

using engine::Vec2;

namespace {

// Drives a joystick of radius 50 centred on (100, 100) with synthetic touches and reads back its
// stick point, centre, direction and velocity. Each test builds it through make, which puts it in
// the scene before a touch is sent; press, move and release then carry touch id 0 through one
// gesture. The logical stick point changes with the touch itself, while the stick sprite catches
// up over the following frames.
class JoystickTest : public toolkit_test::ToolkitTest {
 protected:
  Joystick* make(bool floating) {
    Joystick* j = Joystick::create(Vec2(100, 100), 50, ZKSprite::create("star.png"), ZKSprite::create("arrow.png"),
                                   floating);
    scene()->addChild(j);
    return j;
  }
  // Finds the stick by its local z order of 2; null when no child has that order or the child is
  // not a ZKSprite.
  static ZKSprite* stickOf(Joystick* j) {
    for (auto* child : j->getChildren())
      if (child->getLocalZOrder() == 2) return dynamic_cast<ZKSprite*>(child);
    return nullptr;
  }
};

TEST_F(JoystickTest, CoversTheWindowAndStartsActiveWithItsSpritesHidden) {
  Joystick* j = make(false);
  EXPECT_EQ(j->getContentSize(), engine::Director::getInstance()->getWinSize());
  EXPECT_TRUE(j->isActive());
  ASSERT_EQ(j->getChildrenCount(), 2u);
  for (auto* child : j->getChildren()) {
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(child->getPosition(), Vec2(100, 100));
  }
  EXPECT_EQ(j->getVelocity(), 0);
  EXPECT_EQ(j->getDirection(), Vec2(0, 0));
}

TEST_F(JoystickTest, AFixedJoystickTakesOnlyTouchesWithinItsRadius) {
  Joystick* j = make(false);
  // 100 from the centre, twice the radius, so the press is refused and the move after it must not
  // shift the stick either.
  press(0, Vec2(200, 100));
  move(0, Vec2(210, 100));
  EXPECT_EQ(j->getStickPoint(), Vec2(100, 100));  // refused
  release(0, Vec2(210, 100));
  press(0, Vec2(130, 100));
  EXPECT_EQ(j->getStickPoint(), Vec2(130, 100));
  // The velocity is the stick's distance from the centre: 130 - 100 = 30.
  EXPECT_FLOAT_EQ(j->getVelocity(), 30);
  release(0, Vec2(130, 100));
}

TEST_F(JoystickTest, TheStickStaysOnTheCircleAndComesBackWhenReleased) {
  Joystick* j = make(false);
  press(0, Vec2(100, 100));
  // The touch ends 80 from the centre, so the stick point is held at 100 + 50 = 150 and the
  // velocity at 50.
  for (int x = 110; x <= 180; x += 10) move(0, Vec2(static_cast<float>(x), 100));
  EXPECT_EQ(j->getStickPoint(), Vec2(150, 100));
  // The direction runs from the stick to the centre, so a drag to the right gives x = -1.
  EXPECT_EQ(j->getDirection(), Vec2(-1, 0));
  EXPECT_FLOAT_EQ(j->getVelocity(), 50);
  EXPECT_EQ(j->getPosition(), engine::Director::getInstance()->getVisibleOrigin());  // the layer never moves
  stepFrames(10);
  // Ten halvings of the 50 gap leave 50 / 1024, about 0.05.
  EXPECT_NEAR(stickOf(j)->getPositionX(), 150, 0.1f);  // halfway each frame
  release(0, Vec2(180, 100));
  EXPECT_EQ(j->getVelocity(), 0);
  EXPECT_EQ(j->getCentre(), Vec2(100, 100));
}

TEST_F(JoystickTest, AFloatingJoystickCentresUnderTheTouchAndReturnsToItsCreationPoint) {
  Joystick* j = make(true);
  press(0, Vec2(400, 300));
  EXPECT_EQ(j->getCentre(), Vec2(400, 300));
  for (auto* child : j->getChildren()) EXPECT_EQ(child->getPosition(), Vec2(400, 300));
  move(0, Vec2(400, 330));
  EXPECT_EQ(j->getDirection(), Vec2(0, -1));
  release(0, Vec2(400, 330));
  EXPECT_EQ(j->getCentre(), Vec2(100, 100));
  EXPECT_EQ(j->getVelocity(), 0);
  for (auto* child : j->getChildren()) EXPECT_EQ(child->getPosition(), Vec2(100, 100));
}

TEST_F(JoystickTest, ActivationHappensOnceAndAnInactiveJoystickRefusesTouches) {
  Joystick* j = make(false);
  j->Active();
  EXPECT_TRUE(j->isScheduled("updatePos"));
  j->Inactive();
  EXPECT_FALSE(j->isActive());
  EXPECT_FALSE(j->isScheduled("updatePos"));
  j->Inactive();
  EXPECT_FALSE(j->isActive());
  press(0, Vec2(110, 100));
  EXPECT_EQ(j->getStickPoint(), Vec2(100, 100));
  release(0, Vec2(110, 100));
  j->Active();
  j->Active();
  EXPECT_TRUE(j->isActive());
  EXPECT_TRUE(j->isScheduled("updatePos"));
}

TEST_F(JoystickTest, InactiveDuringADragDropsTheTouchAndCentresTheStick) {
  Joystick* j = make(false);
  press(0, Vec2(100, 100));
  move(0, Vec2(120, 100));
  j->Inactive();
  EXPECT_EQ(j->getStickPoint(), Vec2(100, 100));
  // The finger is still down, but its touch was dropped, so this move must change nothing.
  move(0, Vec2(140, 100));
  EXPECT_EQ(j->getStickPoint(), Vec2(100, 100));
  release(0, Vec2(140, 100));
  EXPECT_EQ(ZKBase::globalMovingTouchId, -1);
}

TEST_F(JoystickTest, TouchesPassOnToTheNodesBelow) {
  auto* below = ZKSprite::create("arrow.png");
  below->setPosition(120, 100);
  int clicks = 0;
  below->setOnClick([&](engine::Node*, ZKTouchEvent*) { ++clicks; });
  scene()->addChild(below);
  Joystick* j = make(false);
  // The point lies within the joystick's radius and at the sprite's position, so one touch has to
  // reach both.
  tap(Vec2(120, 100));
  EXPECT_EQ(j->getCentre(), Vec2(100, 100));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
