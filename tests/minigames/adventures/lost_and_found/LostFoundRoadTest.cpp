// Lost and found as one road: the real hub on the sample park, its lost-and-found ride tapped
// on the back street, the six belongings dragged onto the three visitors, the result dialog
// with the stars of the answer time, and OK back to the hub. One play per star band: the
// player answers at once, or waits 9 s or 12 s before each answer.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "tests/minigames/adventures/lost_and_found/LostFoundFixture.h"

namespace lost_found_test {
namespace {

class LostFoundRoadTest : public LostFoundTest {
 protected:
  struct Play {
    int stars = 0;
    double answerMs = 0;
    bool backAtHub = false;
  };

  // The hub through the loading screen, then its lost-and-found ride (hub game 13).
  P013* fromHub() {
    EXPECT_NE(Loading::gotoScene(kGameNumberP031, nullptr), nullptr);
    P031* hub = nullptr;
    EXPECT_TRUE(stepWithPreloaderUntil([&] { return (hub = shown<P031>()) && !Loading::s_isLoading; }));
    if (!hub) return nullptr;
    hub->changeFrontBackLayer(false, false, nullptr);
    stepFrames(30);
    engine::Node* ride = hub->getLayerJson()->getSubNode("p013");
    EXPECT_NE(ride, nullptr);
    if (!ride) return nullptr;
    auto* skeleton = dynamic_cast<ZKSkeletonAnimation*>(ride);
    tap(skeleton ? centreOf(skeleton) : worldOf(ride));
    EXPECT_TRUE(Loading::s_isLoading) << "the ride opens its game";
    P013* scene = nullptr;
    EXPECT_TRUE(stepWithPreloaderUntil([&] { return (scene = shown<P013>()) && !Loading::s_isLoading; }));
    return scene;
  }

  Play road(int waitFrames, const std::string& shots) {
    Play play;
    P013* scene = fromHub();
    if (!scene) return play;
    setDrawing(false);
    for (int question = 0; question < P013::kWantedCount; ++question) {
      EXPECT_TRUE(waitForQuestion(scene)) << "question " << question;
      if (!scene->isAsking()) return play;
      EXPECT_EQ(scene->getGoodsIndex(), question);
      if (question == 0 && !shots.empty()) shot(shots + "_01_first_question.png");
      stepFrames(waitFrames);
      ZKSprite* wanted = scene->placeOf(scene->getWantedGoods()[static_cast<size_t>(question)]);
      EXPECT_NE(wanted, nullptr);
      if (!wanted) return play;
      dragGoods(wanted, visitorDrop(scene));
      EXPECT_FALSE(scene->isAsking()) << "the right belonging is taken, question " << question;
      if (question == 1 && !shots.empty()) shot(shots + "_02_second_answer.png");
    }
    P034* result = nullptr;
    EXPECT_TRUE(stepUntil([&] { return (result = resultOver(scene)) != nullptr; }, 600)) << "the result dialog";
    if (!result) return play;
    play.stars = result->getStars();
    play.answerMs = scene->getAnswerTime();
    setDrawing(true);
    engine::Node* ok = result->getLayout()->getSubNode("ok");
    EXPECT_TRUE(stepUntil([&] { return ok->isVisible(); }, 900));
    stepFrames(30);
    if (!shots.empty()) shot(shots + "_03_result.png");
    tap(worldOf(ok));
    EXPECT_TRUE(Loading::s_isLoading) << "OK leads away";
    play.backAtHub = stepWithPreloaderUntil([&] { return shown<P031>() != nullptr && !Loading::s_isLoading; });
    return play;
  }
};

TEST_F(LostFoundRoadTest, QuickAnswersGiveThreeStars) {
  const Play play = road(10, "three_stars");
  EXPECT_EQ(play.stars, 3);
  EXPECT_LE(play.answerMs, 45000);
  EXPECT_TRUE(play.backAtHub);
  GameManager* gm = GameManager::getInstance();
  EXPECT_EQ(gm->getHeartNum(), 3);
  EXPECT_EQ(gm->getAchievement("p013_1"), 3);
  EXPECT_TRUE(store()->getBoolForKey("finishGame13", false));
}

TEST_F(LostFoundRoadTest, NineSecondsAQuestionGiveTwoStars) {
  const Play play = road(9 * 60, "two_stars");
  EXPECT_EQ(play.stars, 2);
  EXPECT_GT(play.answerMs, 45000);
  EXPECT_LE(play.answerMs, 70000);
  EXPECT_TRUE(play.backAtHub);
  EXPECT_EQ(GameManager::getInstance()->getHeartNum(), 2);
}

TEST_F(LostFoundRoadTest, TwelveSecondsAQuestionGiveOneStar) {
  const Play play = road(12 * 60, "");
  EXPECT_EQ(play.stars, 1);
  EXPECT_GT(play.answerMs, 70000);
  EXPECT_TRUE(play.backAtHub);
  EXPECT_EQ(GameManager::getInstance()->getHeartNum(), 1);
}

}  // namespace
}  // namespace lost_found_test
