// The dress-up as one road on the sample park: the hub's heroine opens it, the wheel snaps to
// its sectors (a clear pixel does not turn it), items are worn and taken off by taps and by
// dragging copies onto the heroine, the photo goes to the album, and the back button brings
// the player to the hub, whose heroine wears the outfit.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/render/CaptureNode.h"
#include "engine/render/Image.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "game/Poppy.h"
#include "host/HostAction.h"
#include "game/hub/P031.h"
#include "minigames/adventures/dress_up/P016.h"
#include "tests/game/loading/SceneSwitchFixture.h"
#include "uikit/TQSnapshotLayer.h"

namespace dress_up_test {
namespace {

class DressUpRoadTest : public scene_test::SceneSwitchTest {
 protected:
  void SetUp() override {
    SceneSwitchTest::SetUp();
    engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_SOURCE_DIR) + "/assets/"});
    srand48(5);
    ZKUtils::reseedRandomEngine(5);
  }
  void TearDown() override {
    if (HasFailure())
      for (const auto& line : logs.lines()) std::fprintf(stderr, "log: %s\n", line.message.c_str());
    if (engine::Scene* running = runningScene()) running->removeAllChildren();
    stepFrames(1);
    SceneSwitchTest::TearDown();
  }
  static engine::Vec2 worldOf(const engine::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
  }
  static engine::Vec2 centreOf(ZKBase* node) {
    const engine::Rect r = node->getContentRectInWorld();
    return engine::Vec2(r.getMidX(), r.getMidY());
  }
  void shot(const std::string& name) {
    stepFrames(1);
    const std::filesystem::path folder = std::filesystem::current_path() / "test-artifacts" / "dress_up";
    std::filesystem::create_directories(folder);
    if (engine::Image* image = engine::utils::captureNode(runningScene())) image->saveToFile((folder / name).string());
  }
  // A drag on the wheel from the point `radius` above its centre to the point at `degrees`
  // clockwise from there.
  void turnWheel(P016* scene, float degrees, float radius = 120) {
    const engine::Vec2 c = worldOf(scene->getWheel());
    const float a = degrees * 3.14159265f / 180.0f;
    press(0, c + engine::Vec2(0, radius));
    for (int step = 1; step <= 10; ++step) {
      const float t = a * static_cast<float>(step) / 10.0f;
      move(0, c + engine::Vec2(radius * std::sin(t), radius * std::cos(t)));
      stepFrames(1);
    }
    release(0, c + engine::Vec2(radius * std::sin(a), radius * std::cos(a)));
    stepFrames(1);
  }
  ZKSprite* item(P016* scene, int i) { return scene->sceneJson->getSubSprite<ZKSprite>(ZKUtils::stringAddInt("item", i, 2)); }
  engine::Node* mark(P016* scene, int i) { return scene->sceneJson->getSubNode(ZKUtils::stringAddInt("correct", i, 2)); }
  void tapItem(P016* scene, int i) {
    ZKUtils::resetClickDebounce();
    tap(centreOf(item(scene, i)));
    stepFrames(12);
  }
  // Up out of the list and onto the heroine.
  void dragItemOntoPoppy(P016* scene, int i) {
    const engine::Vec2 from = centreOf(item(scene, i));
    const engine::Vec2 to = centreOf(scene->getPoppy()->getSkeleton());
    press(0, from);
    stepFrames(1);
    for (int step = 1; step <= 12; ++step) {
      move(0, from + (to - from) * (static_cast<float>(step) / 12.0f));
      stepFrames(1);
    }
    release(0, to);
    stepFrames(20);
  }

  testing_support::LogCapture logs;
};

