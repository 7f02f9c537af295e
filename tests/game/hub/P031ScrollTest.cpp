// The hub's camera: sideways drags and flings with their limits, the vertical drag between the
// streets with its dim and its first-switch reward, the push past a street's end, the switch
// button, and the street and position kept between visits.
#include <gtest/gtest.h>

#include "engine/base/UserDefault.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "framework/nodes/ZKSprite.h"
#include "tests/game/hub/HubFixture.h"

namespace hub_test {
namespace {

using engine::Vec2;

// An empty spot of the front street on screen (no ride, visitor or button under it).
const Vec2 kFree(700, 560);

class P031ScrollTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    usePlan({});  // no visitors: nothing walks and nobody follows
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    newAchievementListener = events->addCustomEventListener("getNewAchieveNotifi", [this](engine::EventCustom*) {
      ++newAchievementEvents;
    });
  }
  void TearDown() override {
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(newAchievementListener);
    HubTest::TearDown();
  }

  // The back street shown, through a switch without animation.
  void showBack(P031* hub) {
    hub->changeFrontBackLayer(false, false, nullptr);
    stepFrames(4);
    ZKUtils::resetClickDebounce();
  }
  // Two slow swipes (no fling) of 900 to the left: the second stops at the right end.
  void reachTheRightEnd(P031* hub) {
    for (int i = 0; i < 2; ++i) swipe(Vec2(1200, 560), Vec2(-900, 0), 60);
    EXPECT_TRUE(hub->isFrontShown());
  }
  // A vertical drag of `dy` in frames of 8 units, released where it ends.
  void verticalDrag(float dy, const Vec2& from = kFree) { swipe(from, Vec2(0, dy), static_cast<int>(std::fabs(dy) / 8) + 1); }

  engine::EventListenerCustom* newAchievementListener = nullptr;
  int newAchievementEvents = 0;
};

TEST_F(P031ScrollTest, AFastSwipeFlingsTheStreetOnByTheSwipeTimesTwoHundredOverItsMilliseconds) {
  struct Case {
    float ms;       // the swipe's length, in 10 frames
    float further;  // where the fling takes the street beyond the swipe
  };
  for (const Case& c : {Case{150, 100}, Case{60, 300}, Case{250, 0}}) {
    SCOPED_TRACE(c.ms);
    dropHub();
    usePlan({});
    P031* hub = showHub();
    ASSERT_NE(hub, nullptr);
    swipe(kFree, Vec2(-100, 0), 10, c.ms / 10);
    // The first 10 units only decide the drag's direction.
    const float released = hub->getFrontLayer()->getPositionX();
    EXPECT_FLOAT_EQ(released, -90);
    EXPECT_TRUE(hub->isFlingRunning()) << "a fling of nothing still runs";
    stepSeconds(0.5f);
    EXPECT_FALSE(hub->isFlingRunning());
    EXPECT_NEAR(hub->getFrontLayer()->getPositionX(), released - c.further, 0.01f);
    // The back street follows at its parallax.
    EXPECT_NEAR(hub->getBackLayer()->getPositionX(), 426 + (released - c.further) * 0.2889f, 0.01f);
  }
}

TEST_F(P031ScrollTest, ANewTouchStopsAFling) {
  P031* hub = showHub();
  ASSERT_NE(hub, nullptr);
  swipe(kFree, Vec2(-100, 0), 9);
  stepFrames(3);
  press(0, kFree);
  EXPECT_FALSE(hub->isFlingRunning());
  const float stoppedAt = hub->getFrontLayer()->getPositionX();
  stepSeconds(0.5f);
  release(0, kFree);
  EXPECT_FLOAT_EQ(hub->getFrontLayer()->getPositionX(), stoppedAt);
  EXPECT_GT(stoppedAt, -200.0f);
}

TEST_F(P031ScrollTest, TheFrontStreetStopsAtItsEnds) {
  P031* hub = showHub();
  ASSERT_NE(hub, nullptr);
  EXPECT_FLOAT_EQ(hub->getFrontFarEnd(), -(3000 - 1363));
  swipe(kFree, Vec2(300, 0), 30);  // past the left end
  EXPECT_FLOAT_EQ(hub->getFrontLayer()->getPositionX(), 0);
  reachTheRightEnd(hub);
  EXPECT_NEAR(hub->getFrontLayer()->getPositionX(), hub->getFrontFarEnd(), 0.01f);
  // The screen's right edge lies on the street's right end.
  EXPECT_NEAR(hub->getFrontLayer()->convertToNodeSpace(Vec2(1363, 0)).x, 3000, 0.01f);
  EXPECT_TRUE(hub->isFrontShown());
}

