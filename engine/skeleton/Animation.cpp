/*
 * Maps track time to animation time and passes posing on to the timelines. The constructor
 * collects the ids of the animated properties, leaving out event timelines, so that keys can look
 * them up by binary search.
 */
#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

namespace engine::skeleton {

Animation::Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration)
    : _name(std::move(name)), _timelines(std::move(timelines)), _duration(duration) {
  for (auto& t : _timelines)
    if (t->getType() != Timeline::Type::Event) _propertyIds.push_back(t->getPropertyId());
  std::sort(_propertyIds.begin(), _propertyIds.end());
}

float Animation::animationTime(float trackTime, bool loop) const {
  if (_duration <= 0) return 0;
  if (loop) {
    // With duration 2, track time 5 wraps to 1. fmod keeps the sign, so -0.5 needs the added
    // duration to become 1.5.
    float t = std::fmod(trackTime, _duration);
    return t < 0 ? t + _duration : t;
  }
  return trackTime < 0 ? 0 : (trackTime > _duration ? _duration : trackTime);
}

void Animation::apply(Skeleton& skeleton, float time, float alpha) const {
  for (auto& t : _timelines) t->apply(skeleton, time, alpha);
}

void Animation::setToSetupPose(Skeleton& skeleton) const {
  // A mix of 1 goes all the way to the setup pose.
  for (auto& t : _timelines) t->mixToSetup(skeleton, 1);
}

bool Animation::keys(int propertyId) const {
  return std::binary_search(_propertyIds.begin(), _propertyIds.end(), propertyId);
}

}  // namespace engine::skeleton
