#pragma once
// Events fired at key times. Posing does nothing; AnimationState collects the keys its
// tracks pass over.
#include <vector>

#include "engine/skeleton/Event.h"
#include "engine/skeleton/Timeline.h"

namespace engine::skeleton {

class EventTimeline : public Timeline {
 public:
  // Sorts the events by time (stable).
  explicit EventTimeline(std::vector<Event> events);

  const std::vector<Event>& getEvents() const { return _events; }
  // Appends the keys whose time lies between `from` and `to` (each end included as asked),
  // in ascending order, or descending when `descending`.
  void collect(float from, float to, bool includeFrom, bool includeTo, bool descending,
               std::vector<const Event*>& out) const;

  void apply(Skeleton&, float, float) const override {}
  void mixToSetup(Skeleton&, float) const override {}

 private:
  std::vector<Event> _events;
};

}  // namespace engine::skeleton
