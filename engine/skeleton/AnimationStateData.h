#pragma once
// Mix (crossfade) durations between pairs of animations of one skeleton, with a default for
// pairs not set. Borrows the SkeletonData, which must outlive it.
#include <map>
#include <string_view>
#include <utility>

namespace engine::skeleton {

class Animation;
class SkeletonData;

class AnimationStateData {
 public:
  explicit AnimationStateData(const SkeletonData& data) : _data(data) {}

  const SkeletonData& getSkeletonData() const { return _data; }
  void setDefaultMix(float seconds) { _defaultMix = seconds; }
  float getDefaultMix() const { return _defaultMix; }
  // False when either animation is unknown.
  bool setMix(std::string_view fromName, std::string_view toName, float seconds);
  void setMix(const Animation* from, const Animation* to, float seconds);
  // The pair's duration, else the default.
  float getMix(const Animation* from, const Animation* to) const;

 private:
  const SkeletonData& _data;
  float _defaultMix = 0;
  std::map<std::pair<const Animation*, const Animation*>, float> _mixes;
};

}  // namespace engine::skeleton
