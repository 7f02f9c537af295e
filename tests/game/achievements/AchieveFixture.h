#pragma once
// The achievements dialog's tests: the toolkit fixture (sound tones, fresh debounce keys and
// sound player) with this folder's fixtures first in the search paths, English texts, a fresh
// GameManager and back key, the heroine's and the counter's sounds, a heads-up layout in the
// scene, and counters of the hub's popup events.
#include <string>

#include "config/ConfigLanguageSetting.h"
#include "engine/base/UserDefault.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "framework/nodes/ZKSprite.h"
#include "game/GameManager.h"
#include "tests/game/toolkit/ToolkitFixture.h"
#include "uikit/TQToolbar.h"

namespace achieve_test {

class AchieveTest : public toolkit_test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_TEST_ASSETS) + "/game/achieve/", true);
    ConfigLanguageSetting::release();
    ConfigLanguageSetting::instance()->setCurLanguage(kGameLanguageEnglish);
    GameManager::destroyInstance();
    gm = GameManager::getInstance();
    TQToolbar::resetForTests();
    for (const char* name : {"voice_poppy_achieve_new", "voice_poppy_achieve_intro", "Common_heart1", "button", "popup", "close"})
      makeSound(name);
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    openListener = events->addCustomEventListener("popupOpenNotify", [this](engine::EventCustom*) { ++opened; });
    closeListener = events->addCustomEventListener("popupCloseNotify", [this](engine::EventCustom*) { ++closed; });
  }
  void TearDown() override {
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    events->removeEventListener(openListener);
    events->removeEventListener(closeListener);
    TQToolbar::resetForTests();
    GameManager::destroyInstance();
    ConfigLanguageSetting::release();
    ZKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    ToolkitTest::TearDown();
  }

  // The hub's heads-up layout, in the scene under a layer of its own.
  ZKLayerJson* addHud() {
    hudSpace = engine::Node::create();
    scene()->addChild(hudSpace, 5);
    ZKLayerJson* hud = ZKLayerJson::create("game/json/p033_test_hud.json");
    EXPECT_NE(hud, nullptr);
    if (hud) hudSpace->addChild(hud);
    return hud;
  }

  static engine::Node* under(const engine::Node* node, const std::string& name) {
    if (!node) return nullptr;
    for (engine::Node* child : node->getChildren()) {
      if (child->getName() == name) return child;
      if (engine::Node* found = under(child, name)) return found;
    }
    return nullptr;
  }
  static std::string text(const engine::Node* node) {
    auto* label = dynamic_cast<const engine::Label*>(node);
    return label ? label->getString() : "<no label>";
  }
  static std::string picture(const engine::Node* node) {
    auto* sprite = dynamic_cast<const ZKSprite*>(node);
    return sprite ? sprite->getSpriteFileName() : "<no sprite>";
  }
  // Where a node's position lies on the screen (design units).
  static engine::Vec2 onScreen(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
  }
  void backKey() { typeKey(engine::KeyCode::KEY_BACK); }
  static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

  GameManager* gm = nullptr;
  engine::Node* hudSpace = nullptr;
  int opened = 0;
  int closed = 0;

 private:
  engine::EventListenerCustom* openListener = nullptr;
  engine::EventListenerCustom* closeListener = nullptr;
};

}  // namespace achieve_test
