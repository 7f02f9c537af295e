// The scene switch on the virtual clock: fades, the loading step, the preload count, the
// minimum time on the loading screen, and what is released and preloaded on the way.
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "game/ErrorScene.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "host/HostAction.h"
#include "tests/game/loading/SceneSwitchFixture.h"

namespace scene_test {
namespace {

// One frame of the virtual clock, in ms (timings are pinned to within it).
constexpr int64_t kFrame = 17;

// Runs Loading::gotoScene() against stub scenes registered under a number, each with its own
// preload and factory behaviour. A test starts the switch, steps to the loading screen, lets the
// preload run and then posts completions by hand; the target is built when none is pending. The
// stubs record when they were preloaded, built and shown, and the tests compare these times with
// the start of the loading step. Loading::s_isLoading is shared by all switches and stays true
// until the last fade begins, so tests that make several switches must wait for it to drop.
class LoadingTest : public SceneSwitchTest {};

TEST_F(LoadingTest, FullSwitchKeepsItsTimes) {
  registerStub(5);
  // Only the address matters: the same pointer must reach the factory and then the finished scene.
  int marker = 0;
  Loading* layer = Loading::gotoScene(5, &marker);
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(Loading::s_isLoading);
  EXPECT_FALSE(TQToolbar::isBackKeyEnabled());

  // 0.8 s fade into the loading screen; the loading step starts when it has finished.
  ASSERT_EQ(untilLoadingShown(), layer);
  // The layer keeps an absolute clock time, while the stubs record times counted from t0, so t0 is
  // taken off before comparing.
  const int64_t loadStart = layer->getLoadStart() - t0;
  EXPECT_NEAR(loadStart, 800, kFrame);
  EXPECT_TRUE(preloadCalls.empty());

  // 0.1 s later the target's preload runs; its one request is pending.
  ASSERT_TRUE(stepUntil([&] { return !preloadCalls.empty(); }));
  EXPECT_NEAR(preloadCalls[0] - loadStart, 100, kFrame);
  // registerStub() without a second argument gives a target whose preload makes one request.
  EXPECT_EQ(layer->getPendingPreloads(), 1);

  // Done within 200 ms: built then, shown only 1000 ms after the loading step began.
  stepSeconds(0.1f);
  postComplete();
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].data, &marker);
  // The preload ran at about 100 ms and its completion came 100 ms later, so the build falls near
  // 200 ms.
  EXPECT_LT(created[0].ms - loadStart, 300);
  EXPECT_TRUE(Loading::s_isLoading);
  ASSERT_TRUE(stepUntil([&] { return !Loading::s_isLoading; }));
  EXPECT_NEAR(now() - loadStart, 1000, kFrame);
  EXPECT_TRUE(TQToolbar::isBackKeyEnabled());

  // Another 0.8 s fade to the target.
  ASSERT_TRUE(stepUntil([&] { return !shownAt.empty(); }));
  // The 1000 ms minimum plus the 800 ms fade. Two timed stages can each end a frame late, hence
  // the tolerance of two frames.
  EXPECT_NEAR(shownAt[0].second - loadStart, 1800, 2 * kFrame);
  auto* target = shown<StubScene>();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->data, &marker);
  EXPECT_EQ(created.size(), 1u);
}

TEST_F(LoadingTest, SlowPreloadShowsAtOnceWhenDone) {
  registerStub(12, Stub::preloading(2));
  Loading* layer = Loading::gotoScene(12, nullptr);
  untilLoadingShown();
  const int64_t loadStart = layer->getLoadStart() - t0;
  stepSeconds(1.5f);
  // The first of two completions, already past the minimum time, so only the open request holds
  // the build back.
  postComplete();
  EXPECT_TRUE(created.empty()) << "one of two requests is still loading";
  stepSeconds(1.5f);
  postComplete();
  ASSERT_EQ(created.size(), 1u);
  // Two waits of 1.5 s make 3000 ms: the build happens inside the last completion, with no further
  // delay.
  EXPECT_NEAR(created[0].ms - loadStart, 3000, kFrame);
  EXPECT_FALSE(Loading::s_isLoading) << "past the minimum time the fade starts at once";
  // The new scene takes over at the next frame, so the transition is not yet running when the flag
  // drops.
  stepFrames(1);
  EXPECT_TRUE(inTransition());
}

