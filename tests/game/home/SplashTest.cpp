// The splash: the home scene built the frame after it enters, handed over without a
// transition 3000 ms after the splash was made (at once when building took longer), then the
// host told that start-up is finished.
#include <cstdint>

#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/scene/TransitionScene.h"
#include "game/ErrorScene.h"
#include "game/home/Splash.h"
#include "tests/game/home/HomeFixture.h"

namespace home_test {
namespace {

class SplashTest : public HomeTest {
 protected:
  // Runs a new splash; returns its layer.
  Splash* runSplash() {
    host->setAnswer(HostAction::GetStoreName, "Google");
    engine::Scene* scene = Splash::createScene();
    engine::Director::getInstance()->replaceScene(scene);
    stepFrames(1);
    return scene->getChildrenCount() == 1 ? dynamic_cast<Splash*>(scene->getChildren()[0]) : nullptr;
  }
  // The home layer when it is the running scene's.
  P041* runningHome() const { return shown<P041>(); }
  // When the host heard that start-up finished (ms on the fixture's clock), -1 before.
  int64_t finishedAt = -1;

  void SetUp() override {
    HomeTest::SetUp();
    host->setOnCall([this](const testing_support::HostCall& call) {
      if (call.code == HostAction::SplashFinished && finishedAt < 0) finishedAt = now();
    });
  }
};

TEST_F(SplashTest, HandsOverToTheHomeScene3000msAfterItWasMade) {
  Splash* splash = runSplash();
  ASSERT_NE(splash, nullptr);
  const int64_t made = splash->getStartTime() - t0;
  EXPECT_EQ(splash->getHomeScene(), nullptr) << "built on the next frame";
  stepFrames(1);
  ASSERT_NE(splash->getHomeScene(), nullptr);
  EXPECT_EQ(runningHome(), nullptr);

  ASSERT_TRUE(stepUntil([&] { return finishedAt >= 0; }, 400));
  EXPECT_GE(finishedAt - made, Splash::kMinimumMillis);
  EXPECT_LT(finishedAt - made, Splash::kMinimumMillis + 17) << "within the frame that reaches 3000 ms";
  EXPECT_EQ(host->payloads(HostAction::SplashFinished), std::vector<std::string>({""}));
  stepFrames(1);
  EXPECT_FALSE(inTransition()) << "no fade";
  ASSERT_NE(runningHome(), nullptr);
  EXPECT_EQ(runningHome()->sceneData, nullptr);
  EXPECT_TRUE(created.empty()) << "neither the registry nor the loading screen is used";
  stepFrames(300);
  EXPECT_EQ(host->callsWithCode(HostAction::SplashFinished).size(), 1u);
}

// A build that outlasts the minimum (here a host that answers the channel 3.5 s late) hands
// over in the frame that built the home scene.
TEST_F(SplashTest, HandsOverAtOnceWhenBuildingTookLonger) {
  Splash* splash = runSplash();
  ASSERT_NE(splash, nullptr);
  const int64_t made = splash->getStartTime() - t0;
  int64_t builtAt = -1;
  host->setOnCall([&](const testing_support::HostCall& call) {
    if (call.code == HostAction::GetChannel && builtAt < 0) {
      engine::Clock::advance(3.5);
      builtAt = now();
    }
    if (call.code == HostAction::SplashFinished && finishedAt < 0) finishedAt = now();
  });
  stepFrames(1);
  ASSERT_GE(builtAt, 0) << "the home scene asks the channel while it builds";
  EXPECT_GT(builtAt - made, Splash::kMinimumMillis);
  EXPECT_EQ(finishedAt, builtAt);
  stepFrames(1);
  EXPECT_NE(runningHome(), nullptr);
}

// A home layout that cannot be loaded ends on the error screen, which names it, instead of a
// splash that stays black; the host never hears that start-up finished.
TEST_F(SplashTest, WithoutAHomeSceneTheErrorScreenNamesTheLayout) {
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_TEST_ASSETS) + "/layout/"});
  testing_support::LogCapture log;
  Splash* splash = runSplash();
  ASSERT_NE(splash, nullptr);
  stepFrames(240);
  EXPECT_TRUE(log.contains("Splash: the home scene could not be built"));
  EXPECT_LT(finishedAt, 0);
  ASSERT_NE(shown<ErrorScene>(), nullptr);
  EXPECT_NE(shown<ErrorScene>()->getMessage().find("game/json/p041_home.json"), std::string::npos)
      << shown<ErrorScene>()->getMessage();
}

}  // namespace
}  // namespace home_test
