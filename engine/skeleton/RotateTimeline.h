#pragma once
// A bone's rotation, keyed as angles added to its setup rotation; between keys it turns the short way.
#include "engine/skeleton/KeyframeCurves.h"
#include "engine/skeleton/Timeline.h"

namespace engine::skeleton {

class RotateTimeline : public Timeline {
 public:
  RotateTimeline(int boneIndex, int keyCount);

  void setKey(int key, float time, float angle);
  KeyframeCurves& getCurves() { return _curves; }
  float getAngle(int key) const { return _angles[static_cast<size_t>(key)]; }

  void apply(Skeleton& skeleton, float time, float alpha) const override;
  void mixToSetup(Skeleton& skeleton, float alpha) const override;

 private:
  std::vector<float> _angles;
  KeyframeCurves _curves;
};

}  // namespace engine::skeleton