TEST_F(LoadingTest, RealPreloaderDrivesTheSwitch) {
  bool skeletonsReady = false;
  registerStub(21, Stub::preloadingLayouts({"game/json/p034_finish.json", "game/json/stub_game.json"})
                       .creating([&](void* data) -> engine::Node* {
                         // Looked up inside the factory because the moment counts: a check after
                         // the switch would pass even if the skeletons arrived after the build.
                         skeletonsReady =
                             ZKSkeletonDataCache::getInstance()->getSkeletonData("game/skeleton/p034_tower.json") != nullptr;
                         return StubScene::create(21, data, nullptr);
                       }));
  Loading* layer = Loading::gotoScene(21, nullptr);
  untilLoadingShown();
  const int64_t loadStart = layer->getLoadStart() - t0;
  ASSERT_TRUE(stepUntil([&] { return !preloadCalls.empty(); }));
  EXPECT_EQ(layer->getPendingPreloads(), 2);
  ASSERT_TRUE(stepWithPreloaderUntil([&] { return !created.empty(); }));
  EXPECT_TRUE(skeletonsReady) << "built only after the layout's skeletons are cached";
  EXPECT_EQ(layer->getPendingPreloads(), 0);
  ASSERT_TRUE(stepWithPreloaderUntil([&] { return !Loading::s_isLoading; }));
  // Real loading takes a varying time, so only the lower bound can be tested here.
  EXPECT_GE(now() - loadStart, 1000 - kFrame);
  // Runs on through the last fade to catch a second build that comes late.
  stepSeconds(1.0f);
  EXPECT_EQ(created.size(), 1u);
}

TEST_F(LoadingTest, TargetWithoutPreloadIsBuiltAtTheLoadingStep) {
  registerStub(2, Stub::withoutPreload());
  Loading* layer = Loading::gotoScene(2, nullptr);
  untilLoadingShown();
  const int64_t loadStart = layer->getLoadStart() - t0;
  ASSERT_TRUE(stepUntil([&] { return !created.empty(); }));
  // The build takes the place of the preload, 0.1 s into the loading step, and the minimum time
  // still applies afterwards.
  EXPECT_NEAR(created[0].ms - loadStart, 100, kFrame);
  EXPECT_TRUE(preloadCalls.empty());
  ASSERT_TRUE(stepUntil([&] { return !Loading::s_isLoading; }));
  EXPECT_NEAR(now() - loadStart, 1000, kFrame);
}

TEST_F(LoadingTest, PreloadThatQueuesNothingBuildsAtOnce) {
  registerStub(3, Stub::preloading(0));
  Loading::gotoScene(3, nullptr);
  untilLoadingShown();
  ASSERT_TRUE(stepUntil([&] { return !preloadCalls.empty(); }));
  EXPECT_EQ(created.size(), 1u);
  // Nothing is pending when the preload call returns, so the build happens in the same step and
  // the two times are exactly equal.
  EXPECT_EQ(created[0].ms, preloadCalls[0]);
}

TEST_F(LoadingTest, SecondRequestDuringSwitchIsIgnored) {
  registerStub(5);
  registerStub(6);
  ASSERT_NE(Loading::gotoScene(5, nullptr), nullptr);
  EXPECT_EQ(Loading::gotoScene(6, nullptr), nullptr) << "during the first fade";
  untilLoadingShown();
  stepSeconds(0.2f);
  EXPECT_EQ(Loading::gotoScene(6, nullptr), nullptr) << "while waiting for the preload";
  postComplete();
  ASSERT_TRUE(stepUntil([&] { return !Loading::s_isLoading; }));
  // As the last fade starts the switch is over: a new request is taken.
  EXPECT_NE(Loading::gotoScene(6, nullptr), nullptr);
  // The refused requests were dropped and not queued: scene 6 was never built on their account.
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].number, 5);
}

