/*
 * Folds a row and a column of toolbar buttons out from a main button and back behind it. The tag
 * lists decide which buttons move and in what order; the buttons are looked up by tag at each
 * step, so a tag without a button is passed over. Opening and closing work alike: set the opened
 * flag, work out the signed steps, move both rows, then refresh the main picture, which depends on
 * the flag. The main button has to exist before the rows can be placed, because positions are
 * measured from it.
 */
#include "uikit/TQPopupMenu.h"

#include <algorithm>

#include "engine/actions/ActionEase.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseTweenAction.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "framework/nodes/ZKButton.h"
#include "framework/utils/ZKUtils.h"

using engine::Vec2;

namespace {
constexpr float kMoveSeconds = 0.2f;
// Longer than kMoveSeconds, so a removed button finishes folding in before it goes.
constexpr float kRemoveDelay = 0.5f;

void eraseTag(std::vector<int>& list, int tag) { list.erase(std::remove(list.begin(), list.end(), tag), list.end()); }
}  // namespace

TQPopupMenu* TQPopupMenu::create(ClickCallback callback) {
  auto* menu = new TQPopupMenu();
  if (!menu->init(std::move(callback))) {
    delete menu;
    return nullptr;
  }
  menu->autorelease();
  return menu;
}

bool TQPopupMenu::init(ClickCallback callback) {
  if (!TQToolbar::init(std::move(callback))) return false;
  setInvisibleBackKey(true);
  setClickAble(true);
  noClickMoveEffect();
  setTouchSwallowsTouches(false);
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);
  // Asked at every touch that reaches the window-wide layer: close when asked to, and never
  // take the touch, so it goes on to what lies below.
  setOnTouchAble([this](engine::Node*, ZKTouchEvent*) {
    if (autoClose) closeMenu(true, false);
    return false;
  });
  return true;
}

ZKButton* TQPopupMenu::mainButton() const { return getButtonByTag(mainTag); }

// mainSize keeps the scaled size: a picture 100 wide at scale 0.8 counts as 80, which goes into
// the distance between row buttons.
ZKButton* TQPopupMenu::setMainButton(const std::string& file, float x, float y, int tag, float scale,
                                     const char* suffix, const char* tail, int zOrder, int touchPriority) {
  mainTag = tag;
  ZKButton* button = addButton(file, x, y, tag, scale, suffix, tail, zOrder, touchPriority);
  if (button) {
    const engine::Size size = button->getContentSize();
    mainSize = engine::Size(size.width * button->getScaleX(), size.height * button->getScaleY());
    mainFile = file;
  }
  return button;
}

void TQPopupMenu::setMainButtonTag(int tag) {
  mainTag = tag;
  if (ZKButton* main = mainButton()) mainFile = main->getSpriteFileName();
  closeRows(false);
}

// The button waits at (0, 0) until its row is next opened or closed; for buttons added before the
// menu enters the scene, onEnter does that.
ZKButton* TQPopupMenu::addHorizontalButton(const std::string& file, int tag, float scale, const char* suffix,
                                           const char* tail, int touchPriority) {
  horizontalTags.push_back(tag);
  return addButton(file, 0, 0, tag, scale, suffix, tail, 0, touchPriority);
}

ZKButton* TQPopupMenu::addVerticalButton(const std::string& file, int tag, float scale, const char* suffix,
                                         const char* tail, int touchPriority) {
  verticalTags.push_back(tag);
  return addButton(file, 0, 0, tag, scale, suffix, tail, 0, touchPriority);
}

// The tag goes into two lists: the row list makes the button fold out with the others, the fixed
// list gives it a place while closed.
ZKButton* TQPopupMenu::addFixedHorizontalButton(const std::string& file, int tag, float scale, const char* suffix,
                                                const char* tail, int touchPriority) {
  fixedHorizontalTags.push_back(tag);
  return addHorizontalButton(file, tag, scale, suffix, tail, touchPriority);
}

ZKButton* TQPopupMenu::addFixedVerticalButton(const std::string& file, int tag, float scale, const char* suffix,
                                              const char* tail, int touchPriority) {
  fixedVerticalTags.push_back(tag);
  return addVerticalButton(file, tag, scale, suffix, tail, touchPriority);
}

ZKButton* TQPopupMenu::setVerticalMoreGameButton(const std::string& file, int tag, float scale, const char* suffix,
                                                 const char* tail, int, int touchPriority) {
  return addFixedVerticalButton(file, tag, scale, suffix, tail, touchPriority);
}

// The fixed list is left alone, so a tag in it keeps its closed place if the new row contains it.
// closeRow needs a main button, hence the check.
void TQPopupMenu::setHorizontalButtonTags(const std::vector<int>& tags) {
  horizontalTags = tags;
  float h = 0, v = 0;
  rowSteps(h, v);
  if (mainButton()) closeRow(horizontalTags, fixedHorizontalTags, Vec2(h, 0), false);
}

void TQPopupMenu::setVerticalButtonTags(const std::vector<int>& tags) {
  verticalTags = tags;
  float h = 0, v = 0;
  rowSteps(h, v);
  if (mainButton()) closeRow(verticalTags, fixedVerticalTags, Vec2(0, v), false);
}

