#pragma once
// A named animation of a skeleton: its timelines and duration. Owned by SkeletonData; immutable.
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/Timeline.h"

namespace engine::skeleton {

class Skeleton;

class Animation {
 public:
  Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration);
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;

  const std::string& getName() const { return _name; }
  float getDuration() const { return _duration; }
  const std::vector<std::unique_ptr<Timeline>>& getTimelines() const { return _timelines; }

  // The time inside the animation for a track time: wrapped when looping, otherwise held
  // between 0 and the duration (so a one-shot rests on its last pose).
  float animationTime(float trackTime, bool loop) const;
  // Poses every timeline at `time` (animation time) with `alpha` (see Timeline::apply).
  // The skeleton must be made from the data this animation belongs to.
  void apply(Skeleton& skeleton, float time, float alpha) const;
  // Puts every property this animation keys back to the setup pose.
  void setToSetupPose(Skeleton& skeleton) const;
  // True when some timeline animates that property.
  bool keys(int propertyId) const;

 private:
  std::string _name;
  std::vector<std::unique_ptr<Timeline>> _timelines;
  std::vector<int> _propertyIds;  // sorted
  float _duration;
};

}  // namespace engine::skeleton
