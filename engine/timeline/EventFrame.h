#pragma once
// A key frame that raises a named event through its ActionTimeline's frame-event callback
// when playing reaches or passes its index (not when a timeline is only shown at a frame).
#include <string>

#include "engine/timeline/Frame.h"

namespace engine {

class EventFrame : public Frame {
 public:
  // Autoreleased.
  static EventFrame* create();
  void setEvent(const std::string& event) { _event = event; }
  const std::string& getEvent() const { return _event; }
  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  EventFrame* clone() const override;

 protected:
  EventFrame();
  std::string _event;
};

}  // namespace engine
