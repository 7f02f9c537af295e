#pragma once
// A key frame of the node's position, tweened toward the next position key.
#include "engine/base/Types.h"
#include "engine/timeline/Frame.h"

namespace engine {

class PositionFrame : public Frame {
 public:
  // Autoreleased.
  static PositionFrame* create();
  void setPosition(const Vec2& position) { _position = position; }
  const Vec2& getPosition() const { return _position; }
  void setX(float x) { _position.x = x; }
  void setY(float y) { _position.y = y; }
  float getX() const { return _position.x; }
  float getY() const { return _position.y; }
  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  PositionFrame* clone() const override;

 protected:
  PositionFrame() = default;
  void onApply(float tweenedPercent) override;
  Vec2 _position;
  Vec2 _delta;  // to the next key, read on entry
};

}  // namespace engine
