// The park hub: building from its layout, the heads-up layer, rides, waiting visitors, the
// ticket queue's start, the heroine, the new-achievement hint and banner, and layouts that
// lack parts or are missing.
#include <gtest/gtest.h>

#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "game/Poppy.h"
#include "game/ThoughtBubble.h"
#include "game/toolkit/ParticleSystemQuadEx.h"
#include "tests/game/hub/HubFixture.h"
#include "tests/support/LogCapture.h"

namespace hub_test {
namespace {

using engine::Node;
using engine::Vec2;

// Each test builds a real hub through the fixture, drives it with taps, notifications and virtual
// time, then reads back nodes, the plan kept in gm and the scenes opened. Tests that need a given
// plan or several hubs go through nextHub(), which resets what the previous hub left. Scene
// numbers gather in created, and openedAfterSwitch() reports them once a switch has had time to
// finish. Taps on the back street need showBack() first, because a hub starts on the front street.
class P031Test : public HubTest {
 protected:
  // A fresh hub for the next case of a table: the last one dropped, no switch under way.
  P031* nextHub(const std::vector<PlayInfo>& plan = {}) {
    // Three seconds let a switch started by the previous case run out before its hub goes. The
    // plan is set before showHub() because the hub makes its visitors while building, and created
    // is emptied so that only scenes of the new case count.
    stepSeconds(3.0f);
    dropHub();
    usePlan(plan);
    created.clear();
    return showHub();
  }
  void showBack(P031* hub) {
    // The first false selects the back street. The frames let the layers settle before a test
    // reads positions, and resetting the debounce keeps the next tap from being dropped as a
    // repeat.
    hub->changeFrontBackLayer(false, false, nullptr);
    stepFrames(4);
    ZKUtils::resetClickDebounce();
  }
  // Counts direct children only, so callers must pass the very node the particles are attached to.
  static int particlesIn(const Node* node) {
    int n = 0;
    for (Node* child : node->getChildren()) n += dynamic_cast<ParticleSystemQuadEx*>(child) ? 1 : 0;
    return n;
  }
  // The banner is recognised by its layout file among the hub's direct children; null means that
  // none is showing.
  static ZKLayerJson* banner(P031* hub) {
    for (Node* child : hub->getChildren())
      if (auto* layout = dynamic_cast<ZKLayerJson*>(child); layout && layout->getJsonFileName() == "game/json/p033_achieve_02.json")
        return layout;
    return nullptr;
  }
};

// Uses showHub() and not nextHub(), since the visitors must come from the hub's own first plan and
// not from one set by the test.
TEST_F(P031Test, TheFirstEntryPlansFiveVisitorsAndShowsTheFrontStreetAtItsStart) {
  ASSERT_TRUE(gm->getFirstIntoHall());
  gm->setHeartNum(12);
  P031* hub = showHub();
  ASSERT_NE(hub, nullptr);
  EXPECT_FALSE(gm->getFirstIntoHall());
  ASSERT_EQ(gm->playInfoList.size(), 5u);  // the first plan: three arriving, two waiting
  int arriving = 0;
  // Relies on the order of the status values: everything up to kPlayInfoStatusToTicket counts as
  // arriving, while waiting visitors have a higher status.
  for (const PlayInfo& v : gm->playInfoList) arriving += v.status <= kPlayInfoStatusToTicket ? 1 : 0;
  EXPECT_EQ(arriving, 3);
  EXPECT_TRUE(hub->isFrontShown());
  EXPECT_EQ(hub->getFrontLayer()->getPosition(), Vec2(0, 0));  // origin x 0 on this window
  // While the front street is shown, the back street stays in place at the side, squeezed to 0.3
  // of its width.
  EXPECT_FLOAT_EQ(hub->getBackLayer()->getPositionX(), 426);
  EXPECT_FLOAT_EQ(hub->getBackLayer()->getScaleX(), 0.3f);

  // The heads-up layer hangs from the top left; its hearts sit above the overlays.
  ZKLayerJson* hud = hub->getHudLayout();
  EXPECT_EQ(hud->getParent(), hub->topLayer);
  EXPECT_EQ(hud->getPosition(), Vec2(0, 768));
  EXPECT_EQ(hud->getLocalZOrder(), 999);
  Node* hearts = hudPart(hub, "heartLayer");
  EXPECT_EQ(hearts->getParent(), hub->topLayer);
  // The hearts hang from topLayer and not from the heads-up layout, so 1002 competes directly with
  // the layout's 999 and draws above it.
  EXPECT_EQ(hearts->getLocalZOrder(), 1002);
  EXPECT_EQ(hub->getHudLayout()->getSubLabel("num")->getString(), "12");
  EXPECT_FALSE(hudPart(hub, "horizontal")->isVisible());
}

TEST_F(P031Test, ARideOpensItsGameOnlyFromItsStreetAndInsideItsClickBox) {
  struct Case {
    int ride;
    bool backShown;
    float side;  // -1 the left half of the panel (the click box), 1 the right half
    int opens;   // 0: nothing
  };
  const Case cases[] = {
      {3, false, -1, 5},  {3, false, 1, 0},  // outside the click box
      {4, false, -1, 0},                     // a back-street ride while the front street is shown
      {4, true, -1, 6},   {16, false, -1, 0},  // no hub game
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ride);
    P031* hub = nextHub();
    ASSERT_NE(hub, nullptr);
    // The switch comes before the tap point is computed, because it moves and scales the streets
    // and with them the ride's place on screen.
    if (c.backShown) showBack(hub);
    ZKSkeletonAnimation* skeleton = ride(hub, c.ride);
    ASSERT_NE(skeleton, nullptr);
    // The 30 units are measured in the ride's own panel, so they shrink with the street: at a
    // scale of 0.5 the tap would land 15 units left or right of the skeleton.
    const float scale = skeleton->getParent()->getScaleX();
    tap(onScreen(skeleton) + Vec2(c.side * 30 * scale, 0));
    // A tap that is taken plays its animation on track 1; an empty name there means the ride did
    // not react at all.
    EXPECT_EQ(skeleton->getPlayingAnimationName(1), c.opens ? "aniClick" : "");
    EXPECT_EQ(openedAfterSwitch(), c.opens ? std::vector<int>{c.opens} : std::vector<int>{});
  }
}

TEST_F(P031Test, OfTwoVisitorsWaitingAtOneRideTheLaterIsServed) {
  // The arguments are model number, status and ride. Visitors 0 and 1 both wait at ride 2, while
  // visitor 2 waits at ride 5 and must not be picked.
  P031* hub = nextHub({visitor(0, 3, 2), visitor(1, 3, 2), visitor(2, 3, 5)});
  ASSERT_NE(hub, nullptr);
  showBack(hub);
  tap(onScreen(ride(hub, 2)) + Vec2(-30, 0));
  EXPECT_EQ(gm->currentPlayInfo.modelNo, 1);
  EXPECT_EQ(gm->currentPlayInfo.gameId, 2);
  // Ride numbers and scene numbers differ: ride 2 opens scene 3, just as ride 3 opens 5 and ride 4
  // opens 6.
  EXPECT_EQ(openedAfterSwitch(), std::vector<int>{3});
}

TEST_F(P031Test, NewVisitorsSetOffForTheBoothAtOnceWithFewVisitorsAndAfterTwoSecondsWithMany) {
  struct Case {
    std::vector<PlayInfo> plan;
    // Seconds until the new visitor sets off; 0 means it is already walking when showHub()
    // returns.
    float delay;
  };
  const Case cases[] = {
      {{visitor(0, 0, 5), visitor(1, 3, 3), visitor(2, 3, 12)}, 0},
      {{visitor(0, 0, 5), visitor(1, 0, 11), visitor(2, 3, 12), visitor(4, 3, 2), visitor(5, 3, 3), visitor(6, 3, 14)},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plan.size());
    P031* hub = nextHub(c.plan);
    ASSERT_NE(hub, nullptr);
    // Holds only if each planned model has a skeleton, which is why the longer plan jumps from
    // model 2 to model 4.
    ASSERT_EQ(hub->getVisitors().size(), c.plan.size());
    HallModel* first = hub->getVisitors()[0];
    if (c.delay > 0) {
      EXPECT_EQ(gm->getPlayInfoByModelNo(0).status, kPlayInfoStatusNew);
      EXPECT_EQ(first->getModelStatus(), HallModel::kModelStatusIdle);
      stepSeconds(c.delay);
    }
    // The plan entry and the model on screen have to change together, so both are checked after
    // the wait.
    EXPECT_EQ(gm->getPlayInfoByModelNo(0).status, kPlayInfoStatusToTicket);
    EXPECT_EQ(first->getModelStatus(), HallModel::kModelStatusWalking);
  }
}

TEST_F(P031Test, EachVisitorGoesToTheLayerOfItsStreetAndTheGoneHaveNone) {
  PlayInfo backWaiter = visitor(1, 3, 4);
  PlayInfo servedInFront = visitor(2, 3, 4, 11);  // still at front ride 11 until it walks on
  servedInFront.prevSide = 1;
  PlayInfo gone = visitor(4, 5, 3);
  PlayInfo noSkeleton = visitor(3, 3, 5);  // the fixture has no skeleton for this model
  testing_support::LogCapture log;
  P031* hub = nextHub({visitor(0, 1, 5), backWaiter, servedInFront, gone, noSkeleton});
  ASSERT_NE(hub, nullptr);
  const auto& made = hub->getVisitors();
  // Five are planned but the gone one and the one without a skeleton get no model. The list closes
  // up around them, so its indexes match the plan only for the first three.
  ASSERT_EQ(made.size(), 3u);
  Node* front = hub->getLayerJson()->getSubNode("frontLayer3");
  EXPECT_EQ(made[0]->getParent(), front);
  EXPECT_EQ(made[0]->getCurrentPos(), HallModel::front_game01) << "first in the booth queue";
  EXPECT_EQ(made[1]->getParent(), hub->getBackLayer());
  // Its next ride, 4, is on the back street like that of made[1], yet the ride it still stands at
  // decides the layer.
  EXPECT_EQ(made[2]->getParent(), front);
  EXPECT_TRUE(log.contains("primitiveside"));
}

TEST_F(P031Test, TheStoryButtonHidesForEnglishSomeStoresAndSomeChannels) {
  struct Case {
    GameLanguage language;
    const char* store;
    const char* channel;
    bool shown;
  };
  // The first row is the baseline with the button shown. The French row shows that the channel
  // hides it in another language too.
  const Case cases[] = {
      {kGameLanguageChinese, "Google", "", true},    {kGameLanguageEnglish, "Google", "", false},
      {kGameLanguageChinese, "Google", "OPPO", false}, {kGameLanguageFrench, "Google", "OPPO", false},
      {kGameLanguageChinese, "review", "", false},   {kGameLanguageChinese, "360", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.store) + "/" + c.channel);
    dropHub();
    ZKUtils::resetHostBridgeForTests();  // the store and channel are asked again
    // The reset above also drops the started state, so the bridge is started again before a hub
    // asks it anything.
    ZKUtils::start();
    ConfigLanguageSetting::instance()->setCurLanguage(c.language);
    P031* hub = showHub(c.store, c.channel);
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hudPart(hub, "read")->isVisible(), c.shown);
  }
}

