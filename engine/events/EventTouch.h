#pragma once
// A touch phase for one or more fingers.
#include <vector>

#include "engine/events/Event.h"

namespace engine {

class Touch;

class EventTouch : public Event {
 public:
  enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

  EventTouch() : Event(Type::TOUCH) {}
  EventCode getEventCode() const { return _code; }
  void setEventCode(EventCode code) { _code = code; }
  // Borrowed touches of this phase.
  const std::vector<Touch*>& getTouches() const { return _touches; }
  void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

 private:
  EventCode _code = EventCode::BEGAN;
  std::vector<Touch*> _touches;
};

}  // namespace engine
