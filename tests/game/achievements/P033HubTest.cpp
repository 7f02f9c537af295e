// The achievements dialog opened by the real hub: the heart of a collected reward flies into
// the hub's own heads-up counter, above the dialog in the hub's first overlay layer.
#include <gtest/gtest.h>

#include "config/ConfigLanguageSetting.h"
#include "engine/nodes/Label.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/scroll/ZKScrollLayer.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "framework/nodes/ZKSprite.h"
#include "game/hub/P031.h"
#include "game/achievements/P033.h"
#include "tests/game/pbase/SceneBaseFixture.h"
#include "uikit/TQModalDialogEx.h"

namespace scene_test {
namespace {

class P033HubTest : public SceneBaseTest {
 protected:
  void SetUp() override {
    SceneBaseTest::SetUp();
    // The sample park's hub, with this dialog's own layout in front of the park's.
    engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_SOURCE_DIR) + "/assets/", true);
    engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_TEST_ASSETS) + "/game/achieve/", true);
    ConfigLanguageSetting::instance()->setCurLanguage(kGameLanguageEnglish);
  }
  void TearDown() override {
    SceneBaseTest::TearDown();
    ConfigLanguageSetting::release();
    ZKSkeletonDataCache::getInstance()->removeAllSkeletonData();
  }
  static engine::Node* under(const engine::Node* node, const std::string& name) {
    if (!node) return nullptr;
    for (engine::Node* child : node->getChildren()) {
      if (child->getName() == name) return child;
      if (engine::Node* found = under(child, name)) return found;
    }
    return nullptr;
  }
};

TEST_F(P033HubTest, TheHeartFliesIntoTheHubsCounter) {
  GameManager* gm = GameManager::getInstance();
  gm->setHeartNum(7);
  gm->setAchievement({{"clear02", 1}});  // 20 hearts
  auto* hub = dynamic_cast<P031*>(P031::createSceneNode(nullptr));
  ASSERT_NE(hub, nullptr);
  ASSERT_NE(hub->getHudLayout(), nullptr);
  engine::Scene* running = engine::Scene::create();
  running->addChild(hub);
  engine::Director::getInstance()->replaceScene(running);
  stepFrames(1);

  P033* dialog = P033::create();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->show(hub->topLayer, 1001, hub));
  EXPECT_EQ(dialog->getHub(), hub);
  stepSeconds(0.5f);
  engine::Node* collect = under(under(dialog->getList(), "achieve_1"), "collect");
  ASSERT_NE(collect, nullptr);
  tap(collect->getParent()->convertToWorldSpace(collect->getPosition()));
  stepFrames(1);
  EXPECT_EQ(gm->getHeartNum(), 27);
  engine::Node* heart = nullptr;
  for (engine::Node* child : hub->getHudLayout()->getParent()->getChildren())
    if (auto* sprite = dynamic_cast<ZKSprite*>(child); sprite && sprite->getSpriteFileName() == "game/UI/heart_Get.png")
      heart = child;
  ASSERT_NE(heart, nullptr);
  EXPECT_GT(heart->getLocalZOrder(), dialog->getDialog()->getLocalZOrder());
  stepSeconds(1.0f);
  // The hub keeps "heartLayer" (with "num") above its overlays, outside the heads-up layout.
  auto* counter = hub->getHudLayout()->getSubLabel("num");
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->getString(), "27");
}

}  // namespace
}  // namespace scene_test
