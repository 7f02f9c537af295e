/*
 * Judges swipes from the view offsets stored in one touch event. Each drag test compares the
 * signed travel along its axis with a distance, then asks a shared shape test whether the finger
 * stayed near that axis; positive y counts as up. The click state is not kept in the event but
 * read from and written to the target, so a change made by one hook is seen by the next.
 */
#include "framework/touch/ZKTouchEvent.h"

#include <cmath>

#include "framework/touch/ZKBase.h"

bool ZKTouchEvent::isClick() const { return target != nullptr && target->isClick(); }

void ZKTouchEvent::setIsClick(bool click) {
  if (target) target->setIsClick(click);
}

// |along| / |across| > ratio / limit, written without dividing (the cross offset may be 0).
bool ZKTouchEvent::horizontalShape(float ratio, float limit) const {
  float along = std::fabs(offsetFromStartWorld.x);
  float across = std::fabs(offsetFromStartWorld.y);
  // The largest drift counts, so returning to the line does not help. With ratio 100 and limit 50,
  // moving 120 along and 30 across passes: 6000 > 3000.
  return maxOffsetWorld.y < limit && along * limit > ratio * across;
}

bool ZKTouchEvent::verticalShape(float ratio, float limit) const {
  float along = std::fabs(offsetFromStartWorld.y);
  float across = std::fabs(offsetFromStartWorld.x);
  return maxOffsetWorld.x < limit && along * limit > ratio * across;
}

bool ZKTouchEvent::isDragOutLeft(float ratio, float limit, float distance) const {
  return offsetFromStartWorld.x < -distance && horizontalShape(ratio, limit);
}

bool ZKTouchEvent::isDragOutRight(float ratio, float limit, float distance) const {
  return offsetFromStartWorld.x > distance && horizontalShape(ratio, limit);
}

bool ZKTouchEvent::isDragOutLeftRight(float ratio, float limit, float distance) const {
  return std::fabs(offsetFromStartWorld.x) > distance && horizontalShape(ratio, limit);
}

bool ZKTouchEvent::isDragOutUp(float ratio, float limit, float distance) const {
  return offsetFromStartWorld.y > distance && verticalShape(ratio, limit);
}

bool ZKTouchEvent::isDragOutDown(float ratio, float limit, float distance) const {
  return offsetFromStartWorld.y < -distance && verticalShape(ratio, limit);
}

bool ZKTouchEvent::isDragOutUpDown(float ratio, float limit, float distance) const {
  return std::fabs(offsetFromStartWorld.y) > distance && verticalShape(ratio, limit);
}

bool ZKTouchEvent::isDragOut(float ratio, float limit, float distance) const {
  return isDragOutLeftRight(ratio, limit, distance) || isDragOutUpDown(ratio, limit, distance);
}
