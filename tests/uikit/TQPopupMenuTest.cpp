// The popup menu: which way its rows fold out from each corner, where fixed buttons wait
// while closed, the main button's toggle and picture, auto close and removing buttons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "framework/nodes/ZKButton.h"
#include "tests/uikit/UikitFixture.h"
#include "uikit/TQPopupMenu.h"

using engine::Vec2;
using uikit_tests::UikitFixture;

namespace {

constexpr float kStep = 90;  // the 80-unit main button plus the default space of 10

// Every button of a menu reports through one click callback, which appends the tag to heard, so
// heard holds the presses and menu reports in order.
class TQPopupMenuTest : public UikitFixture {
 protected:
  // A menu with its main button (80 x 80) at `at`, two horizontal buttons (1, 2) and one
  // vertical (3), in the running scene.
  TQPopupMenu* menuAt(const Vec2& at) {
    TQPopupMenu* menu = TQPopupMenu::create([this](engine::Node* node, ZKTouchEvent*) { heard.push_back(node->getTag()); });
    menu->setMainButton("button/menu.png", at.x, at.y, 3101, 1, nullptr, nullptr, 5, 0);
    menu->addHorizontalButton("button/item.png", 1, 1, nullptr, nullptr, 0);
    menu->addHorizontalButton("button/item.png", 2, 1, nullptr, nullptr, 0);
    menu->addVerticalButton("button/item.png", 3, 1, nullptr, nullptr, 0);
    scene()->addChild(menu);
    // The frame comes after the menu has entered the scene, where it closes its rows; tests
    // therefore start from a closed menu.
    stepFrames(1);
    return menu;
  }
  // at() and shown() dereference the lookup, so they may only be given tags that have a button.
  static Vec2 at(TQPopupMenu* menu, int tag) { return menu->getButtonByTag(tag)->getPosition(); }
  static bool shown(TQPopupMenu* menu, int tag) { return menu->getButtonByTag(tag)->isVisible(); }

