#pragma once
// ZKInnerActionFrame: a key frame that starts a nested layout's own animation when the outer
// animation reaches it: a fresh clone of the nested layout's timeline plays a loop, a single
// pass or one still frame, cut where the outer animation ends. Reaching the frame again (a
// looping outer animation) first stops the clone it started the time before.
// Main thread only.
#include "engine/base/Ref.h"
#include "engine/timeline/InnerActionFrame.h"
#include "framework/layout/ZKActionTimeline.h"

class ZKInnerActionFrame : public engine::InnerActionFrame {
 public:
  // Autoreleased.
  static ZKInnerActionFrame* create();
  ~ZKInnerActionFrame() override;
  void onEnter(engine::Frame* nextFrame, int currentFrameIndex) override;
  // The inner-action data and common properties; not the clone it started. Autoreleased.
  ZKInnerActionFrame* clone() const override;

 protected:
  ZKInnerActionFrame() = default;

  engine::RefPtr<ZKActionTimeline> startedClone;
};
