/*
 * Keeps crossfade times in a map keyed by the ordered pair of animation pointers, so a time set
 * for A to B says nothing about B to A.
 */
#include "engine/skeleton/AnimationStateData.h"

#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

bool AnimationStateData::setMix(std::string_view fromName, std::string_view toName, float seconds) {
  const Animation* from = _data.findAnimation(fromName);
  const Animation* to = _data.findAnimation(toName);
  if (!from || !to) return false;
  setMix(from, to, seconds);
  return true;
}

void AnimationStateData::setMix(const Animation* from, const Animation* to, float seconds) {
  // Setting a pair again replaces its earlier time.
  _mixes[{from, to}] = seconds;
}

float AnimationStateData::getMix(const Animation* from, const Animation* to) const {
  auto it = _mixes.find({from, to});
  return it == _mixes.end() ? _defaultMix : it->second;
}

}  // namespace engine::skeleton
