#pragma once
// One animated property of an animation: keys in time order and how to pose the skeleton
// between them. Timelines are immutable once loaded and shared by every skeleton.
#include <vector>

namespace engine::skeleton {

class Skeleton;

class Timeline {
 public:
  enum class Type { Rotate, Translate, Scale, Shear, Color, Attachment, Event, DrawOrder };

  virtual ~Timeline();
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  Type getType() const { return _type; }
  // Same for two timelines exactly when they animate the same property.
  int getPropertyId() const { return static_cast<int>(_type) << 24 | _target; }
  // The bone or slot index the timeline animates (0 for event and draw-order timelines).
  int getTargetIndex() const { return _target; }
  const std::vector<float>& getTimes() const { return _times; }
  float getDuration() const { return _times.empty() ? 0 : _times.back(); }

  // Poses the property at `time` (seconds into the animation). `alpha` 1 sets the keyed value;
  // less moves the current value that fraction of the way towards it. Before the first key
  // nothing changes. Discrete properties (attachments, draw order) change only for alpha >= 0.5.
  virtual void apply(Skeleton& skeleton, float time, float alpha) const = 0;
  // Moves the property that fraction of the way back to its setup pose.
  virtual void mixToSetup(Skeleton& skeleton, float alpha) const = 0;

 protected:
  Timeline(Type type, int target) : _type(type), _target(target) {}
  // Index of the last key at or before `time`, -1 before the first.
  int findKey(float time) const;
  // Where `time` lies between key i and key i + 1, from 0 to 1.
  float keyFraction(int key, float time) const;

  std::vector<float> _times;

 private:
  Type _type;
  int _target;
};

// Shortest signed turn from one angle to another, in degrees (-180..180).
float wrapDegrees(float degrees);

}  // namespace engine::skeleton
