// The music box's rules on their own: the crank's offset and acceptance tables (with the wrap
// at +-pi), the stars by cranking time, the melody's gaps; and what a damaged start gives.
#include <cmath>

#include "minigames/rides/carousel/P005.h"
#include "minigames/rides/carousel/P0051.h"
#include "minigames/rides/carousel/P0052.h"
#include "tests/minigames/rides/carousel/CarouselFixture.h"

namespace carousel_test {
namespace {

constexpr float kPi = 3.14159265f;
float rad(float degrees) { return degrees * kPi / 180; }

TEST(P0052Rules, RotateOffset) {
  struct Case {
    float a, b, offset;  // degrees
  } cases[] = {
      {10, 20, -10},     {-20, -10, -10},  {20, 10, 10},  // same side: a - b
      {179, -179, -2},   {-179, 179, 2},                   // across +-pi: the short way
      {10, -10, 20},     {-10, 10, -20},                   // across 0
      {100, -10, 0},     {-100, 10, 0},                    // unclear: nothing
      {0, 10, 0},        {10, 0, 0},                       // exactly 0: nothing
  };
  for (const Case& c : cases)
    EXPECT_NEAR(P0052::computeRotateOffset(rad(c.a), rad(c.b)), rad(c.offset), 1e-4) << c.a << " from " << c.b;
}

TEST(P0052Rules, Acceptance) {
  struct Case {
    float a, L;  // degrees
    bool reversed, accepted;
  } cases[] = {
      {10, 20, false, true},    {30, 20, false, false},  // a > 0, L >= 0: a <= L
      {10, -20, false, true},   {10, -20, true, false},  // a > 0, L < 0: not reversed
      {-10, 20, false, true},   {-10, 20, true, false},  // a < 0, L > 0: not reversed
      {-30, -20, false, true},  {-10, -20, false, false}, {-10, 0, false, true},  // a < 0, L <= 0: a <= L
      {179, -179, false, true}, {-179, 179, false, true},  // the wrap
      {0, 20, false, false},                                // a = 0 never
  };
  for (const Case& c : cases)
    EXPECT_EQ(P0052::isAccepted(rad(c.a), rad(c.L), c.reversed), c.accepted) << c.a << " after " << c.L;
}

TEST(P0052Rules, StarsByCrankingTime) {
  for (auto [ms, stars] : {std::pair<int64_t, int>{0, 3}, {29999, 3}, {30000, 2}, {49999, 2}, {50000, 1}, {120000, 1}})
    EXPECT_EQ(P0052::getStars(ms), stars) << ms;
}

class P0052SceneTest : public CarouselTest {};

TEST_F(P0052SceneTest, MelodyGapsAndConfiguration) {
  P0052* box = show<P0052>(kGameNumberP0052);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isBuilt());
  EXPECT_FLOAT_EQ(box->getPlayMusicAngle(), 20);
  const std::vector<int64_t> gaps{1800, 301, 299, 600, 600, 1800, 301, 299, 600, 600,
                                  1800, 301, 299, 600, 600, 1800, 901, 299, 301, 299};
  EXPECT_EQ(box->getGaps(), gaps);
  EXPECT_EQ(box->getRecord()->dome, 1) << "without a record: {1, 1, 1}";
  // Notes asked for every frame: each sounds only once its gap has passed, and after the
  // twentieth the first comes again.
  std::vector<int64_t> times;
  int index = box->getNoteIndex();
  for (int frame = 0; frame < 1200 && times.size() < 21; ++frame) {
    box->playMusic();
    if (box->getNoteIndex() != index) {
      times.push_back(ZKUtils::millisecond());
      index = box->getNoteIndex();
    }
    stepFrames(1);
  }
  ASSERT_EQ(times.size(), 21u);
  EXPECT_EQ(box->getNoteIndex(), 1);
  for (size_t k = 1; k < times.size(); ++k) {
    EXPECT_GE(times[k] - times[k - 1], gaps[k % 20]) << k;
    EXPECT_LT(times[k] - times[k - 1], gaps[k % 20] + 20) << k;
  }
}

TEST_F(P0052SceneTest, MissingLayoutLeavesOnlyTheWayBack) {
  testing_support::LogCapture logs;
  engine::FileUtils::getInstance()->setSearchPaths({});
  for (int number : {8, 9, 10}) {
    auto* scene = dynamic_cast<PBase*>(PLoader::getLoader(number)->getCreateSceneSelector()(nullptr));
    ASSERT_NE(scene, nullptr) << number;
    engine::Scene* running = engine::Scene::create();
    running->addChild(scene);
    engine::Director::getInstance()->replaceScene(running);
    stepFrames(60);
    EXPECT_EQ(scene->sceneJson, nullptr);
    scene->onBackClick();
    EXPECT_TRUE(Loading::s_isLoading) << number << ": the way back to the hub";
    Loading::resetForTests();
    ZKUtils::resetClickDebounce();
  }
  EXPECT_FALSE(logs.lines().empty());
}

TEST_F(P0052SceneTest, UnknownRidersAreLeftOut) {
  testing_support::LogCapture logs;
  engine::RefPtr<CarouselChoice> held = CarouselChoice::make(9, 9, 9);  // pictures that do not exist
  held->riders = {{1, "boy"}, {2, ""}, {3, "ghost"}, {9, "wolf"}};
  held->retain();
  P0052* box = show<P0052>(kGameNumberP0052, held.get());
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isBuilt());
  EXPECT_TRUE(logs.contains("ghost"));
  EXPECT_TRUE(logs.contains("guadian9"));
  stepFrames(30);
}

}  // namespace
}  // namespace carousel_test
