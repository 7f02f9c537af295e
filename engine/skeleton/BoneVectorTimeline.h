#pragma once
// A bone's translation, scale or shear: two values per key. Translation and shear are added
// to the setup pose, scale multiplies it.
#include "engine/skeleton/KeyframeCurves.h"
#include "engine/skeleton/Timeline.h"

namespace engine::skeleton {

class BoneVectorTimeline : public Timeline {
 public:
  // `type` is Translate, Scale or Shear.
  BoneVectorTimeline(Type type, int boneIndex, int keyCount);

  void setKey(int key, float time, float x, float y);
  KeyframeCurves& getCurves() { return _curves; }

  void apply(Skeleton& skeleton, float time, float alpha) const override;
  void mixToSetup(Skeleton& skeleton, float alpha) const override;

 private:
  std::vector<float> _values;  // x, y per key
  KeyframeCurves _curves;
};

}  // namespace engine::skeleton