TEST_F(P031ScrollTest, PushingPastTheRightEndSwitchesToTheBackStreetWithoutTheReward) {
  P031* hub = showHub();
  ASSERT_NE(hub, nullptr);
  reachTheRightEnd(hub);
  ASSERT_NEAR(hub->getFrontLayer()->getPositionX(), hub->getFrontFarEnd(), 0.01f);

  press(0, Vec2(1000, 560));
  stepFrames(1);
  move(0, Vec2(985, 560));  // 15 to the left: the switch, and the touch is dropped
  const float frontX = hub->getFrontLayer()->getPositionX();
  stepFrames(1);
  move(0, Vec2(700, 560));
  EXPECT_FLOAT_EQ(hub->getFrontLayer()->getPositionX(), frontX) << "a dropped touch scrolls nothing";
  release(0, Vec2(700, 560));
  stepSeconds(1.0f);
  EXPECT_FALSE(hub->isFrontShown());
  EXPECT_FLOAT_EQ(hub->getBackLayer()->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(hub->getFrontLayer()->getScaleX(), 1.6f);
  EXPECT_EQ(hub->getDimSprite()->getOpacity(), 0);
  EXPECT_EQ(gm->getAchievement("clear03"), 0);
  EXPECT_EQ(newAchievementEvents, 0);
  EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("isFirstChangeLayer", true));
}

TEST_F(P031ScrollTest, AVerticalDragSwitchesByWhereTheFrontLayerIsLetGo) {
  struct Case {
    float heightShare;  // of the window height, where the front layer's top is let go
    bool toBack;
  };
  for (const Case& c : {Case{0.9f, false}, Case{0.8f, true}}) {
    SCOPED_TRACE(c.heightShare);
    dropHub();
    usePlan({});
    P031* hub = showHub();
    ASSERT_NE(hub, nullptr);
    verticalDrag(-(1.0f - c.heightShare) * 768 / 2);  // the layer moves twice the finger
    stepSeconds(1.0f);
    EXPECT_EQ(hub->isFrontShown(), !c.toBack);
    EXPECT_FLOAT_EQ(hub->getBackLayer()->getScaleX(), c.toBack ? 1.0f : 0.3f);
    EXPECT_EQ(hub->getDimSprite()->getOpacity(), c.toBack ? 0 : 255);
  }
  // The first switch ever gave "clear03" and said so, once.
  EXPECT_EQ(gm->getAchievement("clear03"), 1);
  EXPECT_EQ(newAchievementEvents, 1);
  EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("isFirstChangeLayer", true));
}

TEST_F(P031ScrollTest, DraggedFarEnoughTheTouchEndsAtOnceAndTheStreetsSwitch) {
  P031* hub = showHub();
  ASSERT_NE(hub, nullptr);
  press(0, kFree);
  for (int i = 1; i <= 15; ++i) {  // 8 a frame: the layer passes 0.75 of the height at 48
    stepFrames(1);
    move(0, kFree + Vec2(0, -8.0f * i));
  }
  stepSeconds(1.0f);  // the finger is still down
  EXPECT_FALSE(hub->isFrontShown());
  EXPECT_EQ(gm->getAchievement("clear03"), 1);
  release(0, kFree + Vec2(0, -120));

  // On the back street, lifting the front layer above -0.3125 of the height ends the touch and
  // brings the front street back; the reward is not given twice.
  stepSeconds(0.5f);
  press(0, kFree);
  for (int i = 1; i <= 30; ++i) {
    stepFrames(1);
    move(0, kFree + Vec2(0, 8.0f * i));
  }
  stepSeconds(1.0f);
  EXPECT_TRUE(hub->isFrontShown());
  release(0, kFree + Vec2(0, 240));
  EXPECT_EQ(gm->getAchievement("clear03"), 1);
  EXPECT_EQ(newAchievementEvents, 1);
}

TEST_F(P031ScrollTest, TheDimFollowsTheBackStreetsScale) {
  P031* hub = showHub();
  ASSERT_NE(hub, nullptr);
  press(0, kFree);  // upwards on the front street: the back street cannot shrink below 0.3
  for (int i = 1; i <= 5; ++i) {
    stepFrames(1);
    move(0, kFree + Vec2(0, 8.0f * i));
  }
  EXPECT_FLOAT_EQ(hub->getBackLayer()->getScaleX(), 0.3f);
  EXPECT_FLOAT_EQ(hub->getFrontLayer()->getPositionY(), 768);
  EXPECT_EQ(hub->getDimSprite()->getOpacity(), 254);  // (1 - 0.3) x 364.28, cut
  release(0, kFree + Vec2(0, 40));
  stepSeconds(1.0f);
  EXPECT_TRUE(hub->isFrontShown());

  ZKUtils::resetClickDebounce();
  showBack(hub);
  press(0, kFree);  // downwards on the back street: it cannot grow beyond 1.0
  for (int i = 1; i <= 5; ++i) {
    stepFrames(1);
    move(0, kFree + Vec2(0, -8.0f * i));
  }
  EXPECT_FLOAT_EQ(hub->getBackLayer()->getScaleX(), 1.0f);
  EXPECT_EQ(hub->getDimSprite()->getOpacity(), 0);
  release(0, kFree + Vec2(0, -40));
}