TEST_F(P031Test, TheHeroineLeadsToTheDressUpOnceWhateverTheTapsMeanwhile) {
  P031* hub = nextHub();
  ASSERT_NE(hub, nullptr);
  Node* touchArea = hub->getLayerJson()->getSubNode("poppyTouch");
  // The node's position is in its parent's space, so the parent converts it; the added offset
  // moves the tap from the node's origin into the touch area.
  const Vec2 at = touchArea->getParent()->convertToWorldSpace(touchArea->getPosition() + Vec2(60, 110));
  Node* street = hub->getLayerJson()->getSubNode("poppyLayer")->getParent();
  tap(at);
  EXPECT_EQ(particlesIn(street), 2);
  const std::string happy = hub->getPoppy()->getSkeleton()->getAnimationName(0);
  // Either of the two animations may be chosen, so the test accepts both.
  EXPECT_TRUE(happy == "aniHappy01" || happy == "aniHappy02") << happy;
  EXPECT_FALSE(gm->isPoppyThoughtShow());
  stepSeconds(0.5f);
  const int before = particlesIn(street);
  tap(at);  // the layer is disabled until the dress-up opens
  EXPECT_EQ(particlesIn(street), before);
  // With the 0.5 s above this makes 1.4 s, just short of the delay.
  stepSeconds(0.9f);
  EXPECT_TRUE(created.empty()) << "the dress-up waits 1.5 s";
  // A single 24 also shows that the second tap started no switch of its own.
  EXPECT_EQ(openedAfterSwitch(), std::vector<int>{24});
}

