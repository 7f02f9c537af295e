/*
 * Builds a named listener whose callback is moved in rather than copied, and hands it out already
 * autoreleased.
 */
#include "engine/events/EventListenerCustom.h"

namespace engine {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
  auto* l = new EventListenerCustom(eventName, std::move(callback));
  l->autorelease();
  return l;
}

}  // namespace engine
