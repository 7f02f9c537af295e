#pragma once
// The record every touch callback and hook receives (but the selected one). Made fresh
// for each event and destroyed when the hook returns: a callback must not keep it.
#include <cstdint>

#include "engine/base/Types.h"

namespace engine {
class Touch;
}
class ZKBase;

class ZKTouchEvent {
 public:
  // Touch location in the node's parent space; in the drag hooks the position the node is
  // about to take.
  engine::Vec2 location;
  // `location` minus the start in parent space.
  engine::Vec2 offsetFromStart;
  // View location minus the start in view coordinates.
  engine::Vec2 offsetFromStartWorld;
  // Largest absolute offset from the start so far, per axis (view coordinates).
  engine::Vec2 maxOffsetWorld;
  // View location minus the previous event's.
  engine::Vec2 stepOffsetWorld;
  // View location minus where the drag last changed direction.
  engine::Vec2 offsetFromTurn;
  // Milliseconds since the touch began.
  int64_t elapsedMs = 0;
  // Borrowed, valid during the callback.
  engine::Touch* touch = nullptr;
  // Borrowed: the node's mixin.
  ZKBase* target = nullptr;

  // Read or overwrite whether the current touch still counts as a click.
  bool isClick() const;
  void setIsClick(bool click);

  // Swipe tests on the view offsets from the start: `ratio` against `limit` bounds the
  // cross-axis drift, `distance` is the least travel along the axis.
  bool isDragOutLeft(float ratio, float limit, float distance) const;
  bool isDragOutRight(float ratio, float limit, float distance) const;
  bool isDragOutLeftRight(float ratio, float limit, float distance) const;
  bool isDragOutUp(float ratio, float limit, float distance) const;
  bool isDragOutDown(float ratio, float limit, float distance) const;
  bool isDragOutUpDown(float ratio, float limit, float distance) const;
  bool isDragOut(float ratio, float limit, float distance) const;

 private:
  bool horizontalShape(float ratio, float limit) const;
  bool verticalShape(float ratio, float limit) const;
};
