/*
 * Key frame that starts the animation of the nested layout it is bound to. When the outer timeline
 * enters the frame, the code clones the nested layout's timeline action, runs the clone on that
 * layout and then sends it to a still frame or a range. The clone is remembered so that the next
 * entry can stop it.
 */
#include "framework/layout/ZKInnerActionFrame.h"

#include "engine/timeline/ActionTimeline.h"
#include "engine/timeline/Timeline.h"
#include "framework/layout/ZKActionTimeline.h"
#include "framework/layout/ZKLayerJson.h"

ZKInnerActionFrame* ZKInnerActionFrame::create() {
  auto* frame = new ZKInnerActionFrame();
  frame->autorelease();
  return frame;
}

ZKInnerActionFrame::~ZKInnerActionFrame() = default;

ZKInnerActionFrame* ZKInnerActionFrame::clone() const {
  ZKInnerActionFrame* frame = create();
  cloneInnerProperty(frame);
  return frame;
}

void ZKInnerActionFrame::onEnter(engine::Frame*, int currentFrameIndex) {
  // Entering with another current index starts nothing, so the inner animation begins only when
  // the outer one stands exactly on this key frame.
  if (currentFrameIndex != _frameIndex) return;
  auto* layout = dynamic_cast<ZKLayerJson*>(getNode());
  ZKActionTimeline* pattern = layout ? layout->getActionTimeline() : nullptr;
  if (!pattern) return;

  // A looping outer animation passes here once per loop: without this the clones would pile up.
  if (startedClone) {
    // The retained clone can still be asked for its target after the layout has dropped it;
    // without a target there is nothing to stop.
    if (engine::Node* node = startedClone->getTarget()) node->stopAction(startedClone.get());
    startedClone = nullptr;
  }
  ZKActionTimeline* clone = pattern->clone();
  clone->setTag(ZKLayerJson::kTimelineActionTag);
  // The clone must run before the goto calls below, because running it is what binds its timelines
  // to the nested layout's nodes.
  layout->runAction(clone);
  startedClone = clone;
  if (_innerActionType == SingleFrame) {
    clone->gotoFrameAndPause(_singleFrameIndex);
    return;
  }
  // The frame's own range stays in force when its animation name is neither the one for everything
  // nor known to the nested timeline.
  int start = _startFrameIndex;
  int end = _endFrameIndex;
  if (_animationName == AllAnimationName) {
    start = 0;
    end = pattern->getDuration();
  } else if (pattern->isAnimationInfoExists(_animationName)) {
    engine::AnimationInfo info = pattern->getAnimationInfo(_animationName);
    start = info.startIndex;
    end = info.endIndex;
  }
  // The inner animation is cut where the outer one ends.
  engine::ActionTimeline* outer = getTimeline() ? getTimeline()->getActionTimeline() : nullptr;
  if (outer) {
    // With an outer duration of 100 and this key at 80, 20 frames remain; an inner range of 10 to
    // 50 is therefore cut to 10 to 30.
    int remaining = outer->getDuration() - _frameIndex;
    if (remaining + start - end < 0) end = start + remaining;
  }
  clone->gotoFrameAndPlay(start, end, _innerActionType == LoopAction);
}
