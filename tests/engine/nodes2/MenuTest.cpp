/*
 * Taps, presses and slides a simulated finger over label menu items and checks which callbacks
 * ran, through int counters held in each test body. One helper builds an item that bumps such a
 * counter, another puts one or two items into a menu on the scene. Because the items hold a raw
 * pointer to the counter, it must outlive every touch sent. Other tests cover disabled and hidden
 * menus, a callback that removes its own menu, and the font size shared by text items.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemFont.h"
#include "engine/nodes/MenuItemLabel.h"
#include "tests/engine/nodes2/Nodes2Fixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using nodes2_test::asset;

namespace {
class MenuTest : public nodes2_test::Nodes2Test {
 protected:
  // The font size set in a test is static state, so it is put back here or it would carry over
  // into the next test.
  void TearDown() override {
    MenuItemFont::resetDefaults();
    Nodes2Test::TearDown();
  }
  // An 18 x 16 item ("AB" in the box font) centred on `at`, counting its activations.
  MenuItemLabel* item(const Vec2& at, int* clicks) {
    MenuItemLabel* i = MenuItemLabel::create(Label::createWithBMFont(asset("font.fnt"), "AB"), [clicks](Ref*) { ++*clicks; });
    EXPECT_NE(i, nullptr);
    i->setPosition(at);
    return i;
  }
  Menu* menuOf(MenuItem* a, MenuItem* b = nullptr) {
    Menu* m = Menu::create(a, b, nullptr);
    // With the menu at zero, an item's position is also the point to tap in the scene.
    m->setPosition(Vec2::ZERO);
    scene()->addChild(m);
    return m;
  }
};
}  // namespace

TEST_F(MenuTest, TapsActivateTheItemUnderTheFinger) {
  int a = 0, b = 0;
  MenuItemLabel* first = item(Vec2(100, 100), &a);
  menuOf(first, item(Vec2(200, 100), &b));
  EXPECT_EQ(first->getContentSize(), Size(18, 16));
  tap(Vec2(100, 100));
  // The second item covers x 191 to 209 and y 92 to 108, so a tap 5 off its centre on both axes
  // still hits.
  tap(Vec2(205, 95));
  tap(Vec2(150, 100));  // between the two
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);

  // Sliding off before lifting cancels; sliding back on selects again.
  press(0, Vec2(100, 100));
  move(0, Vec2(150, 100));
  EXPECT_FALSE(first->isSelected());
  release(0, Vec2(150, 100));
  EXPECT_EQ(a, 1);
  press(0, Vec2(100, 100));
  // The finger passes over the second item here, yet b must stay at 1: what counts is the item
  // under the finger at release.
  move(0, Vec2(200, 100));
  move(0, Vec2(101, 101));
  release(0, Vec2(101, 101));
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

TEST_F(MenuTest, DisabledHiddenAndZoom) {
  int a = 0;
  MenuItemLabel* i = item(Vec2(100, 100), &a);
  Menu* m = menuOf(i);
  i->setEnabled(false);
  EXPECT_EQ(i->getColor(), Color3B(126, 126, 126));
  tap(Vec2(100, 100));
  i->setEnabled(true);
  EXPECT_EQ(i->getColor(), Color3B::WHITE);
  m->setEnabled(false);
  tap(Vec2(100, 100));
  m->setEnabled(true);
  Node* holder = Node::create();
  scene()->addChild(holder);
  m->removeFromParent();
  holder->addChild(m);
  holder->setVisible(false);
  tap(Vec2(100, 100));
  // One check covers three taps: on a disabled item, in a disabled menu, and under a hidden
  // ancestor.
  EXPECT_EQ(a, 0);
  holder->setVisible(true);

  press(0, Vec2(100, 100));
  stepFrames(10);
  EXPECT_FLOAT_EQ(i->getScale(), 1.2f);
  release(0, Vec2(100, 100));
  EXPECT_FLOAT_EQ(i->getScale(), 1.0f);
  EXPECT_EQ(a, 1);
}

TEST_F(MenuTest, CallbacksMayRemoveTheirMenuAndTextItemsUseTheSharedFont) {
  int removed = 0;
  MenuItemLabel* i = MenuItemLabel::create(Label::createWithBMFont(asset("font.fnt"), "AB"), [&](Ref* sender) {
    ++removed;
    // The sender's parent is the menu, which thus leaves the scene while it is still handling the
    // touch.
    static_cast<Node*>(sender)->getParent()->removeFromParent();
  });
  i->setPosition(Vec2(100, 100));
  menuOf(i);
  tap(Vec2(100, 100));
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(scene()->getChildrenCount(), 0u);
  stepFrames(1);

  MenuItemFont::setFontSize(28);
  MenuItemFont* text = MenuItemFont::create("Back");
  ASSERT_NE(text, nullptr);
  auto* label = dynamic_cast<Label*>(text->getLabel());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getSystemFontSize(), 28);
  EXPECT_EQ(text->getContentSize(), label->getContentSize());
  // The longer text changes the label's size, and the item's own size has to follow it.
  text->setString("Back to the park");
  EXPECT_EQ(text->getString(), "Back to the park");
  EXPECT_EQ(text->getContentSize(), label->getContentSize());

  testing_support::LogCapture logs;
  EXPECT_EQ(MenuItemLabel::create(nullptr), nullptr);
  EXPECT_EQ(logs.lines().size(), 1u);
}