TEST_F(P031Test, TheRubbishLeadsToTheCleaningMachineForNobody) {
  store()->setIntegerForKey("clearGameShowFlag", 100000);  // a show is then all but certain
  // Evaluates the flag stored above, so the order matters; the assertion stops the test if the
  // show was not granted.
  gm->setClearGameShow();
  ASSERT_TRUE(gm->isClearGameShow());
  P031* hub = nextHub({visitor(0, 3, 3)});
  ASSERT_NE(hub, nullptr);
  Node* first = hub->getLayerJson()->getSubNode("p007_1");
  Node* second = hub->getLayerJson()->getSubNode("p007_2");
  ASSERT_NE(first->isVisible(), second->isVisible()) << "one of the two";
  // A visitor is made current first, so that the -1 below proves the tap cleared it and not that
  // it was never set.
  gm->currentPlayInfo = gm->playInfoList[0];
  tap(onScreen(first->isVisible() ? first : second));
  EXPECT_EQ(gm->currentPlayInfo.modelNo, -1);
  EXPECT_EQ(openedAfterSwitch(), std::vector<int>{12});
}

TEST_F(P031Test, TheHeroinesThoughtStandsAmongTheVisitors) {
  store()->setIntegerForKey("poppyThoughtFlag", 100000);
  gm->setPoppyThoughtShow();
  ASSERT_TRUE(gm->isPoppyThoughtShow());
  P031* hub = nextHub();
  ASSERT_NE(hub, nullptr);
  ThoughtBubble* bubble = hub->getPoppy()->getThoughtBubble();
  ASSERT_NE(bubble, nullptr);
  // The bubble hangs in the layer that holds the front street's visitors, so its order of 1000 is
  // compared with theirs.
  EXPECT_EQ(bubble->getParent(), hub->getLayerJson()->getSubNode("frontLayer3"));
  EXPECT_EQ(bubble->getLocalZOrder(), 1000);
}

