// The launch: view and scale factors per screen shape, language and resource folder, the
// store's ad policy, the requests to the host in order, the common sounds and the
// more-games sounds.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/base/UserDefault.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "host/HostAction.h"
#include "host/HostEvent.h"
#include "tests/host/startup/StartupFixture.h"
#include "tests/support/LogCapture.h"

namespace startup_test {
namespace {

using engine::Director;
using engine::ResolutionPolicy;
using engine::Size;

// One launch to try: frame is the screen given to the view, the rest is what the launch should
// leave behind. The factors are visible size over frame size, so 1024 / 2048 and 768 / 1536 both
// give 0.5. In the fixed-height row visible only documents that sum, since the loop compares it
// under no border alone.
struct ScreenCase {
  Size frame;
  ResolutionPolicy policy;
  Size visible;  // the visible size the factors are taken from
  float scaleWidth, scaleHeight;
};

class LaunchTest : public StartupTest {};

TEST_F(LaunchTest, DesignResolutionAndScaleFactorsFollowTheScreenShape) {
  const ScreenCase cases[] = {
      // 1363 / 768 is just under 16:9: no border, the whole design is visible.
      {Size(1363, 768), ResolutionPolicy::NO_BORDER, Size(1363, 768), 1.0f, 1.0f},
      // 4:3: no border scales by the height; 1024 design units of the width are visible.
      {Size(2048, 1536), ResolutionPolicy::NO_BORDER, Size(1024, 768), 0.5f, 0.5f},
      // Wider than 16:9: fixed height, and the factors use 1363 x 768 whatever is visible.
      {Size(2400, 1080), ResolutionPolicy::FIXED_HEIGHT, Size(1363, 768), 1363.0f / 2400.0f, 768.0f / 1080.0f},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
    // The test framework runs SetUp and TearDown once per test, so each row ends the previous
    // state by hand and starts anew. The last SetUp is matched by the framework's own TearDown.
    TearDown();
    SetUp();
    // The view must have its frame before the launch, which picks the policy from it.
    recreateView(c.frame);
    ASSERT_TRUE(launch());
    engine::GLView* view = Director::getInstance()->getOpenGLView();
    EXPECT_EQ(view->getResolutionPolicy(), c.policy);
    EXPECT_EQ(view->getDesignResolutionSize().height, 768.0f);
    // Under fixed height the width follows the screen, about 1707 units for 2400 x 1080 at a
    // height of 768, so the fixed 1363 is expected only without a border.
    if (c.policy == ResolutionPolicy::NO_BORDER) {
      EXPECT_EQ(view->getDesignResolutionSize().width, 1363.0f);
      EXPECT_FLOAT_EQ(Director::getInstance()->getVisibleSize().width, c.visible.width);
    }
    EXPECT_FLOAT_EQ(TO_SCALE_WIDTH, c.scaleWidth);
    EXPECT_FLOAT_EQ(TO_SCALE_HEIGHT, c.scaleHeight);
  }
}

// The wide-screen test reads the window size, which is still the screen's frame then.
TEST_F(LaunchTest, TheWideScreenTestSeesTheScreenBeforeAnyDesignResolution) {
  recreateView(Size(2400, 1080));
  Size seen;
  // The application is built here instead of through launch(), which installs its own hooks. The
  // store answer must then be set by hand before the launch asks for it.
  app = std::make_unique<GameApplication>(GameApplication::GameHooks{
      [&] {
        // Records the size at the moment the launch calls the hook, then passes on the real
        // verdict so that the policy choice is unchanged. With the design resolution already
        // applied, the height read here would be 768 instead of 1080.
        seen = Director::getInstance()->getWinSize();
        return Common::isWideScreenDevice();
      },
      &Common::loadCommonEffect, &Splash::createScene});
  host->setAnswer(HostAction::GetStoreName, "Google");
  ASSERT_TRUE(app->applicationDidFinishLaunching());
  EXPECT_EQ(seen, Size(2400, 1080));
  EXPECT_EQ(Director::getInstance()->getOpenGLView()->getResolutionPolicy(), ResolutionPolicy::FIXED_HEIGHT);
}

TEST_F(LaunchTest, WithoutTheGameTheLaunchRunsAPlaceholder) {
  recreateView(Size(2400, 1080));
  testing_support::LogCapture log;
  // No hooks are given, so nothing reports a wide screen: the 2400 x 1080 frame that gets fixed
  // height with the game's hooks gets no border here.
  app = std::make_unique<GameApplication>();
  ASSERT_TRUE(app->applicationDidFinishLaunching());
  EXPECT_TRUE(log.contains("no first scene from the game: running a placeholder"));
  EXPECT_EQ(Director::getInstance()->getOpenGLView()->getResolutionPolicy(), ResolutionPolicy::NO_BORDER);
  stepFrames(2);
  ASSERT_NE(Director::getInstance()->getRunningScene(), nullptr);
  EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildrenCount(), 0u);
  EXPECT_EQ(codes().back(), HostAction::SetMoreGameEventCallbackEnabled) << "the rest of the launch runs";
}

TEST_F(LaunchTest, WithoutAViewTheLaunchMakesOne) {
  Director::getInstance()->setOpenGLView(nullptr);
  ASSERT_TRUE(launch());
  engine::GLView* view = Director::getInstance()->getOpenGLView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getViewName(), "Vessa Game");
  EXPECT_EQ(view->getDesignResolutionSize(), Size(1363, 768));
}

