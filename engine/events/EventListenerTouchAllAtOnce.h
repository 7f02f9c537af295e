#pragma once
// Touch listener that sees every finger of a phase at once, after the
// one-by-one listeners, and only the fingers none of them swallowed.
#include <functional>
#include <vector>

#include "engine/events/EventListener.h"

namespace engine {

class Touch;
class Event;

class EventListenerTouchAllAtOnce : public EventListener {
 public:
  // Autoreleased.
  static EventListenerTouchAllAtOnce* create();

  // At least one is required. The vector and its touches are borrowed.
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

  bool checkAvailable() const override {
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
  }

 private:
  EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE) {}
};

}  // namespace engine