TEST_F(P031Test, TheHeroinesVoicesPauseWhileAPopupIsOpen) {
  P031* hub = nextHub();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->getPoppyVoices().size(), 4u);
  // Her greeting has no sound in this fixture, so the idle voices wait from the start.
  ZKLayerJson* layout = hub->getLayerJson();
  EXPECT_NE(layout->getActionByTag(P031::kPoppyVoiceActionTag), nullptr);
  auto* events = engine::Director::getInstance()->getEventDispatcher();
  events->dispatchCustomEvent("popupOpenNotify");
  EXPECT_EQ(layout->getActionByTag(P031::kPoppyVoiceActionTag), nullptr);
  // A long wait shows that the pause does not end by itself: only the close notice brings the
  // voices back, and it does so without a frame in between.
  stepSeconds(11.0f);
  EXPECT_EQ(layout->getActionByTag(P031::kPoppyVoiceActionTag), nullptr);
  events->dispatchCustomEvent("popupCloseNotify");
  EXPECT_NE(layout->getActionByTag(P031::kPoppyVoiceActionTag), nullptr);
}

TEST_F(P031Test, ANewAchievementPulsesItsMarkerAndShowsTheBannerOnce) {
  P031* hub = nextHub();
  ASSERT_NE(hub, nullptr);
  Node* marker = hudPart(hub, "achieveNew");
  EXPECT_FALSE(marker->isVisible());
  EXPECT_EQ(banner(hub), nullptr);

  gm->setAchievement({{"clear03", 1}});
  auto* events = engine::Director::getInstance()->getEventDispatcher();
  events->dispatchCustomEvent("getNewAchieveNotifi");
  EXPECT_TRUE(marker->isVisible());
  EXPECT_GT(marker->getNumberOfRunningActions(), 0) << "the pulse";
  ZKLayerJson* shown = banner(hub);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->getSubSkeleton("achieve")->getAnimationName(0), "anidown");
  EXPECT_FALSE(gm->isShowLevelUpDialog());

  // A second notice keeps the marker while the news is unread, and shows no second banner.
  events->dispatchCustomEvent("getNewAchieveNotifi");
  EXPECT_TRUE(marker->isVisible());
  int banners = 0;
  for (Node* child : hub->getChildren()) banners += child == shown ? 1 : 0;
  EXPECT_EQ(banners, 1);

  // "anidown" lasts 0.5 s; then 1 s of rest and 1.5 s up and away.
  stepSeconds(2.9f);
  EXPECT_NE(banner(hub), nullptr);
  EXPECT_GT(shown->getPositionY(), 384.0f);
  stepSeconds(0.3f);
  EXPECT_EQ(banner(hub), nullptr);
}

TEST_F(P031Test, ALayoutWithoutRidesNoticeRubbishOrSwitchButtonStillBuilds) {
  // The true puts this folder ahead of the others, so its reduced layout is found in place of the
  // full one.
  engine::FileUtils::getInstance()->addSearchPath(hubAssets() + "bare/", true);
  P031* hub = nextHub({visitor(0, 3, 3)});
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(ride(hub, 3), nullptr);
  EXPECT_EQ(hudPart(hub, "vertical"), nullptr);
  ASSERT_EQ(hub->getVisitors().size(), 1u);
  // The street must still change without a switch button to update and with no callback to run.
  hub->changeFrontBackLayer(false, true, nullptr);
  stepSeconds(1.0f);
  EXPECT_FALSE(hub->isFrontShown());
  tap(Vec2(700, 400));
  stepSeconds(1.0f);
  EXPECT_TRUE(created.empty());
}

TEST_F(P031Test, WithoutItsLayoutTheHubIsNotBuilt) {
  // Replaces the whole list of search paths instead of adding to it, so the hub layout cannot be
  // found anywhere.
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_TEST_ASSETS) + "/game/scenes/"});
  testing_support::LogCapture log;
  EXPECT_EQ(P031::createSceneNode(nullptr), nullptr);
  EXPECT_TRUE(log.contains("the hub layout could not be loaded"));
  stepFrames(1);  // the half-built hub goes with the autorelease pool
  EXPECT_FLOAT_EQ(gm->getSavedHallPostion().x, 9999) << "a hub that was never built saves no view";
}

}  // namespace
}  // namespace hub_test
