/*
 * Keeps a finger's start, previous and current points in step; a new finger begins with all three
 * equal, so its delta is zero.
 */
#include "engine/events/Touch.h"

namespace engine {

void Touch::setTouchInfo(int id, const Vec2& point) {
  _id = id;
  _point = _previousPoint = _startPoint = point;
}

void Touch::moveTo(const Vec2& point) {
  _previousPoint = _point;
  _point = point;
}

void Touch::copyFrom(const Touch& other) {
  _id = other._id;
  _point = other._point;
  _previousPoint = other._previousPoint;
  _startPoint = other._startPoint;
}

}  // namespace engine
