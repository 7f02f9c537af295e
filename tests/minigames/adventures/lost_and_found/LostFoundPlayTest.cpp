// Lost and found's rules on the sample park: who comes, what they want, what a touch picks up,
// what happens to a belonging that misses or is the wrong one, the star limits, and a layout
// that cannot be played.
#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

#include "tests/minigames/adventures/lost_and_found/LostFoundFixture.h"
#include "tests/support/TempFolder.h"

namespace lost_found_test {
namespace {

using LostFoundPlayTest = LostFoundTest;

TEST_F(LostFoundPlayTest, StarsFollowTheSummedAnswerTime) {
  const struct {
    double ms;
    int stars;
  } cases[] = {{0, 3}, {45000, 3}, {45001, 2}, {70000, 2}, {70001, 1}, {600000, 1}};
  for (const auto& c : cases) EXPECT_EQ(P013::starsForAnswerTime(c.ms), c.stars) << c.ms;
}

TEST_F(LostFoundPlayTest, VisitorsAreDistinctWithTheServedOneFirstAndTheDragonWithoutOne) {
  for (int served : {-1, 0, 4, 6}) {
    GameManager::getInstance()->currentPlayInfo.modelNo = served;
    auto* scene = dynamic_cast<P013*>(P013::createSceneNode(nullptr));
    ASSERT_NE(scene, nullptr);
    const auto& models = scene->getModels();
    EXPECT_EQ(models[0], served < 0 ? 1 : served);
    EXPECT_EQ(std::set<int>(models.begin(), models.end()).size(), 3u) << served;
    for (int m : models) EXPECT_TRUE(m >= 0 && m < 7);
    // Six different wishes, each lying on the counter.
    const auto& wanted = scene->getWantedGoods();
    EXPECT_EQ(std::set<int>(wanted.begin(), wanted.end()).size(), 6u);
    for (int w : wanted) EXPECT_NE(scene->placeOf(w), nullptr) << w;
  }
}

class LostFoundTouchTest : public LostFoundTest {
 protected:
  P013* asking() {
    P013* scene = open();
    if (!scene) return nullptr;
    setDrawing(false);
    EXPECT_TRUE(waitForQuestion(scene));
    return scene;
  }
};

TEST_F(LostFoundTouchTest, ATransparentPixelPicksNothingUp) {
  P013* scene = asking();
  ASSERT_NE(scene, nullptr);
  ZKSprite* wanted = scene->placeOf(scene->getWantedGoods()[0]);
  ASSERT_NE(wanted, nullptr);
  const engine::Vec2 home = wanted->getPosition();
  const int z = wanted->getLocalZOrder();
  // The belonging is a disc: its picture's corner is clear.
  const engine::Rect r = wanted->getContentRectInWorld();
  const engine::Vec2 corner(r.getMinX() + 2, r.getMaxY() - 2);
  drag(corner, visitorDrop(scene), 8, 1);
  stepFrames(30);
  EXPECT_EQ(wanted->getPosition(), home);
  EXPECT_EQ(wanted->getLocalZOrder(), z);
  EXPECT_TRUE(scene->isAsking()) << "nothing was dropped";
  EXPECT_EQ(scene->getGoodsIndex(), 0);

  // The same drag from an opaque pixel counts.
  dragGoods(wanted, visitorDrop(scene));
  EXPECT_FALSE(scene->isAsking());
  EXPECT_GT(scene->getAnswerTime(), 0);
}

TEST_F(LostFoundTouchTest, AMissAndAWrongBelongingGoBackAndCountNothing) {
  P013* scene = asking();
  ASSERT_NE(scene, nullptr);
  ZKSprite* wanted = scene->placeOf(scene->getWantedGoods()[0]);
  ZKSprite* other = scene->placeOf(scene->getWantedGoods()[5]);
  ASSERT_TRUE(wanted && other);

  struct Drop {
    ZKSprite* goods;
    bool onVisitor;
  } drops[] = {{wanted, false}, {other, true}};
  for (const Drop& d : drops) {
    const engine::Vec2 home = d.goods->getSavedPosition();
    const int z = d.goods->getSavedZOrder();
    dragGoods(d.goods, d.onVisitor ? visitorDrop(scene) : engine::Vec2(900, 700));
    EXPECT_NE(d.goods->getPosition(), home) << "still in the hand as the drop is judged";
    EXPECT_TRUE(stepUntil([&] { return d.goods->getPosition() == home && scene->isAsking() &&
                                       d.goods->getLocalZOrder() == z && d.goods->isEnabled(); }, 180))
        << (d.onVisitor ? "the wrong belonging" : "the miss") << " comes back";
    EXPECT_EQ(scene->getGoodsIndex(), 0);
    EXPECT_EQ(scene->getAnswerTime(), 0);
    EXPECT_FLOAT_EQ(d.goods->getScaleX(), d.goods->getSavedScaleX());
  }
  // And the right one still counts.
  dragGoods(wanted, visitorDrop(scene));
  EXPECT_FALSE(scene->isAsking());
  EXPECT_TRUE(stepUntil([&] { return scene->isAsking(); }, 300));
  EXPECT_EQ(scene->getGoodsIndex(), 1);
}

TEST_F(LostFoundPlayTest, AnUnreadableLayoutGivesNoSceneAndTheWayBackToTheHub) {
  testing_support::TempFolder folder;
  std::filesystem::create_directories(folder.path() + "game/json");
  std::ofstream(folder.file("game/json/p013_lostFound.json")) << "{\"ObjectData\": [";
  engine::FileUtils::getInstance()->setSearchPaths({folder.path(), std::string(PARK_SOURCE_DIR) + "/assets/"});
  EXPECT_EQ(P013::createSceneNode(nullptr), nullptr);
  EXPECT_TRUE(logs.contains("layout")) << "a log line names the layout";

  // The sample layout without the visitors' door: no scene either.
  std::ifstream in(std::string(PARK_SOURCE_DIR) + "/assets/game/json/p013_lostFound.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = text.find("TQSpine_pointOut");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 16, "TQSpine_elsewher");
  std::ofstream(folder.file("game/json/p013_lostFound.json")) << text;
  EXPECT_EQ(P013::createSceneNode(nullptr), nullptr);
  EXPECT_TRUE(logs.contains("TQSpine_pointOut"));

  // Through the loading screen the player lands in the hub.
  EXPECT_NE(Loading::gotoScene(kGameNumberP013, nullptr), nullptr);
  EXPECT_TRUE(stepWithPreloaderUntil([&] { return shown<P031>() != nullptr && !Loading::s_isLoading; }));
}

}  // namespace
}  // namespace lost_found_test
