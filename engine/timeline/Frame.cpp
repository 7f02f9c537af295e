/*
 * For a tweening frame, apply runs the linear percent through the easing and hands the result to
 * the subclass's onApply.
 */
#include "engine/timeline/Frame.h"

#include "engine/actions/Tween.h"
#include "engine/base/Log.h"
#include "engine/timeline/Timeline.h"

namespace engine {

Frame::~Frame() = default;

// Looked up on each call, so a node newly bound to the timeline reaches its frames at once.
Node* Frame::getNode() const { return _timeline ? _timeline->getNode() : nullptr; }

void Frame::setTweenType(int type) {
  if (!tweenfunc::isValidType(type)) {
    log(LogPriority::Warn, "Timeline", "Frame: unknown tween type %d, the frame tweens linearly", type);
    // Replaced before it is stored, so tweenPercent does not meet the unknown type.
    type = tweenfunc::Linear;
  }
  _tweenType = type;
}

void Frame::apply(float percent) {
  if (!_tween) return;
  onApply(tweenPercent(percent));
}

void Frame::onApply(float) {}

float Frame::tweenPercent(float percent) const { return tweenfunc::tweenTo(percent, _tweenType, _easingParams); }

void Frame::cloneProperty(Frame* frame) const {
  frame->_frameIndex = _frameIndex;
  frame->_tween = _tween;
  frame->_tweenType = _tweenType;
  frame->_easingParams = _easingParams;
  frame->_enterWhenPassed = _enterWhenPassed;
}

}  // namespace engine
