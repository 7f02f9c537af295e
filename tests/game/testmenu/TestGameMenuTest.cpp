/*
 * Opens the test menu with TestGameMenu::show(), presses its entries through activate() and checks
 * their layout, the scene switch and the closing of the surrounding dialog. Entries are found by
 * tag, which is the scene number. What an entry does depends on the registry, so the switching
 * test first removes one number and registers a stub for another. The last test is separate and
 * checks how SimpleHtmlParse colours the letters of a label.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/MenuItemFont.h"
#include "engine/nodes/Sprite.h"
#include "game/SimpleHtmlParse.h"
#include "game/TestGameMenu.h"
#include "tests/game/loading/SceneSwitchFixture.h"
#include "uikit/TQModalDialog.h"

using engine::Vec2;

namespace {

class TestGameMenuTest : public scene_test::SceneSwitchTest {
 protected:
  // The menu of the open test menu, and its item of `tag` (a scene number).
  static engine::Menu* menuOf(TestGameMenu* layer) {
    for (engine::Node* child : layer->getChildren())
      if (auto* menu = dynamic_cast<engine::Menu*>(child)) return menu;
    return nullptr;
  }
  static engine::MenuItem* item(TestGameMenu* layer, int number) {
    engine::Menu* menu = menuOf(layer);
    // Null when the number has no entry or there is no menu.
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(number)) : nullptr;
  }
};

TEST_F(TestGameMenuTest, ListsEveryNumberInFourColumnsUnderItsTitle) {
  TestGameMenu* layer = TestGameMenu::show();
  ASSERT_NE(layer, nullptr);
  auto* dialog = dynamic_cast<TQModalDialog*>(layer->getParent());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getParent(), engine::Director::getInstance()->getRunningScene());
  EXPECT_TRUE(dialog->isShowing());

  engine::Size win = engine::Director::getInstance()->getWinSize();
  // A block of 1000 x 420 is centred in the window, with columns 250 wide and rows 60 high. At
  // 1280 x 720 the first entry stands at (265, 570).
  float top = win.height - (win.height - 420) / 2;
  float left = (win.width - 1000) / 2 + 125;
  struct Case {
    int number;
    Vec2 at;
  };
  // Number n stands in column (n - 1) % 4 and row (n - 1) / 4, so 28 is in column 3 of row 6.
  const Case cases[] = {
      {1, {left, top}}, {4, {left + 750, top}}, {5, {left, top - 60}}, {28, {left + 750, top - 6 * 60}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    engine::MenuItem* entry = item(layer, c.number);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getPosition(), c.at);
  }
  engine::Menu* menu = menuOf(layer);
  EXPECT_EQ(menu->getChildrenCount(), 29u);  // 28 numbers and "Back"
  EXPECT_EQ(menu->getPosition(), Vec2::ZERO);
  engine::Node* back = menu->getChildren().back();
  EXPECT_EQ(back->getPosition(), Vec2(win.width / 2, top - 6 * 60 - 100));
}

TEST_F(TestGameMenuTest, ARegisteredNumberSwitchesAndOneWithoutASceneDoesNothing) {
  TestGameMenu* layer = TestGameMenu::show();
  ASSERT_NE(layer, nullptr);
  unregister(kGameNumberP033);
  testing_support::LogCapture logs;
  item(layer, kGameNumberP033)->activate();
  EXPECT_FALSE(Loading::s_isLoading);  // not even the hub fallback of gotoScene
  EXPECT_TRUE(logs.lines().empty());

  registerStub(kGameNumberP00101);
  item(layer, kGameNumberP00101)->activate();
  EXPECT_TRUE(Loading::s_isLoading);
}

TEST_F(TestGameMenuTest, BackClosesAndRemovesTheDialog) {
  TestGameMenu* layer = TestGameMenu::show();
  ASSERT_NE(layer, nullptr);
  // Keeps the dialog alive after it leaves the scene, so its parent can still be read at the end.
  engine::RefPtr<TQModalDialog> dialog(dynamic_cast<TQModalDialog*>(layer->getParent()));
  stepFrames(60);
  dynamic_cast<engine::MenuItem*>(menuOf(layer)->getChildren().back())->activate();
  stepFrames(60);
  EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(TestGameMenuTest, FormattedLabelColoursEachLetterByItsRun) {
  engine::Label* label = engine::Label::createWithSystemFont("old", engine::MenuItemFont::getFontName(), 20);
  ASSERT_NE(label, nullptr);
  label->addChild(engine::Node::create());  // a stale child goes
  // The tags vanish from the text. Letters inside them take the colour, and "c" after the closing
  // tag is white.
  SimpleHtmlParse::formatLabelWithColor(label, "<color=0000FF>ab</color>c");
  EXPECT_EQ(label->getString(), "abc");
  const engine::Color3B expected[] = {{0, 0, 255}, {0, 0, 255}, {255, 255, 255}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    engine::Sprite* letter = label->getLetter(i);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->getColor(), expected[i]);
  }
  EXPECT_EQ(label->getChildrenCount(), 3u);  // the three letters only
  // A null label must simply return.
  SimpleHtmlParse::formatLabelWithColor(nullptr, "abc");
}

}  // namespace
