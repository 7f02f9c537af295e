/*
 * Holds and copies the nested animation's settings without touching the node; cloneInnerProperty
 * is separate from clone so that a subclass can create its own type and still reuse the copying.
 */
#include "engine/timeline/InnerActionFrame.h"

namespace engine {

// With tweening off, apply returns before any easing is computed.
InnerActionFrame::InnerActionFrame() { _tween = false; }

InnerActionFrame* InnerActionFrame::create() {
  auto* f = new InnerActionFrame();
  f->autorelease();
  return f;
}

void InnerActionFrame::onEnter(Frame*, int) {}

void InnerActionFrame::cloneInnerProperty(InnerActionFrame* frame) const {
  cloneProperty(frame);
  frame->_innerActionType = _innerActionType;
  frame->_singleFrameIndex = _singleFrameIndex;
  frame->_enterWithName = _enterWithName;
  frame->_animationName = _animationName;
  frame->_startFrameIndex = _startFrameIndex;
  frame->_endFrameIndex = _endFrameIndex;
}

InnerActionFrame* InnerActionFrame::clone() const {
  auto* f = create();
  cloneInnerProperty(f);
  return f;
}

}  // namespace engine
