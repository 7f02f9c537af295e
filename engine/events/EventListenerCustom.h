/*
 * Ties one fixed event name to one callback. The constructor is private, so other code goes
 * through create(), while EventDispatcher, as a friend, can reach the callback itself.
 */
#pragma once
// Listener of custom events with one name.
#include <functional>
#include <string>

#include "engine/events/EventListener.h"

namespace engine {

class EventCustom;

class EventListenerCustom : public EventListener {
 public:
  // Autoreleased.
  static EventListenerCustom* create(const std::string& eventName, std::function<void(EventCustom*)> callback);

  const std::string& getEventName() const { return _eventName; }
  // An empty std::function converts to false, so a listener made without a callback reports itself
  // unavailable.
  bool checkAvailable() const override { return static_cast<bool>(_callback); }

 private:
  friend class EventDispatcher;
  EventListenerCustom(std::string name, std::function<void(EventCustom*)> callback)
      : EventListener(Type::CUSTOM), _eventName(std::move(name)), _callback(std::move(callback)) {}
  std::string _eventName;
  std::function<void(EventCustom*)> _callback;
};

}  // namespace engine