TEST_F(LoadingTest, CompletionInsideThePreloadCallBuildsTheTargetOnce) {
  // One request, completed while the preload call is still running. The target could then be built
  // both by the completion and by the check after the call.
  registerStub(5, Stub::preloading(1, 1));
  Loading::gotoScene(5, nullptr);
  untilLoadingShown();
  ASSERT_TRUE(stepUntil([&] { return !preloadCalls.empty(); }));
  EXPECT_EQ(created.size(), 1u);
  postComplete();  // a stray extra completion builds nothing either
  // Long enough for the rest of the minimum time and the last fade, so a second build or a second
  // showing would be recorded by now.
  stepSeconds(2.0f);
  EXPECT_EQ(created.size(), 1u);
  ASSERT_EQ(shownAt.size(), 1u);
}

TEST_F(LoadingTest, StaleCompletionsNeverCountForTheTarget) {
  registerStub(5);
  registerStub(6);
  // An earlier request is still loading when the switch begins.
  Loading::gotoScene(5, nullptr);
  untilLoadingShown();
  ASSERT_TRUE(stepUntil([&] { return !preloadCalls.empty(); }));
  // The foreign start joins the target's own request, so it takes both completions below to clear
  // the count.
  postStart();  // another caller's request, then the target's completes: the switch goes on
  postComplete();
  postComplete();
  ASSERT_TRUE(stepUntil([&] { return !shownAt.empty(); }));

  // The other request is still in flight when the next switch preloads: its completion is
  // not taken for the target's own.
  postStart();
  Loading* second = Loading::gotoScene(6, nullptr);
  ASSERT_NE(second, nullptr);
  untilLoadingShown();
  ASSERT_TRUE(stepUntil([&] { return preloadCalls.size() == 2; }));
  // One request of the target's own plus the one already in flight when the switch began.
  EXPECT_EQ(second->getPendingPreloads(), 2);
  postComplete();  // the other caller's
  // Goes past the minimum time, so that only the count can be keeping the target from being built.
  stepSeconds(1.5f);
  EXPECT_EQ(created.size(), 1u) << "the target's own request has not arrived";
  postComplete();
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[1].number, 6);
}

TEST_F(LoadingTest, CompletionWithoutAnyStartIsIgnored) {
  registerStub(5, Stub::preloading(2));
  Loading* layer = Loading::gotoScene(5, nullptr);
  untilLoadingShown();
  // If this were counted, the two requests made later would seem to be one, and the target would
  // be built after the first of them.
  postComplete();  // before the preload: nothing is pending
  ASSERT_TRUE(stepUntil([&] { return !preloadCalls.empty(); }));
  EXPECT_EQ(layer->getPendingPreloads(), 2);
  postComplete();
  EXPECT_TRUE(created.empty());
  postComplete();
  EXPECT_EQ(created.size(), 1u);
}

TEST_F(LoadingTest, UnregisteredNumberGoesToTheHub) {
  registerStub(25, Stub::preloading(0));
  unregister(17);
  testing_support::LogCapture log;
  Loading* layer = Loading::gotoScene(17, nullptr);
  ASSERT_NE(layer, nullptr);
  // The number is replaced in gotoScene() itself, before the first fade, so the whole switch runs
  // as one to the hub.
  EXPECT_EQ(layer->getTarget(), 25);
  EXPECT_TRUE(log.contains("no scene registered under 17"));
  ASSERT_TRUE(stepUntil([&] { return !shownAt.empty(); }));
  EXPECT_EQ(shownAt[0].first, 25);
  EXPECT_FALSE(Loading::s_isLoading);
}

