// The kart race as one road: the hub's loading screen opens the race (20), the karts move in,
// the lights count down and the race is driven to the result dialog, whose OK goes back to the
// hub. One play where the player's kart is fastest (first, three stars) and one where it is
// slowest (fourth, one star); each hands four models and four ranks to the result. Also: ranks
// with ties keep their order.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/CaptureNode.h"
#include "engine/render/Image.h"
#include "framework/layout/ZKLayerJson.h"
#include "game/result/P034.h"
#include "minigames/adventures/kart/EnemyCar.h"
#include "minigames/adventures/kart/HeroCar.h"
#include "minigames/adventures/kart/P012.h"
#include "tests/minigames/MinigameFixture.h"
#include "uikit/TQModalDialogEx.h"

namespace kart_test {
namespace {

class KartRoadTest : public minigame_test::SampleParkTest {
 protected:
  KartRoadTest() : SampleParkTest("kart", 7) {}

  void SetUp() override {
    SampleParkTest::SetUp();
    registerHubStandIn();
  }
  void TearDown() override {
    setDrawing(true);
    if (HasFailure())
      for (const auto& line : logs.lines()) std::fprintf(stderr, "log: %s\n", line.message.c_str());
    SampleParkTest::TearDown();
  }
  static std::vector<int> ints(const engine::ValueMap& map, const std::string& key) {
    std::vector<int> out;
    auto it = map.find(key);
    if (it == map.end() || it->second.getType() != engine::Value::Type::VECTOR) return out;
    for (const engine::Value& v : it->second.asValueVector()) out.push_back(v.asInt());
    return out;
  }

  struct Play {
    int stars = 0;
    int rank = 0;
    bool backAtHub = false;
    std::vector<int> raceModels;  // the race's own list, player first
    std::vector<int> models, ranks;  // as the result got them
    int userModel = -1;
  };

  // The race with the player's top speed set to `heroTop` before the lights.
  Play road(float heroTop, const std::string& prefix) {
    Play play;
    GameManager::getInstance()->currentPlayInfo.modelNo = 2;
    EXPECT_NE(Loading::gotoScene(20, nullptr), nullptr);
    P012* race = nullptr;
    EXPECT_TRUE(stepWithPreloaderUntil([&] { return (race = shown<P012>()) && !Loading::s_isLoading; }));
    if (!race) return play;
    setDrawing(false);
    play.raceModels = race->getNpcNoList();
    EXPECT_EQ(race->getNpcNoList().front(), 2) << "the visitor served drives the player's kart";
    race->getHero()->setMaxVelocity(heroTop);
    // All four stand on the one start line: a four-way tie, ranked in list order.
    EXPECT_TRUE(stepUntil(
        [&] {
          for (CarSprite* car : race->getCars())
            if (car->getPosition() != car->getStartPoint()) return false;
          return true;
        },
        60 * 10))
        << "the karts move in";
    std::vector<CarSprite*> lined = race->getCars();
    P012::sortByRank(lined);
    EXPECT_EQ(lined, race->getCars());
    for (size_t i = 0; i < lined.size(); ++i) EXPECT_EQ(lined[i]->getRank(), static_cast<int>(i) + 1);
    EXPECT_TRUE(stepUntil([&] { return race->isRunning(); }, 60 * 20)) << "the lights start the race";
    shot(prefix + "_01_start.png");
    for (EnemyCar* enemy : race->getEnemies()) enemy->setAccelerateData({9, 9, 9, 10, 10, 10});
    EXPECT_TRUE(stepUntil([&] { return race->isRaceFinished(); }, 60 * 120)) << "the player's kart finishes";
    play.rank = race->getHero()->getRank();
    shot(prefix + "_02_finish.png");
    P034* result = nullptr;
    EXPECT_TRUE(stepUntil([&] { return (result = resultOver(race)) != nullptr; }, 60 * 10));
    if (!result) return play;
    play.stars = result->getStars();
    play.models = ints(result->getExtras(), "modelList");
    play.ranks = ints(result->getExtras(), "rankList");
    auto user = result->getExtras().find("userModelNo");
    if (user != result->getExtras().end()) play.userModel = user->second.asInt();
    setDrawing(true);
    engine::Node* ok = result->getLayout()->getSubNode("ok");
    EXPECT_TRUE(stepUntil([&] { return ok->isVisible(); }, 900));
    stepFrames(30);
    shot(prefix + "_03_result.png");
    tap(ok->getParent()->convertToWorldSpace(ok->getPosition()));
    play.backAtHub = stepWithPreloaderUntil([&] { return !created.empty() && created.back().number == 25; });
    return play;
  }

