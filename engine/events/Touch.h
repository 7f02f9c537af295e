#pragma once
// One finger on the view. Locations are in design units with the origin at the
// bottom left (the scene's world space). Created and updated by the GLView;
// listeners borrow it for the length of a callback (retain to keep it).
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Touch : public Ref {
 public:
  Touch() = default;

  // The engine's id of the finger: the lowest free slot when it went down.
  int getID() const { return _id; }
  Vec2 getLocation() const { return _point; }
  Vec2 getPreviousLocation() const { return _previousPoint; }
  Vec2 getStartLocation() const { return _startPoint; }
  // Current minus previous location.
  Vec2 getDelta() const { return _point - _previousPoint; }

  // Starts a new finger: start, previous and current become `point`.
  void setTouchInfo(int id, const Vec2& point);
  // Moves the finger: previous becomes the old current.
  void moveTo(const Vec2& point);
  // Takes over id and all three locations of `other` (a copy that outlives the finger).
  void copyFrom(const Touch& other);

 private:
  int _id = 0;
  Vec2 _point, _previousPoint, _startPoint;
};

}  // namespace engine