TEST_F(LaunchTest, ContextAttributesFrameRateAndStatistics) {
  // Both settings start away from the expected values, so the checks below pass only if the launch
  // itself changes them.
  Director::getInstance()->setDisplayStats(true);
  Director::getInstance()->setAnimationInterval(1.0 / 30.0);
  ASSERT_TRUE(launch());
  const engine::GLContextAttrs attrs = engine::GLView::getGLContextAttrs();
  EXPECT_EQ(std::vector<int>({attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits, attrs.depthBits,
                              attrs.stencilBits}),
            std::vector<int>({8, 8, 8, 8, 24, 8}));
  EXPECT_FALSE(Director::getInstance()->isDisplayStats());
  EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 60.0);
  EXPECT_EQ(Director::getInstance()->getProjection(), Director::Projection::_2D);
}

TEST_F(LaunchTest, ChineseAtEveryLaunchWithItsFolderSearchedFirst) {
  // A stored English choice gives the launch something to override; the setting must end as
  // Chinese both in memory and in the store.
  engine::UserDefault::getInstance()->setIntegerForKey("LanguageType", kGameLanguageEnglish);
  engine::UserDefault::getInstance()->flush();
  ASSERT_TRUE(launch());
  EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguage(), kGameLanguageChinese);
  EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), "Chinese");
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("LanguageType", -1), kGameLanguageChinese);
  const std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
  // Reading front() of an empty vector is undefined, so the test stops here if no path was set.
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(paths.front(), homeAssets() + "zh-cn/");
}

TEST_F(LaunchTest, TwoStoreNamesSwitchAdsOff) {
  const std::pair<const char*, bool> stores[] = {
      {"Google", false}, {"China_Telecom", true}, {"review", true}, {"Huawei_InTouch", false}, {"", false}};
  for (const auto& [store, off] : stores) {
    SCOPED_TRACE(store);
    TearDown();
    SetUp();
    ASSERT_TRUE(launch(store));
    EXPECT_EQ(ZKUtils::isAdsDisabled(), off);
  }
}