  // Four entries each: every model of the race once, the ranks 1 to 4 once, and the player's
  // entry carries the player's model and rank.
  static void expectFourEntries(const Play& play) {
    ASSERT_EQ(play.models.size(), 4u);
    ASSERT_EQ(play.ranks.size(), 4u);
    std::vector<int> models = play.models, race = play.raceModels, ranks = play.ranks;
    std::sort(models.begin(), models.end());
    std::sort(race.begin(), race.end());
    std::sort(ranks.begin(), ranks.end());
    EXPECT_EQ(models, race);
    EXPECT_EQ(ranks, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(play.userModel, 2);
    const auto user = std::find(play.models.begin(), play.models.end(), 2);
    ASSERT_NE(user, play.models.end());
    EXPECT_EQ(play.ranks[static_cast<size_t>(user - play.models.begin())], play.rank);
  }

  testing_support::LogCapture logs;
};

TEST_F(KartRoadTest, TheFastestKartWinsWithThreeStars) {
  const Play play = road(30, "win");
  expectFourEntries(play);
  EXPECT_EQ(play.rank, 1);
  EXPECT_EQ(play.stars, 3);
  EXPECT_TRUE(play.backAtHub);
  EXPECT_EQ(GameManager::getInstance()->getHeartNum(), 3);
  EXPECT_TRUE(store()->getBoolForKey("finishGame12", false));
  for (const auto& line : logs.lines())
    EXPECT_EQ(line.message.find("could not"), std::string::npos) << line.message;
}

TEST_F(KartRoadTest, TheSlowestKartEndsLastWithOneStar) {
  const Play play = road(4, "lose");
  expectFourEntries(play);
  EXPECT_GE(play.rank, 3);
  EXPECT_EQ(play.stars, 1);
  EXPECT_TRUE(play.backAtHub);
}

// A kart standing at a chosen height, for the ranking alone. The caller owns the one
// reference (no frame runs here to drain an autorelease pool).
class StandingKart : public CarSprite {
 public:
  static StandingKart* at(float y) {
    auto* kart = new StandingKart();
    kart->Node::init();
    kart->setPositionY(y);
    return kart;
  }
};

TEST(KartRanks, TiesKeepTheirOrder) {
  struct Case {
    std::vector<float> heights;
    std::vector<int> order;  // indices into heights, first place first
  };
  const Case cases[] = {
      {{5, 5, 5, 5}, {0, 1, 2, 3}}, {{1, 3, 3, 2}, {1, 2, 3, 0}}, {{3, 1, 3, 1}, {0, 2, 1, 3}},
      {{0, 0, 9, 0}, {2, 0, 1, 3}}, {{1, 2, 3, 4}, {3, 2, 1, 0}}, {{2, 2, 1, 1}, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    std::vector<CarSprite*> karts;
    for (float y : c.heights) karts.push_back(StandingKart::at(y));
    std::vector<CarSprite*> ranked = karts;
    P012::sortByRank(ranked);
    for (size_t i = 0; i < ranked.size(); ++i) {
      EXPECT_EQ(ranked[i], karts[static_cast<size_t>(c.order[i])]) << "place " << i + 1 << ", case " << &c - cases;
      EXPECT_EQ(ranked[i]->getRank(), static_cast<int>(i) + 1);
    }
    for (CarSprite* kart : karts) kart->release();
  }
}

}  // namespace
}  // namespace kart_test