TEST_F(LoadingTest, UnregisteredHubLeavesTheSceneAlone) {
  unregister(25);
  unregister(17);
  // Kept to show below that a refused switch leaves the very same scene running, also after two
  // frames in which a replacement would have taken effect.
  engine::Scene* before = runningScene();
  EXPECT_EQ(Loading::gotoScene(17, nullptr), nullptr);
  EXPECT_FALSE(Loading::s_isLoading);
  EXPECT_TRUE(TQToolbar::isBackKeyEnabled());
  stepFrames(2);
  EXPECT_EQ(runningScene(), before);
}

TEST_F(LoadingTest, TargetThatCannotBeBuiltGoesToTheHub) {
  registerStub(25, Stub::preloading(0));
  registerStub(9, Stub::withoutPreload().creating([](void*) -> engine::Node* { return nullptr; }));
  testing_support::LogCapture log;
  Loading::gotoScene(9, nullptr);
  untilLoadingShown();
  // An attempt is recorded even when the factory returns null, so one entry marks the moment of
  // the failure.
  ASSERT_TRUE(stepUntil([&] { return created.size() == 1; }));
  EXPECT_TRUE(log.contains("scene 9 could not be created"));
  EXPECT_TRUE(Loading::s_isLoading) << "already on the way to the hub";
  ASSERT_TRUE(stepUntil([&] { return !shownAt.empty(); }));
  EXPECT_EQ(shownAt[0].first, 25);
}

// A hub that cannot be built leads home; when home fails too, the error screen names the
// layout rather than fading between the two for ever.
TEST_F(LoadingTest, AHubThatCannotBeBuiltGoesHomeAndTwoFailuresEndOnTheErrorScreen) {
  auto failing = [](void*) -> engine::Node* { return nullptr; };
  registerStub(25, Stub::withoutPreload().creating(failing));
  registerStub(28, Stub::withoutPreload());
  testing_support::LogCapture log;
  Loading::gotoScene(25, nullptr);
  ASSERT_TRUE(stepUntil([&] { return !shownAt.empty(); }));
  EXPECT_EQ(shownAt[0].first, 28);
  bool error = false;
  // The lines are searched one by one because the priority matters as well: the failure has to be
  // logged as an error.
  for (const auto& line : log.lines())
    error |= line.priority == engine::LogPriority::Error && line.message.find("scene 25 could not be created") != std::string::npos;
  EXPECT_TRUE(error);

  // Registering 28 again replaces its factory, so now both the hub and home fail.
  registerStub(28, Stub::withoutPreload().creating(failing));
  stepFrames(120);
  Loading::gotoScene(25, nullptr);
  // The higher limit leaves room for two switches in a row, first to the hub and then home, before
  // the error screen appears.
  ASSERT_TRUE(stepUntil([&] { return shown<ErrorScene>() != nullptr; }, 600));
  EXPECT_NE(shown<ErrorScene>()->getMessage().find("could not be loaded"), std::string::npos);
  EXPECT_FALSE(Loading::s_isLoading);
  const size_t attempts = created.size();
  // At 17 ms a frame this is about 5 s, longer than a full switch with its two 0.8 s fades and 1 s
  // minimum, so another attempt would show.
  stepFrames(300);
  EXPECT_EQ(created.size(), attempts) << "nothing more is tried";
}

// --- The interstitial on the way into the hub ---

struct InterstitialCase {
  int target;
  int gameCount;
  int modelCount;
  bool adsDisabled;
  int shows;
  int gameCountAfter;
  int modelCountAfter;
};

