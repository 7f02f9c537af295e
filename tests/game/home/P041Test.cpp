// The home screen: the intro, the start button through the loading screen to the hub, the
// parents' corner, the toolbar and the store and channel rules, the host's more-games button,
// the back key, and a missing layout.
#include <cstdint>

#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/events/EventKeyboard.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKSprite.h"
#include "tests/game/home/HomeFixture.h"
#include "uikit/TQModalDialog.h"
#include "uikit/TQToolbar.h"

namespace home_test {
namespace {

using engine::Vec2;

// Compared with the host's payload as one whole string, so the order of the fields and the commas
// between them matter as much as the values.
const char* const kMoreGamesButton = "-1,-1,74,74,1,PK3A7Q2M9R4T6G,market://search?q=pub:Example";

// Adds nothing to HomeTest; it gives these tests a suite name of their own beside SplashTest,
// which builds on the same fixture.
class P041Test : public HomeTest {};

// The logo's first animation lasts 0.5 s in the fixture, its second another 0.5 s.
TEST_F(P041Test, TheStartButtonPopsInWhenTheLogosFirstAnimationEnds) {
  P041* home = showHome();
  ASSERT_NE(home, nullptr);
  engine::Node* start = part(home, "start");
  ASSERT_NE(start, nullptr);
  EXPECT_FALSE(start->isVisible());
  // The spot where the button will appear: 681.5 is half the 1363 width. The same tap starts the
  // game in later tests, once the button is visible.
  tap(Vec2(681.5f, 330));
  stepFrames(5);
  EXPECT_TRUE(created.empty()) << "a hidden start button takes no tap";

  stepUntil([&] { return start->isVisible(); }, 60);
  // The wait above gives up after 60 frames without failing the test, so visibility is checked
  // here.
  EXPECT_TRUE(start->isVisible());
  EXPECT_EQ(skeleton(home, "logo")->getAnimationName(0), "animation02");
  EXPECT_EQ(skeleton(home, "logo")->getAnimationName(1), "aniIdle");
  for (const char* ribbon : {"piaodai1", "piaodai2"}) {
    EXPECT_EQ(skeleton(home, ribbon)->getAnimationName(0), "animation02") << ribbon;
    EXPECT_EQ(skeleton(home, ribbon)->getChildrenCount(), 1u) << "the burst plays inside each ribbon";
  }

  // After the logo's second animation: three particle rains over the top edge, under the logo.
  stepFrames(40);
  int rains = 0;
  for (engine::Node* child : home->sceneJson->getChildren())
    if (auto* p = dynamic_cast<engine::ParticleSystemQuad*>(child)) {
      ++rains;
      // A spread of 1383 to either side of the centre is wider than the 1363 design width, so the
      // rain covers the whole top edge.
      EXPECT_EQ(p->getPosVar(), Vec2(1383, 10));
      EXPECT_EQ(p->getPosition(), Vec2(1363 * 0.5f, 768));
      EXPECT_EQ(p->getLocalZOrder(), skeleton(home, "logo")->getLocalZOrder() - 1);
    }
  EXPECT_EQ(rains, 3);
}

TEST_F(P041Test, TheRibbonsFollowTheLogosBones) {
  P041* home = showHome();
  ASSERT_NE(home, nullptr);
  stepFrames(2);
  ZKSkeletonAnimation* logo = skeleton(home, "logo");
  for (int i = 1; i <= 2; ++i) {
    // The bone's position is in the logo's own space and the ribbon's is in its parent's, so both
    // are turned into world space before they are compared.
    const Vec2 bone = logo->convertToWorldSpace(logo->getBonePosition("caidai" + std::to_string(i)));
    engine::Node* ribbon = skeleton(home, "piaodai" + std::to_string(i));
    const Vec2 at = ribbon->getParent()->convertToWorldSpace(ribbon->getPosition());
    EXPECT_NEAR(at.x, bone.x, 0.5f) << i;
    EXPECT_NEAR(at.y, bone.y, 0.5f) << i;
  }
}

TEST_F(P041Test, StartLeadsThroughTheLoadingScreenToTheHubWithTheHomeNumber) {
  P041* home = showHome();
  ASSERT_NE(home, nullptr);
  stepUntil([&] { return part(home, "start")->isVisible(); }, 60);
  stepFrames(30);  // the pop-in has settled
  tap(Vec2(681.5f, 330));
  tap(Vec2(681.5f, 330));
  ASSERT_NE(untilLoadingShown(), nullptr);
  ASSERT_TRUE(stepUntil([&] { return !created.empty(); }, 300));
  ASSERT_EQ(created.size(), 1u) << "the second tap within 500 ms is ignored";
  EXPECT_EQ(created[0].number, kGameNumberP031);
  // The scene data is the number itself stored in a pointer, not an address: cast it back, never
  // dereference it.
  EXPECT_EQ(reinterpret_cast<intptr_t>(created[0].data), kGameNumberP041);
  EXPECT_EQ(host->callsWithCode(HostAction::HideMoreGameButton).size(), 1u) << "hidden on leaving";
}

// The play button's interstitial: never on the first play of an install, then at every play.
TEST_F(P041Test, StartAsksForThePlayButtonInterstitialAfterTheFirstPlay) {
  // Written before the home scene is shown, so that this run counts as a later play; on a first
  // play no interstitial would be asked for.
  store()->setBoolForKey("isFirstPlay", false);
  P041* home = showHome();
  ASSERT_NE(home, nullptr);
  stepUntil([&] { return part(home, "start")->isVisible(); }, 60);
  stepFrames(30);
  tap(Vec2(681.5f, 330));
  // No frame is stepped after the tap: the request has to go out with the tap itself, not with the
  // scene change.
  EXPECT_EQ(host->payloads(HostAction::ShowInterstitial), std::vector<std::string>({"1"}));
}

TEST_F(P041Test, TheParentsCornerAnswersOnlyInsideItsBox) {
  P041* home = showHome();
  ASSERT_NE(home, nullptr);
  stepFrames(30);
  tap(Vec2(1200, 170));  // on the picture, right of the box
  // 40 frames are about 0.67 s, longer than the 500 ms click guard, so the miss cannot affect the
  // tap that follows.
  stepFrames(40);
  EXPECT_FALSE(host->wasCalled(HostAction::ShowParentsDialog));
  tap(Vec2(1100, 170));
  tap(Vec2(1100, 170));  // within 500 ms of the first
  EXPECT_EQ(host->payloads(HostAction::ShowParentsDialog),
            std::vector<std::string>({"PK3A7Q2M9R4T6G|https://www.example.com/parents"}));
}

TEST_F(P041Test, ToolbarButtonsRiseIntoPlaceAndTheMoreGamesButtonFollows) {
  P041* home = showHome();
  ASSERT_NE(home, nullptr);
  TQToolbar* toolbar = home->getToolbar();
  ASSERT_NE(toolbar, nullptr);
  ZKButton* info = toolbar->getButtonByTag(P041::kInfoButtonTag);
  ZKButton* music = toolbar->getButtonByTag(P041::kMusicButtonTag);
  ASSERT_TRUE(info && music);
  // Both buttons start 100 below their places, at y -80 and -75, and rise from there. The music
  // button is anchored at its right edge, so its x of 1248 is measured from the window's right
  // side.
  EXPECT_EQ(info->getPosition(), Vec2(20, 20 - 100));
  EXPECT_EQ(music->getPosition(), Vec2(1363 - 115, 25 - 100));
  EXPECT_EQ(info->getAnchorPoint(), Vec2(0, 0));
  EXPECT_EQ(music->getAnchorPoint(), Vec2(1, 0));
  EXPECT_EQ(toolbar->getLocalZOrder(), 10);

  stepFrames(16);  // 0.28 s after entering
  EXPECT_FALSE(host->wasCalled(HostAction::ShowMoreGameButton));
  // Together with the frame in showHome() this makes 19 frames, about 0.32 s, against 17 frames or
  // 0.28 s before. The request therefore falls at about 0.3 s, while the buttons have until 0.55 s
  // to settle.
  stepFrames(2);
  EXPECT_EQ(host->payloads(HostAction::ShowMoreGameButton), std::vector<std::string>({kMoreGamesButton}));
  stepFrames(14);
  EXPECT_EQ(info->getPosition(), Vec2(20, 20));
  EXPECT_EQ(music->getPosition(), Vec2(1363 - 115, 25));
}

TEST_F(P041Test, TheInfoButtonOpensTheInfoDialog) {
  P041* home = showHome();
  ASSERT_NE(home, nullptr);
  stepFrames(40);
  // The dialog is added to the running scene, not to the home node, so the scene's children are
  // counted.
  auto dialogs = [] {
    int n = 0;
    for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren())
      if (dynamic_cast<TQModalDialog*>(child)) ++n;
    return n;
  };
  EXPECT_EQ(dialogs(), 0);
  // Lands inside the info button, whose lower left corner rests at (20, 20) after the 40 frames of
  // rising.
  tap(Vec2(52, 52));
  EXPECT_EQ(dialogs(), 1);
}

TEST_F(P041Test, OnASmallScreenTheMusicButtonSitsFurtherIn) {
  // Set before showHome(), because the toolbar is laid out while the scene is built. showHome()
  // itself sets just the store and channel answers.
  host->setAnswer(HostAction::GetDeviceType, "iPhone6");
  P041* home = showHome();
  ASSERT_NE(home, nullptr);
  // The saved position is the place the button rises to; its current position is still below that
  // one frame after entering.
  EXPECT_EQ(home->getToolbar()->getButtonByTag(P041::kMusicButtonTag)->getSavedPosition(), Vec2(1363 - 160, 20));
}

// Which parts each store and channel gets.
TEST_F(P041Test, StoreAndChannelDecideTheInfoButtonTheParentsCornerAndTheNotice) {
  struct Case {
    const char* store;
    const char* channel;
    bool info, parents, notice;
  };
  // Among these cases only Google without a channel gets the info button. A channel such as XIAOMI
  // takes it away but leaves the parents' corner, and the notice belongs to "review" alone.
  const Case cases[] = {
      {"Google", "", true, true, false},         {"review", "", false, false, true},
      {"China_Telecom", "", false, false, false}, {"Huawei_InTouch", "", false, true, false},
      {"Google", "XIAOMI", false, true, false},   {"Google", "OPPO", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.store << "/" << c.channel);
    // Runs the fixture's own cycle by hand so that each case starts from a new host and new
    // tables. gtest's closing TearDown() then ends the last case.
    TearDown();
    SetUp();
    P041* home = showHome(c.store, c.channel);
    ASSERT_NE(home, nullptr);
    // An unwanted info button is never created, so its lookup gives null, whereas the parents'
    // corner and the notice are always in the layout and are merely hidden.
    EXPECT_EQ(home->getToolbar()->getButtonByTag(P041::kInfoButtonTag) != nullptr, c.info);
    EXPECT_EQ(part(home, "parents")->isVisible(), c.parents);
    EXPECT_EQ(part(home, "HealthNotice")->isVisible(), c.notice);
    // The music button rises into place in every build.
    stepFrames(40);
    ZKButton* music = home->getToolbar()->getButtonByTag(P041::kMusicButtonTag);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->getPosition(), music->getSavedPosition());
  }
}

