/*
 * Keeps events sorted by time and hands out those within a range as pointers into its own list.
 */
#include "engine/skeleton/EventTimeline.h"

#include <algorithm>

namespace engine::skeleton {

EventTimeline::EventTimeline(std::vector<Event> events) : Timeline(Type::Event, 0), _events(std::move(events)) {
  std::stable_sort(_events.begin(), _events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
  _times.reserve(_events.size());
  for (auto& e : _events) _times.push_back(e.time);
}

void EventTimeline::collect(float from, float to, bool includeFrom, bool includeTo, bool descending,
                            std::vector<const Event*>& out) const {
  size_t first = out.size();
  for (auto& e : _events) {
    // Leaving out one end lets adjoining ranges share a boundary without collecting its event
    // twice.
    bool afterFrom = includeFrom ? e.time >= from : e.time > from;
    bool beforeTo = includeTo ? e.time <= to : e.time < to;
    if (afterFrom && beforeTo) out.push_back(&e);
  }
  // Reverses only what this call appended; events with equal times swap order too.
  if (descending) std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

}  // namespace engine::skeleton