TEST_F(LoadingTest, InterstitialOnTheWayToTheHub) {
  // A count of 3 brings the interstitial and goes back to 0. gameCount is looked at first: with
  // both at 3 only it is reset, and modelCount keeps its 3. With 2 and 2 nothing shows, and for
  // another target or with ads off both counts stay as they were.
  const InterstitialCase cases[] = {
      {25, 3, 0, false, 1, 0, 0},  {25, 2, 3, false, 1, 2, 0}, {25, 3, 3, false, 1, 0, 3},
      {25, 2, 2, false, 0, 2, 2},  {5, 3, 3, false, 0, 3, 3},  {25, 3, 3, true, 0, 3, 3},
  };
  registerStub(25);
  registerStub(5);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "target " << c.target << " gameCount " << c.gameCount << " modelCount "
                                    << c.modelCount << (c.adsDisabled ? " ads off" : ""));
    store()->setIntegerForKey("gameCount", c.gameCount);
    store()->setIntegerForKey("modelCount", c.modelCount);
    ZKUtils::setAdsDisabled(c.adsDisabled);
    // The host gathers calls across the loop, so they are cleared to leave only those of this
    // case.
    host->clearCalls();
    ASSERT_NE(Loading::gotoScene(c.target, nullptr), nullptr);
    Loading* layer = untilLoadingShown();
    // At once as the loading step starts, not 0.1 s later.
    EXPECT_EQ(static_cast<int>(host->payloads(HostAction::ShowInterstitial).size()), c.shows);
    if (c.shows) {
      EXPECT_EQ(host->payloads(HostAction::ShowInterstitial)[0], "3");
    }
    EXPECT_EQ(store()->getIntegerForKey("gameCount", 0), c.gameCountAfter);
    EXPECT_EQ(store()->getIntegerForKey("modelCount", 0), c.modelCountAfter);
    ASSERT_NE(layer, nullptr);
    // Passes the preload at 0.1 s; a completion posted earlier would find nothing pending and be
    // ignored, and the switch would never end.
    stepSeconds(0.2f);
    postComplete();
    ASSERT_TRUE(stepUntil([&] { return !Loading::s_isLoading; }));
    // Covers the 0.8 s fade to the target, so that the next case starts from a settled scene.
    stepSeconds(1.0f);
  }
}

// --- The loading screen itself ---

TEST_F(LoadingTest, LayoutIsChosenByTheRequestedNumber) {
  struct Case {
    int number;
    const char* file;
    const char* animation;
  };
  const Case cases[] = {
      {1, "game/json/p044_loading_01.json", "aniIdle"},  {4, "game/json/p044_loading_01.json", "aniIdle"},
      {11, "game/json/p044_loading_01.json", "aniIdle"}, {12, "game/json/p044_loading_02.json", "aniIdle"},
      {13, "game/json/p044_loading_02.json", "aniIdle"}, {14, "game/json/p044_loading_01.json", "aniIdle"},
      {15, "game/json/p044_loading_02.json", "aniIdle"}, {19, "game/json/p044_loading_02.json", "aniIdle"},
      {20, "game/json/p044_loading_01.json", "aniIdle"}, {23, "game/json/p044_loading_01.json", "aniIdle"},
      {24, "game/json/p044_loading_03.json", "animation"}, {28, "game/json/p044_loading_03.json", "animation"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(Loading::getLayoutFile(c.number), c.file) << c.number;
    EXPECT_STREQ(Loading::getLayoutAnimation(c.number), c.animation) << c.number;
  }
  // Layouts exist for 1 to 28; the numbers just outside give null and not some default file.
  EXPECT_EQ(Loading::getLayoutFile(0), nullptr);
  EXPECT_EQ(Loading::getLayoutFile(29), nullptr);

  // The roller coaster's ride is reached as 4 (whatever number its scene answers).
  registerStub(4);
  Loading* layer = Loading::gotoScene(4, nullptr);
  ASSERT_NE(layer->getLayout(), nullptr);
  EXPECT_EQ(layer->getLayout()->getJsonFileName(), "game/json/p044_loading_01.json");
  EXPECT_EQ(layer->getLayout()->getAnchorPoint(), engine::Vec2(0.5f, 0));
  // Anchored at the middle of its bottom edge and placed at half the window width, 681.5, so the
  // layout stays centred.
  EXPECT_EQ(layer->getLayout()->getPosition(), engine::Vec2(1363 / 2.0f, 0));
  auto* skeleton = layer->getLayout()->getSubSkeleton("loading");
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(skeleton->getAnimationName(0), "aniIdle");
  EXPECT_TRUE(skeleton->isAnimationLoop(0));

  // create() builds the loading screen alone, without starting a switch, so s_isLoading and the
  // running scene play no part.
  Loading* home = Loading::create(static_cast<GameNumber>(28), nullptr);
  ASSERT_NE(home->getLayout(), nullptr);
  EXPECT_EQ(home->getLayout()->getJsonFileName(), "game/json/p044_loading_03.json");
  EXPECT_EQ(home->getLayout()->getSubSkeleton("loading")->getAnimationName(0), "animation");
}

TEST_F(LoadingTest, HealthNoticeOnlyInTheReviewBuild) {
  registerStub(5);
  for (const char* store : {"review", "Google"}) {
    // The store name is remembered once asked for; without the reset the second round would still
    // see the first answer.
    ZKUtils::resetHostBridgeForTests();
    host->setAnswer(HostAction::GetStoreName, store);
    Loading* layer = Loading::create(static_cast<GameNumber>(5), nullptr);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getLayout(), nullptr);
    EXPECT_EQ(layer->getLayout()->getSubNode("HealthNotice")->isVisible(), std::string(store) == "review") << store;
  }
}