  std::vector<int> heard;
};

// Compares each axis with a tolerance, since the positions are results of float arithmetic.
MATCHER_P(Near, p, "") { return std::abs(arg.x - p.x) < 0.01f && std::abs(arg.y - p.y) < 0.01f; }

// The side of the window on which the main button lies decides each direction separately. In the
// upper right case, with the main button at (1263, 668), buttons 1 and 2 go to x 1173 and 1083,
// and button 3 goes to y 578.
TEST_F(TQPopupMenuTest, RowsOpenAwayFromTheNearestCorner) {
  struct Case {
    const char* corner;
    Vec2 main;
    float dx, dy;  // signs of the horizontal and vertical steps
  };
  const std::vector<Case> cases = {
      {"lower left", {100, 100}, 1, 1},
      {"upper right", {1263, 668}, -1, -1},
      {"lower right", {1263, 100}, -1, 1},
      {"upper left", {100, 668}, 1, -1},
  };
  for (const Case& c : cases) {
    TQPopupMenu* menu = menuAt(c.main);
    EXPECT_FALSE(shown(menu, 1)) << c.corner;
    menu->openMenu(false);
    EXPECT_TRUE(menu->isOpened());
    // Without the second argument of closeMenu the rows fold over time, and opening does so too;
    // positions are final only after this wait.
    wait(0.3f);
    EXPECT_THAT(at(menu, 1), Near(c.main + Vec2(c.dx * kStep, 0))) << c.corner;
    EXPECT_THAT(at(menu, 2), Near(c.main + Vec2(c.dx * 2 * kStep, 0))) << c.corner;
    EXPECT_THAT(at(menu, 3), Near(c.main + Vec2(0, c.dy * kStep))) << c.corner;
    EXPECT_TRUE(shown(menu, 1) && shown(menu, 2) && shown(menu, 3)) << c.corner;

    menu->closeMenu(false, false);
    wait(0.3f);
    for (int tag : {1, 2, 3}) {
      EXPECT_THAT(at(menu, tag), Near(c.main)) << c.corner;
      EXPECT_FALSE(shown(menu, tag)) << c.corner;
    }
    // Takes the menu out so that the next corner is tested with one menu in the scene.
    menu->removeFromParent();
  }
}

// Fixed buttons stay visible while the menu is closed, and the remaining ones hide under the main
// button. Both kinds share one list, but closed and opened menus count its places differently.
TEST_F(TQPopupMenuTest, FixedButtonsStayBesideTheClosedMainButton) {
  TQPopupMenu* menu = TQPopupMenu::create(nullptr);
  menu->setMainButton("button/menu.png", 1263, 668, 3101, 1, nullptr, nullptr, 5, 0);
  menu->addVerticalButton("button/item.png", 1, 1, nullptr, nullptr, 0);
  menu->addFixedVerticalButton("button/item.png", 2, 1, nullptr, nullptr, 0);
  menu->setVerticalMoreGameButton("button/item.png", 3, 1, nullptr, nullptr, 99, 0);
  menu->addFixedHorizontalButton("button/item.png", 4, 1, nullptr, nullptr, 0);
  scene()->addChild(menu);  // entering closes both rows at once
  stepFrames(1);
  const Vec2 main(1263, 668);
  EXPECT_FALSE(shown(menu, 1));
  EXPECT_THAT(at(menu, 1), Near(main));
  // In the upper right corner the column grows downwards and the row leftwards.
  EXPECT_TRUE(shown(menu, 2));
  // While closed only fixed buttons take up places: button 1 is hidden, so button 2 moves up to
  // the first step and button 3 to the second.
  EXPECT_THAT(at(menu, 2), Near(main + Vec2(0, -kStep)));
  EXPECT_TRUE(shown(menu, 3));
  EXPECT_THAT(at(menu, 3), Near(main + Vec2(0, -2 * kStep)));
  EXPECT_THAT(at(menu, 4), Near(main + Vec2(-kStep, 0)));
  // Closed buttons lie under the main button in list order.
  EXPECT_EQ(menu->getButtonByTag(1)->getLocalZOrder(), 4);
  // The main button has order 5; the first in the column gets 5 - 1 = 4 and the third 5 - 3 = 2.
  EXPECT_EQ(menu->getButtonByTag(3)->getLocalZOrder(), 2);

  menu->openMenu(false);
  wait(0.3f);
  // Once open, every button counts: button 1 takes the first step and pushes fixed button 2 on to
  // the second.
  EXPECT_THAT(at(menu, 1), Near(main + Vec2(0, -kStep)));
  EXPECT_THAT(at(menu, 2), Near(main + Vec2(0, -2 * kStep)));
  menu->closeMenu(false, false);
  wait(0.3f);
  EXPECT_FALSE(shown(menu, 1));
  EXPECT_THAT(at(menu, 2), Near(main + Vec2(0, -kStep)));
  EXPECT_TRUE(shown(menu, 2));
}

// The opened picture takes its name from the closed one, with "_opened" before the extension, and
// the closed picture returns when the menu closes.
TEST_F(TQPopupMenuTest, MainButtonTogglesAndShowsItsOpenedPicture) {
  TQPopupMenu* menu = menuAt(Vec2(100, 100));
  ZKButton* main = menu->getButtonByTag(3101);
  EXPECT_EQ(main->getSpriteFileName(), "button/menu.png");
  tap(Vec2(100, 100));
  EXPECT_TRUE(menu->isOpened());
  EXPECT_EQ(main->getSpriteFileName(), "button/menu_opened.png");
  EXPECT_EQ(heard, std::vector<int>{3101});
  wait(0.3f);
  // Button 1 has unfolded to (190, 100), one step right of the main button.
  tap(Vec2(100 + kStep, 100));  // a row button: heard, the menu stays open
  EXPECT_TRUE(menu->isOpened());
  tap(Vec2(100, 100));
  EXPECT_FALSE(menu->isOpened());
  EXPECT_EQ(main->getSpriteFileName(), "button/menu.png");
  EXPECT_EQ(heard, (std::vector<int>{3101, 1, 3101}));
}

// The first argument asks for a report, which arrives as a click with the main button's tag. It is
// sent only if the opened state changes.
TEST_F(TQPopupMenuTest, NotifyOnlyWhenTheMenuReallyChanges) {
  TQPopupMenu* menu = menuAt(Vec2(100, 100));
  menu->closeMenu(true, false);  // closed already
  menu->closeMenu(true, true);   // forced on a closed menu: placed again, nothing to report
  EXPECT_TRUE(heard.empty());
  menu->openMenu(true);
  menu->openMenu(true);  // open already
  EXPECT_EQ(heard, std::vector<int>{3101});
  // The second argument skips the folding, so the position and visibility can be checked without
  // waiting.
  menu->closeMenu(true, true);  // at once
  EXPECT_FALSE(shown(menu, 1));
  EXPECT_THAT(at(menu, 1), Near(Vec2(100, 100)));
  menu->toggleMenu(true);
  menu->toggleMenu(true);
  // Four reports in all: the open, the forced close, and one for each of the two toggles.
  EXPECT_EQ(heard, (std::vector<int>{3101, 3101, 3101, 3101}));
}

TEST_F(TQPopupMenuTest, AutoCloseTakesNoTouchAndTellsOnlyWhenItClosed) {
  int below = 0;
  auto* under = ZKButton::create("button/wide.png");
  under->setPosition(Vec2(700, 400));
  under->setOnClick([&below](engine::Node*, ZKTouchEvent*) { ++below; });
  scene()->addChild(under);
  // Added after the wide button and so in front of it; the tap must still get through the menu.
  TQPopupMenu* menu = menuAt(Vec2(100, 100));
  menu->setAutoCloseMenu(true);
  menu->openMenu(false);
  wait(0.3f);
  tap(Vec2(700, 400));
  EXPECT_FALSE(menu->isOpened());
  // The menu was opened silently, so this single report comes from the automatic close.
  EXPECT_EQ(heard, std::vector<int>{3101});
  EXPECT_EQ(below, 1);  // the touch went on to what lies below
  tap(Vec2(700, 400));
  EXPECT_EQ(heard, std::vector<int>{3101});  // a closed menu reports nothing
  EXPECT_EQ(below, 2);
}

TEST_F(TQPopupMenuTest, RemovingAButtonWhileOpenClosesFirst) {
  TQPopupMenu* menu = menuAt(Vec2(100, 100));
  menu->openMenu(false);
  wait(0.3f);
  menu->removeItem(2);
  EXPECT_FALSE(menu->isOpened());
  EXPECT_EQ(heard, std::vector<int>{3101});
  // The row's count drops at once, although the button itself stays in the menu for a while.
  EXPECT_EQ(menu->getHorizontalButtonCount(), 1);
  // The button is still there after 0.4 s and gone by 0.6 s, later than the 0.3 s the other tests
  // allow for folding.
  wait(0.4f);
  EXPECT_NE(menu->getButtonByTag(2), nullptr);
  wait(0.2f);
  EXPECT_EQ(menu->getButtonByTag(2), nullptr);

  menu->removeItem(3);  // closed: at once
  EXPECT_EQ(menu->getButtonByTag(3), nullptr);
  EXPECT_EQ(menu->getVerticalButtonCount(), 0);
  menu->removeItem(42);  // unknown: nothing
  EXPECT_EQ(heard, std::vector<int>{3101});
}

TEST_F(TQPopupMenuTest, TagsWithoutButtonsAreSkipped) {
  TQPopupMenu* menu = menuAt(Vec2(100, 100));
  menu->setHorizontalButtonTags({1, 99, 2});
  // The count is that of the tags in the list, including 99, which has no button.
  EXPECT_EQ(menu->getHorizontalButtonCount(), 3);
  EXPECT_EQ(TQPopupMenu::getTagIndex({1, 99, 2}, 99), 1);
  // The index counts from 0, and -1 means that the tag is not in the list.
  EXPECT_EQ(TQPopupMenu::getTagIndex({1, 99, 2}, 5), -1);
  menu->openMenu(false);
  wait(0.3f);
  EXPECT_THAT(at(menu, 1), Near(Vec2(100 + kStep, 100)));
  // Tag 99 leaves no gap: button 2 stands on the second step at x 280, not on the third at 370.
  EXPECT_THAT(at(menu, 2), Near(Vec2(100 + 2 * kStep, 100)));
}

TEST_F(TQPopupMenuTest, WithoutMainButtonNothingHappens) {
  TQPopupMenu* menu = TQPopupMenu::create(nullptr);
  menu->addHorizontalButton("button/item.png", 1, 1, nullptr, nullptr, 0);
  scene()->addChild(menu);
  stepFrames(1);
  menu->openMenu(true);
  menu->toggleMenu(true);
  EXPECT_FALSE(menu->isOpened());
  // Opening needs a main button, and any button already in the menu can be named as one; the same
  // call that did nothing above now works.
  menu->setMainButtonTag(1);  // the row button becomes the main one
  menu->openMenu(false);
  EXPECT_TRUE(menu->isOpened());
}

TEST_F(TQPopupMenuTest, BackKeyPressesAHiddenBackButton) {
  TQPopupMenu* menu = menuAt(Vec2(100, 100));
  menu->addVerticalButton("button/item.png", 3103, 1, nullptr, nullptr, 0);
  // Forced on a menu that is already closed, this only lays out the rows again, which puts the new
  // button under the main one and hides it.
  menu->closeMenu(false, true);
  EXPECT_FALSE(shown(menu, 3103));
  backKey();
  // The menu lets the back key reach a hidden button, whereas a plain toolbar does so only after
  // setInvisibleBackKey(true).
  EXPECT_EQ(heard, std::vector<int>{3103});
}

}  // namespace
