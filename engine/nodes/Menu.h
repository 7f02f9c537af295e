#pragma once
// A layer of MenuItems that takes single touches through the EventDispatcher (scene-graph
// priority, swallowing the touches it claims): a touch that begins on an enabled, visible item
// selects it; moving selects the item under the finger; lifting activates the selected item;
// a cancelled touch only unselects. A menu that is disabled or hidden (or has a hidden
// ancestor) takes no touch. Placed at the middle of the window, positioned by its corner.
// Main thread only.
#include <vector>

#include "engine/scene/Layer.h"

namespace engine {

class EventListenerTouchOneByOne;
class MenuItem;
class Touch;
class Event;

class Menu : public Layer {
 public:
  enum class State { WAITING, TRACKING_TOUCH };

  // Autoreleased. Null items are skipped; a trailing nullptr is accepted.
  static Menu* create();
  template <class... More>
  static Menu* create(MenuItem* first, More... more) {
    std::vector<MenuItem*> items{first};
    (items.push_back(more), ...);
    return createWithArray(items);
  }
  static Menu* createWithArray(const std::vector<MenuItem*>& items);
  static Menu* createWithItem(MenuItem* item);
  bool init() override;
  bool initWithArray(const std::vector<MenuItem*>& items);

  void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
  void alignItemsVerticallyWithPadding(float padding);
  void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
  void alignItemsHorizontallyWithPadding(float padding);

  void setEnabled(bool enabled) { _enabled = enabled; }
  bool isEnabled() const { return _enabled; }
  State getState() const { return _state; }
  // The item under a touch (world location), front-most first; null when none. Borrowed.
  MenuItem* getItemForTouch(const Touch* touch) const;

  void removeChild(Node* child, bool cleanup = true) override;
  void onExit() override;

  bool onTouchBegan(Touch* touch, Event* event);
  void onTouchMoved(Touch* touch, Event* event);
  void onTouchEnded(Touch* touch, Event* event);
  void onTouchCancelled(Touch* touch, Event* event);

 protected:
  Menu() = default;

 private:
  bool _enabled = true;
  State _state = State::WAITING;
  MenuItem* _selectedItem = nullptr;  // borrowed: a child
};

}  // namespace engine
