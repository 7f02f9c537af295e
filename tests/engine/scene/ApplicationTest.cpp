/*
 * Runs a small Application through launch and its frame loop and checks exit codes, frame count,
 * elapsed time and language choice. run() calls the launch hook, which gives the Director a view
 * and a first scene, then steps frames; a refused launch or a missing view ends it with 1. Time
 * comes from a virtual clock, so the durations are exact.
 */
#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/AppFixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

class ApplicationTest : public testing_support::AppFixture {};

// Its two switches produce the two launch failures separately: launchResult makes the hook report
// failure, makeView leaves the Director without a view.
class ShellApp : public Application {
 public:
  bool launchResult = true;
  bool makeView = true;
  int launches = 0;
  bool applicationDidFinishLaunching() override {
    ++launches;
    Director* d = Director::getInstance();
    d->setOpenGLView(makeView ? HeadlessView::create(Size(2400, 1080)) : nullptr);
    // Guarded because getOpenGLView() has nothing to size when no view was made.
    if (makeView) d->getOpenGLView()->setDesignResolutionSize(1363, 768, ResolutionPolicy::FIXED_HEIGHT);
    d->replaceScene(Scene::create());
    return launchResult;
  }
  void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
  void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }
};

TEST_F(ApplicationTest, RunLaunchesThenStepsFramesOnTheVirtualClock) {
  ShellApp app;
  EXPECT_EQ(Application::getInstance(), &app);
  const int64_t start = Clock::nowMillis();
  EXPECT_EQ(app.run(30), 0);
  EXPECT_EQ(app.launches, 1);
  EXPECT_EQ(Director::getInstance()->getTotalFrames(), 30u);
  // 30 frames at 60 per second are 500 ms.
  EXPECT_EQ(Clock::nowMillis() - start, 500);
  // With the height fixed at 768, the scale is 1080 / 768 = 1.40625 and the width 2400 / 1.40625 =
  // 1706.67, which is reported as 1707.
  EXPECT_EQ(Director::getInstance()->getWinSize(), Size(1707, 768));

  // The loop stops as soon as the Director ends.
  Director::getInstance()->end();
  EXPECT_EQ(app.run(), 0);
}

TEST_F(ApplicationTest, AFailedLaunchOrAMissingViewEndsTheRun) {
  ShellApp refused;
  refused.launchResult = false;
  EXPECT_EQ(refused.run(10), 1);
  // Starts after the refused run, so the "no view" line must come from the second application.
  testing_support::LogCapture logs;
  ShellApp viewless;
  viewless.makeView = false;
  EXPECT_EQ(viewless.run(10), 1);
  EXPECT_TRUE(logs.contains("no view"));
}

// The language part decides whatever the region, encoding suffix or letter case, and "C", which
// names no language, gives English.
TEST_F(ApplicationTest, LanguageFromTheLocale) {
  const struct {
    const char* locale;
    LanguageType language;
  } cases[] = {{"zh_CN.UTF-8", LanguageType::CHINESE}, {"zh_TW", LanguageType::CHINESE},
               {"en_US.UTF-8", LanguageType::ENGLISH}, {"fr_FR", LanguageType::FRENCH},
               {"C", LanguageType::ENGLISH},           {"", LanguageType::ENGLISH},
               {"JA_jp", LanguageType::JAPANESE}};
  for (const auto& c : cases) EXPECT_EQ(Application::languageFromLocale(c.locale), c.language) << c.locale;

  ShellApp app;
  // The override takes precedence over the machine's locale, which makes the two checks
  // independent of where the test runs.
  Application::setLanguageOverride(LanguageType::CHINESE);
  EXPECT_EQ(app.getCurrentLanguage(), LanguageType::CHINESE);
  EXPECT_EQ(app.getCurrentLanguageCode(), "zh");
}

}  // namespace
