#pragma once
// One key of an event timeline: the event and the values this key gives it. Owned by its
// timeline; listeners borrow it for the length of the call.
#include <string>

#include "engine/skeleton/EventData.h"

namespace engine::skeleton {

struct Event {
  const EventData* data = nullptr;  // borrowed; never null in a loaded animation
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;

  const std::string& getName() const { return data->name; }
};

}  // namespace engine::skeleton
