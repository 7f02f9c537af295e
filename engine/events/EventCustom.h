#pragma once
// A named event with an opaque payload, delivered synchronously.
#include <string>

#include "engine/events/Event.h"

namespace engine {

class EventCustom : public Event {
 public:
  explicit EventCustom(std::string name) : Event(Type::CUSTOM), _name(std::move(name)) {}
  const std::string& getEventName() const { return _name; }
  // Borrowed: owned by whoever dispatches the event.
  void* getUserData() const { return _userData; }
  void setUserData(void* data) { _userData = data; }

 private:
  std::string _name;
  void* _userData = nullptr;
};

}  // namespace engine
