#include "engine/timeline/EventFrame.h"

#include "engine/timeline/ActionTimeline.h"
#include "engine/timeline/Timeline.h"

namespace engine {

EventFrame::EventFrame() {
  _enterWhenPassed = true;
  _tween = false;
}

EventFrame* EventFrame::create() {
  auto* f = new EventFrame();
  f->autorelease();
  return f;
}

void EventFrame::onEnter(Frame*, int currentFrameIndex) {
  // Ahead of the first key, or when entered at a later frame by a jump, the event was not reached.
  if (currentFrameIndex != _frameIndex || !_timeline) return;
  ActionTimeline* action = _timeline->getActionTimeline();
  if (action && action->isPlaying()) action->emitFrameEvent(this);
}

EventFrame* EventFrame::clone() const {
  auto* f = create();
  cloneProperty(f);
  f->_event = _event;
  return f;
}

}  // namespace engine
