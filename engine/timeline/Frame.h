#pragma once
// A key frame of a Timeline: an index (in frames), whether the way to the next key is
// tweened, and the easing of that way (a tweenfunc type; CUSTOM_EASING reads the easing
// parameters as the curve's points). Subclasses hold a value and set it on the timeline's node.
// Main thread only.
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Node;
class Timeline;

class Frame : public Ref {
 public:
  ~Frame() override;

  void setFrameIndex(int index) { _frameIndex = index; }
  int getFrameIndex() const { return _frameIndex; }
  // Borrowed back pointer, set by Timeline::addFrame.
  void setTimeline(Timeline* timeline) { _timeline = timeline; }
  Timeline* getTimeline() const { return _timeline; }
  // The node of the timeline (borrowed; null when unbound).
  Node* getNode() const;

  void setTween(bool tween) { _tween = tween; }
  bool isTween() const { return _tween; }
  void setTweenType(int type);
  int getTweenType() const { return _tweenType; }
  void setEasingParams(const std::vector<float>& params) { _easingParams = params; }
  const std::vector<float>& getEasingParams() const { return _easingParams; }
  // True for frames that must act even when playing skips over their index (events).
  bool isEnterWhenPassed() const { return _enterWhenPassed; }

  // The frame becomes the timeline's current key at `currentFrameIndex` (which may lie after
  // this frame's index when playing skipped frames, or before it ahead of the first key).
  // `nextFrame` is the following key or null. Sets the frame's value on the node.
  virtual void onEnter(Frame* nextFrame, int currentFrameIndex) = 0;
  // `percent` of the way (0..1) from this key to the next; eased, when tweening, by onApply.
  void apply(float percent);
  // A copy with the same value and common properties, not attached to a timeline. Autoreleased.
  virtual Frame* clone() const = 0;

 protected:
  Frame() = default;
  // Sets the value `tweenedPercent` of the way to the next key (tweenable frames only).
  virtual void onApply(float tweenedPercent);
  float tweenPercent(float percent) const;
  // Copies index, tween flag, tween type and easing parameters into `frame`.
  void cloneProperty(Frame* frame) const;

  int _frameIndex = 0;
  bool _tween = true;
  int _tweenType = 0;  // tweenfunc::Linear
  std::vector<float> _easingParams;
  bool _enterWhenPassed = false;
  Timeline* _timeline = nullptr;
};

}  // namespace engine