TEST_F(P041Test, TheBackKeyAtHomeAsksTheHostToQuit) {
  ASSERT_NE(showHome(), nullptr);
  stepFrames(30);
  typeKey(engine::KeyCode::KEY_BACK);
  stepFrames(2);
  EXPECT_TRUE(host->wasCalled(HostAction::QuitRequest));
  // The back key leaves the decision to the host: no other scene is opened.
  EXPECT_TRUE(created.empty());
}

TEST_F(P041Test, WithoutItsLayoutTheHomeSceneIsNotBuilt) {
  // Replaces all search paths instead of adding one, so the home layout can no longer be found in
  // any folder.
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_TEST_ASSETS) + "/layout/"});
  testing_support::LogCapture log;
  EXPECT_EQ(P041::createSceneNode(nullptr), nullptr);
  EXPECT_TRUE(log.contains("P041: the home layout could not be loaded"));
}

TEST_F(P041Test, TheHomeSceneIsRegisteredUnder28) {
  PLoader* entry = PLoader::getLoader(kGameNumberP041);
  ASSERT_NE(entry, nullptr);
  // Compares the registered functions themselves and does not call them, so no scene is built
  // here.
  EXPECT_EQ(entry->getCreateSceneSelector(), &P041::createSceneNode);
  EXPECT_EQ(entry->getAsyncLoadSceneSelector(), &P041::asyncLoadSceneResource);
}

}  // namespace
}  // namespace home_test
