/*
 * Builds a layer with one text item per scene number and a Back item, and opens it in a modal
 * dialog over the running scene. show() gets the layer from create(), which runs init(), and hands
 * it to the dialog as content. A number item leads to Loading, while Back closes the dialog, which
 * it finds as the layer's parent.
 */
#include "game/TestGameMenu.h"

#include <vector>

#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemFont.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/Common.h"
#include "game/Loading.h"
#include "game/PLoader.h"
#include "uikit/TQModalDialog.h"

TestGameMenu* TestGameMenu::create() {
  auto* menu = new TestGameMenu();
  // Until autorelease() is called nothing else owns the object, so a failed init has to delete it
  // directly.
  if (!menu->init()) {
    delete menu;
    return nullptr;
  }
  menu->autorelease();
  return menu;
}

TestGameMenu* TestGameMenu::show() {
  engine::Scene* running = engine::Director::getInstance()->getRunningScene();
  if (running == nullptr) return nullptr;
  TestGameMenu* menu = create();
  if (menu == nullptr) return nullptr;
  TQModalDialog* dialog = TQModalDialog::create(menu, true);
  if (dialog == nullptr) return nullptr;
  running->addChild(dialog);
  dialog->show(2);
  return menu;
}

bool TestGameMenu::init() {
  if (!ZKLayer::init()) return false;
  engine::Size win = engine::Director::getInstance()->getWinSize();
  // Centres a block 420 high: with a window height of 640 the first row is at 530, the seventh at
  // 170 and Back at 70.
  float top = win.height - (win.height - 420) / 2;
  if (auto* title = engine::Label::createWithSystemFont("Test Menu", engine::MenuItemFont::getFontName(), 28)) {
    title->setPosition(engine::Vec2(win.width / 2, top + 100));
    addChild(title);
  }
  std::vector<engine::MenuItem*> items;
  float lastY = top;
  for (int i = kFirstNumber; i <= kLastNumber; ++i) {
    auto number = static_cast<GameNumber>(i);
    // Without a system font there is no item; the other items keep their places.
    auto* item = engine::MenuItemFont::create(Common::getGameName(number),
                                              [this, number](engine::Ref* sender) { onMenuItemClick(sender, number); });
    // Four items fill a row: number 6 has row 5 / 4 = 1 and column 5 % 4 = 1, so it sits 60 below
    // the top and 250 right of the first column. This is set before the null check because Back is
    // placed from the last row even when its items are missing.
    lastY = top - ((i - 1) / 4) * 60;
    if (item == nullptr) continue;
    item->setTag(i);
    item->setPosition(engine::Vec2((win.width - 1000) / 2 + 125 + ((i - 1) % 4) * 250, lastY));
    items.push_back(item);
  }
  if (auto* back = engine::MenuItemFont::create("Back", [this](engine::Ref* sender) { onMenuItemBackClick(sender); })) {
    back->setPosition(engine::Vec2(win.width / 2, lastY - 100));
    items.push_back(back);
  }
  engine::Menu* menu = engine::Menu::createWithArray(items);
  if (menu == nullptr) return false;
  // With the menu at the origin, the item positions computed from the window size hold unchanged
  // in this layer.
  menu->setPosition(engine::Vec2::ZERO);
  addChild(menu);
  return true;
}

void TestGameMenu::onMenuItemClick(engine::Ref*, GameNumber number) {
  if (PLoader::getLoader(number) == nullptr) return;
  Loading::gotoScene(number, nullptr);
}

void TestGameMenu::onMenuItemBackClick(engine::Ref*) {
  // When the parent is no such dialog, Back does nothing.
  if (auto* dialog = dynamic_cast<TQModalDialog*>(getParent())) dialog->close(-1);
}