int TQPopupMenu::getTagIndex(const std::vector<int>& list, int tag) {
  auto it = std::find(list.begin(), list.end(), tag);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// With a space of 10 and a main button 80 by 60, the steps are 90 and 70; right of the window's
// middle the first becomes -90, above it the second becomes -70. Exactly on the middle both stay
// positive.
void TQPopupMenu::rowSteps(float& horizontal, float& vertical) const {
  horizontal = buttonSpace + mainSize.width;
  vertical = buttonSpace + mainSize.height;
  ZKButton* main = mainButton();
  if (!main) return;
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const Vec2 world = main->getPositionWorld();
  if (world.x > win.width / 2) horizontal = -horizontal;
  if (world.y > win.height / 2) vertical = -vertical;
}

// Needs a main button. Each existing button lands one step past the one before: from x 100 with
// step 90 they go to 190, 280 and so on, and a missing button leaves no gap.
void TQPopupMenu::openRow(const std::vector<int>& tags, const Vec2& step) {
  Vec2 position = mainButton()->getPosition();
  for (int tag : tags) {
    ZKButton* button = getButtonByTag(tag);
    if (!button) continue;
    position += step;
    // Stopping the earlier move also drops the Hide at the end of a fold-in, which would otherwise
    // hide a button that is opening again.
    button->stopActionByTag(kMoveActionTag);
    button->setVisible(true);
    auto* move = engine::EaseBackOut::create(engine::MoveTo::create(kMoveSeconds, position));
    move->setTag(kMoveActionTag);
    button->runAction(move);
  }
}

void TQPopupMenu::closeRow(const std::vector<int>& tags, const std::vector<int>& fixedTags, const Vec2& step,
                           bool animated) {
  ZKButton* main = mainButton();
  const Vec2 home = main->getPosition();
  for (size_t i = 0; i < tags.size(); ++i) {
    ZKButton* button = getButtonByTag(tags[i]);
    if (!button || button == main) continue;
    const int k = getTagIndex(fixedTags, tags[i]);
    // A fixed button's closed place follows its index in the fixed list, not in the row: index 0
    // is one step from home, index 1 two.
    const Vec2 place = k < 0 ? home : home + step * static_cast<float>(k + 1);
    button->stopActionByTag(kMoveActionTag);
    if (animated) {
      // Hide comes after the move, so the button stays visible until it is behind the main one.
      engine::Action* move = k < 0 ? static_cast<engine::Action*>(engine::Sequence::create(
                                         engine::MoveTo::create(kMoveSeconds, place), engine::Hide::create()))
                                   : engine::MoveTo::create(kMoveSeconds, place);
      move->setTag(kMoveActionTag);
      button->runAction(move);
    } else {
      if (k < 0) button->setVisible(false);
      button->setPosition(place);
      // Later buttons go deeper: with the main button at z 5, the row gets 4, 3, 2.
      button->setLocalZOrder(main->getLocalZOrder() - static_cast<int>(i + 1));
    }
  }
}

void TQPopupMenu::closeRows(bool animated) {
  if (!mainButton()) return;
  float h = 0, v = 0;
  rowSteps(h, v);
  closeRow(horizontalTags, fixedHorizontalTags, Vec2(h, 0), animated);
  closeRow(verticalTags, fixedVerticalTags, Vec2(0, v), animated);
}

void TQPopupMenu::openMenu(bool notify) {
  ZKButton* main = mainButton();
  if (!main || opened) return;
  opened = true;
  float h = 0, v = 0;
  rowSteps(h, v);
  openRow(horizontalTags, Vec2(h, 0));
  openRow(verticalTags, Vec2(0, v));
  refreshMainItem();
  // The base version is called by name, because the override would toggle the menu again.
  if (notify) TQToolbar::onMenuButtonClick(main, nullptr);
}

void TQPopupMenu::closeMenu(bool notify, bool force) {
  ZKButton* main = mainButton();
  if (!main || (!opened && !force)) return;
  const bool wasOpen = opened;
  opened = false;
  closeRows(!force);
  refreshMainItem();
  // A touch on a closed menu with auto close must not read as a press of the main button.
  if (notify && wasOpen) TQToolbar::onMenuButtonClick(main, nullptr);
}

void TQPopupMenu::toggleMenu(bool notify) {
  if (opened) {
    closeMenu(notify, false);
  } else {
    openMenu(notify);
  }
}

void TQPopupMenu::onMenuButtonClick(engine::Node* node, ZKTouchEvent* event) {
  // Holds the menu through the click callback, which may remove it from the scene.
  engine::RefPtr<TQPopupMenu> keepAlive(this);
  // No notification here, as the next line reports the press already.
  if (node && node == mainButton()) toggleMenu(false);
  TQToolbar::onMenuButtonClick(node, event);
}

void TQPopupMenu::removeItem(int tag) {
  if (ZKButton* button = getButtonByTag(tag)) {
    if (opened) {
      closeMenu(true, false);
      button->runAction(engine::Sequence::create(engine::DelayTime::create(kRemoveDelay), engine::RemoveSelf::create()));
    } else {
      button->removeFromParent();
    }
  }
  // The tags are erased last, so that the closing fold above still moves the removed button.
  eraseTag(horizontalTags, tag);
  eraseTag(verticalTags, tag);
  eraseTag(fixedHorizontalTags, tag);
  eraseTag(fixedVerticalTags, tag);
}

void TQPopupMenu::refreshMainItem() {
  ZKButton* main = mainButton();
  if (!main || mainFile.empty()) return;
  std::string file = mainFile;
  if (opened) {
    std::string openedFile = ZKUtils::addFileSuffix(mainFile, "_", "opened");
    // Without an opened picture the button keeps its own rather than a placeholder.
    if (engine::FileUtils::getInstance()->isFileExist(openedFile)) file = openedFile;
  }
  if (file != main->getSpriteFileName()) main->loadSpriteTexture(file, false, true);
}

void TQPopupMenu::onEnter() {
  TQToolbar::onEnter();
  opened = false;
  closeRows(false);
  refreshMainItem();
}