TEST_F(P031ScrollTest, TheSwitchButtonChangesStreetAndPicture) {
  P031* hub = showHub();
  ASSERT_NE(hub, nullptr);
  auto* vertical = dynamic_cast<ZKSprite*>(hudPart(hub, "vertical"));
  ASSERT_NE(vertical, nullptr);
  int hallTouches = 0;
  auto* events = engine::Director::getInstance()->getEventDispatcher();
  auto* listener = events->addCustomEventListener("hall_touch", [&](engine::EventCustom*) { ++hallTouches; });
  tap(onScreen(vertical));
  EXPECT_EQ(vertical->getSpriteFileName(), "game/UI/shortcut2.png");
  tap(onScreen(vertical));  // within 500 ms: ignored
  stepSeconds(1.0f);
  EXPECT_FALSE(hub->isFrontShown());
  EXPECT_EQ(hallTouches, 1) << "the button takes the touch and posts once";
  stepSeconds(0.5f);
  tap(onScreen(vertical));
  stepSeconds(1.0f);
  EXPECT_TRUE(hub->isFrontShown());
  EXPECT_EQ(vertical->getSpriteFileName(), "game/UI/shortcut1.png");
  EXPECT_EQ(gm->getAchievement("clear03"), 0) << "only the vertical drag gives the reward";
  events->removeEventListener(listener);
}

TEST_F(P031ScrollTest, LeavingAndComingBackKeepsTheStreetAndItsPosition) {
  struct Case {
    bool back;
    float scroll;
  };
  for (const Case& c : {Case{false, -400}, Case{true, -300}}) {
    SCOPED_TRACE(c.back);
    dropHub();
    usePlan({});
    created.clear();
    P031* hub = showHub();
    ASSERT_NE(hub, nullptr);
    if (c.back) showBack(hub);
    swipe(kFree, Vec2(c.scroll, 0), 40);
    stepSeconds(0.5f);
    ZKLayer* street = c.back ? hub->getBackLayer() : hub->getFrontLayer();
    const Vec2 before = street->getPosition();

    Loading::gotoScene(kGameNumberP032, nullptr);  // the toy stage, then back to the hub
    stepSeconds(3.0f);
    ASSERT_FALSE(created.empty());
    Loading::gotoScene(kGameNumberP031, nullptr);
    P031* again = nullptr;
    stepUntil([&] { return (again = shown<P031>()) != nullptr; });
    ASSERT_NE(again, nullptr);
    stepSeconds(0.5f);
    EXPECT_EQ(again->isFrontShown(), !c.back);
    ZKLayer* restored = c.back ? again->getBackLayer() : again->getFrontLayer();
    // The back street's switch lands a fraction of a unit off its far end, which the restore keeps.
    EXPECT_NEAR(restored->getPositionX(), before.x, c.back ? 1.0f : 0.01f);
    EXPECT_FLOAT_EQ(restored->getPositionY(), before.y);
    ZKUtils::resetClickDebounce();
  }
}

// A screen wider than 16:9: the game area is centred and the streets start at its left edge.
class P031WideScrollTest : public HubTest {
 public:
  P031WideScrollTest() : HubTest(engine::Size(1700, 768)) {}
  void SetUp() override {
    HubTest::SetUp();
    setDesignResolution(1363, 768, engine::ResolutionPolicy::FIXED_HEIGHT);
    usePlan({});
    gm->setSavedHallPostion(Vec2((1700 - 1363) / 2.0f, 0));  // where an earlier visit left the front street
  }
};

TEST_F(P031WideScrollTest, TheStreetsAndTheHeadsUpLayerStartAtTheGameAreasLeftEdge) {
  P031* hub = showHub();
  ASSERT_NE(hub, nullptr);
  const float ox = (1700 - 1363) / 2.0f;
  ASSERT_FLOAT_EQ(hub->visibleOrigin.x, ox);
  EXPECT_FLOAT_EQ(hub->getFrontLayer()->getPositionX(), ox);
  EXPECT_FLOAT_EQ(hub->getBackLayer()->getPositionX(), ox * 0.3f + 426);
  EXPECT_FLOAT_EQ(hub->getFrontFarEnd(), -(3000 - 1700 + ox));
  EXPECT_FLOAT_EQ(hub->getBackFarEnd(), ox - 169.5f);
  EXPECT_EQ(hub->getHudLayout()->getPosition(), Vec2(ox, 768));
  swipe(Vec2(850, 560), Vec2(300, 0), 30);  // the left end holds
  EXPECT_FLOAT_EQ(hub->getFrontLayer()->getPositionX(), ox);
  for (int i = 0; i < 2; ++i) swipe(Vec2(1400, 560), Vec2(-900, 0), 60);
  EXPECT_NEAR(hub->getFrontLayer()->getPositionX(), hub->getFrontFarEnd(), 0.01f);
}

}  // namespace
}  // namespace hub_test