// The requests of the launch and of its first seconds, in order: the store name, the
// report switch for the more-games dialog, then the session timer at 2.0 s, then the
// end of start-up when the splash hands over at 3.0 s.
TEST_F(LaunchTest, RequestsReachTheHostInTheLaunchOrder) {
  testing_support::LogCapture log;
  ASSERT_TRUE(launch());
  const std::vector<int> launchCodes = codes();
  // With two or more requests, the first and the last checked below are different calls.
  ASSERT_GE(launchCodes.size(), 2u);
  EXPECT_EQ(launchCodes.front(), HostAction::GetStoreName);
  EXPECT_EQ(launchCodes.back(), HostAction::SetMoreGameEventCallbackEnabled);
  EXPECT_TRUE(log.contains("applicationDidFinishLaunching: -- APP TARGET Google --"));

  stepFrames(200);  // 3.33 s
  const int order[] = {HostAction::GetStoreName, HostAction::SetMoreGameEventCallbackEnabled,
                       HostAction::UpdateMoreGameData, HostAction::CheckRating, HostAction::PrepareFullScreenAd,
                       HostAction::SplashFinished};
  std::vector<int> seen;
  // Keeps the first appearance of each listed code and ignores other requests: A, X, A, B becomes
  // A, B. Repeats are lost this way, so the single hand-over of the splash is counted separately
  // below.
  for (int code : codes())
    if (std::find(std::begin(order), std::end(order), code) != std::end(order) &&
        std::find(seen.begin(), seen.end(), code) == seen.end())
      seen.push_back(code);
  EXPECT_EQ(seen, std::vector<int>(std::begin(order), std::end(order)));
  EXPECT_EQ(host->callsWithCode(HostAction::SplashFinished).size(), 1u);
}

TEST_F(LaunchTest, TheBridgeStartsOnceWithItsFirstRunFlags) {
  ASSERT_TRUE(launch());
  engine::UserDefault* store = engine::UserDefault::getInstance();
  // The fallback is true, so false can only come from a value that was stored.
  EXPECT_FALSE(store->getBoolForKey("isFirstRunAfterInstall2", true));
  EXPECT_TRUE(store->getBoolForKey("isFirstRunAfterInstall", true));
}

TEST_F(LaunchTest, EveryCommonSoundIsPreloaded) {
  ASSERT_TRUE(launch());
  const std::vector<SoundTemplate*> rows = ConfigDataTemplate<SoundTemplate>::Lis("Common");
  // Without any rows the loop would check nothing and the test would pass.
  ASSERT_FALSE(rows.empty());
  for (const SoundTemplate* row : rows) {
    std::vector<std::string> files;
    // One row can name several files separated by colons, and each of them must be loaded, not
    // just the first.
    ZKUtils::split(row->files, ":", files);
    for (const auto& file : files) EXPECT_GE(Common::sound.getFileCount(file), 1) << row->key << " " << file;
  }
}

// The host's more-games reports become "tqMoreGameEvent" 0.1 s later; the launch's listener
// plays the matching "Common" sound.
TEST_F(LaunchTest, MoreGamesReportsPlayTheirCommonSounds) {
  const std::string tones = writablePath() + "tones/";
  std::filesystem::create_directories(tones + "sound");
  // Each sound gets the same tone under its own name. copy_file throws when the target exists, so
  // the folder must not hold these names beforehand.
  for (const char* name : {"popup", "close", "button"})
    std::filesystem::copy_file(std::string(PARK_TEST_ASSETS) + "/audio/tone_1200ms.mp3", tones + "sound/" + name + ".mp3");
  // The path is added before the launch because the common sounds are preloaded during it.
  engine::FileUtils::getInstance()->addSearchPath(tones);
  ASSERT_TRUE(launch());

  const std::pair<int, const char*> reports[] = {{HostEvent::MoreGameShown, "Common:popup"},
                                                 {HostEvent::MoreGameClosed, "Common:close"},
                                                 {HostEvent::MoreGameSelected, "Common:button"}};
  // The reports share one launch. An earlier tone may still be sounding, which does no harm
  // because each check asks about its own key.
  for (const auto& [type, key] : reports) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(Common::sound.isPlaying(key));
    host->send(0, "", type);
    // Three frames are 0.05 s, half of the delay. Four more make seven, about 0.117 s, one frame
    // past the six that add up to 0.1 s, so rounding in the summed frame times cannot decide the
    // result.
    stepFrames(3);
    EXPECT_FALSE(Common::sound.isPlaying(key)) << "before 0.1 s";
    stepFrames(4);
    EXPECT_TRUE(Common::sound.isPlaying(key));
  }
}

}  // namespace
}  // namespace startup_test
