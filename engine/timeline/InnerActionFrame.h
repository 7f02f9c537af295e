#pragma once
// A key frame that starts the bound node's own (nested) animation. It carries what to play:
// a loop or a single pass of a range (by name, or by start and end frames), or one frame
// shown still. Starting it is the subclass's part (onEnter); this frame only keeps the data.
#include <string>

#include "engine/timeline/Frame.h"

namespace engine {

class InnerActionFrame : public Frame {
 public:
  enum InnerActionType { LoopAction = 0, NoLoopAction = 1, SingleFrame = 2 };
  static constexpr const char* AllAnimationName = "-- ALL --";

  // Autoreleased.
  static InnerActionFrame* create();

  void setInnerActionType(InnerActionType type) { _innerActionType = type; }
  InnerActionType getInnerActionType() const { return _innerActionType; }
  void setSingleFrameIndex(int index) { _singleFrameIndex = index; }
  int getSingleFrameIndex() const { return _singleFrameIndex; }
  void setEnterWithName(bool withName) { _enterWithName = withName; }
  bool getEnterWithName() const { return _enterWithName; }
  void setAnimationName(const std::string& name) { _animationName = name; }
  const std::string& getAnimationName() const { return _animationName; }
  void setStartFrameIndex(int index) { _startFrameIndex = index; }
  int getStartFrameIndex() const { return _startFrameIndex; }
  void setEndFrameIndex(int index) { _endFrameIndex = index; }
  int getEndFrameIndex() const { return _endFrameIndex; }

  // Nothing here: the nested animation belongs to the layer that owns it.
  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  InnerActionFrame* clone() const override;

 protected:
  InnerActionFrame();
  // Copies the inner-action data (type, single frame, name or range) and the common properties.
  void cloneInnerProperty(InnerActionFrame* frame) const;

  InnerActionType _innerActionType = LoopAction;
  int _singleFrameIndex = 0;
  bool _enterWithName = false;
  std::string _animationName;
  int _startFrameIndex = 0;
  int _endFrameIndex = 0;
};

}  // namespace engine
