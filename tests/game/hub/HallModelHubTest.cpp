// Walking visitors in the real hub: the hub's view follows a walker, a touch ends that, the
// view changes street with a followed walker, and a tapped visitor opens its scene once it
// has thought.
#include <gtest/gtest.h>

#include "engine/events/EventDispatcher.h"
#include "game/Loading.h"
#include "tests/game/hub/HubFixture.h"

namespace hub_test {
namespace {

using engine::Vec2;

class HallModelHubTest : public HubTest {
 protected:
  // One visitor with its ticket, first in the booth queue, bound for hub game `gameId`.
  P031* hubWithWalker(int gameId) {
    PlayInfo walker = visitor(0, kPlayInfoStatusTicketDone, gameId);
    usePlan({walker});
    return showHub();
  }
  static float screenX(const HallModel* model) { return onScreen(model).x; }
};

TEST_F(HallModelHubTest, TheViewFollowsAWalkerAndKeepsItInTheMiddleHalf) {
  P031* hub = hubWithWalker(14);  // the front street's far end
  ASSERT_NE(hub, nullptr);
  ASSERT_EQ(hub->getVisitors().size(), 1u);
  HallModel* walker = hub->getVisitors()[0];
  EXPECT_TRUE(walker->isFollowing());
  float rightmost = 0;
  for (int i = 0; i < 15 * 60 && walker->getModelStatus() == HallModel::kModelStatusWalking; ++i) {
    stepFrames(1);
    rightmost = std::max(rightmost, screenX(walker));
  }
  EXPECT_EQ(walker->getCurrentPos(), HallModel::front_game14);
  EXPECT_FALSE(walker->isFollowing()) << "the walk has ended";
  EXPECT_LT(hub->getFrontLayer()->getPositionX(), -1000.0f);
  EXPECT_LE(rightmost, 1363 * 0.75f + 5) << "never beyond three quarters of the window (one step of slack)";
}

TEST_F(HallModelHubTest, ATouchOnTheHubEndsTheFollowing) {
  P031* hub = hubWithWalker(14);
  ASSERT_NE(hub, nullptr);
  HallModel* walker = hub->getVisitors()[0];
  stepSeconds(3.0f);
  ASSERT_TRUE(walker->isFollowing());
  tap(Vec2(700, 560));
  EXPECT_FALSE(walker->isFollowing());
  const float frontX = hub->getFrontLayer()->getPositionX();
  stepSeconds(3.0f);
  EXPECT_EQ(walker->getModelStatus(), HallModel::kModelStatusWalking);
  EXPECT_FLOAT_EQ(hub->getFrontLayer()->getPositionX(), frontX);
}

TEST_F(HallModelHubTest, AFollowedWalkerTakesTheViewAcrossToTheBackStreet) {
  for (bool touched : {false, true}) {
    SCOPED_TRACE(touched);
    dropHub();
    ZKUtils::resetClickDebounce();
    P031* hub = hubWithWalker(8);  // a back-street ride
    ASSERT_NE(hub, nullptr);
    HallModel* walker = hub->getVisitors()[0];
    if (touched) tap(Vec2(700, 560));
    stepSeconds(12.0f);
    EXPECT_EQ(walker->getCurrentPos(), HallModel::back_game08);
    EXPECT_FALSE(walker->isOnFrontStreet());
    EXPECT_EQ(hub->isFrontShown(), touched) << "only a followed walker changes the view";
  }
}

// A followed walker that crosses starts the view's 0.8 s slide to the back street, and the
// heads-up buttons still answer meanwhile. Leaving then, the slide ends during the fade out,
// before the hub is gone: the hub must still come back on the street the player left.
TEST_F(HallModelHubTest, LeavingWhileAFollowedWalkerSlidesTheViewKeepsTheStreetLeft) {
  for (int framesIntoSlide : {1, 24, 47}) {
    SCOPED_TRACE(framesIntoSlide);
    stepSeconds(3.0f);
    dropHub();
    Loading::resetForTests();
    ZKUtils::resetClickDebounce();
    created.clear();
    P031* hub = hubWithWalker(8);  // a back-street ride
    ASSERT_NE(hub, nullptr);
    HallModel* walker = hub->getVisitors()[0];
    float frontX = 0;  // where the followed view left the front street
    ASSERT_TRUE(stepUntil([&] {
      if (walker->isOnFrontStreet()) frontX = hub->getFrontLayer()->getPositionX();
      return !walker->isOnFrontStreet();
    }));
    stepFrames(framesIntoSlide);
    ASSERT_TRUE(hub->isFrontShown()) << "the slide is still running";
    tap(onScreen(hudPart(hub, "toyStore")));
    stepFrames(1);  // the fade out begins
    EXPECT_FALSE(walker->isFollowing()) << "nothing moves the view once the player has left";
    EXPECT_EQ(openedAfterSwitch(), std::vector<int>{kGameNumberP032});
    EXPECT_TRUE(gm->getIsHallInFront());

    Loading::gotoScene(kGameNumberP031, nullptr);
    P031* again = nullptr;
    ASSERT_TRUE(stepUntil([&] { return (again = shown<P031>()) != nullptr; }));
    stepSeconds(0.5f);
    EXPECT_TRUE(again->isFrontShown());
    EXPECT_FLOAT_EQ(again->getFrontLayer()->getScale(), 1.0f);
    EXPECT_NEAR(again->getFrontLayer()->getPositionX(), frontX, 0.01f) << "where the player left it";
  }
}

TEST_F(HallModelHubTest, ATappedVisitorThinksThenOpensItsScene) {
  struct Case {
    PlayInfo record;
    int opens;
  };
  const Case cases[] = {{visitor(0, kPlayInfoStatusWaiting, 3), 5}, {visitor(0, kPlayInfoStatusToTicket, 3), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opens);
    stepSeconds(3.0f);
    dropHub();
    created.clear();
    ZKUtils::resetClickDebounce();
    usePlan({c.record});
    P031* hub = showHub();
    ASSERT_NE(hub, nullptr);
    HallModel* model = hub->getVisitors()[0];
    ASSERT_EQ(model->getModelStatus(), HallModel::kModelStatusIdle);
    tap(onScreen(model) + Vec2(0, 36));
    EXPECT_EQ(model->getPlayingAnimationName(0), "aniThink");
    EXPECT_FALSE(hub->getLayerJson()->isEnabled());
    stepSeconds(0.4f);
    EXPECT_TRUE(created.empty());
    stepSeconds(0.2f);
    EXPECT_EQ(gm->currentPlayInfo.modelNo, 0);
    EXPECT_EQ(gm->currentPlayInfo.status, c.record.status);
    EXPECT_EQ(openedAfterSwitch(), std::vector<int>{c.opens});
  }
}

// A think that opens nothing must not take the tap: the tap disables the hub until a switch.
TEST_F(HallModelHubTest, ATapOnAVisitorWhoseThinkOpensNothingLeavesTheHubAnswering) {
  struct Case {
    const char* what;
    std::vector<PlayInfo> plan;
  };
  const Case cases[] = {
      // Four or more arrivals set off for the booth only 2 s after the hub shows.
      {"a new visitor before it sets off",
       {visitor(0, kPlayInfoStatusNew, 3), visitor(1, kPlayInfoStatusNew, 5), visitor(2, kPlayInfoStatusNew, 12),
        visitor(3, kPlayInfoStatusNew, 14)}},
      {"a visitor cheering as it leaves", {visitor(0, kPlayInfoStatusHappy, 3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stepSeconds(3.0f);
    dropHub();
    created.clear();
    ZKUtils::resetClickDebounce();
    usePlan(c.plan);
    P031* hub = showHub();
    ASSERT_NE(hub, nullptr);
    HallModel* model = hub->getVisitors()[0];
    ASSERT_EQ(model->getModelStatus(), HallModel::kModelStatusIdle);
    tap(onScreen(model) + Vec2(0, 36));
    EXPECT_NE(model->getPlayingAnimationName(0), "aniThink");
    EXPECT_TRUE(hub->getLayerJson()->isEnabled());
    stepSeconds(1.0f);
    EXPECT_TRUE(created.empty());
    EXPECT_TRUE(hub->getLayerJson()->isEnabled());
  }
}

TEST_F(HallModelHubTest, TheHubsListenersGoWithIt) {
  auto* events = engine::Director::getInstance()->getEventDispatcher();
  const size_t before = events->getListenerCount(engine::EventListener::Type::CUSTOM);
  ASSERT_NE(hubWithWalker(14), nullptr);
  EXPECT_GE(events->getListenerCount(engine::EventListener::Type::CUSTOM), before + 4) << "three of the hub, one a visitor";
  dropHub();
  EXPECT_EQ(events->getListenerCount(engine::EventListener::Type::CUSTOM), before);
  events->dispatchCustomEvent("hall_touch");
  events->dispatchCustomEvent("getNewAchieveNotifi");
}

}  // namespace
}  // namespace hub_test
