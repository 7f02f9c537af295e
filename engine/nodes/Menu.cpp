/*
 * Builds a menu layer and turns one touch at a time into selecting and activating its items.
 * Creation ends in initWithArray, which adds the items and registers the touch listener. From
 * there _state and _selectedItem carry the touch from onTouchBegan through moves to its end or
 * cancel. removeChild and onExit clear the borrowed _selectedItem when the item or the menu goes
 * away in mid-touch.
 */
#include "engine/nodes/Menu.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/MenuItem.h"
#include "engine/scene/Director.h"

namespace engine {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithItem(MenuItem* item) { return createWithArray({item}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
  auto* m = new Menu();
  if (!m->initWithArray(items)) {
    delete m;
    return nullptr;
  }
  m->autorelease();
  return m;
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
  if (!Layer::init()) return false;
  _enabled = true;
  Size win = Director::getInstance()->getWinSize();
  // With the anchor ignored, the position places the layer's corner, so child coordinates (0, 0)
  // fall mid-window, e.g. at (480, 320) in 960 x 640; both align methods centre on that point.
  ignoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setContentSize(win);
  setPosition(Vec2(win.width / 2, win.height / 2));
  int z = 0;
  for (MenuItem* item : items)
    if (item) addChild(item, z++);
  _selectedItem = nullptr;
  _state = State::WAITING;
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);

  auto* listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}

MenuItem* Menu::getItemForTouch(const Touch* touch) const {
  Vec2 location = touch->getLocation();
  for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    // In the item's own space its box starts at (0, 0), so its placement, scale and rotation need
    // no separate handling.
    Vec2 local = item->convertToNodeSpace(location);
    if (Rect(Vec2::ZERO, item->getContentSize()).containsPoint(local)) return item;
  }
  return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
  // Refusing while TRACKING_TOUCH keeps a second finger from replacing the item the first one
  // selected.
  if (_state != State::WAITING || !_visible || !_enabled) return false;
  for (Node* n = _parent; n; n = n->getParent())
    if (!n->isVisible()) return false;
  _selectedItem = getItemForTouch(touch);
  if (!_selectedItem) return false;
  _state = State::TRACKING_TOUCH;
  _selectedItem->selected();
  return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
  if (_state != State::TRACKING_TOUCH) return;
  MenuItem* current = getItemForTouch(touch);
  // Null equals null too: a finger that has slid off stays tracked and can select again on its
  // return.
  if (current == _selectedItem) return;
  if (_selectedItem) _selectedItem->unselected();
  _selectedItem = current;
  if (_selectedItem) _selectedItem->selected();
}

void Menu::onTouchEnded(Touch*, Event*) {
  if (_state != State::TRACKING_TOUCH) return;
  // State and pointer are cleared before the callback runs, as it may remove the item or the menu;
  // the two RefPtrs keep both alive until the return.
  _state = State::WAITING;
  RefPtr<Menu> keep(this);
  if (MenuItem* item = _selectedItem) {
    RefPtr<MenuItem> keepItem(item);
    _selectedItem = nullptr;
    item->unselected();
    item->activate();
  }
}

void Menu::onTouchCancelled(Touch*, Event*) {
  if (_state != State::TRACKING_TOUCH) return;
  _state = State::WAITING;
  if (_selectedItem) _selectedItem->unselected();
  _selectedItem = nullptr;
}

void Menu::removeChild(Node* child, bool cleanup) {
  // Must precede the base call, which may drop the last reference to the child.
  if (child == _selectedItem) _selectedItem = nullptr;
  Layer::removeChild(child, cleanup);
}

void Menu::onExit() {
  // Left in TRACKING_TOUCH, the menu would refuse every new touch after entering a scene again.
  if (_state == State::TRACKING_TOUCH) {
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = nullptr;
    _state = State::WAITING;
  }
  Layer::onExit();
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
  // Starts at -padding because n items have n - 1 gaps: two items 40 high with padding 5 give 85,
  // and centres at 22.5 and -22.5.
  float height = -padding;
  for (Node* c : _children) height += c->getContentSize().height * c->getScaleY() + padding;
  float y = height / 2;
  for (Node* c : _children) {
    float h = c->getContentSize().height * c->getScaleY();
    c->setPosition(Vec2(0, y - h / 2));
    y -= h + padding;
  }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
  float width = -padding;
  for (Node* c : _children) width += c->getContentSize().width * c->getScaleX() + padding;
  float x = -width / 2;
  for (Node* c : _children) {
    float w = c->getContentSize().width * c->getScaleX();
    c->setPosition(Vec2(x + w / 2, 0));
    x += w + padding;
  }
}

}  // namespace engine