TEST_F(DressUpRoadTest, FromTheHubsHeroineThroughTheWardrobeAndBack) {
  EXPECT_NE(Loading::gotoScene(kGameNumberP031, nullptr), nullptr);
  P031* hub = nullptr;
  ASSERT_TRUE(stepWithPreloaderUntil([&] { return (hub = shown<P031>()) && !Loading::s_isLoading; }));
  stepFrames(30);
  tap(centreOf(hub->getLayerJson()->getSubBase("poppyTouch")));
  P016* scene = nullptr;
  ASSERT_TRUE(stepWithPreloaderUntil([&] { return (scene = shown<P016>()) && !Loading::s_isLoading; }))
      << "the heroine leads to the dress-up";
  EXPECT_TRUE(stepUntil([&] { return scene->getFrameLeft()->isEnabled(); }, 120)) << "the panel slides in";
  stepFrames(5);
  EXPECT_EQ(scene->getClothType(), 2) << "head at rotation 0";
  shot("01_entered.png");

  // A clear corner of the wheel does not turn it; 50 degrees snap to 45: the cloth.
  const engine::Rect wheel = scene->getWheel()->getContentRectInWorld();
  drag(engine::Vec2(wheel.getMaxX() - 3, wheel.getMaxY() - 3), engine::Vec2(wheel.getMaxX() - 3, wheel.getMinY() + 3));
  stepFrames(40);
  EXPECT_FLOAT_EQ(scene->getWheel()->getRotation(), 0);
  turnWheel(scene, 50);
  stepFrames(60);
  EXPECT_FLOAT_EQ(scene->getWheel()->getRotation(), 45);
  EXPECT_EQ(scene->getClothType(), 3);
  EXPECT_EQ(item(scene, 1)->getSpriteFileName(), "game/p016_cloth/cloth/icon/cloth01.png");
  // A small turn comes back to the sector it started in, without reloading the list.
  turnWheel(scene, 15);
  EXPECT_FALSE(scene->getFrameLeft()->isEnabled());
  stepFrames(20);
  EXPECT_FLOAT_EQ(scene->getWheel()->getRotation(), 45);
  EXPECT_EQ(scene->getClothType(), 3);
  EXPECT_FLOAT_EQ(scene->getFrameLeft()->getPositionX(), scene->getFrameLeft()->getSavedPosition().x);

  // Tapping wears the item and marks it; tapping it again takes it off.
  tapItem(scene, 3);
  EXPECT_EQ(Poppy::getItemSelect("cloth"), 3);
  EXPECT_TRUE(mark(scene, 3)->isVisible());
  tapItem(scene, 3);
  EXPECT_EQ(Poppy::getItemSelect("cloth"), 0);
  EXPECT_FALSE(mark(scene, 3)->isVisible());

  // Dragged onto her an item is worn; a worn one dragged again stays on and its copy flies back.
  dragItemOntoPoppy(scene, 2);
  EXPECT_EQ(Poppy::getItemSelect("cloth"), 2);
  EXPECT_TRUE(mark(scene, 2)->isVisible());
  EXPECT_EQ(scene->getChildByTag(P016::kDragCopyTag), nullptr);
  dragItemOntoPoppy(scene, 2);
  EXPECT_EQ(Poppy::getItemSelect("cloth"), 2) << "not taken off";
  stepFrames(30);
  EXPECT_EQ(scene->getChildByTag(P016::kDragCopyTag), nullptr);
  shot("02_dressed.png");

  // The photo: the panels hide for the picture, the album button hands it to the host.
  ZKUtils::resetClickDebounce();
  tap(worldOf(scene->topLayer->getChildByName("camera")));
  stepFrames(5);
  EXPECT_FALSE(scene->getFrameLeft()->isVisible());
  EXPECT_FALSE(scene->getWheel()->isVisible());
  ASSERT_NE(scene->snapshotLayer, nullptr);
  EXPECT_TRUE(stepUntil([&] { return scene->snapshotLayer->isVisible(); }, 120));
  stepFrames(90);
  shot("03_photo.png");
  engine::Node* photos = nullptr;
  for (engine::Node* child : scene->snapshotLayer->getChildren())
    if (child->getTag() == 110) photos = child;
  ASSERT_NE(photos, nullptr);
  host->setAnswer(HostAction::GetAlbumFolder, writablePath());
  const size_t sent = host->calls().size();
  tap(worldOf(photos));
  stepFrames(10);
  EXPECT_GT(host->calls().size(), sent) << "the picture goes to the host's album";
  scene->snapshotLayer->hide(true);
  stepFrames(30);
  EXPECT_TRUE(scene->getFrameLeft()->isVisible());
  EXPECT_TRUE(scene->getWheel()->isVisible());

  // Back in the hub she wears the outfit.
  const int hat = Poppy::getItemSelect("hat");
  ZKUtils::resetClickDebounce();
  tap(worldOf(scene->backButton));
  hub = nullptr;
  ASSERT_TRUE(stepWithPreloaderUntil([&] { return (hub = shown<P031>()) && !Loading::s_isLoading; }));
  ASSERT_NE(hub->getPoppy(), nullptr);
  EXPECT_EQ(Poppy::getItemSelect("cloth"), 2);
  EXPECT_EQ(Poppy::getItemSelect("hat"), hat);
  const auto parts = hub->getPoppy()->getSlotPathMultiple("cloth");
  ASSERT_FALSE(parts.empty());
  EXPECT_EQ(parts.front().second.find("game/p016_cloth/cloth/image/cloth02"), 0u);
}

TEST_F(DressUpRoadTest, TheWheelsSectorsAndSnapping) {
  const struct {
    float degrees;
    int category;
    float snapped;
  } cases[] = {{0, 2, 0}, {180, 2, 180}, {45, 3, 45}, {225, 3, 225}, {90, 4, 90}, {-90, 4, 270}, {135, 1, 135},
               {315, 1, 315}, {360, 2, 0}, {22.5f, -1, 0}, {22.6f, -1, 45}, {337.5f, -1, 315}, {337.6f, -1, 0},
               {-22.4f, -1, 0}, {720 + 100, -1, 90}};
  for (const auto& c : cases) {
    EXPECT_EQ(P016::getClothTypeByDegree(c.degrees), c.category) << c.degrees;
    EXPECT_FLOAT_EQ(P016::snapDegree(c.degrees), c.snapped) << c.degrees;
  }
}

TEST_F(DressUpRoadTest, AMissingLayoutGivesNoScene) {
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_TEST_ASSETS) + "/game/scenes/"});
  EXPECT_EQ(P016::createSceneNode(nullptr), nullptr);
  EXPECT_TRUE(logs.contains("p016_cloth.json"));
}

}  // namespace
}  // namespace dress_up_test