TEST_F(LoadingTest, LoadingScreenSwallowsEveryTouch) {
  registerStub(5);
  Loading* layer = Loading::gotoScene(5, nullptr);
  untilLoadingShown();
  EXPECT_TRUE(layer->isClickAble());
  EXPECT_TRUE(layer->isTouchSwallowsTouches());
  // The touch area is set to the whole window, so a tap beside the artwork is swallowed as well.
  EXPECT_EQ(layer->getCustomizeTouchRect(), engine::Rect(0, 0, 1363, 768));
}

TEST_F(LoadingTest, StepReleasesTheOldSceneAndPreloadsCommonSounds) {
  registerStub(5);
  // Loaded before the switch so that there is something to release; a count of 0 later would
  // otherwise prove nothing.
  Common::sound.preloadOne("Effect:heart1");
  ASSERT_EQ(Common::sound.getFileCount("sound/Common_heart1.mp3"), 1);
  Loading::gotoScene(5, nullptr);
  untilLoadingShown();
  EXPECT_EQ(Common::sound.getFileCount("sound/Common_heart1.mp3"), 1) << "nothing is released before the step";
  // The release comes earlier in the same loading step, so once the preload has been called its
  // effect can be checked.
  ASSERT_TRUE(stepUntil([&] { return !preloadCalls.empty(); }));
  EXPECT_EQ(Common::sound.getFileCount("sound/Common_heart1.mp3"), 0) << "the sound player was reset";
  EXPECT_EQ(Common::sound.getFileCount("sound/button.mp3"), 1) << "the Common group is preloaded again";
}

class WideLoadingTest : public SceneSwitchTest {
 public:
  // The game area is 1363 wide, so a window of 1707 leaves 344 over, a strip of 172 on each side.
  WideLoadingTest() : SceneSwitchTest(engine::Size(1707, 768)) {}
};

TEST_F(WideLoadingTest, SideBarsCoverTheStripsOutsideTheGameArea) {
  registerStub(5);
  Loading* layer = Loading::create(static_cast<GameNumber>(5), nullptr);
  ASSERT_NE(layer, nullptr);
  std::vector<engine::Node*> bars;
  // The bars have no accessor used here, so they are picked out by their very high order, which
  // also keeps them above the layout.
  for (engine::Node* child : layer->getChildren())
    if (child->getLocalZOrder() == 9999999) bars.push_back(child);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0]->getPosition(), engine::Vec2(0, 0));
  EXPECT_EQ(bars[1]->getPosition(), engine::Vec2(1707 - 172, 0));
  for (engine::Node* bar : bars) {
    EXPECT_EQ(bar->getContentSize(), engine::Size(172, 768));
    // Each bar has to take touches by itself, because the strips lie outside the game area.
    auto* base = ZKBase::convertToZKBase(bar);
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(base->isClickAble());
    EXPECT_TRUE(base->isTouchSwallowsTouches());
  }
}

}  // namespace
}  // namespace scene_test
