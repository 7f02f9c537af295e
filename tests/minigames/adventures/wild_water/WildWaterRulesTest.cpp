// The ride's rules without a play: the splash bar and the stars, the crank's turn across the
// seam, the partner's group; the top line reported once; a broken configuration.
#include <cmath>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/minigames/adventures/wild_water/WildWaterFixture.h"

namespace wild_water_test {
namespace {

TEST(WildWaterRules, MaximumSpeedGivesTheBarAndTheStars) {
  const struct {
    float speed, level;
    int stars;
  } cases[] = {{0, 0, 1}, {30, 50, 1}, {30.1f, 50.17f, 2}, {54, 90, 2}, {54.1f, 90.17f, 3}, {60, 100, 3}, {80, 100, 3}};
  for (const auto& c : cases) {
    EXPECT_NEAR(P015::levelForSpeed(c.speed), c.level, 0.01f) << c.speed;
    EXPECT_EQ(P015::starsForLevel(P015::levelForSpeed(c.speed)), c.stars) << c.speed;
  }
}

TEST(WildWaterRules, CrankTurnAcrossTheSeam) {
  const float pi = 3.14159265f;
  // The expected turn d is a minus p, taken the short way round at ±pi: -3.1 after 3.1 gives -6.2
  // + 2 pi, about 0.083. An angle of exactly 0 on either side gives no turn, while 1.0 after -1.2
  // stays a plain 2.2.
  const struct {
    float a, p, d;
  } cases[] = {{0.5f, 0.6f, -0.1f},          {-0.6f, -0.5f, -0.1f},      {0.05f, -0.05f, 0.1f},
               {-3.1f, 3.1f, -6.2f + 2 * pi}, {3.1f, -3.1f, 6.2f - 2 * pi}, {0, 0.3f, 0},
               {0.3f, 0, 0},                  {1.0f, -1.2f, 2.2f}};
  for (const auto& c : cases) EXPECT_NEAR(P015::computeRotateOffset(c.a, c.p), c.d, 1e-4f) << c.a << " " << c.p;
}

TEST(WildWaterRules, PartnerAlwaysFromTheOtherGroup) {
  const std::set<int> first = {0, 3, 5};
  for (int served = 0; served < 7; ++served)
    for (int i = 0; i < 20; ++i) {
      const int partner = P015::partnerFor(served);
      // count() is 0 or 1 for a set, so unequal counts mean exactly one of the two is in {0, 3,
      // 5}.
      EXPECT_NE(first.count(served), first.count(partner)) << served << " " << partner;
    }
}

// Back on the top curve after the descent, the boat reports nothing.
TEST_F(WildWaterTest, TopLineFiresOnceAndOnlyOnTheLift) {
  P015* scene = open(1);
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(chooseBoat(scene, 1));
  ASSERT_TRUE(crankToTop(scene));
  EXPECT_EQ(scene->getTopReports(), 1);
  ASSERT_TRUE(panelIn(scene));
  // Copied by value before the launch, because the body moves on during the descent.
  const b2Vec2 top = scene->getBoatBody()->GetPosition();
  const engine::Vec2 button = worldOf(scene->getSpeedUpButton());
  press(1, button);
  stepFrames(1);
  release(1, button);
  ASSERT_TRUE(stepUntil([&] { return scene->getState() == P015::kWater; }, 60 * 20));
  scene->getBoatBody()->SetTransform(top, 0);
  // Without speed the boat stays near the top line for the frames checked.
  scene->getBoatBody()->SetLinearVelocity(b2Vec2(0, 0));
  stepFrames(5);
  EXPECT_EQ(scene->getTopReports(), 1);
  EXPECT_EQ(scene->getState(), P015::kWater);
}

TEST_F(WildWaterTest, BrokenConfigurationGivesNoScene) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ww_bad_config";
  std::filesystem::create_directories(dir / "game/p015_wildwater");
  // The temporary stream closes at the end of this statement, so the cut-off text is on disk
  // before the loader reads it.
  std::ofstream(dir / "game/p015_wildwater/p015config.plist") << "<plist><dict><key>maxPullForce</key>";
  // The temporary folder comes first and hides the real configuration; other assets still resolve
  // from the second path.
  engine::FileUtils::getInstance()->setSearchPaths({dir.string() + "/", std::string(PARK_SOURCE_DIR) + "/assets/"});
  engine::Node* node = PLoader::getLoader(23)->getCreateSceneSelector()(nullptr);
  EXPECT_EQ(node, nullptr);
  EXPECT_TRUE(logs.contains("the configuration could not be read"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace wild_water_test
