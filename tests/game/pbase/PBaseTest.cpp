// The scene base: the frame every scene gets, the per-scene tables, play counting, the back
// button and key, the count-down, the next button and the end of a game.
#include <gtest/gtest.h>

#include "engine/scene/LayerColor.h"
#include "framework/nodes/ZKButton.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "game/result/P034.h"
#include "tests/game/pbase/SceneBaseFixture.h"
#include "uikit/TQModalDialogEx.h"
#include "uikit/TQPopupMenu.h"
#include "uikit/TQSnapshotLayer.h"

namespace scene_test {
namespace {

class PBaseTest : public SceneBaseTest {};

// --- Tables ---

TEST_F(PBaseTest, PerSceneTables) {
  // One row per scene: "grouped" is the number the scene is reported under, "bottom" the banner's
  // edge (false is the top), and a null music or counter means the scene has none.
  struct Case {
    int number;
    int grouped;
    const char* music;
    bool bottom;
    const char* counter;
  };
  // In a game of several scenes just the first has a counter, so one play counts once: 15 has
  // "gameCount", while 16, 17 and 18 group to 15 and have none. Scene 24 counts under a key of its
  // own.
  const Case cases[] = {
      {1, 1, "BGM:P001", true, "gameCount"},    {2, 1, "BGM:P001", true, nullptr},
      {3, 3, "BGM:P002", true, "gameCount"},    {4, 3, "BGM:P002", true, nullptr},
      {5, 5, "BGM:P003", false, "gameCount"},   {6, 6, "BGM:P004", true, "gameCount"},
      {7, 6, nullptr, true, nullptr},           {8, 8, "BGM:P005", true, "gameCount"},
      {9, 8, "BGM:P005", false, nullptr},       {10, 8, nullptr, false, nullptr},
      {11, 11, "BGM:P006", true, "gameCount"},  {12, 12, "BGM:P007", true, "gameCount"},
      {13, 13, "BGM:P008", true, "gameCount"},  {14, 14, "BGM:P009", false, "gameCount"},
      {15, 15, "BGM:P010", true, "gameCount"},  {16, 15, "BGM:P010", true, nullptr},
      {17, 15, "BGM:P010", true, nullptr},      {18, 15, "BGM:P010", true, nullptr},
      {19, 19, "BGM:P011", false, "gameCount"}, {20, 20, "BGM:P012", false, "gameCount"},
      {21, 21, "BGM:P013", false, "gameCount"}, {22, 22, "BGM:P014", true, "gameCount"},
      {23, 23, "BGM:P015", true, "gameCount"},  {24, 24, "BGM:P016", false, "modelCount"},
      {25, 25, "BGM:P000", true, nullptr},      {26, 26, "BGM:P000", false, nullptr},
      {27, 27, "BGM:P000", true, nullptr},      {28, 28, "BGM:01", false, nullptr},
      {29, 29, nullptr, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(PBase::groupGameNumber(c.number), c.grouped);
    // The string comparison accepts null and matches it with null alone, so a row without music
    // fails if any key comes back, even an empty one.
    EXPECT_STREQ(PBase::getMusicKey(c.number), c.music);
    EXPECT_EQ(PBase::isBannerAtBottom(c.number), c.bottom);
    EXPECT_STREQ(PBase::getPlayCounterKey(c.number), c.counter);
  }
}

// --- The frame of a scene ---

TEST_F(PBaseTest, MiniGameHasOverlaysBackButtonPreviewAndSpacer) {
  StubGame* game = show(5);
  EXPECT_EQ(game->winSize, engine::Size(1363, 768));
  EXPECT_EQ(game->visibleOrigin, engine::Vec2(0, 0));
  EXPECT_EQ(game->topLayer->getLocalZOrder(), 1000);
  EXPECT_EQ(game->bottomLayer->getLocalZOrder(), 1000);
  EXPECT_EQ(game->buttonLayer->getLocalZOrder(), 1002);
  ASSERT_NE(game->sceneJson, nullptr);
  EXPECT_EQ(game->sceneJson->getLocalZOrder(), 1);
  EXPECT_EQ(game->sceneJson->getPosition(), engine::Vec2(1363 / 2.0f, 384));
  EXPECT_EQ(game->popupMenu, nullptr);
  ASSERT_NE(game->backButton, nullptr);
  EXPECT_EQ(game->backButton->getTag(), 3103);
  EXPECT_EQ(game->backButton->getParent(), game->buttonLayer);
  // "button/back.png" is 80 x 60: 10 in from the left and the top.
  EXPECT_EQ(game->backButton->getPosition(), engine::Vec2(50, 768 - 10 - 30));
  EXPECT_EQ(game->backButton->getClickAniType(), ZKButton::ClickAniSquash);
  ASSERT_NE(game->snapshotLayer, nullptr);
  EXPECT_EQ(game->snapshotLayer->getLocalZOrder(), 9000);
  // 5 has its banner at the top: the spacer waits above the screen.
  ASSERT_NE(game->adsBannerSpacer, nullptr);
  EXPECT_EQ(game->adsBannerSpacer->getContentSize(), engine::Size(1363, 50));
  // The resting height is 823, which is 55 above the 768 the spacer takes once a top banner is up.
  EXPECT_EQ(game->adsBannerSpacer->getPosition(), engine::Vec2(0, 768 + 50 + 5));
  EXPECT_EQ(game->adsBannerSpacer->getLocalZOrder(), 8000);
  EXPECT_EQ(game->nextButton, nullptr);
}

TEST_F(PBaseTest, HubHasTheMenuAndHomeOnlyTheQuitKey) {
  StubGame* hub = show(25);
  ASSERT_NE(hub->popupMenu, nullptr);
  EXPECT_EQ(hub->popupMenu->getParent(), hub->topLayer);
  EXPECT_EQ(hub->backButton, nullptr);
  ASSERT_NE(hub->adsBannerSpacer, nullptr);
  EXPECT_EQ(hub->adsBannerSpacer->getPosition(), engine::Vec2(0, -50 - 5)) << "the hub's banner is at the bottom";

  StubGame* home = show(28);
  EXPECT_EQ(home->popupMenu, nullptr);
  EXPECT_EQ(home->backButton, nullptr);
  EXPECT_EQ(home->snapshotLayer, nullptr);
  EXPECT_EQ(home->adsBannerSpacer, nullptr);
  // Dropping the earlier calls makes sure that the quit request comes from the key press.
  host->clearCalls();
  typeKey(engine::KeyCode::KEY_BACK);
  EXPECT_TRUE(host->wasCalled(HostAction::QuitRequest));
}

TEST_F(PBaseTest, CarouselDecorationHasTheNextButton) {
  StubGame* game = show(8);
  ASSERT_NE(game->nextButton, nullptr);
  EXPECT_FALSE(game->nextButton->isVisible());
  EXPECT_EQ(game->nextButton->getParent(), game->buttonLayer);
  // "button/next.png" is 100 x 80.
  EXPECT_EQ(game->nextButton->getSavedPosition(), engine::Vec2(1363 - 50 - 10, 768 - 24 - 10));

  game->showNextButton();
  stepSeconds(0.1f);
  // Hiding the button by hand makes the next call's effect visible: had the repeat at 0.1 s been
  // accepted, the button would show again. After the 2 s wait below the same call is accepted.
  game->nextButton->setVisible(false);
  game->showNextButton();  // within 500 ms: not again
  EXPECT_FALSE(game->nextButton->isVisible());
  stepSeconds(2.0f);
  game->showNextButton();
  stepSeconds(0.4f);
  EXPECT_TRUE(game->nextButton->isVisible());
  // Once the entrance has run out, the button must rest exactly at its saved place and upright,
  // with nothing left over from the animation.
  stepSeconds(2.0f);
  EXPECT_EQ(game->nextButton->getPosition(), game->nextButton->getSavedPosition());
  EXPECT_FLOAT_EQ(game->nextButton->getRotation(), 0);

  // The button is disabled at once, before it has moved away, so it takes no click on its way out.
  // The saved position stays the resting place, and the hidden button waits 400 above it.
  game->hideNextButton();
  EXPECT_FALSE(game->nextButton->isEnabled());
  stepSeconds(0.3f);
  EXPECT_FALSE(game->nextButton->isVisible());
  EXPECT_EQ(game->nextButton->getPosition(), game->nextButton->getSavedPosition() + engine::Vec2(0, 400));
}

TEST_F(PBaseTest, NoSpacerWhileAdsAreDisabled) {
  // The flag has to be set before show(), as the spacer is created, or left out, while the scene
  // is set up. Later calls must then cope with a null spacer.
  ZKUtils::setAdsDisabled(true);
  StubGame* game = show(5);
  EXPECT_EQ(game->adsBannerSpacer, nullptr);
  game->refreshAdBanner(0.2f);  // nothing to move
  EXPECT_EQ(game->topLayer->getPosition(), engine::Vec2(0, 0));
}

TEST_F(PBaseTest, OverlaysMoveOutOfTheWayOfATopBanner) {
  StubGame* game = show(5);  // shown: the banner is asked for at the top
  host->setAnswer(HostAction::IsBannerReallyVisible, "Y");
  // No call tells the scene about the new answer. It asks the host by itself as frames run, and
  // half a second is enough for it to ask and finish moving.
  stepSeconds(0.5f);
  EXPECT_TRUE(game->isAdsBannerShown);
  EXPECT_EQ(game->adsBannerSpacer->getPosition(), engine::Vec2(0, 768));
  EXPECT_EQ(game->topLayer->getPosition(), engine::Vec2(0, -60));
  // The button layer moves down together with the top layer, which keeps the back button clear of
  // the banner.
  EXPECT_EQ(game->buttonLayer->getPosition(), engine::Vec2(0, -60));
  host->setAnswer(HostAction::IsBannerReallyVisible, "N");
  stepSeconds(0.5f);
  EXPECT_FALSE(game->isAdsBannerShown);
  EXPECT_EQ(game->adsBannerSpacer->getPosition(), engine::Vec2(0, 768 + 55));
  EXPECT_EQ(game->topLayer->getPosition(), engine::Vec2(0, 0));
}

TEST_F(PBaseTest, BottomLayerRisesOverABottomBanner) {
  // Scene 3 has its banner at the bottom: the spacer comes up from -55 to 0, the bottom layer
  // rises by the same 55, and the top layer stays.
  StubGame* game = show(3);
  host->setAnswer(HostAction::IsBannerReallyVisible, "Y");
  stepSeconds(0.5f);
  EXPECT_EQ(game->adsBannerSpacer->getPosition(), engine::Vec2(0, 0));
  EXPECT_EQ(game->bottomLayer->getPosition(), engine::Vec2(0, 55));
  EXPECT_EQ(game->topLayer->getPosition(), engine::Vec2(0, 0));
}

TEST_F(PBaseTest, BannerIsAskedForAtItsPlaceWhenShown) {
  struct Case {
    int answers;
    const char* y;  // the y code in the banner payload
  };
  // Code -2 stands for the bottom and -1 for the top, in line with the table: 3 and 25 are at the
  // bottom, 5 and 24 at the top. "answers" holds the scene number.
  for (const Case& c : {Case{3, "-2"}, Case{5, "-1"}, Case{24, "-1"}, Case{25, "-2"}}) {
    host->clearCalls();
    show(c.answers);
    const auto payloads = host->payloads(HostAction::ShowBannerAd);
    ASSERT_EQ(payloads.size(), 1u) << c.answers;
    // The commas on both sides make the code match as a whole field, so "-1" is not found inside a
    // longer number.
    EXPECT_NE(payloads[0].find(std::string(",") + c.y + ","), std::string::npos) << c.answers << ": " << payloads[0];
  }
  host->clearCalls();
  show(28);
  EXPECT_FALSE(host->wasCalled(HostAction::ShowBannerAd));
}

class WidePBaseTest : public SceneBaseTest {
 public:
  // At 1707 wide, the 1363 game area leaves 344 over, which is 172 on each side.
  WidePBaseTest() : SceneBaseTest(engine::Size(1707, 768)) {}
};

TEST_F(WidePBaseTest, SideBarsAndTheGameAreaOnAWideScreen) {
  StubGame* game = show(5);
  EXPECT_EQ(game->visibleSize, engine::Size(1363, 768));
  EXPECT_EQ(game->visibleOrigin, engine::Vec2(172, 0));
  int bars = 0;
  for (engine::Node* child : game->getChildren()) {
    // The side bars are told from the other children by their z order, which lies far above that
    // of the overlays and dialogs.
    if (child->getLocalZOrder() != 9999999) continue;
    ++bars;
    EXPECT_EQ(child->getContentSize(), engine::Size(172, 768));
  }
  EXPECT_EQ(bars, 2);
  // Overlay positions count from the visible origin, not the screen edge: 172 for the bar, 40 for
  // half the button and 10 for the margin give 222.
  EXPECT_EQ(game->backButton->getPosition().x, 172 + 40 + 10);
}

TEST_F(PBaseTest, NoSideBarsAtSixteenByNine) {
  // The view must be replaced before show(), which lays the scene out for the current size. The
  // ratio 1280 / 720 is 1.778, close to the 1.775 of the default 1363 x 768.
  recreateView(engine::Size(1280, 720));
  StubGame* game = show(5);
  for (engine::Node* child : game->getChildren()) EXPECT_NE(child->getLocalZOrder(), 9999999);
}

// --- Shown: music and play counting ---

TEST_F(PBaseTest, PlaysAreCountedOnlyWithoutSceneData) {
  // The scene data is just a non-null pointer here. Its presence marks a scene opened from another
  // one, which must not count as a new play.
  int data = 1;
  show(5);
  EXPECT_EQ(store()->getIntegerForKey("gameCount", 0), 1);
  show(19, &data);  // the claw crane opened from the toy stage
  EXPECT_EQ(store()->getIntegerForKey("gameCount", 0), 1);
  show(19);
  EXPECT_EQ(store()->getIntegerForKey("gameCount", 0), 2);
  show(2);  // not a first scene
  show(25);
  EXPECT_EQ(store()->getIntegerForKey("gameCount", 0), 2);
  show(24);
  EXPECT_EQ(store()->getIntegerForKey("modelCount", 0), 1);
}

TEST_F(PBaseTest, RideReachedAsFourIsTreatedAsThree) {
  makeSound("BGM_02");  // "BGM:P002" only
  registerGame(4, 3);
  Loading::gotoScene(4, nullptr);
  StubGame* ride = untilGameShown(3);
  ASSERT_NE(ride, nullptr);
  EXPECT_GE(ZKUtils::getBackgroundMusicId(), 0) << "BGM:P002 plays";
  // This check tells the two numbers apart: scene 4 shares its music and banner edge with 3 but
  // has no counter, so a count of 1 proves the scene ran as 3.
  EXPECT_EQ(store()->getIntegerForKey("gameCount", 0), 1);
  ASSERT_NE(ride->adsBannerSpacer, nullptr);
  EXPECT_EQ(ride->adsBannerSpacer->getAnchorPoint(), engine::Vec2(0, 0)) << "the banner at the bottom";
  ride->finishGame(2, {}, {});
  stepSeconds(2.1f);
  P034* dialog = nullptr;
  for (engine::Node* child : ride->getChildren())
    if (auto* d = dynamic_cast<TQModalDialogEx*>(child)) dialog = dynamic_cast<P034*>(d->getContentNode());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getGameNumber(), 3);
}

TEST_F(PBaseTest, NightFerrisGameStopsTheMusic) {
  makeSound("BGM_02");  // "BGM:P004" plays this file too
  show(6);
  EXPECT_GE(ZKUtils::getBackgroundMusicId(), 0);
  show(7);
  // A negative id means that no background music is set. Scene 7 has no music key, and entering it
  // must end the music of scene 6 rather than let it run on.
  EXPECT_LT(ZKUtils::getBackgroundMusicId(), 0);
}

// --- Back button and key ---

TEST_F(PBaseTest, BackButtonAndKeyGoToTheHub) {
  registerGame(25);
  StubGame* game = show(5);
  ASSERT_NE(game->backButton, nullptr);
  // No banner is up, so the button layer sits at (0, 0) and the button's own position is also its
  // place on the screen.
  tap(game->backButton->getPosition());
  EXPECT_EQ(game->backClicks, 1);
  ASSERT_NE(untilGameShown(25), nullptr);

  StubGame* other = show(12);
  stepSeconds(1.0f);  // past the back key's shared debounce
  typeKey(engine::KeyCode::KEY_BACK);
  EXPECT_EQ(other->backClicks, 1);
  EXPECT_TRUE(Loading::s_isLoading);
}

TEST_F(PBaseTest, BackDropsSoundsStillWaitingToStart) {
  registerGame(25);
  makeSound("Common_heart1");
  StubGame* game = show(5);
  Common::sound.play("Effect:heart1", 0, 0.5f, false, nullptr, 1.0f);
  ASSERT_EQ(Common::sound.getFreeConParam("Effect:heart1")->state, 1) << "waiting for its delay";
  tap(game->backButton->getPosition());
  EXPECT_EQ(Common::sound.getFreeConParam("Effect:heart1")->state, 3);
  // The 0.6 s goes past the 0.5 s delay, so a sound that was still pending would be playing by
  // now.
  stepSeconds(0.6f);
  EXPECT_FALSE(Common::sound.isPlaying("Effect:heart1")) << "the delayed sound never starts";
}

TEST_F(PBaseTest, BackKeyIsOffDuringASwitch) {
  registerGame(25);
  registerGame(5);
  Loading::gotoScene(5, nullptr);
  StubGame* game = untilGameShown(5);
  ASSERT_NE(game, nullptr);
  // The switch has ended by now, so the flag is set by hand to stand for one in progress.
  TQToolbar::setBackKeyEnabled(false);
  typeKey(engine::KeyCode::KEY_BACK);
  EXPECT_EQ(game->backClicks, 0);
  TQToolbar::setBackKeyEnabled(true);
  // This press follows the ignored one without a pause and still counts: a press while the key is
  // off does not start the debounce.
  typeKey(engine::KeyCode::KEY_BACK);
  EXPECT_EQ(game->backClicks, 1);
}

TEST_F(PBaseTest, FinishedGameIsNotLeftByTheBackButtonOrKey) {
  // With the hub registered, a wrongly accepted back press would really start a switch and be
  // noticed.
  registerGame(25);
  StubGame* game = show(5);
  game->finishGame(3, {{"p003_1", 1}}, {});
  // During the 2 s cheer.
  stepSeconds(0.5f);
  tap(game->backButton->getPosition());
  // This makes 1.5 s since the finish, still before the dialog opens at 2 s. The next two tries
  // come at 2.5 s and 3.5 s, with the dialog up.
  stepSeconds(1.0f);
  typeKey(engine::KeyCode::KEY_BACK);
  EXPECT_EQ(game->backClicks, 0);
  EXPECT_FALSE(Loading::s_isLoading);
  // While the result dialog is open.
  stepSeconds(1.0f);
  tap(game->backButton->getPosition());
  stepSeconds(1.0f);
  typeKey(engine::KeyCode::KEY_BACK);
  stepFrames(2);
  EXPECT_EQ(game->backClicks, 0);
  EXPECT_FALSE(Loading::s_isLoading);
  // The same game is still the first child of the running scene, so no switch has replaced it.
  EXPECT_EQ(runningScene()->getChildren().front(), game);
}

// --- The end of a game ---

TEST_F(PBaseTest, FinishGameGroupsTheNumberAndOpensTheDialogAfterTwoSeconds) {
  // Pairs of the scene being finished and the number its result dialog must report.
  const std::pair<int, int> cases[] = {{1, 1}, {2, 1},  {3, 3},   {4, 3},   {5, 5},   {7, 6},   {9, 8},
                                       {10, 8}, {12, 12}, {16, 15}, {17, 15}, {18, 15}, {22, 22}, {23, 23}};
  for (const auto& [answers, grouped] : cases) {
    SCOPED_TRACE(answers);
    StubGame* game = show(answers);
    game->finishGame(1, {}, {});
    // The layout is switched off immediately, so the player cannot go on playing during the cheer.
    EXPECT_FALSE(game->sceneJson->isEnabled());
    auto dialogOf = [&]() -> TQModalDialogEx* {
      for (engine::Node* child : game->getChildren())
        if (auto* d = dynamic_cast<TQModalDialogEx*>(child)) return d;
      return nullptr;
    };
    // At 60 frames a second, 119 frames are 1.98 s and one more makes 2.0 s, which pins the delay
    // to a single frame.
    stepFrames(119);
    EXPECT_EQ(dialogOf(), nullptr) << "not before 2.0 s";
    stepFrames(1);
    TQModalDialogEx* dialog = dialogOf();
    ASSERT_NE(dialog, nullptr) << "at 2.0 s";
    // One above the button layer's 1002, so the dialog covers the back button too.
    EXPECT_EQ(dialog->getLocalZOrder(), 1003);
    auto* result = dynamic_cast<P034*>(dialog->getContentNode());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getGameNumber(), grouped);
  }
}

TEST_F(PBaseTest, CheersAtTheirTimesAndPlaces) {
  StubGame* game = show(5);
  const int kSeen = 424242;  // marks a system already counted (freed ones' addresses come back)
  std::vector<std::pair<int, engine::Vec2>> cheers;  // frame, place
  auto collect = [&](int frame) {
    for (auto* p : particlesIn(game))
      if (p->getTag() != kSeen) {
        p->setTag(kSeen);
        cheers.push_back({frame, p->getPosition()});
        EXPECT_EQ(p->getLocalZOrder(), 9999);
      }
  };
  game->finishGame(2, {}, {});
  // The first cheer is created inside finishGame itself, so it has to be collected before any
  // frame runs.
  collect(0);
  // Frame 70 lies after the last cheer at frame 60 and well before the dialog at frame 120.
  for (int frame = 1; frame <= 70; ++frame) {
    stepFrames(1);
    collect(frame);
  }
  // The frames stand for 0, 0.2, 0.4, 0.8 and 1.0 s. The last place is the middle of the 1363 x
  // 768 screen in whole numbers.
  const std::pair<int, engine::Vec2> expected[] = {{0, {900, 600}},  {12, {900, 150}}, {24, {450, 600}},
                                                   {48, {450, 150}}, {60, {681, 384}}};
  ASSERT_EQ(cheers.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(cheers[i].first, expected[i].first, 1) << i;
    EXPECT_EQ(cheers[i].second, expected[i].second) << i;
  }
}

TEST_F(PBaseTest, FinishMusicPausesTheGameMusicUntilItEnds) {
  makeSound("BGM_03");
  makeSound("BGM_finish");
  StubGame* game = show(5);
  const int music = ZKUtils::getBackgroundMusicId();
  ASSERT_GE(music, 0);
  game->finishGame(3, {}, {});
  // No frame has run since finishGame, so the pause must happen within the call.
  EXPECT_EQ(engine::AudioEngine::getState(music), engine::AudioEngine::AudioState::PAUSED);
  stepSeconds(0.3f);
  EXPECT_EQ(engine::AudioEngine::getState(music), engine::AudioEngine::AudioState::PAUSED);
  stepSeconds(0.5f);  // the 500 ms finish music has ended
  // The id is the one taken before the finish: the same music goes on and is not started anew
  // under another id.
  EXPECT_EQ(engine::AudioEngine::getState(music), engine::AudioEngine::AudioState::PLAYING);
}

TEST_F(PBaseTest, SecondFinishIsDropped) {
  StubGame* game = show(5);
  testing_support::LogCapture log;
  game->finishGame(3, {}, {});
  game->finishGame(3, {}, {});
  EXPECT_TRUE(log.contains("the second result is dropped"));
  // Just past the 2 s delay, when a second result that had been accepted would have opened a
  // dialog of its own.
  stepSeconds(2.1f);
  int dialogs = 0;
  for (engine::Node* child : game->getChildren())
    if (dynamic_cast<TQModalDialogEx*>(child)) ++dialogs;
  EXPECT_EQ(dialogs, 1);
}

// --- Count-down ---

TEST_F(PBaseTest, CountDownShowsThreeTwoOneGo) {
  StubGame* game = show(5);
  std::vector<std::pair<int, std::string>> steps;  // frame, picture
  int frame = 0;
  int finishedAt = -1;
  // The callback reads "frame" by reference, so it notes the loop's value at the moment it is
  // called. The loop must therefore use this variable and not declare one of its own.
  game->onCountDownFinished = [&] { finishedAt = frame; };
  game->countDownAction();
  ASSERT_NE(game->countDownSprite, nullptr);
  EXPECT_EQ(game->countDownSprite->getParent(), game->sceneJson);
  EXPECT_EQ(game->countDownSprite->getLocalZOrder(), 999);
  std::string last;
  for (frame = 0; frame <= 240; ++frame) {
    // Round 0 looks at the sprite before any frame has run, because "3" is set by countDownAction
    // itself.
    if (frame) stepFrames(1);
    const std::string now = game->countDownSprite->getSpriteFileName();
    // A step is noted when the picture changes, so the frame recorded is the first one with the
    // new picture.
    if (now != last) steps.push_back({frame, now});
    last = now;
  }
  // Each step: the 0.2 s shrink-in plus 0.6 s.
  const std::pair<int, std::string> expected[] = {{0, "game/p000_general/countDown/3.png"},
                                                  {48, "game/p000_general/countDown/2.png"},
                                                  {96, "game/p000_general/countDown/1.png"},
                                                  {144, "game/p000_general/countDown/go.png"}};
  ASSERT_EQ(steps.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    // 0.8 s is 48 frames. The tolerance of 2 lets rounding to whole frames add up over the steps.
    EXPECT_NEAR(steps[i].first, expected[i].first, 2) << i;
    EXPECT_EQ(steps[i].second, expected[i].second) << i;
  }
  EXPECT_EQ(finishedAt, steps[3].first) << "as go comes up";
  EXPECT_EQ(game->countDownFinished, 1);
  // "go" comes at frame 144 and its step ends near 192, so it is long gone when the loop stops at
  // 240.
  EXPECT_FALSE(game->countDownSprite->isVisible()) << "go hides too";
}

}  // namespace
}  // namespace scene_test
